/*
 * Keeps GDAL vector datasets opened by name and holds them until CloseAll or program exit. Open
 * first looks the name up in the list without regard to case. If the name is not open, it opens an
 * existing path directly or a PostgreSQL service through a libpq connection string built here. A
 * failure leaves a readable reason in lastError_. NamedDatabases hands out a single
 * function-static instance.
 */
#include "document/named_databases.h"

#include <QFileInfo>

#include <gdal_priv.h>

#include "component/ogr_source.h"

// Owns its dataset: removing the entry from open_ closes the dataset through GDALDatasetUniquePtr.
struct TNamedDatabases::Entry {
  QString name;
  GDALDatasetUniquePtr dataset;
};

// Defaulted here because Entry is complete only in this file, and destroying
// std::unique_ptr<Entry> needs the complete type.
TNamedDatabases::TNamedDatabases() = default;
TNamedDatabases::~TNamedDatabases() = default;

namespace {

// A libpq connection value: quoted, with backslashes and quotes escaped.
QString quotedValue(const QString& value) {
  QString v = value;
  // Backslashes are doubled before quotes are escaped, so the backslash added before each quote is
  // not doubled again: O'B\x becomes 'O\'B\\x'.
  v.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
  return u'\'' + v + u'\'';
}

}  // namespace

QString TNamedDatabases::ServiceConnectionString(const QString& service, const QString& user, const QString& password) {
  QStringList parts{QStringLiteral("service=") + quotedValue(service)};
  if (!user.isEmpty()) parts << QStringLiteral("user=") + quotedValue(user);
  if (!password.isEmpty()) parts << QStringLiteral("password=") + quotedValue(password);
  // An empty or unset PGCONNECT_TIMEOUT gets a 10-second connect_timeout; a value set in the
  // environment is left to libpq.
  if (qEnvironmentVariableIsEmpty("PGCONNECT_TIMEOUT")) parts << QStringLiteral("connect_timeout='10'");
  return QStringLiteral("PG:") + parts.join(u' ');
}

bool TNamedDatabases::IsOpen(const QString& name) const {
  for (const auto& entry : open_)
    if (entry->name.compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

bool TNamedDatabases::Open(const QString& name, const QString& user, const QString& password) {
  lastError_.clear();
  // A name already open succeeds without using the new user or password.
  if (IsOpen(name)) return true;
  if (name.trimmed().isEmpty()) {
    lastError_ = QStringLiteral("No database name was given.");
    return false;
  }
  // A name that exists on disk is opened as a path, and the user and password are ignored; any
  // other name is treated as a service.
  const bool isPath = QFileInfo::exists(name);
  const QString source = isPath ? name : ServiceConnectionString(name, user, password);
  // Clears any message left by an earlier GDAL call, so a failure reports only this open.
  CPLErrorReset();
  GDALDatasetUniquePtr dataset = cv::mc::openGdalDataset(source, GDAL_OF_VECTOR);
  if (!dataset) {
    // The driver's message may repeat the connection string: only its first line is kept, and
    // the password never appears in it.
    QString why = QString::fromUtf8(CPLGetLastErrorMsg()).section(u'\n', 0, 0);
    if (!password.isEmpty()) why.replace(password, QStringLiteral("********"));
    lastError_ = why.isEmpty() ? QStringLiteral("The database %1 cannot be opened.").arg(name) : why;
    return false;
  }
  // Stores the name as written; later lookups ignore case, so "Roads" and "ROADS" count as one.
  open_.push_back(std::make_unique<Entry>(Entry{name, std::move(dataset)}));
  return true;
}

void TNamedDatabases::CloseAll() { open_.clear(); }

TNamedDatabases& NamedDatabases() {
  static TNamedDatabases list;
  return list;
}
