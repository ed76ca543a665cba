// The database commands (login_database, check_database, add_field, drop_field) run as script
// lines: against copies of shapefiles, and against the throw-away PostGIS server that
// scripts/start-test-database starts.

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <unistd.h>

#include "component/map_layer.h"
#include "component/record_set.h"
#include "document/named_databases.h"
#include "script/script_interpreter.h"
#include "../support/test_database.h"
#include "test_layer_support.h"

namespace {

// Each test begins and ends with no named databases open, so a login made by one test can never
// let a check_database in another test pass. GDAL's drivers are registered before anything is
// opened, so fieldsOf can read both dBASE tables and the PostGIS server.
class DatabaseCommandsTest : public ScriptLayerTest {
protected:
  void SetUp() override {
    ScriptLayerTest::SetUp();
    GDALAllRegister();
    NamedDatabases().CloseAll();
  }

  void TearDown() override {
    NamedDatabases().CloseAll();
    ScriptLayerTest::TearDown();
  }

  // The four properties of a column that the tests compare, in the form OGR reports them for the
  // table after a command has changed it.
  struct Field {
    OGRFieldType type;
    OGRFieldSubType subType;
    int width, precision;
  };
  // The fields of a table as OGR reads them, by name.
  static QMap<QString, Field> fieldsOf(const QString& source, const QString& layerName = {}) {
    // The source opens read-only. It may be a .dbf path or a PostgreSQL connection string. If it
    // cannot open, data is null.
    GDALDatasetUniquePtr data(GDALDataset::Open(source.toUtf8().constData(), GDAL_OF_VECTOR));
    QMap<QString, Field> fields;
    // With no layer name the first layer is read, which is the only one a shapefile or dBASE table
    // has. A database holds many tables, so the name chooses one. A source or table that cannot be
    // found gives an empty map, so a contains() check on it fails rather than crashing.
    OGRLayer* layer = !data ? nullptr
                      : layerName.isEmpty() ? data->GetLayer(0)
                                            : data->GetLayerByName(layerName.toUtf8().constData());
    if (!layer) return fields;
    OGRFeatureDefn* definition = layer->GetLayerDefn();
    for (int i = 0; i < definition->GetFieldCount(); ++i) {
      const OGRFieldDefn* f = definition->GetFieldDefn(i);
      // QMap keeps its keys sorted, so keys() lists the same names in the same order before and
      // after a change, whatever column order the driver uses.
      fields.insert(QString::fromUtf8(f->GetNameRef()), {f->GetType(), f->GetSubType(), f->GetWidth(), f->GetPrecision()});
    }
    return fields;
  }
};

TEST_F(DatabaseCommandsTest, AddFieldGivesEachTypeWordItsColumnInTheShapefilesTable) {
  const QString shp = copyShapefile("vector/world", "data", "countries");
  const QString dbf = path("data/countries.dbf");
  // Width is passed only to the text type. An expected width of 0 means the test leaves that
  // column's width and precision to the driver.
  const struct {
    QString type;
    int width;
    Field expected;
  } cases[] = {
      {"integer", 0, {OFTInteger, OFSTNone, 0, 0}},
      {"double", 0, {OFTReal, OFSTNone, 19, 8}},
      {"date", 0, {OFTDate, OFSTNone, 0, 0}},
      // dBASE tables written through OGR keep logical values as one digit, 0 or 1.
      {"boolean", 0, {OFTInteger, OFSTNone, 1, 0}},
      {"char", 30, {OFTString, OFSTNone, 30, 0}},
  };
  for (const auto& c : cases) {
    // Each type gets a column name of its own that also fits dBASE's ten-character limit: "double"
    // gives "NEW_DOUB", and "boolean" gives "NEW_BOOL".
    const QString name = "NEW_" + c.type.left(4).toUpper();
    // The shapefile's name stands for its table, whatever the case of its extension.
    run({"add_field " + QString(shp).replace(".shp", ".SHP") + "," + name + "," + c.type + "," +
         QString::number(c.width)});
    EXPECT_EQ(interpreter.Mode(), scriptOk) << c.type.toStdString();
    const QMap<QString, Field> fields = fieldsOf(dbf);
    ASSERT_TRUE(fields.contains(name)) << c.type.toStdString();
    EXPECT_EQ(fields[name].type, c.expected.type) << c.type.toStdString();
    EXPECT_EQ(fields[name].subType, c.expected.subType) << c.type.toStdString();
    // Integer and date columns keep whatever width the driver chooses, so only the width and
    // precision of real, logical and text columns are pinned.
    if (c.expected.width) {
      EXPECT_EQ(fields[name].width, c.expected.width) << c.type.toStdString();
      EXPECT_EQ(fields[name].precision, c.expected.precision) << c.type.toStdString();
    }
  }
  // The table keeps its rows and values, and no work folder is left beside it.
  GDALDatasetUniquePtr data(GDALDataset::Open(dbf.toUtf8().constData(), GDAL_OF_VECTOR));
  ASSERT_TRUE(data);
  // The 177 rows and the first row's "Fiji" must survive the five rewrites of the table.
  EXPECT_EQ(data->GetLayer(0)->GetFeatureCount(), 177);
  std::unique_ptr<OGRFeature> first(data->GetLayer(0)->GetFeature(0));
  EXPECT_STREQ(first->GetFieldAsString("name_long"), "Fiji");
  // Hidden entries are listed too, so a hidden temporary file or folder left beside the table
  // would also make this comparison fail.
  EXPECT_EQ(QDir(path("data")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{"countries.dbf", "countries.prj", "countries.shp", "countries.shx"}));
}

TEST_F(DatabaseCommandsTest, AddFieldCancelsWithoutChangingTheTable) {
  const QString shp = copyShapefile("vector/world", "data", "countries");
  const QString dbf = path("data/countries.dbf");
  // The field list is taken once, before any case runs. Because every case compares against it, a
  // case that did change the table would also make the cases after it fail.
  const QMap<QString, Field> before = fieldsOf(dbf);
  // A change that cannot be expressed (no such type word, no such table) cancels in silence; one
  // the table refuses says why before the script ends.
  const struct {
    QString line;
    QString message;  // empty: none
  } cases[] = {
      {"add_field " + shp + ",NOTE,text,10", ""},
      {"add_field " + shp + ",NOTE,char,0", "A text field needs a width of at least 1."},
      {"add_field " + shp + ",pop,integer,0", "The table already has a field pop."},
      {"add_field " + path("data/none.dbf") + ",NOTE,integer,0", ""},
  };
  for (const auto& c : cases) {
    // Dialogs are cleared so that messages() holds only what this one line produced.
    dialogs.clear();
    run({c.line});
    EXPECT_EQ(interpreter.Mode(), scriptCancelled) << c.line.toStdString();
    EXPECT_EQ(fieldsOf(dbf).keys(), before.keys()) << c.line.toStdString();
    if (c.message.isEmpty()) {
      EXPECT_TRUE(messages().isEmpty()) << c.line.toStdString();
      continue;
    }
    ASSERT_EQ(messages("ERROR").size(), 1) << c.line.toStdString();
    // The message names the .dbf table even though the line gave the .shp path.
    EXPECT_EQ(messages("ERROR")[0], "Unable to change the table " + dbf + ":\r" + c.message);
  }
}

TEST_F(DatabaseCommandsTest, DropFieldRemovesAllTheListedFieldsOrNone) {
  const QString shp = copyShapefile("vector/world", "data", "countries");
  const QString dbf = path("data/countries.dbf");
  // Names are separated by "@". One name the table lacks cancels the whole command, and pop is not
  // dropped alone.
  run({"drop_field " + dbf + ",pop@nothing"});
  EXPECT_EQ(interpreter.Mode(), scriptCancelled);
  EXPECT_TRUE(fieldsOf(dbf).contains("pop"));

  // Both names exist this time, so both go, and eight fields remain.
  run({"drop_field " + shp + ",pop@lifeExp"});
  EXPECT_EQ(interpreter.Mode(), scriptOk);
  const QMap<QString, Field> fields = fieldsOf(dbf);
  EXPECT_FALSE(fields.contains("pop"));
  EXPECT_FALSE(fields.contains("lifeExp"));
  EXPECT_EQ(fields.size(), 8);

  run({"drop_field " + shp + ","});  // no names: nothing to do, the script is cancelled
  EXPECT_EQ(interpreter.Mode(), scriptCancelled);
}

TEST_F(DatabaseCommandsTest, AThemeNameStandsForItsTable) {
  ASSERT_TRUE(add(copyShapefile("vector/cycle_hire", "data", "docks"), "Docks"));
  // The theme's record set is open before the change. This checks that the command can alter a
  // table that a theme is reading.
  ASSERT_GT(manager.GetLayer(0)->MapLayer()->records()->count(), 0);  // its table is open
  run({"add_field Docks,CAPACITY,integer,0"});
  EXPECT_EQ(interpreter.Mode(), scriptOk);
  EXPECT_TRUE(fieldsOf(path("data/docks.dbf")).contains("CAPACITY"));
  // The theme reads the new structure at once.
  EXPECT_GE(manager.GetLayer(0)->MapLayer()->fieldIndex("CAPACITY"), 0);
  // The table is named here by its shapefile path while the theme holds it open. The theme still
  // sees the new structure and keeps all 742 records.
  run({"drop_field " + path("data/docks.shp") + ",CAPACITY@nbikes"});
  EXPECT_EQ(manager.GetLayer(0)->MapLayer()->fieldIndex("nbikes"), -1);
  EXPECT_EQ(manager.GetLayer(0)->MapLayer()->records()->count(), 742);
}

TEST_F(DatabaseCommandsTest, CheckDatabaseFindsOnlyDatabasesThatAreOpen) {
  QDir().mkpath(path("tables"));
  QFile::copy(testData("vector/nydata.dbf"), path("tables/nydata.dbf"));
  // The text after the comma is the message shown when the database is not open. It is the only
  // error, and the script is cancelled.
  run({"check_database " + path("tables") + ",Log in first"});
  EXPECT_EQ(interpreter.Mode(), scriptCancelled);
  EXPECT_EQ(messages("ERROR"), QStringList{"Log in first"});

  // A folder of dBASE tables opens by its path; the name is then found without regard to case.
  dialogs.clear();
  // The arguments are the database name, false for no login prompt, an empty user and an empty
  // password. The check spells the path in upper case.
  run({"login_database " + path("tables") + ",false,,", "check_database " + path("tables").toUpper() + ",Log in first"});
  EXPECT_EQ(interpreter.Mode(), scriptOk);
  EXPECT_TRUE(messages().isEmpty());

  // A name that is neither a folder nor a service cannot connect; without a message the check is silent.
  dialogs.clear();
  run({"login_database no_such_service_here,false,someone,secret", "check_database no_such_service_here,"});
  EXPECT_EQ(interpreter.Mode(), scriptCancelled);
  // The only error is the connection failure reported by login_database; the check, having no
  // message, adds none.
  EXPECT_EQ(messages("ERROR"), QStringList{"Unable to connect to the datbase!"});
}

// PostgreSQL clients read the file named by PGSERVICEFILE to resolve a service name. The fixture
// writes a temporary one for the test server and restores the previous setting afterwards. It also
// drops the scratch table a test created, so a rerun starts clean.
class DatabaseCommandsOnServerTest : public DatabaseCommandsTest {
protected:
  void SetUp() override {
    DatabaseCommandsTest::SetUp();
    SKIP_WITHOUT_TEST_DATABASE(db);
    // The server as a named service, the way a user's pg_service.conf names it.
    ASSERT_TRUE(serviceFile.open());
    // The service gives only host, port and database. The user and password must come from
    // login_database or from connection().
    serviceFile.write(QStringLiteral("[cartoveris_tests]\nhost=%1\nport=%2\ndbname=%3\n")
                          .arg(db.host, db.port, db.database)
                          .toUtf8());
    // Flushing makes the content visible to a client that reads the file by name while the
    // QTemporaryFile is still open.
    serviceFile.flush();
    // qgetenv returns a null array when the variable is unset. TearDown uses this to tell "unset"
    // apart from "set but empty", and so restores the exact prior state.
    previousServiceFile = qgetenv("PGSERVICEFILE");
    qputenv("PGSERVICEFILE", serviceFile.fileName().toUtf8());
  }

  void TearDown() override {
    // The table field is empty unless a test created a scratch table, so tests that made none
    // touch nothing on the server.
    if (!table.isEmpty()) {
      GDALDatasetUniquePtr data(GDALDataset::Open(connection().toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
      for (int i = 0; data && i < data->GetLayerCount(); ++i)
        if (table == data->GetLayer(i)->GetName()) data->DeleteLayer(i);
    }
    if (previousServiceFile.isNull())
      qunsetenv("PGSERVICEFILE");
    else
      qputenv("PGSERVICEFILE", previousServiceFile);
    DatabaseCommandsTest::TearDown();
  }

  QString connection() const {
    return TNamedDatabases::ServiceConnectionString("cartoveris_tests", db.user, db.password);
  }

  TestDatabase db;
  QTemporaryFile serviceFile;
  QByteArray previousServiceFile;
  // The name of the scratch table a test created on the server; empty when there is nothing to
  // drop.
  QString table;
};

TEST_F(DatabaseCommandsOnServerTest, LoginDatabaseOpensAServiceWithTheUserAndPassword) {
  // A wrong password cancels the script with the connection error. The check that follows has no
  // message, so it adds none of its own.
  run({"login_database cartoveris_tests,false," + db.user + ",wrong-password", "check_database cartoveris_tests,"});
  EXPECT_EQ(interpreter.Mode(), scriptCancelled);
  EXPECT_EQ(messages("ERROR"), QStringList{"Unable to connect to the datbase!"});

  // With the login prompt the user gives the password.
  dialogs.clear();
  // These answers are given in order to the login prompt, user first and password second.
  dialogs.setAnswers({db.user, db.password});
  // The prompt flag is true and the user and password are left empty. The check names the service
  // in upper case, since names are found without regard to case.
  run({"login_database cartoveris_tests,true,,", "check_database CARTOVERIS_TESTS,Not connected"});
  EXPECT_EQ(interpreter.Mode(), scriptOk);
  EXPECT_TRUE(messages("ERROR").isEmpty());
  // The password the user typed must not appear in any dialog text.
  for (const auto& record : dialogs.records()) EXPECT_FALSE(record.text.contains(db.password));
}

TEST_F(DatabaseCommandsOnServerTest, FieldsOfADatabaseThemeChangeInOneTransaction) {
  // The process id goes into the table name, so two runs against the same server do not use the
  // same table.
  table = QStringLiteral("cv_fields_%1").arg(getpid());
  {
    // The inner scope closes this dataset before the theme opens the table.
    GDALDatasetUniquePtr data(GDALDataset::Open(connection().toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
    ASSERT_TRUE(data);
    OGRLayer* layer = data->CreateLayer(table.toUtf8().constData(), nullptr, wkbPoint, nullptr);
    ASSERT_NE(layer, nullptr);
    OGRFieldDefn name("name", OFTString);
    ASSERT_EQ(layer->CreateField(&name), OGRERR_NONE);
  }
  ASSERT_TRUE(manager.AddSDELayer("public." + table, db.server(), db.database, db.user, db.password, "SDE.DEFAULT",
                                  "Scratch"));

  // A name with a quote and a blank is a name, not SQL.
  run({"add_field Scratch,height\"$x,double,0", "add_field Scratch,flag,boolean,0"});
  // In a script line "$" stands for a blank, so the column is created as height" x, with the quote
  // kept as part of the name.
  EXPECT_EQ(interpreter.Mode(), scriptOk);
  EXPECT_GE(manager.GetLayer(0)->MapLayer()->fieldIndex("flag"), 0);
  EXPECT_TRUE(fieldsOf(connection(), table).contains("height\" x"));
  // On PostGIS, boolean becomes a real boolean subtype, unlike the one-digit integer of a dBASE
  // table.
  EXPECT_EQ(fieldsOf(connection(), table).value("flag").subType, OFSTBoolean);

  // One missing name cancels the command, and the existing column stays.
  run({"drop_field Scratch,height\"$x@missing"});
  EXPECT_EQ(interpreter.Mode(), scriptCancelled);
  EXPECT_TRUE(fieldsOf(connection(), table).contains("height\" x"));

  // Both names exist, so both columns are dropped in the one command.
  run({"drop_field Scratch,height\"$x@name"});
  EXPECT_EQ(interpreter.Mode(), scriptOk);
  const QMap<QString, Field> fields = fieldsOf(connection(), table);
  EXPECT_FALSE(fields.contains("height\" x"));
  EXPECT_FALSE(fields.contains("name"));
}

}  // namespace
