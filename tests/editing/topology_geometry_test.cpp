// The union in rounds, polygon cleaning, the twist test and the nesting of rings into areas.

#include <gtest/gtest.h>

#include <cmath>

#include "editing/polygon_nesting.h"
#include "editing/topology_geometry.h"
#include "editing/union_shapes.h"

using cv::mc::Point;
using cv::mc::Shape;

namespace {

std::vector<Point> square(double x, double y, double side) {
  return {{x, y}, {x, y + side}, {x + side, y + side}, {x + side, y}, {x, y}};
}

Shape squareShape(double x, double y, double side) { return Shape::polygon({square(x, y, side)}); }

}  // namespace

TEST(TopologyUnion, TwentyFiveSquaresBecomeOneOutline) {
  GUnionShapeList list;
  for (int i = 0; i < 25; ++i) list.Add(squareShape(i % 5, i / 5, 1));  // a 5 x 5 block
  bool failed = true;
  const Shape result = list.UnionAll({}, &failed);
  EXPECT_FALSE(failed);
  EXPECT_NEAR(std::abs(result.area()), 25.0, 1e-9);
  EXPECT_EQ(result.parts().size(), 1u);  // no seams left between the squares
}

TEST(TopologyUnion, ShapesThatCannotBeUnitedAtOnceGoThroughRoundsOfTen) {
  GUnionShapeList list;
  for (int i = 0; i < 24; ++i) list.Add(squareShape(i % 5, i / 5, 1));
  // A ring folding over itself across the squares, which GEOS refuses to unite as it stands.
  list.Add(Shape::polygon({{{0, 0}, {5, 5}, {5, 0}, {0, 5}, {0, 0}}}));
  bool failed = true;
  int rounds = 0;
  const Shape result = list.UnionAll({}, &failed, &rounds);
  EXPECT_FALSE(failed);
  EXPECT_EQ(rounds, 2);  // 25 entries -> 3 -> 1
  // The folded ring, repaired into its two triangles, covers half of the one square missing.
  EXPECT_NEAR(std::abs(result.area()), 24.5, 1e-9);
}

TEST(TopologyUnion, NullEntriesAreSkippedAndAnEmptyListFails) {
  GUnionShapeList list;
  list.Add(Shape());
  list.Add(squareShape(0, 0, 1));
  list.Add(squareShape(3, 0, 1));
  bool failed = true;
  EXPECT_NEAR(std::abs(list.UnionAll({}, &failed).area()), 2.0, 1e-9);
  EXPECT_FALSE(failed);

  GUnionShapeList empty;
  EXPECT_TRUE(empty.UnionAll({}, &failed).isNull());
  EXPECT_TRUE(failed);
}

TEST(TopologyUnion, ExcludedShapeAndToleranceLeaveShapesOut) {
  const std::vector<Shape> shapes = {squareShape(0, 0, 2), squareShape(2, 0, 2), squareShape(10, 10, 0.1)};
  // The record holding the excluded shape does not take part.
  EXPECT_NEAR(std::abs(topology::UnionOfShapes(shapes, {}, 0, squareShape(0, 0, 2)).area()), 4.01, 1e-9);
  // Cleaning with a tolerance drops the small square.
  EXPECT_NEAR(std::abs(topology::UnionOfShapes(shapes, {}, 0.5, Shape()).area()), 8.0, 1e-9);
  bool failed = false;
  topology::UnionOfShapes({squareShape(0, 0, 0.1)}, {}, 0.5, Shape(), &failed);
  EXPECT_TRUE(failed);
}

TEST(TopologyUnion, ClipRectangleCutsTheResultUnlessNothingWouldRemain) {
  const topology::Clip clip = cv::mc::Rect{0, 1, 1, 0};
  EXPECT_NEAR(std::abs(topology::Union(squareShape(0, 0, 2), squareShape(2, 0, 2), clip).area()), 1.0, 1e-9);
  const topology::Clip away = cv::mc::Rect{50, 51, 51, 50};
  EXPECT_NEAR(std::abs(topology::Union(squareShape(0, 0, 2), squareShape(2, 0, 2), away).area()), 8.0, 1e-9);
}

TEST(TopologyGeometry, NullOperandsFollowTheOperation) {
  const Shape a = squareShape(0, 0, 1);
  EXPECT_TRUE(topology::Union(Shape(), a).isNull());
  EXPECT_EQ(topology::Intersect(a, Shape()), a);
  EXPECT_EQ(topology::Difference(a, Shape()), a);
  EXPECT_EQ(topology::XOR(Shape(), a), a);
  EXPECT_TRUE(topology::SameShape(a, Shape::polygon({{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}})));
  EXPECT_FALSE(topology::SameShape(a, squareShape(0, 0, 2)));
}

TEST(TopologyGeometry, BowTieIsTwistedASquareIsNot) {
  EXPECT_TRUE(topology::IsTwisted(Shape::polygon({{{0, 0}, {2, 2}, {2, 0}, {0, 2}, {0, 0}}})));
  EXPECT_FALSE(topology::IsTwisted(squareShape(0, 0, 1)));
  EXPECT_FALSE(topology::IsTwisted(Shape::line({{{0, 0}, {2, 2}, {2, 0}, {0, 2}}})));
}

TEST(TopologyGeometry, CleanPolygonKeepsPartsAboveTheTolerance) {
  const Shape polygon = Shape::polygon({square(0, 0, 2), square(5, 5, 0.5), {{9, 9}, {9, 9}, {9, 9}, {9, 9}},
                                        {{10, 0}, {14, 4}, {14, 0}, {10, 2}, {10, 0}}});
  bool empty = true;
  const Shape kept = topology::CleanPolygon(polygon, 1.0, false, &empty);
  EXPECT_FALSE(empty);
  ASSERT_EQ(kept.parts().size(), 2u);  // the big square and the bow-tie; the small and flat parts go
  EXPECT_EQ(kept.parts()[0], square(0, 0, 2));
  EXPECT_EQ(topology::CleanPolygon(polygon, 1.0, true).parts().size(), 1u);  // without the bow-tie

  topology::CleanPolygon(squareShape(0, 0, 1), 1.0, false, &empty);
  EXPECT_TRUE(empty);  // an area equal to the tolerance is not kept
  const Shape line = Shape::line({{{0, 0}, {1, 1}}});
  EXPECT_EQ(topology::CleanPolygon(line, 1.0, false, &empty), line);
  EXPECT_FALSE(empty);
}

TEST(TopologyNesting, DisjointPartsAndAnIslandGiveTwoAreas) {
  GTopologyList list;
  list.AddRings(Shape::polygon({square(0, 0, 10), square(20, 0, 5), square(2, 2, 3)}));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Area(2)->Parent, list.Area(0));
  EXPECT_EQ(GTopologyList::Depth(list.Area(2)), 1);
  const auto areas = list.Areas();
  ASSERT_EQ(areas->Count(), 2);
  EXPECT_NEAR(std::abs(areas->Area(0)->Shape.area()), 100.0 - 9.0, 1e-9);
  EXPECT_NEAR(std::abs(areas->Area(1)->Shape.area()), 25.0, 1e-9);
}

TEST(TopologyNesting, RingInsideAHoleIsAnAreaOfItsOwnWithTheSmallestParent) {
  GTopologyList list;
  list.AddRings(Shape::polygon({square(0, 0, 10), square(1, 1, 8), square(3, 3, 2)}));
  EXPECT_EQ(list.Area(2)->Parent, list.Area(1));  // the hole, not the outer ring
  EXPECT_EQ(GTopologyList::Depth(list.Area(2)), 2);
  ASSERT_EQ(list.Area(0)->Children.size(), 1u);
  EXPECT_EQ(list.Area(0)->Children[0], list.Area(1));
  const auto areas = list.Areas();
  ASSERT_EQ(areas->Count(), 2);
  EXPECT_NEAR(std::abs(areas->Area(0)->Shape.area()), 100.0 - 64.0, 1e-9);
  EXPECT_NEAR(std::abs(areas->Area(1)->Shape.area()), 4.0, 1e-9);
}
