// Building a geocode tree from a dBASE table and the shapefile beside it.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "../component/shapefile_fixture.h"
#include "geocode_fixture.h"
#include "geocoding/geo_index.h"
#include "geocoding/geo_key_expression.h"
#include "geocoding/geo_located_nodes.h"

namespace {

TEST(GeoKeyExpression, JoinsTokensAndFallsBackAlongAlternatives) {
  const QStringList fields{"SUBURB", "TOWN", "STREET", "TYPE"};
  // The lookup ignores case and returns -1 for an unknown name. This is why "street" and "Type" in
  // the fourth case still find their columns.
  const auto column = [&](const QString& name) {
    for (int i = 0; i < fields.size(); ++i)
      if (fields[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
  };
  // Each case pairs an expression with one row of values and the key it must produce.
  struct Case {
    const char* expression;
    QVariantList values;  // SUBURB, TOWN, STREET, TYPE
    const char* key;
  } cases[] = {
      {"SUBURB|TOWN", {"ROSEBANK", "JOBURG", "", ""}, "ROSEBANK"},
      {"SUBURB|TOWN", {"", "JOBURG", "", ""}, "JOBURG"},
      {"SUBURB|TOWN", {"~", " JOBURG ", "", ""}, "JOBURG"},  // "~" counts as empty
      {"street+\" \"+Type", {"", "", " MAIN ", "RD"}, "MAIN RD"},
      {"SUBURB|TOWN", {"A|B", "C", "", ""}, "A"},  // a value holding "|" offers alternatives
      {"SUBURB|TOWN", {"|B", "C", "", ""}, "B"},
      {"NOFIELD", {"", "", "", ""}, "NOFIELD"},  // a token naming no field stands for itself
      {"SUBURB|TOWN", {QVariant(), QVariant(), "", ""}, ""},
      {"\"\"", {"", "", "", ""}, ""},
  };
  // Each expression is parsed against the column lookup and then evaluated on its row. The cases
  // show the rules: "|" takes the first non-empty alternative; "+" joins tokens; quoted text is a
  // literal; values are trimmed; "~" and null values count as empty.
  for (const Case& c : cases)
    EXPECT_EQ(TGeoKeyExpression(c.expression, column).evaluate(c.values), c.key) << c.expression;
}

// Each test gets its own temporary directory. The table and its shapefile are written there under
// the shared base name "streets".
class GeoTableBuild : public ::testing::Test {
protected:
  // A table of suburbs and streets; located at the street level.
  TGeoIndex& indexOver(const std::vector<QStringList>& rows) {
    // The table is rewritten on every call, so a loop can build from new rows each round.
    geofixture::writeFile(dir.filePath("streets.dbf"), geofixture::tableOf({"SUBURB", "STREET"}, rows));
    // The returned reference stays valid only until the next call replaces indexPointer.
    indexPointer = std::make_unique<TGeoIndex>();  // a fresh tree: building adds to the one there is
    indexPointer->TableName = dir.filePath("streets.dbf");
    // Two levels, suburb and then street. The second string carries the street level's flags.
    indexPointer->SetParameters({",SUBURB", ",STREET,1,false,false,true"});
    return *indexPointer;
  }
  // The .shp file is written beside the table with the same base name, which is where the build
  // looks for it.
  void writeShapes(const fixture::Shapefile& shapes) { ASSERT_TRUE(fixture::write(shapes, dir.filePath("streets.shp"))); }

  QTemporaryDir dir;
  std::unique_ptr<TGeoIndex> indexPointer;
};

TEST_F(GeoTableBuild, BuildsOneEntryPerRecordWithoutShapes) {
  // Four records, the last of them without a suburb.
  TGeoIndex& index = indexOver({{"ROSEBANK", "MAIN"}, {"ROSEBANK", "HIGH"}, {"MELVILLE", "FIRST"}, {"", "LOST"}});
  qint64 lastPosition = 0, lastCount = 0;
  QString information;
  // The callback keeps only the last report, so the checks below see the final progress values.
  index.OnProgress = [&](TGeoIndex* sender, qint64 position, qint64 count, const QString& info) {
    EXPECT_EQ(sender, &index);
    lastPosition = position, lastCount = count, information = info;
  };
  // false builds from the table alone, without reading shapes.
  ASSERT_TRUE(index.BuildFromTable(false)) << index.Error().toStdString();
  EXPECT_EQ(index.Count(), 6);  // root, 2 suburbs, 3 streets; the record without a suburb adds nothing
  // Suburbs are ordered by text, so MELVILLE comes before ROSEBANK.
  EXPECT_STREQ(index.Root()->GetChild(0)->Text(), "MELVILLE");
  // With no shapes read, nothing in the tree has a location.
  EXPECT_FALSE(index.Root()->GetExtent().HasLocation);
  // The last report counts all four records, the skipped one included.
  EXPECT_EQ(lastPosition, 4);
  EXPECT_EQ(lastCount, 4);
  EXPECT_EQ(information, "Building Geocode...");
}

TEST_F(GeoTableBuild, PointShapesLocateTheirRecordsRoundedOrPrecise) {
  for (bool precise : {false, true}) {
    TGeoIndex& index = indexOver({{"ROSEBANK", "MAIN"}, {"ROSEBANK", "HIGH"}});
    index.HighPrecision = precise;
    // Shape type 1 is a point. The records pair with the table rows in order, so MAIN gets (10.4,
    // 20.6) and HIGH gets (-5.5, 7). The final list is the file's bounding box.
    writeShapes(fixture::shapefileOf({fixture::pointRecord(10.4, 20.6), fixture::pointRecord(-5.5, 7)}, 1,
                                     {-5.5, 20.6, 10.4, 7}));
    // true reads the shapefile beside the table as well as the table.
    ASSERT_TRUE(index.BuildFromTable(true)) << index.Error().toStdString();
    const TGeoNode* suburb = index.Root()->GetChild(0);
    ASSERT_NE(suburb, nullptr);
    const TGeoNode* main = suburb->GetChild(1);  // HIGH, MAIN
    ASSERT_STREQ(main->Text(), "MAIN");
    if (precise) {
      auto* point = dynamic_cast<const TGeoNodeXYDouble*>(main);
      // In high precision a point node keeps the doubles exactly as read.
      ASSERT_NE(point, nullptr);
      EXPECT_EQ(point->PreciseX, 10.4);
      EXPECT_EQ(point->PreciseY, 20.6);
    } else {
      auto* point = dynamic_cast<const TGeoNodeXY*>(main);
      ASSERT_TRUE(point && !dynamic_cast<const TGeoNodeXYDouble*>(point));
      // Without high precision the coordinates are rounded to integers: 10.4 becomes 10 and 20.6
      // becomes 21.
      EXPECT_EQ(point->X, 10);
      EXPECT_EQ(point->Y, 21);
    }
    // A suburb's extent covers its streets: x from -5.5 (HIGH) and y up to 20.6 (MAIN), or their
    // rounded values.
    const TGeoExtent suburbExtent = suburb->GetExtent();
    EXPECT_EQ(suburbExtent.XMin, precise ? -5.5 : -6.0);  // -5.5 rounds away from zero
    EXPECT_EQ(suburbExtent.YMax, precise ? 20.6 : 21.0);
  }
}

TEST_F(GeoTableBuild, LineAndAreaShapesGiveTheirBox) {
  for (bool precise : {false, true}) {
    TGeoIndex& index = indexOver({{"ROSEBANK", "MAIN"}});
    index.HighPrecision = precise;
    // Shape type 3 is a polyline. A line or area shape gives its node the bounding box of its
    // points.
    writeShapes(fixture::shapefileOf({fixture::polylineRecord({{1.25, 2.5}, {3.75, 4.5}})}, 3, {1.25, 4.5, 3.75, 2.5}));
    ASSERT_TRUE(index.BuildFromTable(true)) << index.Error().toStdString();
    const TGeoNode* main = index.Root()->GetChild(0)->GetChild(0);
    if (precise) {
      // High precision keeps all four box edges as doubles.
      auto* box = dynamic_cast<const TGeoNodeRectDouble*>(main);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->PreciseXMin, 1.25);
      EXPECT_EQ(box->PreciseYMin, 2.5);
      EXPECT_EQ(box->PreciseXMax, 3.75);
      EXPECT_EQ(box->PreciseYMax, 4.5);
    } else {
      auto* box = dynamic_cast<const TGeoNodeRect*>(main);
      ASSERT_TRUE(box && !dynamic_cast<const TGeoNodeRectDouble*>(box));
      // Each edge rounds on its own: 1.25 becomes 1, 2.5 becomes 3, 3.75 becomes 4 and 4.5 becomes
      // 5. X and Y hold the maximum corner.
      EXPECT_EQ(box->XMin, 1);
      EXPECT_EQ(box->YMin, 3);  // 2.5 rounds away from zero
      EXPECT_EQ(box->X, 4);
      EXPECT_EQ(box->Y, 5);
    }
  }
}

// "@" separates the levels of an entry passed to AddEntry. A value read from a table column is
// still kept whole as one key.
TEST_F(GeoTableBuild, AKeyHoldingTheSeparatorStaysOneKey) {
  TGeoIndex& index = indexOver({{"ROSE@BANK", "MAIN"}});
  ASSERT_TRUE(index.BuildFromTable(false));
  EXPECT_STREQ(index.Root()->GetChild(0)->Text(), "ROSE@BANK");
  EXPECT_STREQ(index.Root()->GetChild(0)->GetChild(0)->Text(), "MAIN");
}

TEST_F(GeoTableBuild, AMissingOrDamagedFileIsAnErrorNamingIt) {
  TGeoIndex& index = indexOver({{"ROSEBANK", "MAIN"}, {"ROSEBANK", "HIGH"}});
  // The table exists but streets.shp has not been written yet, so the build fails and names the
  // file.
  EXPECT_FALSE(index.BuildFromTable(true));  // no shapefile
  EXPECT_TRUE(index.Error().contains("streets")) << index.Error().toStdString();

  fixture::Shapefile shapes =
      fixture::shapefileOf({fixture::pointRecord(1, 2), fixture::pointRecord(3, 4)}, 1, {1, 4, 3, 2});
  // A point record takes 28 bytes, so cutting 20 leaves the second record incomplete.
  shapes.shp.chop(20);  // the second record is cut short
  writeShapes(shapes);
  EXPECT_FALSE(index.BuildFromTable(true));
  EXPECT_TRUE(index.Error().contains("streets")) << index.Error().toStdString();

  // With the table itself missing, even a build without shapes fails, and the error names the
  // table.
  index.TableName = dir.filePath("absent.dbf");
  EXPECT_FALSE(index.BuildFromTable(false));
  EXPECT_TRUE(index.Error().contains("absent.dbf")) << index.Error().toStdString();
}

}  // namespace
