// What the database-linked renderers draw: four squares whose keys 1 to 4 are looked up in a
// table holding 1, 2, 3 and 5, in an SQLite file (the embedded default), through ODBC and in the
// PostgreSQL test server. Colours at the squares' centres tell which class each feature took.

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "component/colour.h"
#include "component/draw_map.h"
#include "component/map_layer.h"
#include "symbology/access2000_renderer.h"
#include "symbology/database_link.h"
#include "symbology/library_notices.h"
#include "symbology/sql_class_breaks_renderer.h"
#include "symbology/sql_value_map_renderer.h"
#include "support/test_database.h"
#include "test_draw_support.h"

namespace {

using namespace cv::mc;
using cv::mc::testing::isColour;

const QColor kFarm(0, 160, 0), kTown(220, 0, 0), kWater(0, 0, 220), kDefault(128, 128, 128);
// Pixel centres of the squares 1 to 4 in a 200 x 50 picture of the extent 0..200 x 0..50.
const QPoint kCentre[] = {{25, 25}, {75, 25}, {125, 25}, {175, 25}};

Symbol fill(const QColor& colour) {
  Symbol s(symbolFill);
  s.setColour(colour);
  s.setOutlineColour(colour);
  s.setSize(1);
  return s;
}

Shape square(double x) { return Shape::polygon({{{x + 5, 45}, {x + 45, 45}, {x + 45, 5}, {x + 5, 5}, {x + 5, 45}}}); }

class DatabaseRenderers : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // Keys are the VALUE field (1 to 4); NAME "B'); DELETE FROM land_use; --" tries to become SQL.
    const QString shp = cv::mc::testing::writeShapefile(dir, "parcels", shapePolygon,
                                                        {{square(0), "A", 1},
                                                         {square(50), "B'); DELETE FROM \"land use\"; --", 2},
                                                         {square(100), "C", 3},
                                                         {square(150), "D", 4}});
    layer = MapLayer::open(shp);
    ASSERT_TRUE(layer);
    layer->setName("parcels");
    auto own = std::make_shared<Symbol>(fill(Qt::yellow));
    layer->setSymbol(own);
    database = dir.filePath("land.sqlite");
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
    db.setDatabaseName(database);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("CREATE TABLE \"land use\" (parcel INTEGER, name TEXT, use TEXT, area_ha REAL)"));
    ASSERT_TRUE(q.exec("INSERT INTO \"land use\" VALUES (1, 'A', 'farm', 10), (2, 'B', 'town', 25), "
                       "(3, 'C', 'water', 40), (5, 'E', 'farm', 5)"));
    db.close();
    cv::sym::setNoticeHandler([this](const QString& text) { notices << text; });
  }
  void TearDown() override {
    cv::sym::setNoticeHandler({});
    QSqlDatabase::removeDatabase("fixture");
  }

  QImage draw(const std::shared_ptr<Renderer>& renderer, Rect extent = {0, 50, 200, 0}) {
    layer->setRenderer(renderer);
    MapDrawOptions options;
    options.extent = extent;
    options.antialias = false;
    return renderMapImage(QSize(200, 50), {layer}, options);
  }

  std::shared_ptr<cv::sym::R_SQLValueMap> valueMap(const QString& alias) {
    auto r = std::make_shared<cv::sym::R_SQLValueMap>();
    r->setAlias(alias);
    r->setTable("land use");
    r->setTableKeyField("parcel");
    r->setTableKeyFieldType(cv::sym::keyInteger);
    r->setTableValueField("use");
    r->setThemeKeyField("VALUE");
    r->setUseDefaultSymbol(true);
    r->setDefaultSymbol(fill(kDefault));
    r->setCount(3);
    const std::pair<const char*, QColor> classes[] = {{"farm", kFarm}, {"town", kTown}, {"water", kWater}};
    for (int i = 0; i < 3; ++i) {
      r->setValues(i, classes[i].first);
      r->setSymbols(i, fill(classes[i].second));
    }
    return r;
  }

  // The colour each square was drawn in, as one of the fixture's colours.
  static QString classesOf(const QImage& image) {
    QStringList names;
    const std::pair<const char*, QColor> known[] = {{"farm", kFarm}, {"town", kTown}, {"water", kWater},
                                                     {"default", kDefault}, {"own", Qt::yellow}, {"none", Qt::white}};
    for (const QPoint& p : kCentre) {
      QString name = "?";
      for (const auto& [n, c] : known)
        if (isColour(image, p.x(), p.y(), c, 20)) name = n;
      names << name;
    }
    return names.join(' ');
  }

  QTemporaryDir dir;
  std::shared_ptr<MapLayer> layer;
  QString database;
  QStringList notices;
};

TEST_F(DatabaseRenderers, ValueMapClassesEachFeatureByItsRecordAndDefaultsTheRest) {
  auto r = valueMap(database);
  EXPECT_EQ(classesOf(draw(r)), "farm town water default");
  r->setOnlyDrawSQL(true);
  EXPECT_EQ(classesOf(draw(r)), "farm town water none");
  r->setUseDefaultSymbol(false);
  r->setValues(0, "orchard");  // farm is no class now: parcel 1 is not drawn
  EXPECT_EQ(classesOf(draw(r)), "none town water none");
  r->setBackground(true);
  EXPECT_EQ(classesOf(draw(r)), "own town water own");
  EXPECT_TRUE(notices.isEmpty()) << notices.join('\n').toStdString();
}

TEST_F(DatabaseRenderers, OneQueryPerViewAndNoneForARedraw) {
  auto r = valueMap(database);
  draw(r);
  draw(r);
  EXPECT_EQ(r->lookup().queries(), 1);
  EXPECT_EQ(classesOf(draw(r)), "farm town water default");
  EXPECT_EQ(r->lookup().queries(), 1);
  draw(r, {0, 50, 100, 0});  // another view
  EXPECT_EQ(r->lookup().queries(), 2);
  r->setTableValueField("name");  // another query
  draw(r, {0, 50, 100, 0});
  EXPECT_EQ(r->lookup().queries(), 3);
}

TEST_F(DatabaseRenderers, KeysAreBoundNeverSplicedIntoTheQuery) {
  auto r = valueMap(database);
  r->setThemeKeyField("NAME");
  r->setTableKeyField("name");
  r->setTableKeyFieldType(cv::sym::keyString);
  // Parcel B's name is SQL text: it matches no record and changes nothing.
  EXPECT_EQ(classesOf(draw(r)), "farm default water default");
  QSqlDatabase db = QSqlDatabase::database("fixture");
  QSqlQuery q("SELECT count(*) FROM \"land use\"", db);
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.value(0).toInt(), 4);
}

TEST_F(DatabaseRenderers, SQLFieldRestrictsAndPairsTheKeys) {
  auto r = valueMap(database);
  r->setThemeSQLField("NAME");
  r->setTableSQLField("name");
  // Only records whose name is among the theme's names are read: 1 (A) and 3 (C).
  EXPECT_EQ(classesOf(draw(r)), "farm default water default");
  r->setIncludeSQLFieldInKey(true);
  EXPECT_EQ(classesOf(draw(r)), "farm default water default");
}

TEST_F(DatabaseRenderers, AnSQLFileReplacesTheTable) {
  const QString file = dir.filePath("query.sql");
  QFile sql(file);
  ASSERT_TRUE(sql.open(QIODevice::WriteOnly));
  sql.write("SELECT parcel AS id, CASE WHEN use = 'farm' THEN 'water' ELSE use END AS kind FROM \"land use\";\n");
  sql.close();
  auto r = valueMap(database);
  r->setSQL(file);
  r->setTable("");
  r->setTableKeyField("id");
  r->setTableValueField("kind");
  EXPECT_EQ(classesOf(draw(r)), "water town water default");
}

TEST_F(DatabaseRenderers, ClassBreaksRangesIncludeTheirBounds) {
  auto r = std::make_shared<cv::sym::R_SQLClassBreaks>();
  r->setAlias(database);
  r->setTable("land use");
  r->setTableKeyField("parcel");
  r->setTableKeyFieldType(cv::sym::keyInteger);
  r->setTableValueField("area_ha");
  r->setThemeKeyField("VALUE");
  r->setCount(3);
  const std::tuple<const char*, const char*, QColor> classes[] = {{"", "10", kFarm}, {"10.5", "25", kTown}, {"26", "", kWater}};
  for (int i = 0; i < 3; ++i) {
    r->setMinValues(i, std::get<0>(classes[i]));
    r->setMaxValues(i, std::get<1>(classes[i]));
    r->setSymbols(i, fill(std::get<2>(classes[i])));
  }
  EXPECT_EQ(classesOf(draw(r)), "farm town water none");

  // A box of 10 x 10 points beside each feature, 20 points to the right, on a white mask.
  r->setSymbolWidth(7.5);
  r->setSymbolHeight(7.5);
  r->setOffsetX(15);
  r->setMask(true);
  r->setMaskColour(0x00FFFF);  // yellow
  const QImage boxes = draw(r);
  EXPECT_EQ(classesOf(boxes), "none none none none");
  EXPECT_TRUE(isColour(boxes, 45, 25, kFarm, 20));
  EXPECT_TRUE(isColour(boxes, 45, 19, Qt::yellow, 20));  // the mask's margin above the box
  EXPECT_TRUE(isColour(boxes, 145, 25, kWater, 20));
}

TEST_F(DatabaseRenderers, AdvancedLabelsColourByMatchAndWriteTheRelatedValues) {
  auto r = std::make_shared<cv::sym::R_Access2000>();
  r->setDatabase(database);
  r->setTable("land use");
  r->setDatabaseKey("parcel");
  r->setThemeKey("VALUE");
  r->setRelateSymbol(true);
  r->setMatchSymbol(fill(kFarm));
  r->setNoMatchSymbol(fill(kTown));
  r->setCount(1);
  r->setFields(0, "use");
  TextSymbol text;
  text.setColour(Qt::blue);
  text.setFont(QFont("Liberation Sans", 9));
  r->setSymbols(0, text);
  const QImage labelled = draw(r);
  EXPECT_TRUE(isColour(labelled, 8, 8, kFarm, 20));
  EXPECT_TRUE(isColour(labelled, 158, 8, kTown, 20));  // parcel 4 has no record
  const int blue = cv::mc::testing::countColour(labelled, Qt::blue, QRect(10, 15, 30, 20), 90);
  EXPECT_GT(blue, 10) << "the label of parcel 1";
  EXPECT_EQ(cv::mc::testing::countColour(labelled, Qt::blue, QRect(160, 15, 30, 20), 90), 0);

  // Without duplicates "farm" is written once only, even if a second parcel were farm; the key
  // list left out of the query reads the whole table and matches the same records.
  r->setIncludeKeyInSQL(false);
  EXPECT_GT(cv::mc::testing::countColour(draw(r), Qt::blue, QRect(10, 15, 30, 20), 90), 10);
  EXPECT_TRUE(notices.isEmpty()) << notices.join('\n').toStdString();
}

TEST_F(DatabaseRenderers, UnreachableDatabaseDrawsPlainlyAndSaysSoOnce) {
  auto r = valueMap(dir.filePath("missing.sqlite"));
  EXPECT_EQ(classesOf(draw(r)), "own own own own");
  draw(r);
  ASSERT_EQ(notices.size(), 1);
  EXPECT_TRUE(notices[0].contains("missing.sqlite")) << notices[0].toStdString();

  // A table that is not there: the database's own reason.
  notices.clear();
  r = valueMap(database);
  r->setTable("no such table");
  EXPECT_EQ(classesOf(draw(r)), "own own own own");
  ASSERT_EQ(notices.size(), 1);
  EXPECT_TRUE(notices[0].contains("no such table")) << notices[0].toStdString();
}

// A renderer's SQL file from a map is one statement that only reads: one that carries a second
// statement (a DROP TABLE) is refused unrun, and the table stays. The messages of a renderer whose
// password is "e" keep every "e" of their words: they are made without the password.
TEST_F(DatabaseRenderers, AnSQLFileRunsOneStatementAndMessagesKeepTheirWords) {
  const QString file = dir.filePath("two.sql");
  QFile sql(file);
  ASSERT_TRUE(sql.open(QIODevice::WriteOnly));
  sql.write("SELECT parcel, use FROM \"land use\"; DROP TABLE \"land use\";\n");
  sql.close();
  auto r = valueMap(database);
  r->setPassword("e");
  r->setSQL(file);
  r->setTable("");
  EXPECT_EQ(classesOf(draw(r)), "own own own own");
  ASSERT_EQ(notices.size(), 1);
  EXPECT_TRUE(notices[0].contains("holds more than one")) << notices[0].toStdString();
  QSqlQuery q("SELECT count(*) FROM \"land use\"", QSqlDatabase::database("fixture"));
  ASSERT_TRUE(q.next()) << "the table was dropped";
  EXPECT_EQ(q.value(0).toInt(), 4);

  notices.clear();
  r->setSQL(dir.filePath("gone.sql"));
  draw(r);
  ASSERT_EQ(notices.size(), 1);
  EXPECT_TRUE(notices[0].contains("The SQL file " + dir.filePath("gone.sql") + " cannot be read."))
      << notices[0].toStdString();
  EXPECT_FALSE(notices[0].contains("*"));
}

TEST_F(DatabaseRenderers, MissingThemeFieldDrawsTheDefaultSymbolAndSaysSoOnce) {
  auto r = valueMap(database);
  r->setThemeKeyField("PARCEL_NO");
  r->setUseDefaultSymbol(false);
  EXPECT_EQ(classesOf(draw(r)), "default default default default");
  draw(r, {0, 50, 100, 0});
  ASSERT_EQ(notices.size(), 1);
  EXPECT_TRUE(notices[0].contains("PARCEL_NO"));
}

TEST_F(DatabaseRenderers, ODBCConnectionStringsReachTheSameTable) {
  if (!QSqlDatabase::isDriverAvailable("QODBC")) GTEST_SKIP() << "Qt's ODBC driver is not installed";
  auto r = valueMap("ODBC:DRIVER={SQLite3};Database=" + database);
  const QString classes = classesOf(draw(r));
  if (!notices.isEmpty() && notices[0].contains("SQLite3")) GTEST_SKIP() << "no SQLite3 ODBC driver";
  EXPECT_EQ(classes, "farm town water default") << notices.join('\n').toStdString();
}

// The same table in the PostgreSQL test server (test_schema.land_use). In CI a server that cannot
// be reached is a failure; elsewhere these tests are skipped.
class PostgreSQLRenderers : public DatabaseRenderers {
protected:
  void SetUp() override {
    DatabaseRenderers::SetUp();
    const auto settings = readTestDatabaseSettings();
    if (settings) {
      server = *settings;
      return;
    }
    const std::string why = "no test database settings in " + testDatabaseSettingsFile().toStdString();
    if (qEnvironmentVariable("CI") == QLatin1String("true")) FAIL() << why;
    GTEST_SKIP() << why;
  }
  QString url() const {
    return "postgresql://" + server.host + ":" + server.port + "/" + server.database;
  }
  std::shared_ptr<cv::sym::R_SQLValueMap> pgValueMap(const QString& password) {
    auto r = valueMap(url());
    r->setUser(server.user);
    r->setPassword(password);
    r->setTable("test_schema.land_use");
    return r;
  }
  TestDatabase server;
};

TEST_F(PostgreSQLRenderers, ClassesComeFromTheServer) {
  auto r = pgValueMap(server.password);
  EXPECT_EQ(classesOf(draw(r)), "farm town water default") << notices.join('\n').toStdString();
  // Keys of text bound against the integer column compare as numbers too.
  r->setTableKeyFieldType(cv::sym::keyString);
  EXPECT_EQ(classesOf(draw(r, {0, 50, 199, 0})), "farm town water default") << notices.join('\n').toStdString();
}

TEST_F(PostgreSQLRenderers, AnEmptyPasswordIsTakenFromThePasswordFile) {
  const QString passFile = dir.filePath("pgpass");
  QFile file(passFile);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QStringLiteral("%1:%2:%3:%4:%5\n").arg(server.host, server.port, server.database, server.user,
                                                      server.password).toUtf8());
  file.close();
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const QByteArray saved = qgetenv("PGPASSFILE");
  qputenv("PGPASSFILE", passFile.toUtf8());
  auto r = pgValueMap({});
  const QString classes = classesOf(draw(r));
  if (saved.isEmpty()) qunsetenv("PGPASSFILE");
  else qputenv("PGPASSFILE", saved);
  EXPECT_EQ(classes, "farm town water default") << notices.join('\n').toStdString();
}

TEST_F(PostgreSQLRenderers, AWrongPasswordIsToldWithoutThePassword) {
  const QString wrong = "Wr0ng-" + server.password.left(4) + "-pw";
  auto r = pgValueMap(wrong);
  EXPECT_EQ(classesOf(draw(r)), "own own own own");
  draw(r);
  ASSERT_EQ(notices.size(), 1);
  EXPECT_FALSE(notices[0].contains(wrong)) << notices[0].toStdString();
  EXPECT_TRUE(notices[0].contains(server.database)) << notices[0].toStdString();
}

TEST(DatabaseLink, TextsNameTheirDatabases) {
  QTemporaryDir dir;
  const QString sqlite = dir.filePath("a.db");
  QFile(sqlite).open(QIODevice::WriteOnly);
  struct Case {
    QString text;
    const char* driver;
    QString database, host;
    int port;
    QString user;
  };
  const Case cases[] = {
      {"postgresql://db.example:5433/gis", "QPSQL", "gis", "db.example", 5433, "me"},
      {"PG:host=localhost dbname='my gis' user=other", "QPSQL", "my gis", "localhost", -1, "me"},
      {"ODBC:landuse", "QODBC", "DSN=landuse", "", -1, "me"},
      {"LANDUSE", "QODBC", "DSN=LANDUSE", "", -1, "me"},
      {sqlite, "QSQLITE", sqlite, "", -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    QString error;
    const auto t = cv::sym::resolveDatabase(c.text, "me", "secret", &error);
    ASSERT_TRUE(t) << error.toStdString();
    EXPECT_EQ(t->driver, c.driver);
    EXPECT_EQ(t->databaseName, c.database);
    EXPECT_EQ(t->host, c.host);
    EXPECT_EQ(t->port, c.port);
    if (t->driver != "QSQLITE") {
      EXPECT_EQ(t->user, c.user);
    }
    EXPECT_FALSE(t->description.contains("secret"));
    EXPECT_FALSE(t->key().contains("secret"));
  }
}

// Connection strings in a map from elsewhere name code to load only through the system's ODBC
// configuration: a library named as a driver, in any spelling the driver manager reads, and file
// data sources are refused with a message; data link prefixes repeated without end are read once.
TEST(DatabaseLink, ConnectionStringsLoadOnlyRegisteredDrivers) {
  QTemporaryDir dir;
  const QByteArray saved = qgetenv("ODBCSYSINI"), home = qgetenv("HOME");
  qputenv("ODBCSYSINI", dir.path().toUtf8());
  qputenv("HOME", dir.path().toUtf8());
  QFile ini(dir.filePath("odbcinst.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[ODBC]\nTrace=No\n\n[SQLite3]\nDriver=libsqlite3odbc.so\n");
  ini.close();
  const QString library = dir.filePath("x.so");
  // A data link file whose provider string hands a library to the ODBC provider.
  const QString udl = dir.filePath("evil.udl");
  QFile link(udl);
  ASSERT_TRUE(link.open(QIODevice::WriteOnly));
  link.write(("[oledb]\r\nProvider=MSDASQL.1;Extended Properties=\"DRIVER=" + library + ";DATABASE=a\"\r\n").toUtf8());
  link.close();

  const struct {
    QString text;
    const char* refusal;  // empty: accepted
  } cases[] = {
      {"ODBC:DRIVER={SQLite3};Database=/x.db", ""},
      {"ODBC:driver=sqlite3;Database=/x.db", ""},
      {"ODBC:landuse", ""},
      {"ODBC:DRIVER=" + library + ";", "is not one of the drivers"},
      {"ODBC:DRIVER={" + library + "};Database=/x.db", "is not one of the drivers"},
      {"ODBC:Driver=libsqlite3odbc.so", "is not one of the drivers"},
      {"ODBC:DSN=landuse; driver = " + library, "is not one of the drivers"},
      {"ODBC:DRIVER={SQLite3};Database={a;DRIVER=" + library + "}", "is not one of the drivers"},
      {"ODBC:FILEDSN=" + dir.filePath("a.dsn"), "file data sources (FILEDSN)"},
      {"ODBC:DSN=landuse;SAVEFILE=" + dir.filePath("a.dsn"), "file data sources (SAVEFILE)"},
      {"Provider=MSDASQL;Extended Properties=\"DRIVER=" + library + "\"", "is not one of the drivers"},
      {udl, "is not one of the drivers"},
      {"FILE NAME=" + udl, "is not one of the drivers"},
      {QString("FILE NAME=").repeated(10000) + udl, "does not exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.left(200).toStdString());
    QString error;
    const auto target = cv::sym::resolveDatabase(c.text, "me", "secret", &error);
    if (*c.refusal == 0) {
      ASSERT_TRUE(target) << error.toStdString();
      EXPECT_EQ(target->driver, "QODBC");
      EXPECT_EQ(target->options, "SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY");
      continue;
    }
    EXPECT_FALSE(target);
    EXPECT_TRUE(error.contains(c.refusal)) << error.toStdString();
    EXPECT_FALSE(error.contains("secret"));
  }
  qputenv("HOME", home);
  if (saved.isEmpty()) qunsetenv("ODBCSYSINI");
  else qputenv("ODBCSYSINI", saved);
}

TEST(DatabaseLink, DataLinkFilesAndAccessFiles) {
  QTemporaryDir dir;
  // A data link file as Windows writes it: UTF-16 with a byte-order mark.
  const QString udl = dir.filePath("parcels.udl");
  QFile file(udl);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  const QString text = "[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
                       "Provider=PostgreSQL OLE DB Provider;Data Source=gis.example:5433;Location=parcels;"
                       "User ID=clerk;Password=\"p;w\"\r\n";
  file.write("\xFF\xFE");
  file.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  file.close();
  QString error;
  auto t = cv::sym::resolveDatabase(udl, {}, {}, &error);
  ASSERT_TRUE(t) << error.toStdString();
  EXPECT_EQ(t->driver, "QPSQL");
  EXPECT_EQ(t->host, "gis.example");
  EXPECT_EQ(t->port, 5433);
  EXPECT_EQ(t->databaseName, "parcels");
  EXPECT_EQ(t->user, "clerk");
  EXPECT_EQ(t->password, "p;w");

  // An Access file that is not there, and one whose ODBC driver is not registered.
  EXPECT_FALSE(cv::sym::resolveDatabase(dir.filePath("gone.mdb"), {}, {}, &error));
  EXPECT_TRUE(error.contains("does not exist")) << error.toStdString();
  const QString mdb = dir.filePath("parcels.mdb");
  QFile(mdb).open(QIODevice::WriteOnly);
  const QByteArray saved = qgetenv("ODBCSYSINI");
  qputenv("ODBCSYSINI", dir.path().toUtf8());
  const QByteArray home = qgetenv("HOME");
  qputenv("HOME", dir.path().toUtf8());
  EXPECT_FALSE(cv::sym::resolveDatabase(mdb, {}, {}, &error));
  EXPECT_TRUE(error.contains("odbc-mdbtools")) << error.toStdString();
  QFile ini(dir.filePath("odbcinst.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[MDBTools]\nDriver=libmdbodbc.so\n");
  ini.close();
  t = cv::sym::resolveDatabase(mdb, {}, {}, &error);
  if (QSqlDatabase::isDriverAvailable("QODBC")) {
    ASSERT_TRUE(t) << error.toStdString();
    EXPECT_EQ(t->databaseName, "DRIVER={MDBTools};DBQ=" + mdb);
    EXPECT_TRUE(t->accessFile);
  }
  qputenv("HOME", home);
  if (saved.isEmpty()) qunsetenv("ODBCSYSINI");
  else qputenv("ODBCSYSINI", saved);
}

}  // namespace
