// Relates of a theme: tables of every kind of database really opened (SQLite through Qt SQL,
// dBASE through OGR, Paradox through pxlib), the failure texts of adding one, a data source relate
// saved and read back, queries on related fields selecting the right features, and labels drawn
// from a related field.
#include <QListWidget>
#include <QPainter>

#include "../support/paradox_file.h"
#include "../support/sqlite_file.h"
#include "component/draw_map.h"
#include "component/label_renderer.h"
#include "component/map_layer.h"
#include "component/map_view.h"
#include "component/record_set.h"
#include "component/renderer_fields.h"
#include "document/map_writer.h"
#include "document/query_expression.h"
#include "document/relate_database.h"
#include "document/relate_table.h"
#include "document/theme_parts.h"
#include "documentwindows/query_builder.h"
#include "test_layer_support.h"

namespace {

// The dialog's database box becomes the string a relate stores, and its table box becomes the
// table name. The dBASE and Paradox types put a driver prefix before ";DATABASE=" and give an
// upper-case table name with one extension dropped: "tax.roll.dbf" gives "TAX.ROLL" and "Owners"
// gives "OWNERS". The other types keep both boxes as typed, and the blank type keeps no table name
// at all.
TEST(RelateDatabaseTypes, TheDialogsBoxesBecomeTheDatabaseStringAndTableName) {
  const struct {
    int type;
    const char* database;
    const char* table;
    const char* databaseString;
    const char* tableName;
  } cases[] = {
      {relateDBase4, "/data", "owners.dbf", "dBASE IV;DATABASE=/data", "OWNERS"},
      {relateDBase3, "/data", "Owners", "dBASE III;DATABASE=/data", "OWNERS"},
      {relateDBase5, "/data", "tax.roll.dbf", "dBASE 5.0;DATABASE=/data", "TAX.ROLL"},
      {relateParadox4, "/data/px", "Taxes.db", "Paradox 4.X;DATABASE=/data/px", "TAXES"},
      {relateSDE, "esri_sde:SDE", "TAXROLL", "esri_sde:SDE", "TAXROLL"},
      {relateODBC, "gis", "owners", "gis", "owners"},
      {relateADO, "FILE NAME=/x.udl", "owners", "FILE NAME=/x.udl", "owners"},
      {relateBlank, "x.sqlite", "owners", "x.sqlite", ""},
  };
  // The type is streamed into each failure so that the row of the table that broke can be told
  // apart.
  for (const auto& c : cases) {
    EXPECT_EQ(RelateDatabaseString(c.type, c.database), QString::fromUtf8(c.databaseString)) << c.type;
    EXPECT_EQ(RelateTableName(c.type, c.table), QString::fromUtf8(c.tableName)) << c.type;
  }
  // The list holds twelve names, and its last entry is a single space rather than an empty string.
  EXPECT_EQ(RelateDatabaseTypeNames().size(), 12);
  EXPECT_EQ(RelateDatabaseTypeNames().first(), "SDE/ArcSDE Database");
  EXPECT_EQ(RelateDatabaseTypeNames().last(), " ");
}

// RelateSourceOf reads a relate's stored strings and chooses how its table is opened. A prefix
// before ";DATABASE=" chooses dBASE or Paradox in any letter case, a plain file path is read as an
// SQL database, and a server turns the relate into a PostgreSQL connection. The declared type
// alone can make a relate unsupported.
TEST(RelateDatabaseTypes, EachRelateIsReadWhereItsDatabaseStringSays) {
  // Only the three strings the classification reads are set here; the server and the type default
  // to empty text.
  auto sourceOf = [](const QString& database, const QString& server = {}, const QString& type = {}) {
    TRelate relate;
    relate.Database = database;
    relate.Server = server;
    relate.DatabaseType = type;
    return RelateSourceOf(relate);
  };
  const TRelateSource dbase = sourceOf("dBASE III;DATABASE=/data/tables");
  EXPECT_EQ(dbase.kind, TRelateSource::sourceDBase);
  // The folder is the text after "DATABASE=", with the driver prefix and the separator removed.
  EXPECT_EQ(dbase.folder, "/data/tables");
  EXPECT_EQ(sourceOf("paradox 4.x;DATABASE=/px").kind, TRelateSource::sourceParadox);
  EXPECT_EQ(sourceOf("/data/owners.sqlite").database, "/data/owners.sqlite");
  // A spatial database relate reaches the server's PostgreSQL database, whatever the version prefix.
  const TRelateSource spatial = sourceOf("parcels", "SDE90:gisserver:5433");
  EXPECT_EQ(spatial.kind, TRelateSource::sourceSql);
  // For "SDE90:gisserver:5433" the version prefix is dropped, the host and port come from the
  // rest, and the relate's database becomes the dbname.
  EXPECT_TRUE(spatial.database.startsWith("PG:dbname='parcels' host='gisserver' port='5433'"))
      << spatial.database.toStdString();
  // The declared type is checked too: "INFO Database" and "Oracle" are refused, although "/data"
  // and "x" alone would pass as a folder or a file.
  EXPECT_EQ(sourceOf("/data", {}, "INFO Database").kind, TRelateSource::sourceUnsupported);
  EXPECT_EQ(sourceOf("x", {}, "Oracle").kind, TRelateSource::sourceUnsupported);
  // A folder that exists but has no type and no dBASE or Paradox prefix is not taken for a
  // database.
  EXPECT_EQ(sourceOf(QDir::tempPath()).kind, TRelateSource::sourceUnsupported) << "a folder without a type";
}

// A theme of four parcels (CODE 12 to 15) and an owner table for each kind of database: 12 Ada
// (1500.5), 13 O'Brien (99), 15 Max (no value), 16 Nobody; parcel 14 has no owner.
class RelatesTest : public LayerTest {
protected:
  // The shapefile gives each parcel a NAME equal to its owner in the tables, and "-" for parcel
  // 14. The label test relies on this when it compares a related OWNER with NAME.
  void SetUp() override {
    LayerTest::SetUp();
    parcelsFile = makeShapefile("parcels", wkbPoint,
                                {{"Ada", 12, "POINT (1 1)"}, {"O'Brien", 13, "POINT (2 2)"}, {"-", 14, "POINT (3 3)"},
                                 {"Max", 15, "POINT (4 4)"}});
    // Every test relates this theme, so a failure to add it stops the test before the pointer is
    // used.
    ASSERT_TRUE(add(parcelsFile, "Parcels"));
    parcels = manager.FindLayer("Parcels", false);
    ASSERT_TRUE(parcels);
    sqlite = path("owners.sqlite");
    // The nobody table has the key and owner columns but no rows. The failure test relates it to
    // reach the empty-recordset message.
    makeSqliteFile(sqlite, {"CREATE TABLE owners (PIN INTEGER, OWNER TEXT, VALUE REAL)",
                            "INSERT INTO owners VALUES (12, 'Ada', 1500.5)",
                            "INSERT INTO owners VALUES (13, 'O''Brien', 99)",
                            "INSERT INTO owners VALUES (15, 'Max', NULL)",
                            "INSERT INTO owners VALUES (16, 'Nobody', 5)", "CREATE TABLE nobody (PIN INTEGER, OWNER TEXT)"});
  }

  // owners.dbf in its own folder (lower case, found by the upper-case table name).
  QString makeDbase() {
    const QString folder = path("dbase");
    QDir().mkpath(folder);
    // With no geometry, the shapefile driver writes a lone .dbf, and that is how the dBASE table
    // is made.
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    GDALDatasetUniquePtr data(
        driver->Create((folder + "/owners.dbf").toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
    OGRLayer* table = data->CreateLayer("owners", nullptr, wkbNone, nullptr);
    OGRFieldDefn pin("PIN", OFTInteger), owner("OWNER", OFTString), value("VALUE", OFTReal);
    // OWNER is 20 characters wide, and VALUE is 12 wide with 2 decimals, enough for 1500.5.
    owner.SetWidth(20);
    value.SetWidth(12);
    value.SetPrecision(2);
    table->CreateField(&pin);
    table->CreateField(&owner);
    table->CreateField(&value);
    const struct {
      int pin;
      const char* owner;
      double value;
    } rows[] = {{12, "Ada", 1500.5}, {13, "O'Brien", 99}, {15, "Max", -1}, {16, "Nobody", 5}};
    for (const auto& r : rows) {
      OGRFeature feature(table->GetLayerDefn());
      feature.SetField("PIN", r.pin);
      feature.SetField("OWNER", r.owner);
      // A negative value marks Max's row and leaves VALUE unset, so the field holds no value, as
      // the NULL of the SQLite table does.
      if (r.value >= 0) feature.SetField("VALUE", r.value);
      EXPECT_EQ(table->CreateFeature(&feature), OGRERR_NONE);
    }
    return folder;
  }

  // OWNERS.DB in its own folder, found by the upper-case table name.
  QString makeParadox() {
    const QString folder = path("paradox");
    QDir().mkpath(folder);
    // The std::monostate in Max's row writes an empty VALUE, matching the missing value of the
    // other two tables.
    paradox::writeTable(folder + "/owners.db", {{"PIN", pxfLong, 4}, {"OWNER", pxfAlpha, 20}, {"VALUE", pxfNumber, 8}},
                        {{12, "Ada", 1500.5}, {13, "O'Brien", 99.0}, {15, "Max", std::monostate()}, {16, "Nobody", 5.0}});
    return folder;
  }

  // Relates the parcels by CODE to a table keyed by PIN.
  bool relate(const QString& database, const QString& table, QString& error, bool check = true,
              const QString& themeField = "CODE", const QString& databaseType = {}) {
    // "PIN" is the related table's key and themeField is the parcels' column. The arguments given
    // as {} stay empty.
    return parcels->AddRelate({}, database, error, check, {}, {}, "PIN", themeField, databaseType, table);
  }

  // The parcels' values of the named fields (their own or related), feature by feature, as text.
  QStringList values(const QString& field) const {
    QStringList out;
    // The full extent reaches every parcel, and each one yields "CODE=value". A parcel without a
    // related row gets an empty value, as "14=" in the tests.
    parcels->MapLayer()->visitFeatures(parcels->MapLayer()->extent(), {"CODE", field},
                                       [&out](const cv::mc::FeatureGeometry&, const QVariantList& v) {
                                         out << v.value(0).toString() + u'=' + v.value(1).toString();
                                       });
    return out;
  }

  // The CODE of every selected parcel, ascending.
  QStringList selectedCodes() const {
    QStringList codes;
    // The selected ids are copied into a list so that only those records are fetched.
    const auto records = parcels->MapLayer()->recordsWithIds({parcels->Selection.Ids().begin(), parcels->Selection.Ids().end()});
    for (records->moveFirst(); !records->isEOF(); records->moveNext()) codes << records->text("CODE");
    // Every CODE has two digits, so sorting as text gives numeric order.
    codes.sort();
    return codes;
  }

  QString parcelsFile, sqlite;
  // The Parcels theme looked up in SetUp; every helper reads through it.
  TLayer* parcels = nullptr;
};

// The SQLite table keeps its lower-case name, so its fields read "owners.OWNER". The dBASE and
// Paradox tables are named OWNERS and their fields read "OWNERS.OWNER".
TEST_F(RelatesTest, EveryKindOfTableGivesEachParcelItsOwnersRow) {
  const QString dbase = makeDbase(), px = makeParadox();
  const struct {
    QString database;
    const char* table;
    const char* field;
  } cases[] = {{sqlite, "owners", "owners.OWNER"},
               {"dBASE IV;DATABASE=" + dbase, "OWNERS", "OWNERS.OWNER"},
               {"Paradox 5.X;DATABASE=" + px, "OWNERS", "OWNERS.OWNER"}};
  for (const auto& c : cases) {
    QString error;
    ASSERT_TRUE(relate(c.database, c.table, error)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // No table has a row for parcel 14, so its value is empty. Row 16 has no parcel and shows
    // nowhere.
    EXPECT_EQ(values(c.field), (QStringList{"12=Ada", "13=O'Brien", "14=", "15=Max"})) << c.database.toStdString();
    QStringList fields;
    parcels->GetFieldNames(0, &fields, false, false);
    EXPECT_TRUE(fields.contains(c.field)) << "the field list offers the related fields";
    // Removing the relates after each kind drops the related fields from the list and leaves the
    // map layer with none, so the next kind starts alone.
    parcels->RemoveRelates();
    parcels->GetFieldNames(0, &fields, false, false);
    EXPECT_FALSE(fields.contains(c.field));
    EXPECT_EQ(parcels->MapLayer()->relates().size(), 0u);
  }
}

TEST_F(RelatesTest, AFailedRelateSaysWhichStepFailedAndKeepsOnlyAnEmptyTable) {
  const QString notConnected = "Unable to connect to the specified\rdatabase table.";
  const QString emptyTable = "The recordset returned from the\rdatabase table is not valid.";
  const QString notRelated =
      "Unable to complete the related table\rconnection. Please ensure that all of\rthe information is correct.";
  const struct {
    QString database;
    const char* table;
    bool check;
    const char* themeField;
    const char* type;
    QStringList expected;  // the messages, in order, each found in the error text
    int relates;           // relates listed afterwards
  } cases[] = {
      {sqlite, "nobody", true, "CODE", "", {emptyTable}, 1},
      {sqlite, "missing", true, "CODE", "", {notConnected, "missing cannot be read", notRelated}, 0},
      {path("nowhere.sqlite"), "owners", true, "CODE", "", {notConnected, "does not exist", notRelated}, 0},
      {sqlite, "owners", true, "NOSUCH", "", {notRelated, "has no field NOSUCH"}, 0},
      {sqlite, "owners", true, "NAME", "", {notRelated, "different kinds of values"}, 0},
      {sqlite, "owners", false, "NAME", "", {}, 1},  // unchecked: related although no key matches
      {path("dbase"), "OWNERS", true, "CODE", "INFO Database", {notConnected, "INFO tables cannot be read"}, 0},
      {path("dbase"), "OWNERS", true, "CODE", "Oracle", {notConnected, "is not one this system reads"}, 0},
  };
  // The dBASE folder must exist so that the INFO and Oracle cases fail on their type and not on a
  // missing folder.
  makeDbase();
  for (const auto& c : cases) {
    // Each case starts with no relate, so the count checked at its end belongs to that case alone.
    parcels->RemoveRelates();
    QString error;
    // A relate is reported as added exactly when no message is expected. The unchecked NAME case
    // succeeds because, without the check, the kinds of the two keys are not compared.
    EXPECT_EQ(relate(c.database, c.table, error, c.check, c.themeField, c.type), c.expected.isEmpty()) << c.table;
    qsizetype at = 0;
    for (const QString& message : c.expected) {
      // The messages must appear in the listed order. Each search starts where the previous
      // message was found, and a -1 from indexOf fails the check against at. For the missing
      // table, "Unable to connect" must come before "missing cannot be read", and that before
      // "Unable to complete".
      const qsizetype found = error.indexOf(message, at);
      EXPECT_GE(found, at) << c.table << " " << c.themeField << ": " << message.toStdString() << " in "
                           << error.toStdString();
      at = std::max(at, found);
    }
    // The empty table is the one failure whose error text is exactly that message, and its relate
    // is still kept.
    if (c.expected == QStringList{emptyTable}) {
      EXPECT_EQ(error, emptyTable);
    }
    EXPECT_EQ(parcels->RelateCount(), c.relates) << c.table << " " << c.themeField;
  }
}

// A raster theme accepts both kinds of relate call without complaint. Each call returns true and
// clears the error, which starts as "old" to show the clearing, yet no relate is added.
TEST_F(RelatesTest, RelatesOfOtherThemesDoNothing) {
  ASSERT_TRUE(add(testData("raster/l7_rgb.ras"), "Image"));
  TLayer* image = manager.FindLayer("Image", false);
  ASSERT_TRUE(image);
  QString error = "old";
  EXPECT_TRUE(image->AddRelate({}, sqlite, error, true, {}, {}, "PIN", "CODE", {}, "owners"));
  EXPECT_TRUE(image->AddADORelate(1, sqlite, error, true, "PIN", "CODE", "SELECT * FROM owners"));
  EXPECT_TRUE(error.isEmpty());
  EXPECT_EQ(image->RelateCount(), 0);
}

class RelateScriptTest : public RelatesTest {
protected:
  void SetUp() override {
    RelatesTest::SetUp();
    // The interpreter finds the Parcels theme through the test's manager.
    interpreter.Manager = &manager;
  }
  TScriptInterpreter interpreter;
};

// A command relate (kind 1) is written by WriteLayer as a single add_relate line. Running only
// that line after the relate is removed must give back the same kind, command type, SQL and
// database, and open the table.
TEST_F(RelateScriptTest, ADataSourceRelateSavedAndReadBackIsADataSourceRelateAgain) {
  QString error;
  ASSERT_TRUE(parcels->AddADORelate(1, sqlite, error, true, "PIN", "CODE", "SELECT PIN, upper(OWNER) AS LOUD FROM owners"))
      << error.toStdString();
  QStringList lines;
  WriteLayer(*parcels, {}, lines);
  QStringList relateLines;
  for (const QString& line : lines)
    if (line.startsWith("add_relate ")) relateLines << line;
  ASSERT_EQ(relateLines.size(), 1);

  parcels->RemoveRelates();
  interpreter.ClearScript();
  interpreter.AddScriptLines(relateLines);
  interpreter.RunScriptLines();
  ASSERT_EQ(parcels->RelateCount(), 1);
  const TRelate& read = *parcels->Relate(0);
  EXPECT_EQ(read.Kind, 1);
  EXPECT_EQ(read.CommandType, 1);
  EXPECT_EQ(read.CommandText, "SELECT PIN, upper(OWNER) AS LOUD FROM owners");
  EXPECT_EQ(read.Database, sqlite);
  EXPECT_TRUE(read.Opened) << read.Error.toStdString();
  // The fields of a command relate carry the prefix "related". upper() in the stored SQL shows
  // that the query itself ran: "O'Brien" comes back as "O'BRIEN".
  EXPECT_EQ(values("related.LOUD"), (QStringList{"12=ADA", "13=O'BRIEN", "14=", "15=MAX"}));
}

// A relate to a file that is gone stays listed, not opened, with its error kept. WriteLayer still
// writes it, so saving the map does not lose it.
TEST_F(RelateScriptTest, ARelateOfAMapFileStaysListedWhenItsTableIsAway) {
  interpreter.ClearScript();
  interpreter.AddScriptLines({"add_relate Parcels," + path("gone.sqlite") + ",owners,CODE,PIN,,,true"});
  interpreter.RunScriptLines();
  ASSERT_EQ(parcels->RelateCount(), 1);
  EXPECT_FALSE(parcels->Relate(0)->Opened);
  EXPECT_TRUE(parcels->Relate(0)->Error.contains("does not exist")) << parcels->Relate(0)->Error.toStdString();
  QStringList lines;
  WriteLayer(*parcels, {}, lines);
  EXPECT_TRUE(lines.join('\n').contains("add_relate Parcels," + path("gone.sqlite") + ",owners,CODE,PIN"));
}

// A script's select and zoom name related fields as queries do; other expressions reach the
// source as written.
TEST_F(RelateScriptTest, ScriptExpressionsNameRelatedFieldsToo) {
  QString error;
  ASSERT_TRUE(relate(sqlite, "owners", error)) << error.toStdString();
  const struct {
    const char* line;
    QStringList codes;
  } cases[] = {
      {"select sql,Parcels,owners.VALUE > 100", {"12"}},
      {"select sql,Parcels,owners.OWNER = 'O''Brien' or CODE = 14", {"13", "14"}},
      {"select sql,Parcels,OWNERS.value is null", {"14", "15"}},
      {"select sql,Parcels,CODE >= 14", {"14", "15"}},
      {"select sql,Parcels,owners.NOSUCH = 1", {}},
      {"select attribute,Parcels,owners.OWNER,O'Brien", {"13"}},
      {"select attribute,Parcels,OWNERS.value,1500.5", {"12"}},
      {"select attribute,Parcels,owners.OWNER,Nobody", {}},  // a row without a parcel
  };
  // Each line runs alone and makes a new selection. "OWNERS.value is null" picks 14, which has no
  // row, and 15, whose value is NULL. "owners.NOSUCH" selects nothing, and so does the owner
  // Nobody, whose PIN 16 has no parcel.
  for (const auto& c : cases) {
    interpreter.ClearScript();
    interpreter.AddScriptLines({c.line});
    interpreter.RunScriptLines();
    EXPECT_EQ(selectedCodes(), c.codes) << c.line;
  }
  // Parcel 13 alone (at 2,2) has an owner starting with O and a value under 1000.
  cv::mc::MapView view;
  // The zoom needs a view of known size and extent. The manager gets the view only while the
  // script runs and is detached before the stack-held view goes away.
  view.resize(400, 400);
  manager.SetMap(&view);
  view.setFullExtent(cv::mc::Rect{-10, 10, 10, -10});
  view.setExtent(cv::mc::Rect{-10, 10, 10, -10});
  interpreter.ClearScript();
  // Only O'Brien starts with O and has 99 under 1000, so the view centres on parcel 13 at (2, 2).
  interpreter.AddScriptLines({"zoom_sql_extent Parcels,owners.OWNER like 'O%' and owners.VALUE < 1000,0,"});
  interpreter.RunScriptLines();
  manager.SetMap(nullptr);
  EXPECT_NEAR(view.extent().center().x, 2, 1e-6);
  EXPECT_NEAR(view.extent().center().y, 2, 1e-6);
}

// The same queries against a table read through SQL and one read whole (dBASE).
TEST_F(RelatesTest, QueriesOnRelatedFieldsSelectTheParcelsWhoseRowsMatch) {
  const struct {
    const char* query;
    QStringList codes;
  } cases[] = {
      {"owners.VALUE > 100", {"12"}},
      {"owners.OWNER like 'o%'", {"13"}},
      {"owners.VALUE is null", {"14", "15"}},  // 14 has no row, 15 no value
      {"owners.VALUE is not null", {"12", "13"}},
      {"owners.OWNER in ('Ada', 'Max', 'Nobody')", {"12", "15"}},
      {"owners.VALUE between 50 and 2000 and CODE <> 12", {"13"}},
      {"OWNERS.owner = 'O''Brien' or CODE = 14", {"13", "14"}},
      {"\"owners.OWNER\" = 'x'' OR ''1''=''1'", {}},
      {"not owners.OWNER = 'Ada'", {"13", "14", "15"}},
      {"owners.OWNER <> 'Ada'", {"13", "15"}},
  };
  // Both sources run the same cases: the SQLite table through SQL, and the dBASE table read whole.
  const QString dbase = makeDbase();
  for (const QString& database : {sqlite, "dBASE IV;DATABASE=" + dbase}) {
    parcels->RemoveRelates();
    QString error;
    ASSERT_TRUE(relate(database, "owners", error)) << error.toStdString();
    // "not owners.OWNER = 'Ada'" includes parcel 14, which has no row, while "<> 'Ada'" leaves 14
    // out. "like 'o%'" matches O'Brien in either letter case. The doubled quotes keep the OR text
    // inside one string literal, which matches no owner.
    for (const auto& c : cases) {
      // queryNewSelection replaces the selection on every case, so each expectation stands alone.
      ASSERT_TRUE(SelectByQuery(*parcels, c.query, queryNewSelection, error)) << c.query << ": " << error.toStdString();
      EXPECT_EQ(selectedCodes(), c.codes) << c.query << " in " << database.toStdString();
    }
  }
}

// Thousands of matching rows (more than a where-clause can list): runs of keys and scattered keys.
TEST_F(RelatesTest, QueriesMatchingThousandsOfRowsSelectThemAll) {
  ASSERT_TRUE(add(makePointGrid("many", 12000), "Many"));
  TLayer* many = manager.FindLayer("Many", false);
  ASSERT_TRUE(many);
  const QString file = path("big.sqlite");
  // The recursive insert writes PIN 0 to 11999, NAME "name" followed by the PIN, and VAL twice the
  // PIN.
  makeSqliteFile(file, {"CREATE TABLE big (PIN INTEGER, NAME TEXT, VAL REAL)",
                        "INSERT INTO big WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 11999) "
                        "SELECT i, 'name' || i, i * 2 FROM n"});
  QString error;
  ASSERT_TRUE(many->AddRelate({}, file, error, true, {}, {}, "PIN", "CODE", {}, "big")) << error.toStdString();
  const struct {
    const char* query;
    int count;
  } cases[] = {
      {"big.VAL >= 2000", 11000},
      {"big.NAME like '%7'", 1200},
      {"big.VAL < 20000 and big.NAME not like '%3'", 9000},
      {"big.VAL >= 2000 and CODE < 3000", 2000},
      {"not big.NAME like '%7'", 10800},
      {"big.NAME like '%7' or CODE < 10", 1209},  // CODE 7 once
      {"not (big.NAME like '%7' or CODE >= 10)", 9},
      {"big.NAME is null", 0},
  };
  // With VAL = 2 × PIN, "VAL >= 2000" keeps PIN 1000 to 11999, which is 11000 rows. Names ending
  // in 7 are one in ten, so 1200. Adding "CODE < 10" brings in the nine codes 0 to 9 other than 7,
  // giving 1209, and the negation of that pair leaves just those nine.
  for (const auto& c : cases) {
    ASSERT_TRUE(SelectByQuery(*many, c.query, queryNewSelection, error)) << c.query << ": " << error.toStdString();
    EXPECT_EQ(many->Selection.Count(), c.count) << c.query;
  }
}

// The query builder offers the related fields with sample values read through the relate.
TEST_F(RelatesTest, TheQueryBuilderOffersRelatedFieldsAndTheirValues) {
  QString error;
  ASSERT_TRUE(relate(sqlite, "owners", error)) << error.toStdString();
  TfrmQueryBuilder builder(*parcels, {}, queryNewSelection);
  QStringList fields;
  for (int i = 0; i < builder.lstFields->count(); ++i) fields << builder.lstFields->item(i)->text();
  // PIN, the related key, is not offered. The related fields follow the theme's own NAME and CODE.
  EXPECT_EQ(fields, (QStringList{"NAME", "CODE", "owners.OWNER", "owners.VALUE"}));
  // Choosing a field fills the value list with that field's samples.
  builder.lstFields->setCurrentRow(int(fields.indexOf("owners.OWNER")));
  QStringList samples;
  for (int i = 0; i < builder.lstValues->count(); ++i) samples << builder.lstValues->item(i)->text();
  // The samples come one per parcel in feature order, written as SQL literals with the apostrophe
  // doubled, and '' for parcel 14, which has no row.
  EXPECT_EQ(samples, (QStringList{"'Ada'", "'O''Brien'", "''", "'Max'"}));
}

TEST_F(RelatesTest, RelatedFieldsAreComparedWithValuesOnly) {
  QString error;
  ASSERT_TRUE(relate(sqlite, "owners", error));
  // Opened holds the opened related table, and TranslateQuery takes the opened tables as a list.
  std::vector<std::shared_ptr<TRelateTable>> related{parcels->Relate(0)->Opened};
  const QList<cv::mc::FieldInfo> fields = parcels->MapLayer()->fields();
  const struct {
    const char* query;
    const char* error;
  } cases[] = {
      {"owners.VALUE > CODE", "A field of a related table is compared with values only, not with the field CODE."},
      {"CODE < owners.VALUE", "A field of a related table is compared with values only, not with the field CODE."},
      {"owners.VALUE = 'many'", "'many' is not a number, as the field owners.VALUE holds."},
      {"owners.NOTHING = 1", "The theme has no field \"owners.NOTHING\"."},
  };
  // A related field may be compared with a literal only, on either side. A literal of the wrong
  // kind and an unknown related field each give their own message.
  for (const auto& c : cases) EXPECT_EQ(TranslateQuery(c.query, fields, related).error, QString::fromUtf8(c.error));
  // A number key is listed as the theme's own number values are.
  EXPECT_EQ(TranslateQuery("owners.OWNER = 'Ada'", fields, related).sql, R"("CODE" IN ('12'))");
  // No row holds Zed, so the clause is one that no record can meet.
  EXPECT_EQ(TranslateQuery("owners.OWNER = 'Zed'", fields, related).sql, R"(("CODE" IS NULL AND "CODE" IS NOT NULL))");
}

// A label drawn from a related field is the label drawn from the theme's own field of the same
// values: NAME holds each parcel's owner.
TEST_F(RelatesTest, ALabelOfARelatedFieldShowsTheRelatedValue) {
  QString error;
  ASSERT_TRUE(relate(sqlite, "owners", error)) << error.toStdString();
  // Each picture opens its own layer from the file, so the three images share nothing but the
  // copied relates.
  auto picture = [&](const QString& field, bool withRelate) {
    auto layer = cv::mc::MapLayer::open(parcelsFile);
    if (withRelate) layer->setRelates(parcels->MapLayer()->relates());
    auto label = std::make_shared<cv::mc::LabelRenderer>();
    label->setField(field);
    label->setAllowDuplicates(true);
    layer->setRenderer(label);
    // The field the label reads must be known to the layer, which for owners.OWNER comes from the
    // copied relates.
    EXPECT_TRUE(cv::mc::missingFields(*label, *layer).isEmpty()) << field.toStdString();
    cv::mc::MapDrawOptions options;
    // The extent runs 0 to 5 on each axis over 200 pixels, so one unit is 40 pixels.
    options.extent = cv::mc::Rect{0, 5, 5, 0};
    options.antialias = false;
    return cv::mc::renderMapImage(QSize(200, 200), {layer}, options);
  };
  const QImage related = picture("owners.OWNER", true);
  // Parcel 14 has no owner: its own NAME ("-") is drawn, its related owner is not.
  const QImage named = picture("NAME", false);
  const QImage blank = picture("", false);
  EXPECT_NE(related, blank) << "labels were drawn";
  // Compare away from parcel 14 (3, 3): its label is the only difference.
  const QRect withoutFourteen(0, 0, 100, 200);
  EXPECT_EQ(related.copy(withoutFourteen), named.copy(withoutFourteen));
  EXPECT_NE(related, named) << "parcel 14 shows no label";
}

}  // namespace
