// move_feature, split_feature and build_line_network through the interpreter, read back with OGR
// and undone; and the refusal of every feature-changing command on a theme without editing.
#include "editing_test_support.h"

#include <set>

#include "component/map_view.h"
#include "component/tracking.h"
#include "editing/editing_command.h"

namespace {

using cv::mc::Shape;

QString lineText(std::vector<cv::mc::Point> points) { return ShapeToText(Shape::line({std::move(points)})); }

class ReshapeCommandsTest : public ParcelsTest {
protected:
  // The corners of the envelopes of the features with the name.
  static std::multiset<double> minXs(const std::multimap<std::string, StoredFeature>& features, const std::string& name) {
    std::multiset<double> xs;
    for (auto [it, end] = features.equal_range(name); it != end; ++it) xs.insert(it->second.minX);
    return xs;
  }
};

// The feature at the line's first vertex moves by the line; one undo moves it back.
TEST_F(ReshapeCommandsTest, MoveFeatureMovesTheFeatureAtThePickPointByTheLine) {
  run({"move_feature parcels," + lineText({{5, 5}, {50, 50}, {105, 5}})});
  const auto moved = stored(shp);
  EXPECT_EQ(moved.find("west")->second.minX, 100);
  EXPECT_EQ(moved.find("west")->second.minY, 0);
  EXPECT_EQ(moved.find("east")->second, before.find("east")->second);
  run({"undo parcels"});
  EXPECT_EQ(stored(shp), before);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
}

// Without a line the user draws it on the map; a point feature moves by it. With nothing drawn
// (or no map to draw on, as in an unattended run) nothing moves and the script goes on.
TEST_F(ReshapeCommandsTest, MoveFeatureWithoutALineMovesByTheLineDrawn) {
  TLayer* points = theme("points", wkbPoint, {{"p", 1, "POINT (1 1)"}});
  ASSERT_NE(points, nullptr);
  const QString file = shapefileOf(*points);
  run({"move_feature points,1,1"});
  EXPECT_TRUE(interpreter.IsOk());
  EXPECT_EQ(stored(file).find("p")->second.wkt, "POINT (1 1)");

  cv::mc::MapView view;
  auto tracker = std::make_shared<cv::mc::PresetTracker>();
  view.setTracker(tracker);
  view.setFlashInterval(0);
  manager.SetMap(&view);
  tracker->push(std::nullopt);  // the user pressed Escape
  tracker->push(Shape::line({{{0, 0}, {3, 4}}}));
  run({"move_feature points," + ShapeToText(Shape::point(1, 1)), "move_feature points,1.5,1.5,false"});
  EXPECT_EQ(tracker->asked(), (std::vector<cv::mc::TrackKind>{cv::mc::TrackKind::Line, cv::mc::TrackKind::Line}));
  EXPECT_EQ(stored(file).find("p")->second.wkt, "POINT (4 5)");
  manager.SetMap(nullptr);
}

// A line (0,0)-(10,0)-(20,0) cut with a split tolerance of 0.5: crossed twice away from its
// vertices it becomes three features; crossed near its middle vertex it is cut there; crossed
// near its end it is not cut, one feature replacing it. The pieces keep the line's values.
TEST_F(ReshapeCommandsTest, SplitCutsALineWhereTheToleranceRulesSay) {
  TLayer* roads = theme("roads", wkbLineString, {{"a", 7, "LINESTRING (0 0,10 0,20 0)"}});
  ASSERT_NE(roads, nullptr);
  const QString file = shapefileOf(*roads);
  const auto original = stored(file);
  const struct {
    QString cutter;
    std::multiset<double> starts;
  } cases[] = {{lineText({{3, -1}, {3, 1}, {15, 1}, {15, -1}}), {0, 3, 15}},
               {lineText({{10.2, -1}, {10.2, 1}}), {0, 10}},
               {lineText({{19.8, -1}, {19.8, 1}}), {0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cutter.toStdString());
    run({"split_feature roads," + c.cutter + ",0.5,true"});
    const auto pieces = stored(file);
    EXPECT_EQ(minXs(pieces, "a"), c.starts);
    for (const auto& [name, piece] : pieces) EXPECT_EQ(piece.code, 7);
    EXPECT_EQ(var("result_count").toInt(), int(c.starts.size()));
    run({"undo roads"});
    EXPECT_EQ(stored(file), original);
  }
  EXPECT_EQ(stored(file).find("a")->second.wkt, "LINESTRING (0 0,10 0,20 0)");
  EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
}

TEST_F(ReshapeCommandsTest, SplitLeavesALineOfSeveralPartsWithTheMessage) {
  TLayer* roads = theme("roads", wkbMultiLineString, {{"m", 1, "MULTILINESTRING ((0 0,10 0),(0 5,10 5))"}});
  ASSERT_NE(roads, nullptr);
  const auto original = stored(shapefileOf(*roads));
  run({"split_feature roads," + lineText({{5, -1}, {5, 6}}) + ",0.1,true"});
  EXPECT_EQ(stored(shapefileOf(*roads)), original);
  ASSERT_EQ(messages("ERROR").size(), 1);
  EXPECT_TRUE(messages("ERROR").front().startsWith("There was an error splitting the selected line."));
}

// "west" (0,0)-(10,10) cut by a line across it, by one whose ends lie on its edge (cut once
// lengthened by the tolerance), and by a polygon inside it: two features whose areas add up to
// the original's; "east" never changes.
TEST_F(ReshapeCommandsTest, SplitCutsAPolygonInTwoAlongALineOrByAPolygon) {
  const struct {
    QString cutter;
    std::multiset<double> areas;
  } cases[] = {{lineText({{5, -5}, {5, 15}}), {50, 50}},
               {lineText({{5, 0}, {4, 5}, {5, 10}}), {45, 55}},
               {square(2, 2, 4, 4), {4, 96}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cutter.toStdString());
    run({"split_feature parcels," + c.cutter + ",0.01,true"});
    const auto pieces = stored(shp);
    std::multiset<double> areas;
    for (auto [it, end] = pieces.equal_range("west"); it != end; ++it) areas.insert(std::round(it->second.area * 1e6) / 1e6);
    EXPECT_EQ(areas, c.areas);
    EXPECT_EQ(pieces.find("east")->second, before.find("east")->second);
    EXPECT_EQ(var("result_count"), "2");
    run({"undo parcels"});
    EXPECT_EQ(stored(shp), before);
  }
  EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
}

// A cutting line that ends inside the polygon, even once lengthened, cuts nothing; with report the
// message says so, without it nothing is shown.
TEST_F(ReshapeCommandsTest, SplitByALineEndingInsideLeavesThePolygon) {
  for (const char* report : {"false", "true"}) {
    run({"split_feature parcels," + lineText({{5, -5}, {5, 5}}) + ",0.01," + report});
    EXPECT_EQ(stored(shp), before);
  }
  EXPECT_EQ(messages("ERROR"),
            QStringList{"There was an error splitting the selected polygon.\rThis tool only allows the splitting of "
                        "single part\rpolygons and polygons without any `holes`. If this\rpolygon does not have these "
                        "characteristics, please\ruse one of the other tools to achieve the desired result."});
  EXPECT_EQ(layer->UndoList.Count(), 0);
}

// Each line gains a vertex where another crosses it and where another's vertex lies within the
// tolerance of it; one undo reverses the whole network.
TEST_F(ReshapeCommandsTest, BuildLineNetworkInsertsTheSharedNodesIntoEveryLine) {
  TLayer* roads = theme("roads", wkbLineString,
                        {{"a", 1, "LINESTRING (0 0,10 0)"},
                         {"b", 2, "LINESTRING (5 -5,5 5)"},
                         {"c", 3, "LINESTRING (8 0.05,8 5)"},
                         {"d", 4, "LINESTRING (30 0,40 0)"}});
  ASSERT_NE(roads, nullptr);
  const QString file = shapefileOf(*roads);
  const auto original = stored(file);
  run({"build_line_network roads,0.1,,true,true"});
  EXPECT_EQ(messages("QUESTION").size(), 1);
  const auto noded = stored(file);
  EXPECT_EQ(vertices(noded.find("a")->second.wkt), (std::vector<cv::mc::Point>{{0, 0}, {5, 0}, {8, 0.05}, {10, 0}}));
  EXPECT_EQ(vertices(noded.find("b")->second.wkt), (std::vector<cv::mc::Point>{{5, -5}, {5, 0}, {5, 5}}));
  EXPECT_EQ(noded.find("c")->second, original.find("c")->second);
  EXPECT_EQ(noded.find("d")->second, original.find("d")->second);
  run({"undo roads"});
  EXPECT_EQ(stored(file), original);

  // Only the lines matching the expression take part.
  run({"build_line_network roads,0.1,\"CODE\"$<>$3,false,false"});
  EXPECT_EQ(vertices(stored(file).find("a")->second.wkt), (std::vector<cv::mc::Point>{{0, 0}, {5, 0}, {10, 0}}));
}

// Every command that changes a theme's features refuses one that does not allow editing, and a
// read-only data set, changing nothing.
TEST_F(ReshapeCommandsTest, ACommandOnAThemeWithoutEditingIsRefused) {
  const QString lines[] = {
      "move_feature parcels," + lineText({{5, 5}, {105, 5}}),
      "split_feature parcels," + lineText({{5, -5}, {5, 15}}) + ",0.01,true",
      "build_line_network parcels,0.1,,false,false",
      "move_feature_coordinate parcels," + lineText({{10, 10}, {12, 12}}) + ",1",
      "edit_feature_coordinate parcels," + ShapeToText(Shape::point(10, 10)) + "," + ShapeToText(Shape::point(12, 12)) + ",1",
      "delete_feature_coordinate parcels," + ShapeToText(Shape::point(10, 10)) + ",1",
      "insert_feature_coordinate parcels," + ShapeToText(Shape::point(10, 5)) + ",1"};
  layer->AllowEditing = false;
  for (const QString& line : lines) {
    SCOPED_TRACE(line.toStdString());
    dialogs.clear();
    run({line});
    EXPECT_EQ(messages("ERROR"), QStringList{EditingNotEnabledMessage()});
  }
  layer->AllowEditing = true;
  ReadOnlyDataSet readOnly(shp);
  for (const QString& line : lines) {
    SCOPED_TRACE(line.toStdString());
    dialogs.clear();
    run({line});
    // build_line_network is for lines only.
    ASSERT_EQ(messages("ERROR").size(), 1);
    EXPECT_TRUE(messages("ERROR").front().contains("read-only") || messages("ERROR").front() == WrongThemeKindMessage())
        << messages("ERROR").front().toStdString();
  }
  EXPECT_EQ(stored(shp), before);
  EXPECT_EQ(layer->UndoList.Count(), 0);
}

}  // namespace
