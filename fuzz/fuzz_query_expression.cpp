// Feeds arbitrary bytes, as a query, to the translator of attribute queries (the one the query
// builder and scripts' expressions use), over a theme's own fields and one related table (an
// SQLite file made once). Whatever the query, the translation ends with an error or a statement
// in which every value is quoted: no semicolon, and no quote left open, outside quoted text.
#include "document/query_expression.h"
#include "document/relate_table.h"
#include "document/theme_parts.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

struct Environment {
  Environment() : application(argc, argv) {
    const QString file = dir.filePath("owners.sqlite");
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fuzz-setup"));
      db.setDatabaseName(file);
      db.open();
      QSqlQuery q(db);
      q.exec(QStringLiteral("CREATE TABLE owners (PIN integer, OWNER text, VALUE real)"));
      q.exec(QStringLiteral("INSERT INTO owners VALUES (1, 'Ada', 10.5), (2, 'O''Brien', 99), (3, NULL, NULL)"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fuzz-setup"));
    TRelate relate;
    relate.Database = file;
    relate.Table = QStringLiteral("owners");
    relate.ThemeField = QStringLiteral("CODE");
    relate.TableField = QStringLiteral("PIN");
    QString error;
    if (auto table = TRelateTable::Open(relate, error)) related.push_back(table);
    fields = {{QStringLiteral("NAME"), cv::mc::fieldString, 40, 0}, {QStringLiteral("POP"), cv::mc::fieldInteger, 10, 0},
              {QStringLiteral("AREA"), cv::mc::fieldDouble, 19, 8},  {QStringLiteral("CODE"), cv::mc::fieldInteger, 10, 0},
              {QStringLiteral("BORN"), cv::mc::fieldDate, 8, 0},     {QStringLiteral("OPEN"), cv::mc::fieldBoolean, 1, 0}};
  }
  int argc = 1;
  char name[8] = "fuzzer";
  char* argv[2] = {name, nullptr};
  QCoreApplication application;
  QTemporaryDir dir;
  QList<cv::mc::FieldInfo> fields;
  std::vector<std::shared_ptr<TRelateTable>> related;
};

// A statement whose quoted parts are all closed and which holds no ";" outside them.
bool soundStatement(const QString& sql) {
  QChar open;
  for (const QChar c : sql) {
    if (!open.isNull()) {
      if (c == open) open = QChar();   // a doubled quote closes and opens again: still sound
      continue;
    }
    if (c == u'\'' || c == u'"') open = c;
    else if (c == u';') return false;
  }
  return open.isNull();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Environment* environment = new Environment;
  const QString query = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  const TQueryTranslation translation = TranslateQuery(query, environment->fields, environment->related);
  if (!translation.ok() && (!translation.sql.isEmpty() || translation.plan)) __builtin_trap();
  if (translation.ok() && !translation.plan && !soundStatement(translation.sql)) __builtin_trap();
  return 0;
}
