// The polygon checks on small shapefiles made for each kind of fault.

#include <gtest/gtest.h>

#include <cmath>

#include "../document/test_layer_support.h"
#include "editing/topology_checks.h"

using cv::mc::Point;
using cv::mc::Shape;

namespace {

// Builds small polygon themes from WKT and runs TTopologyChecks on them, by default over an area
// of -100..100 in both axes that covers every test shape.
class TopologyChecksTest : public LayerTest {
protected:
  // A polygon theme named base of the given polygons (WKT).
  TLayer& theme(const QString& base, const std::vector<const char*>& wkts,
                OGRwkbGeometryType type = wkbPolygon) {
    std::vector<std::tuple<const char*, int, const char*>> features;
    // Every feature is named "f", and its CODE is its index in the list.
    for (const char* wkt : wkts) features.emplace_back("f", int(features.size()), wkt);
    // EXPECT, not ASSERT, so a failed add is reported and the test goes on.
    EXPECT_TRUE(add(makeShapefile(base, type, features), base));
    TLayer* layer = manager.FindLayer(base, false);
    EXPECT_NE(layer, nullptr);
    return *layer;
  }

  TTopologyChecks checks(TLayer& layer, const Shape& area = Shape::rectangle({-100, 100, 100, -100})) {
    return TTopologyChecks(manager, layer, area, false);
  }
};

// This 10 x 10 square at 20..30 is free of faults. Tests add it so each check must pick the faulty
// polygon out from a sound one.
const char* kSquare = "POLYGON((20 20,20 30,30 30,30 20,20 20))";


TEST_F(TopologyChecksTest, BowTieIsTwistedWithOneCrossing) {
  TLayer& layer = theme("twists", {"POLYGON((0 0,4 4,5 1,1 3,0 0))", kSquare});
  const TopologyFindings twists = checks(layer).CheckTwists();
  ASSERT_EQ(twists.Count, 1);
  const std::vector<Point> crossings = TTopologyChecks::FindCrossings(twists.Shapes.at(0));
  ASSERT_EQ(crossings.size(), 1u);
  // The segments (0,0)-(4,4) and (5,1)-(1,3) meet where x = 1 + (5 - x) / 2, which gives 3x = 7,
  // so x = y = 7/3.
  EXPECT_NEAR(crossings[0].x, 7.0 / 3, 1e-9);
  EXPECT_NEAR(crossings[0].y, 7.0 / 3, 1e-9);
}

TEST_F(TopologyChecksTest, CrossingsCompareOnlySegmentsApartAtBothEnds) {
  // The crossing segments of this bow-tie start and end at the same x, so they are not compared.
  EXPECT_TRUE(TTopologyChecks::FindCrossings(Shape::polygon({{{0, 0}, {2, 2}, {2, 0}, {0, 2}, {0, 0}}})).empty());
  // A plain square has no crossing.
  EXPECT_TRUE(TTopologyChecks::FindCrossings(Shape::polygon({{{0, 0}, {0, 5}, {5, 5}, {5, 0}, {0, 0}}})).empty());
}

TEST_F(TopologyChecksTest, NeedleIsOneSpikeUnlessItsSegmentsAreShort) {
  // The needle tip (20, 5.5) is joined to (10, 6) and (10, 5). Both of its segments are about 10
  // long and meet at a very narrow angle.
  TLayer& layer = theme("spikes", {"POLYGON((0 0,0 10,10 10,10 6,20 5.5,10 5,10 0,0 0))", kSquare});
  const TopologyFindings spikes = checks(layer).CheckSpikes(0.2, 1.0);
  ASSERT_EQ(spikes.Count, 1);
  // The triangle of the needle: its tip is one of its vertices.
  const auto& triangle = spikes.Shapes.at(0).parts().at(0);
  EXPECT_NE(std::find(triangle.begin(), triangle.end(), Point{20, 5.5}), triangle.end());
  EXPECT_EQ(checks(layer).CheckSpikes(0.2, 20.0).Count, 0);   // both needle segments shorter: not tested
  EXPECT_EQ(checks(layer).CheckSpikes(0.05, 1.0).Count, 0);   // a tighter angle tolerance
}

TEST_F(TopologyChecksTest, SliversAreaAndPartAreaFollowTheirLimits) {
  TLayer& layer = theme("sizes", {"POLYGON((0 0,0 0.1,100 0.1,100 0,0 0))", kSquare,
                                  "MULTIPOLYGON(((40 40,40 41,41 41,41 40,40 40)),((50 50,50 60,60 60,60 50,50 50)))"},
                        wkbMultiPolygon);
  const TopologyFindings slivers = checks(layer).CheckSlivers(10);
  // The sliver's area is 100 x 0.1 = 10.
  ASSERT_EQ(slivers.Count, 1);  // 200.2 / 10 = 20.02 above 10; the squares stay below
  EXPECT_NEAR(std::abs(slivers.Shapes[0].area()), 10.0, 1e-9);

  // The sliver's area of 10 equals the limit and is the only match. The square has 100 and the
  // multipolygon 1 + 100.
  const TopologyFindings small = checks(layer).CheckArea(10);  // "not greater than" takes the equal one
  ASSERT_EQ(small.Count, 1);
  EXPECT_NEAR(std::abs(small.Shapes[0].area()), 10.0, 1e-9);

  // The 1 x 1 part of the multipolygon equals the limit. Every other part is larger.
  const TopologyFindings parts = checks(layer).CheckPartArea(1);
  ASSERT_EQ(parts.Count, 1);
  EXPECT_EQ(parts.Shapes[0].extent(), (cv::mc::Rect{40, 41, 41, 40}));
}

TEST_F(TopologyChecksTest, TwoOverlappingSquaresAreOneOverlapRecordedTwice) {
  // The first two squares overlap in 5..10 x 5..10, and the third shares only the edge x = 10 with
  // the first, so no area. The one overlap is stored once for each of the two polygons.
  TLayer& layer = theme("overlaps", {"POLYGON((0 0,0 10,10 10,10 0,0 0))", "POLYGON((5 5,5 15,15 15,15 5,5 5))",
                                     "POLYGON((10 0,10 4,14 4,14 0,10 0))"});  // only touches the first
  const TopologyFindings overlaps = checks(layer).CheckOverlaps();
  EXPECT_EQ(overlaps.Count, 1);
  ASSERT_EQ(overlaps.Shapes.size(), 2u);
  for (const Shape& overlap : overlaps.Shapes) EXPECT_EQ(overlap.extent(), (cv::mc::Rect{5, 10, 10, 5}));
}

TEST_F(TopologyChecksTest, GapBetweenFourRectanglesIsOneHole) {
  // The four rectangles surround a 2 x 2 gap at 2..4, an area of 4.
  TLayer& layer = theme("holes", {"POLYGON((0 0,0 2,6 2,6 0,0 0))", "POLYGON((0 4,0 6,6 6,6 4,0 4))",
                                  "POLYGON((0 2,0 4,2 4,2 2,0 2))", "POLYGON((4 2,4 4,6 4,6 2,4 2))"});
  const Shape area = Shape::rectangle({-1, 7, 7, -1});
  const TopologyFindings holes = checks(layer, area).CheckHoles(1, 10);
  // The area rectangle is 8 x 8 = 64 and the rectangles cover 36, so the frame has 28, above the
  // maximum of 10.
  ASSERT_EQ(holes.Count, 1);  // the frame between the area and the rectangles is too large
  EXPECT_NEAR(holes.TotalArea, 4.0, 1e-9);
  EXPECT_EQ(holes.Shapes[0].extent(), (cv::mc::Rect{2, 4, 4, 2}));
  EXPECT_EQ(checks(layer, area).CheckHoles(4, 10).Count, 0);  // the minimum is exclusive
  EXPECT_EQ(checks(layer, area).CheckHoles(1, 3).Count, 0);

  const TopologyFindings points = checks(layer, area).FindHoles(0.25, 10);
  ASSERT_EQ(points.Count, 1);
  // The point is the gap's centre.
  EXPECT_EQ(points.Shapes[0], Shape::point(3, 3));
}

TEST_F(TopologyChecksTest, EmptyThemesPointThemesAndNoAreaFindNothing) {
  TLayer& empty = theme("empty", {});
  EXPECT_EQ(checks(empty).CheckTwists().Count, 0);
  // An empty theme finds no twists, and the hole check reports that it did not succeed.
  EXPECT_FALSE(checks(empty).CheckHoles(0, 1e9).Succeeded);

  TLayer& points = theme("points", {"POINT(1 1)", "POINT(2 2)"}, wkbPoint);
  TTopologyChecks onPoints = checks(points);
  EXPECT_EQ(onPoints.CheckTwists().Count + onPoints.CheckSpikes(0.2, 0).Count + onPoints.CheckSlivers(0).Count +
                onPoints.CheckArea(1e9).Count + onPoints.CheckPartArea(1e9).Count + onPoints.CheckOverlaps().Count +
                onPoints.CheckHoles(0, 1e12).Count,
            0);

  TLayer& squares = theme("squares", {kSquare});
  // An empty area Shape() makes the area and hole checks find nothing, even though the square
  // exists.
  EXPECT_EQ(checks(squares, Shape()).CheckArea(1e9).Count, 0);
  EXPECT_EQ(checks(squares, Shape()).CheckHoles(0, 1e9).Count, 0);
}

}  // namespace
