// Feeds arbitrary bytes, as the database text of a relate or a database-linked renderer, to the
// connection-string parser. Whatever the text, it names a database or gives a reason; an ODBC
// connection it leads to names no driver but the one of the ODBC configuration made here (never a
// library) and no file data source; and the password given beside it appears in no description
// or reason unless the text itself holds it.
#include "symbology/database_link.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

const QString kPassword = QStringLiteral("Pw-8c1f-secret");

struct Environment {
  Environment() : application(argc, argv) {
    // The ODBC configuration the parser reads: one registered driver.
    QFile ini(dir.filePath("odbcinst.ini"));
    if (ini.open(QIODevice::WriteOnly)) ini.write("[ODBC]\nTrace=No\n\n[SQLite3]\nDriver=libsqlite3odbc.so\n");
    qputenv("ODBCSYSINI", dir.path().toUtf8());
    qputenv("HOME", dir.path().toUtf8());
  }
  int argc = 1;
  char name[8] = "fuzzer";
  char* argv[2] = {name, nullptr};
  QCoreApplication application;
  QTemporaryDir dir;
};

// What the driver manager would load for the connection string: every DRIVER value, and whether a
// file data source is named, read part by part as the string is split at semicolons.
bool loadsOnlyRegistered(const QString& connection) {
  for (const QString& part : connection.split(u';')) {
    const QString keyword = part.section(u'=', 0, 0).trimmed().toUpper();
    QString value = part.section(u'=', 1).trimmed();
    if (!part.contains(u'=')) continue;
    if (keyword == QLatin1String("FILEDSN") || keyword == QLatin1String("SAVEFILE")) return false;
    if (keyword != QLatin1String("DRIVER")) continue;
    if (value.startsWith(u'{') && value.endsWith(u'}')) value = value.mid(1, value.size() - 2).trimmed();
    if (value.compare(QLatin1String("SQLite3"), Qt::CaseInsensitive) != 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Environment* environment = new Environment;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  QString error;
  bool refused = false;
  const auto target = cv::sym::resolveDatabase(text, QStringLiteral("me"), kPassword, &error, environment->dir.path(), &refused);
  if (bool(target) == !error.isEmpty() && !target) __builtin_trap();   // no database and no reason
  if (refused && target) __builtin_trap();
  if (target && target->driver == QLatin1String("QODBC") && !loadsOnlyRegistered(target->databaseName)) __builtin_trap();
  if (!text.contains(kPassword) && (error.contains(kPassword) || (target && target->description.contains(kPassword))))
    __builtin_trap();
  return 0;
}
