// The overlay editing commands through the interpreter: union, difference, breakup, grow and
// shrink, each read back with OGR, undone, and refused where the input is wrong.
#include "editing_test_support.h"

#include "document/map_selection.h"
#include "editing/editing_command.h"

#include <set>

namespace {

class OverlayCommandsTest : public ParcelsTest {
protected:
  // Selects the features of the theme whose NAME is in the list (a "'a','b'" text).
  static void select(TLayer* theme, const QString& names) {
    ASSERT_TRUE(theme->SelectByExpression("NAME IN (" + names + ")", selectionAdd, nullptr, true));
  }
};

// The union replaces the records by one that keeps the first record's values; one undo gives back
// both records with their shapes and values.
TEST_F(OverlayCommandsTest, UnionOfAllRecordsReplacesThemAndUndoRestoresThem) {
  const auto before = stored(shp);
  run({"calculate_selected_union parcels,false,false,false,0"});
  const auto after = stored(shp);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after.begin()->first, "west");
  EXPECT_EQ(after.begin()->second.code, 1);
  EXPECT_NEAR(after.begin()->second.area, 200, 1e-9);
  run({"undo parcels"});
  EXPECT_EQ(stored(shp), before);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
}

TEST_F(OverlayCommandsTest, UnionAsANewFeatureKeepsTheUnitedRecords) {
  select(layer, "'west','east'");
  run({"calculate_selected_union parcels,true,true,false,0"});
  const auto features = stored(shp);
  ASSERT_EQ(features.size(), 3u);
  EXPECT_NEAR(features.find("")->second.area, 200, 1e-9);
  EXPECT_EQ(messages("QUESTION").size(), 1);
  EXPECT_TRUE(messages("QUESTION").front().contains("You currently have 2 records selected!"));
}

TEST_F(OverlayCommandsTest, UnionOfLinesJoinsTheirPartsWithinTheTolerance) {
  TLayer* roads = theme("roads", wkbLineString, {{"a", 1, "LINESTRING (0 0,5 0)"}, {"b", 2, "LINESTRING (5.01 0,9 0)"}});
  ASSERT_NE(roads, nullptr);
  run({"calculate_selected_union roads,false,false,true,0.1"});
  const auto features = stored(shapefileOf(*roads));
  ASSERT_EQ(features.size(), 1u);
  EXPECT_EQ(features.begin()->second.wkt.rfind("LINESTRING", 0), 0u) << features.begin()->second.wkt;
}

TEST_F(OverlayCommandsTest, DifferenceCutsTheSecondFromTheFirstOrDeletesTheFirstWhenCovered) {
  TLayer* lots = theme("lots", wkbPolygon,
                       {{"a", 1, "POLYGON ((0 0,0 10,10 10,10 0,0 0))"},
                        {"b", 2, "POLYGON ((5 0,5 10,15 10,15 0,5 0))"},
                        {"big", 3, "POLYGON ((-1 -1,-1 11,16 11,16 -1,-1 -1))"}});
  ASSERT_NE(lots, nullptr);
  const QString file = shapefileOf(*lots);
  select(lots, "'a','b'");
  run({"calculate_selected_difference lots,false"});
  auto features = stored(file);
  EXPECT_NEAR(features.find("a")->second.area, 50, 1e-9);
  EXPECT_NEAR(features.find("b")->second.area, 100, 1e-9);

  // Three selected: the message, and nothing changes.
  select(lots, "'a','b','big'");
  run({"calculate_selected_difference lots,false"});
  EXPECT_EQ(messages("ERROR"), QStringList{"You can only calculate the difference between two\rselected features. Please "
                                           "ensure that you have\rselected only two features."});
  EXPECT_EQ(stored(file), features);

  // "big" covers "b": "b" is deleted.
  lots->ClearSelection();
  select(lots, "'b','big'");
  run({"calculate_selected_difference lots,false"});
  features = stored(file);
  EXPECT_EQ(features.size(), 2u);
  EXPECT_EQ(features.count("b"), 0u);
}

// A two-part record becomes two records with its values; one undo gives back the two-part record.
// With the keep flag it stays beside its parts. Single-part records are never touched.
TEST_F(OverlayCommandsTest, BreakupSplitsMultiPartRecordsIntoOneRecordPerPart) {
  TLayer* lots = theme("lots", wkbPolygon,
                       {{"multi", 5, "MULTIPOLYGON (((0 0,0 1,1 1,1 0,0 0)),((5 5,5 7,7 7,7 5,5 5)))"},
                        {"holed", 6, "POLYGON ((20 20,20 30,30 30,30 20,20 20),(22 22,28 22,28 28,22 28,22 22))"}});
  ASSERT_NE(lots, nullptr);
  const QString file = shapefileOf(*lots);
  const auto before = stored(file);
  const struct {
    const char* keep;
    size_t multi;
  } cases[] = {{"false", 2}, {"true", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keep);
    run({QString("calculate_selected_breakup lots,") + c.keep + ",false"});
    const auto features = stored(file);
    ASSERT_EQ(features.count("multi"), c.multi);
    std::multiset<double> areas;
    for (auto [it, end] = features.equal_range("multi"); it != end; ++it) {
      EXPECT_EQ(it->second.code, 5) << it->second.wkt;
      areas.insert(it->second.area);
    }
    EXPECT_EQ(areas.count(1), 1u);
    EXPECT_EQ(areas.count(4), 1u);
    EXPECT_EQ(features.find("holed")->second, before.find("holed")->second);
    run({"undo lots"});
    EXPECT_EQ(stored(file), before);
  }
}

// Grown by a shape that starts inside "west" and reaches over "east": corrected, the growth over
// "east" is cut away; as given, it covers part of "east". "east" itself never changes.
TEST_F(OverlayCommandsTest, GrowUnitesTheFeatureUnderTheStartWithTheShape) {
  const struct {
    const char* correct;
    double area;
  } cases[] = {{"false", 175}, {"true", 150}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.correct);
    run({"grow_feature parcels," + square(5, 5, 15, 15) + ",false,false," + c.correct});
    const auto features = stored(shp);
    EXPECT_NEAR(features.find("west")->second.area, c.area, 1e-9);
    EXPECT_NEAR(features.find("east")->second.area, 100, 1e-9);
    EXPECT_EQ(var("result_count"), "1");
    run({"undo parcels"});
  }
  EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
}

TEST_F(OverlayCommandsTest, GrowAndShrinkRefuseAnythingButOneFeature) {
  const auto before = stored(shp);
  select(layer, "'west','east'");
  run({"grow_feature parcels," + square(5, 2, 25, 8) + ",false,false,false"});
  layer->ClearSelection();
  run({"shrink_feature parcels," + square(50, 50, 60, 60) + ",false,false,false"});
  EXPECT_EQ(messages("ERROR"), (QStringList{"You can only grow one feature at a time.",
                                            "You need to either select the feature that you\rwant to shrink or the "
                                            "second point of the polygon\rmust fall within the feature."}));
  EXPECT_EQ(var("result_count"), "0");
  EXPECT_EQ(stored(shp), before);
}

// The shape's second vertex (5, 8) lies in "west", which loses the part under the shape.
TEST_F(OverlayCommandsTest, ShrinkCutsTheShapeFromTheFeatureUnderItsSecondPoint) {
  run({"shrink_feature parcels," + square(5, 2, 15, 8) + ",false,false,false"});
  const auto features = stored(shp);
  EXPECT_NEAR(features.find("west")->second.area, 70, 1e-9);
  EXPECT_NEAR(features.find("east")->second.area, 100, 1e-9);
  EXPECT_NEAR(TextToShape(var("result"))->area(), 70, 1e-9);
}

TEST_F(OverlayCommandsTest, ShrinkFeaturesMakesRoomForTheNewFeatureInOneUndoableRun) {
  const auto before = stored(shp);
  run({"shrink_features parcels," + square(5, 2, 15, 8) + ",true,false,false"});
  const auto features = stored(shp);
  ASSERT_EQ(features.size(), 3u);
  EXPECT_NEAR(features.find("west")->second.area, 70, 1e-9);
  EXPECT_NEAR(features.find("east")->second.area, 70, 1e-9);
  EXPECT_NEAR(features.find("")->second.area, 60, 1e-9);
  EXPECT_EQ(var("result_count"), "2");
  run({"undo parcels"});
  EXPECT_EQ(stored(shp), before);

  // Asked, "Cancel" changes nothing and stops the script.
  dialogs.setAnswers({"cancel"});
  run({"shrink_features parcels," + square(5, 2, 15, 8) + ",true,true,false"});
  EXPECT_FALSE(interpreter.IsOk());
  EXPECT_EQ(stored(shp), before);
}

// The feature at the point is buffered, trimmed to another theme's polygons, or clipped by them;
// a point on no feature cancels the script and changes nothing.
TEST_F(OverlayCommandsTest, ModifyFeatureReshapesTheFeatureAtThePoint) {
  ASSERT_NE(theme("zone", wkbPolygon, {{"zone", 1, "POLYGON ((0 0,0 10,4 10,4 0,0 0))"}}), nullptr);
  const auto before = stored(shp);
  const struct {
    const char* line;
    double area, tolerance;
  } cases[] = {{"modify_feature parcels,5,5,false,true,layer,buffer,false,1,0", 100 + 40 + 3.1416, 0.05},
               {"modify_feature parcels,5,5,false,true,map,trim,false,zone,0", 40, 1e-9},
               {"modify_feature parcels,5,5,false,true,layer,clip,false,zone,0", 60, 1e-9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    run({c.line});
    EXPECT_TRUE(interpreter.IsOk());
    EXPECT_NEAR(stored(shp).find("west")->second.area, c.area, c.tolerance);
    run({"undo parcels"});
    EXPECT_EQ(stored(shp), before);
  }
  run({"modify_feature parcels,50,50,false,true,layer,buffer,false,1,0"});
  EXPECT_FALSE(interpreter.IsOk());
  EXPECT_EQ(stored(shp), before);
}

// "clip" and "trim" clean the other theme's united polygons with the tolerance: a sliver smaller
// than it neither cuts the feature nor is kept of it.
TEST_F(OverlayCommandsTest, ModifyFeatureCleansTheOtherThemeWithTheTolerance) {
  ASSERT_NE(theme("zone", wkbPolygon,
                  {{"zone", 1, "POLYGON ((0 0,0 10,4 10,4 0,0 0))"}, {"sliver", 2, "POLYGON ((6 0,6 10,6.01 10,6.01 0,6 0))"}}),
            nullptr);
  const struct {
    const char* operation;
    const char* tolerance;
    double area;
  } cases[] = {{"clip", "0", 59.9}, {"clip", "1", 60}, {"trim", "0", 40.1}, {"trim", "1", 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.operation) + " " + c.tolerance);
    run({QString("modify_feature parcels,5,5,false,true,layer,") + c.operation + ",false,zone," + c.tolerance});
    EXPECT_NEAR(stored(shp).find("west")->second.area, c.area, 1e-9);
    run({"undo parcels"});
  }
}

// Refusals: a theme without editing, a theme of points, text that is not a shape.
TEST_F(OverlayCommandsTest, BadInputIsRefusedAndChangesNothing) {
  TLayer* points = theme("points", wkbPoint, {{"p", 1, "POINT (1 1)"}});
  ASSERT_NE(points, nullptr);
  layer->AllowEditing = false;
  const auto before = stored(shp);
  run({"calculate_selected_union parcels,false,false,false,0", "calculate_selected_breakup points,false,false"});
  layer->AllowEditing = true;
  run({"grow_feature parcels,not a shape,false,false,false"});
  const QStringList errors = messages("ERROR");
  ASSERT_EQ(errors.size(), 3);
  EXPECT_EQ(errors[0], EditingNotEnabledMessage());
  EXPECT_EQ(errors[1], WrongThemeKindMessage());
  EXPECT_TRUE(errors[2].contains("is not a shape"));
  EXPECT_EQ(stored(shp), before);
  EXPECT_EQ(storedCount(shapefileOf(*points)), 1);
}

}  // namespace
