// The vertex commands through the interpreter: vertices moved, removed and inserted in every
// feature that has them, results published, one undo for the run; read back with OGR.
#include "editing_test_support.h"

namespace {

using cv::mc::Shape;

QString pointText(double x, double y) { return ShapeToText(Shape::point(x, y)); }
QString lineText(double x0, double y0, double x1, double y1) { return ShapeToText(Shape::line({{{x0, y0}, {x1, y1}}})); }

class VertexCommandsTest : public ParcelsTest {
protected:
  double area(const char* name) { return stored(shp).find(name)->second.area; }
};

// The corner (10, 10) that "west" and "east" share moves to (12, 12) in both, so that they stay
// joined: "west" grows to 120, "east" keeps 100 (it loses under the shared edge what it gains
// above). One undo puts both back.
TEST_F(VertexCommandsTest, AVertexSharedByNeighboursMovesInBoth) {
  const QString lines[] = {"move_feature_coordinate parcels," + lineText(10, 10, 12, 12) + ",1",
                           "edit_feature_coordinate parcels," + pointText(10, 10) + "," + pointText(12, 12) + ",1,false"};
  for (const QString& line : lines) {
    SCOPED_TRACE(line.toStdString());
    run({line});
    EXPECT_EQ(var("result_count"), "2");
    EXPECT_NEAR(area("west"), 120, 1e-9);
    EXPECT_NEAR(area("east"), 100, 1e-9);
    for (const char* result : {"result_1", "result_2"}) {
      const std::optional<Shape> shape = TextToShape(var(result));
      ASSERT_TRUE(shape);
      EXPECT_NE(std::find(shape->parts().front().begin(), shape->parts().front().end(), cv::mc::Point{12, 12}),
                shape->parts().front().end());
    }
    run({"undo parcels"});
    EXPECT_EQ(stored(shp), before);
  }
  EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
}

// With a selection only the selected features change.
TEST_F(VertexCommandsTest, ASelectionLimitsTheFeaturesChanged) {
  ASSERT_TRUE(layer->SelectByExpression("NAME = 'west'", selectionAdd, nullptr, true));
  run({"move_feature_coordinate parcels," + lineText(10, 10, 12, 12) + ",1"});
  EXPECT_EQ(var("result_count"), "1");
  EXPECT_NEAR(area("west"), 120, 1e-9);
  EXPECT_EQ(stored(shp).find("east")->second, before.find("east")->second);
}

// The vertex tolerance is the search square's width / 20000: a tolerance of 1 finds vertices
// closer than 0.0001 to the point.
TEST_F(VertexCommandsTest, DeleteRemovesTheVertexFromEveryFeatureThatHasIt) {
  const struct {
    QString point;
    const char* count;
    double west, east;
  } cases[] = {{pointText(0, 0), "1", 50, 100},
               {pointText(10.00005, 10), "2", 50, 50},
               {pointText(10.0002, 10), "0", 100, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.point.toStdString());
    run({"delete_feature_coordinate parcels," + c.point + ",1"});
    EXPECT_EQ(var("result_count"), c.count);
    EXPECT_NEAR(area("west"), c.west, 1e-9);
    EXPECT_NEAR(area("east"), c.east, 1e-9);
    run({"undo parcels"});
    EXPECT_EQ(stored(shp), before);
  }
}

// A point 0.00004 above the top edge of "west" (vertex tolerance 0.0001): the new vertex lies at the
// foot of the perpendicular (mode 0, also without a mode), at the point (1) or halfway (2).
TEST_F(VertexCommandsTest, InsertPutsTheNewVertexWhereTheModeSays) {
  const struct {
    const char* mode;
    double y;
  } cases[] = {{"", 10}, {",0", 10}, {",1", 10.00004}, {",2", 10.00002}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    run({"insert_feature_coordinate parcels," + pointText(5, 10.00004) + ",1" + c.mode});
    ASSERT_EQ(var("result_count"), "1");
    const std::optional<Shape> west = TextToShape(var("result_1"));
    ASSERT_TRUE(west);
    const auto& ring = west->parts().front();
    ASSERT_EQ(ring.size(), 6u);
    EXPECT_NEAR(ring[2].x, 5, 1e-12);
    EXPECT_NEAR(ring[2].y, c.y, 1e-12);
    const std::vector<cv::mc::Point> written = vertices(stored(shp).find("west")->second.wkt);
    ASSERT_EQ(written.size(), 6u);
    EXPECT_NEAR(written[2].y, c.y, 1e-12);
    run({"undo parcels"});
    EXPECT_EQ(stored(shp), before);
  }
}

// On the edge the two parcels share both gain the vertex; a point whose foot lies farther than
// the vertex tolerance from it, or off every segment, changes nothing.
TEST_F(VertexCommandsTest, InsertChangesEverySegmentThePointIsOnAndNothingElse) {
  run({"insert_feature_coordinate parcels," + pointText(10, 5) + ",1"});
  EXPECT_EQ(var("result_count"), "2");
  for (const auto& [name, feature] : stored(shp)) {
    const std::vector<cv::mc::Point> written = vertices(feature.wkt);
    EXPECT_NE(std::find(written.begin(), written.end(), cv::mc::Point{10, 5}), written.end()) << name;
  }
  run({"undo parcels"});
  for (const QString& point : {pointText(5, 10.5), pointText(-0.5, -0.5)}) {
    run({"insert_feature_coordinate parcels," + point + ",1"});
    EXPECT_EQ(var("result_count"), "0");
    EXPECT_EQ(stored(shp), before);
  }
  EXPECT_EQ(layer->UndoList.Count(), 0);
}

}  // namespace
