// Relates to database tables: the row of a feature's key is found with the key bound (never
// spliced into the statement), identifiers are quoted, and a missing database, table or field
// gives a clear error without creating or changing any file.
#include <QCryptographicHash>
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "document/relate_table.h"
#include "document/theme_parts.h"
#include "../support/sqlite_file.h"
#include "../support/test_database.h"

namespace {

class RelateTableTest : public ::testing::Test {
protected:
  // Each test gets a fresh SQLite file in its own temporary directory.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    database = dir.filePath("owners.sqlite");
    // The table name contains a double quote (tax"roll), so opening it needs properly quoted
    // identifiers. PIN 13 appears twice to show that the first row wins, and one streets CODE
    // holds the literal text x' OR '1'='1.
    makeSqliteFile(database, {"CREATE TABLE \"tax\"\"roll\" (PIN INTEGER, OWNER TEXT, VALUE REAL)",
                              "INSERT INTO \"tax\"\"roll\" VALUES (12, 'Ada', 1500.5)",
                              "INSERT INTO \"tax\"\"roll\" VALUES (13, 'Grace', 99)",
                              "INSERT INTO \"tax\"\"roll\" VALUES (13, 'Second of 13', 1)",
                              "CREATE TABLE streets (CODE TEXT, NAME TEXT)",
                              "INSERT INTO streets VALUES ('A1', 'High Street')",
                              "INSERT INTO streets VALUES ('x'' OR ''1''=''1', 'Quoted')"});
  }

  // Builds a relate on the test database, with the theme field defaulting to "KEY".
  TRelate relate(const QString& table, const QString& tableField, const QString& themeField = "KEY") const {
    TRelate r;
    r.Database = database;
    r.Table = table;
    r.TableField = tableField;
    r.ThemeField = themeField;
    return r;
  }

  // A SHA-256 of the whole file lets a test show that failed opens left the database byte-for-byte
  // unchanged.
  QByteArray digest() const {
    QFile f(database);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
  }

  QTemporaryDir dir;
  QString database;
};

// Converts each value with toString, so a null value becomes an empty string.
QStringList texts(const QVariantList& values) {
  QStringList out;
  for (const QVariant& v : values) out << v.toString();
  return out;
}

TEST_F(RelateTableTest, TheRowOfAFeaturesKeyIsFoundWithTheKeyBound) {
  QString error;
  const auto table = TRelateTable::Open(relate("tax\"roll", "PIN"), error);
  ASSERT_TRUE(table) << error.toStdString();
  EXPECT_EQ(table->Fields(), (QStringList{"OWNER", "VALUE"}));
  // The key column PIN is left out of Fields, and QualifiedFields prefixes each field with the
  // unquoted table name and a dot.
  EXPECT_EQ(table->QualifiedFields(), (QStringList{"tax\"roll.OWNER", "tax\"roll.VALUE"}));

  struct Case {
    QVariant key;
    QStringList expected;
  };
  // Integer, real and text forms of 12 all match the integer row. Keys 14 and null find no row yet
  // Lookup still succeeds with empty values, and "12 OR 1=1" matches nothing rather than every
  // row.
  const std::vector<Case> cases{
      {QVariant(qint64(12)), {"Ada", "1500.5"}},
      {QVariant(12.0), {"Ada", "1500.5"}},   // a numeric column read as a real number
      {QVariant("12"), {"Ada", "1500.5"}},   // a text column holding the number
      {QVariant(qint64(13)), {"Grace", "99"}},  // the first of two rows wins
      {QVariant(qint64(14)), {}},
      {QVariant(), {}},
      {QVariant("12 OR 1=1"), {}}};
  for (const Case& c : cases) {
    QVariantList values;
    ASSERT_TRUE(table->Lookup(c.key, values, error)) << error.toStdString();
    EXPECT_EQ(texts(values), c.expected) << c.key.toString().toStdString();
  }
}

TEST_F(RelateTableTest, AKeyWithQuotesIsMatchedLiterallyAndNeverRunAsSql) {
  QString error;
  const auto table = TRelateTable::Open(relate("streets", "CODE"), error);
  ASSERT_TRUE(table) << error.toStdString();
  QVariantList values;
  // The stored key is matched as plain text; a key of the same shape starting with B matches no
  // row instead of all of them.
  ASSERT_TRUE(table->Lookup(QStringLiteral("x' OR '1'='1"), values, error));
  EXPECT_EQ(texts(values), QStringList{"Quoted"});
  ASSERT_TRUE(table->Lookup(QStringLiteral("B' OR '1'='1"), values, error));
  EXPECT_TRUE(values.isEmpty());
}

TEST_F(RelateTableTest, ACommandRelateReadsTheRowsOfItsStatement) {
  TRelate r = relate({}, "CODE");
  // With these Kind and CommandType settings the relate reads the rows of CommandText instead of a
  // table, and the key column CODE is left out of Fields, so only LOUD is returned.
  r.Kind = 1;
  r.CommandType = 1;
  r.CommandText = QStringLiteral("SELECT CODE, upper(NAME) AS LOUD FROM streets");
  QString error;
  const auto table = TRelateTable::Open(r, error);
  ASSERT_TRUE(table) << error.toStdString();
  EXPECT_EQ(table->Fields(), QStringList{"LOUD"});
  QVariantList values;
  ASSERT_TRUE(table->Lookup(QStringLiteral("A1"), values, error));
  EXPECT_EQ(texts(values), QStringList{"HIGH STREET"});
}

TEST_F(RelateTableTest, AMissingDatabaseTableOrFieldGivesAClearErrorAndChangesNothing) {
  const QByteArray before = digest();
  const QString missingFile = dir.filePath("nowhere.sqlite");
  TRelate noFile = relate("streets", "CODE");
  noFile.Database = missingFile;
  // A table name carrying a statement must fail as an unreadable table; the final Open of streets
  // shows the table was not dropped.
  TRelate injected = relate("streets\"; DROP TABLE streets; --", "CODE");
  struct Case {
    TRelate relate;
    QString expected;
  };
  const std::vector<Case> cases{
      {noFile, "does not exist"},
      {relate("parcels", "CODE"), "The table parcels cannot be read"},
      {relate("streets", "PIN"), "has no field PIN"},
      {injected, "cannot be read"},
      {relate("", "CODE"), "names no table"}};
  for (const Case& c : cases) {
    QString error;
    EXPECT_FALSE(TRelateTable::Open(c.relate, error)) << c.relate.Table.toStdString();
    EXPECT_TRUE(error.contains(c.expected)) << error.toStdString();
  }
  // Opening a missing file must not create it, and the digest shows the real database was not
  // written by any failed case.
  EXPECT_FALSE(QFile::exists(missingFile));
  EXPECT_EQ(digest(), before);
  QString error;
  EXPECT_TRUE(TRelateTable::Open(relate("streets", "CODE"), error)) << "the table survived";
}

// The relate on the missing table is dropped from Tables but its error is kept in Errors. Values
// asks the callback for each relate's theme field: PARCEL gives 13, which finds Grace and 99,
// while STREET gives "nope", which finds no row and yields one empty value for streets.NAME.
TEST_F(RelateTableTest, ColumnsOfSeveralRelatesFollowEachOtherAndFailuresAreKept) {
  std::vector<std::unique_ptr<TRelate>> relates;
  relates.push_back(std::make_unique<TRelate>(relate("tax\"roll", "PIN", "PARCEL")));
  relates.push_back(std::make_unique<TRelate>(relate("missing", "PIN", "PARCEL")));
  relates.push_back(std::make_unique<TRelate>(relate("streets", "CODE", "STREET")));
  TRelatedColumns columns;
  columns.Open(relates);
  QStringList names;
  for (const auto& table : columns.Tables) names << table->QualifiedFields();
  EXPECT_EQ(names, (QStringList{"tax\"roll.OWNER", "tax\"roll.VALUE", "streets.NAME"}));
  ASSERT_EQ(columns.Errors.size(), 1);
  EXPECT_TRUE(columns.Errors[0].contains("missing"));
  const QVariantList values = columns.Values([](const QString& field) {
    return field == "PARCEL" ? QVariant(qint64(13)) : QVariant("nope");
  });
  EXPECT_EQ(texts(values), (QStringList{"Grace", "99", ""}));
}

// The same code against the PostgreSQL server of the tests: the table is made and dropped here.
class PostgresRelateTest : public ::testing::Test {
protected:
  void SetUp() override {
    SKIP_WITHOUT_TEST_DATABASE(db);
    // The process id in the table name keeps runs in separate processes from sharing a table.
    table = QStringLiteral("relate_owners_%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(run({"CREATE TABLE " + table + " (pin integer, owner text)",
                     "INSERT INTO " + table + " VALUES (12, 'Ada'), (13, 'O''Brien')"}));
  }
  void TearDown() override {
    // The table name is empty when SetUp stopped before setting it, and then there is nothing to
    // drop.
    if (!table.isEmpty()) run({"DROP TABLE IF EXISTS " + table});
  }

  // Uses its own named connection for setup statements. Execution stops at the first failure
  // because of the && short-circuit. The inner scope destroys the QSqlDatabase and QSqlQuery
  // handles before removeDatabase, as Qt requires for a connection that is being removed.
  bool run(const QStringList& statements) {
    const QString name = QStringLiteral("relate-test-admin");
    bool ok = true;
    {
      QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
      admin.setHostName(db.host);
      admin.setPort(db.port.toInt());
      admin.setDatabaseName(db.database);
      admin.setUserName(db.user);
      admin.setPassword(db.password);
      ok = admin.open();
      QSqlQuery q(admin);
      for (const QString& sql : statements) ok = ok && q.exec(sql);
      admin.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
  }

  TRelate relate(const QString& tableName) const {
    TRelate r;
    r.Database = QStringLiteral("postgresql://%1:%2/%3").arg(db.host, db.port, db.database);
    r.User = db.user;
    r.Password = db.password;
    r.Table = tableName;
    r.ThemeField = QStringLiteral("KEY");
    r.TableField = QStringLiteral("pin");
    return r;
  }

  TestDatabase db;
  QString table;
};

TEST_F(PostgresRelateTest, KeysOfEveryKindFindTheirRowAndAMissingTableIsAClearError) {
  QString error;
  const auto related = TRelateTable::Open(relate(table), error);
  ASSERT_TRUE(related) << error.toStdString();
  EXPECT_EQ(related->Fields(), QStringList{"owner"});
  // Integer, real and text forms of 13 must all find the integer row, and the quote in O'Brien
  // must come back intact.
  for (const QVariant& key : {QVariant(qint64(13)), QVariant(13.0), QVariant("13")}) {
    QVariantList values;
    ASSERT_TRUE(related->Lookup(key, values, error)) << error.toStdString();
    EXPECT_EQ(texts(values), QStringList{"O'Brien"}) << key.toString().toStdString();
  }
  QVariantList values;
  // Against this server, a text key that is not a number is refused for the integer column: Lookup
  // fails and leaves no values.
  EXPECT_FALSE(related->Lookup(QStringLiteral("13 OR true"), values, error)) << "not a number: refused, never run";
  EXPECT_TRUE(values.isEmpty());

  EXPECT_FALSE(TRelateTable::Open(relate(table + "_absent"), error));
  EXPECT_TRUE(error.contains("cannot be read")) << error.toStdString();
  // The error for a missing table must not reveal the password.
  if (!db.password.isEmpty()) {
    EXPECT_FALSE(error.contains(db.password));
  }
}

}  // namespace
