/*
 * Checks the overlay, buffer, crossing, distance, point-in-polygon, validity and relation
 * functions of the geometry namespace against small hand-built shapes whose areas, lengths and
 * positions can be worked out by hand. Most cases use axis-aligned squares from the square helper,
 * so every expected number is simple rectangle arithmetic. Each test builds its own shapes, so the
 * tests can run in any order. Null shapes and codes outside the table's range are checked
 * alongside the ordinary cases.
 */
#include "component/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cv::mc;
namespace g = cv::mc::geometry;

namespace {

// Builds an axis-aligned square from two corners, giving only four vertices. The ring runs up the
// left side first, so in y-up map coordinates it turns clockwise.
Shape square(double x0, double y0, double x1, double y1) {
  return Shape::polygon({{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}});
}

}  // namespace

TEST(GeometryTest, BufferOfPointIsDisc) {
  const Shape b = g::buffer(Shape::point(0, 0), 10);
  ASSERT_EQ(b.type(), shapePolygon);
  // A radius of 10 gives 100π, about 314.16. The tolerance of 1% allows the disc's edge to be
  // drawn as straight segments.
  EXPECT_NEAR(b.area(), M_PI * 100, M_PI * 100 * 0.01);
  EXPECT_TRUE(g::pointInPolygon({9, 0}, b));
  EXPECT_FALSE(g::pointInPolygon({11, 0}, b));
  // A null input is expected to give a null result rather than a degenerate polygon.
  EXPECT_TRUE(g::buffer(Shape(), 5).isNull());
}

TEST(GeometryTest, OverlayOfTwoOverlappingSquares) {
  const Shape a = square(0, 0, 10, 10), b = square(5, 0, 15, 10);
  // The squares overlap in the strip x 5..10, which is 50. So the union is 100 + 100 − 50 = 150,
  // and a minus b leaves the strip x 0..5.
  EXPECT_DOUBLE_EQ(g::unite(a, b).area(), 150);
  EXPECT_DOUBLE_EQ(g::intersect(a, b).area(), 50);
  EXPECT_DOUBLE_EQ(g::difference(a, b).area(), 50);
  EXPECT_EQ(g::difference(a, b).extent(), Rect::fromPoints(0, 0, 5, 10));
  // The symmetric difference keeps the strips x 0..5 and x 10..15, 50 each. It is expected as one
  // polygon shape of two separate parts, not as two shapes.
  const Shape x = g::symmetricDifference(a, b);
  EXPECT_EQ(x.type(), shapePolygon);
  EXPECT_DOUBLE_EQ(x.area(), 100);
  EXPECT_EQ(x.parts().size(), 2u);
}

TEST(GeometryTest, LowerDimensionResultsAreDroppedAndEmptyIsNoShape) {
  // Sharing an edge: the intersection is a line, which is dropped.
  EXPECT_TRUE(g::intersect(square(0, 0, 10, 10), square(10, 0, 20, 10)).isNull());
  // Apart: nothing.
  EXPECT_TRUE(g::intersect(square(0, 0, 1, 1), square(5, 5, 6, 6)).isNull());
  // A polygon minus a polygon covering it is no shape.
  EXPECT_TRUE(g::difference(square(1, 1, 2, 2), square(0, 0, 10, 10)).isNull());
  // A line clipped by a polygon keeps its inner piece as a line.
  const Shape clipped = g::intersect(Shape::line({{{-5, 5}, {15, 5}}}), square(0, 0, 10, 10));
  // Only the run from x = 0 to x = 10 lies inside the square, so the line from −5 to 15 keeps a
  // length of 10.
  ASSERT_EQ(clipped.type(), shapeLine);
  EXPECT_DOUBLE_EQ(clipped.length(), 10);
}

TEST(GeometryTest, DifferenceMakesHoleWithOppositeWinding) {
  const Shape holed = g::difference(square(0, 0, 10, 10), square(2, 2, 4, 4));
  ASSERT_EQ(holed.parts().size(), 2u);
  // Area is 100 − 4 and perimeter is 40 + 8: the hole's ring adds to the perimeter as well as
  // taking from the area.
  EXPECT_DOUBLE_EQ(holed.area(), 96);
  EXPECT_DOUBLE_EQ(holed.perimeter(), 48);
}

TEST(GeometryTest, RectangleAndEllipseTakePartAsAreas) {
  const Shape r = Shape::rectangle(Rect::fromPoints(0, 0, 10, 10));
  // A rectangle shape holds no parts, only its box. This checks that overlays still treat it as an
  // area: the overlap x 5..10 by y 5..10 is 25.
  EXPECT_DOUBLE_EQ(g::intersect(r, square(5, 5, 20, 20)).area(), 25);
  const Shape e = Shape::ellipse(Rect::fromPoints(-5, -5, 5, 5));
  EXPECT_TRUE(g::pointInPolygon({0, 4.9}, e));
  // (4, 4) lies inside the ellipse's box but √32 ≈ 5.66 from its centre, outside the radius of 5.
  EXPECT_FALSE(g::pointInPolygon({4, 4}, e));
}

TEST(GeometryTest, CrossingsOfTwoLines) {
  const Shape road = Shape::line({{{0, 0}, {10, 0}}});
  const Shape cut = Shape::line({{{2, -1}, {2, 1}, {8, 1}, {8, -1}}});
  // The cut meets the road only at x = 2 and x = 8. Its middle segment at y = 1 runs parallel and
  // never touches it, so both crossings fall in one part of a multipoint.
  const Shape x = g::crossings(road, cut);
  ASSERT_EQ(x.type(), shapeMultiPoint);
  ASSERT_EQ(x.parts()[0].size(), 2u);
  EXPECT_EQ(x.extent(), Rect::fromPoints(2, 0, 8, 0));
  EXPECT_TRUE(g::crossings(road, Shape::line({{{0, 5}, {10, 5}}})).isNull());
  // A line across a polygon crosses its edges twice.
  const Shape px = g::crossings(square(0, 0, 10, 10), Shape::line({{{-1, 5}, {11, 5}}}));
  // The line enters at x = 0 and leaves at x = 10: the polygon's edges count, not its inside.
  EXPECT_EQ(px.parts()[0].size(), 2u);
}

TEST(GeometryTest, Distance) {
  EXPECT_DOUBLE_EQ(g::distance(Shape::point(0, 0), Shape::point(3, 4)), 5);
  EXPECT_DOUBLE_EQ(g::distance(Shape::point(15, 5), square(0, 0, 10, 10)), 5);
  // A point inside the polygon is at distance 0, not at its distance to the boundary.
  EXPECT_DOUBLE_EQ(g::distance(Shape::point(5, 5), square(0, 0, 10, 10)), 0);
  // A null shape gives −1 rather than a distance.
  EXPECT_DOUBLE_EQ(g::distance(Shape(), square(0, 0, 10, 10)), -1);
}

TEST(GeometryTest, PointInPolygonHonoursHoles) {
  const Shape holed = Shape::polygon({{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {{2, 2}, {4, 2}, {4, 4}, {2, 4}}});
  EXPECT_TRUE(g::pointInPolygon({1, 1}, holed));
  EXPECT_FALSE(g::pointInPolygon({3, 3}, holed));
  // A point on the outer edge counts as inside.
  EXPECT_TRUE(g::pointInPolygon({0, 5}, holed));  // on the edge
  EXPECT_FALSE(g::pointInPolygon({1, 1}, Shape::line({{{0, 0}, {2, 2}}})));
}

TEST(GeometryTest, SelfIntersectingPolygonGivesResultNotCrash) {
  // The edges (0,0)–(10,10) and (10,0)–(0,10) cross at (5,5), leaving two triangles of base 10 and
  // height 5, each of area 25.
  const Shape bowtie = Shape::polygon({{{0, 0}, {10, 10}, {10, 0}, {0, 10}}});
  QString reason;
  EXPECT_FALSE(g::isValid(bowtie, &reason));
  EXPECT_FALSE(reason.isEmpty());
  // Overlays repair the input: the bow tie's two triangles have area 50 together.
  const Shape r = g::intersect(bowtie, square(-1, -1, 11, 11));
  EXPECT_NEAR(r.area(), 50, 1e-9);
  EXPECT_TRUE(g::isValid(square(0, 0, 1, 1)));
}

// One case per relation code, each with a shape that meets it and one that does not.
struct RelationCase {
  // The code passed to relates; the table runs from 0 to 14, with 15 and −1 out of range.
  int code;
  // Passed as relates' first argument, and search as its second; order matters for codes such as 9
  // and 11.
  Shape feature;
  Shape search;
  bool expected;
};

TEST(GeometryTest, RelationCodes) {
  const Shape sq = square(0, 0, 10, 10);
  const Shape inner = square(2, 2, 4, 4);
  const Shape neighbour = square(10, 0, 20, 10);   // shares an edge with sq
  const Shape cornerTouch = square(10, 10, 20, 20);  // shares a corner only
  const Shape overlapping = square(5, 5, 15, 15);
  const Shape far = square(50, 50, 60, 60);
  const Shape lineInside = Shape::line({{{2, 5}, {8, 5}}});
  const Shape lineAcross = Shape::line({{{-5, 5}, {15, 5}}});
  const Shape lineAlongEdge = Shape::line({{{0, 2}, {0, 8}}});
  const Shape diagonalNear = Shape::line({{{11, 0}, {20, 9}}});  // boxes overlap sq's, shapes apart
  // Code 13 looks at the feature's centroid: inner's (3,3) lies in sq, overlapping's (10,10) lies
  // on its edge and counts, and (14,14) lies outside. Code 14 accepts another start vertex,
  // another winding and a rectangle shape. Codes 15 and −1 are expected to give false even for a
  // square against itself.
  const std::vector<RelationCase> cases = {
      {0, sq, diagonalNear, false},
      {0, sq, Shape::line({{{9, 11}, {20, 0}}}), true},  // boxes overlap
      {0, Shape::line({{{0, 0}, {10, 10}}}), Shape::line({{{10, 0}, {20, 10}}}), true},
      {1, sq, cornerTouch, true},
      {1, sq, overlapping, false},  // edges cross but share no vertex
      {2, sq, lineAcross, true},
      {2, sq, lineInside, false},  // inside, crosses no edge
      {2, Shape::line({{{0, 0}, {10, 10}}}), Shape::line({{{0, 10}, {10, 0}}}), true},
      {3, sq, neighbour, true},
      {3, sq, cornerTouch, false},
      {3, sq, lineAlongEdge, true},
      {4, sq, cornerTouch, true},
      {4, sq, lineAcross, true},
      {4, sq, lineInside, false},
      {5, sq, neighbour, true},
      {5, sq, lineInside, true},
      {5, sq, far, false},
      {6, sq, overlapping, true},
      {6, sq, lineInside, true},
      {6, sq, neighbour, false},  // edge touch only
      {7, sq, lineInside, true},
      {7, sq, overlapping, false},  // edges cross
      {8, sq, Shape::point(5, 5), true},
      {8, sq, Shape::point(10, 5), true},  // on the edge
      {8, sq, Shape::point(11, 5), false},
      {8, inner, sq, false},
      {9, inner, sq, true},
      {9, sq, inner, false},
      {9, square(0, 0, 5, 5), sq, true},  // sharing edges still within
      {10, sq, inner, true},
      {10, sq, square(0, 0, 5, 5), false},
      {11, inner, sq, true},
      {11, square(0, 0, 5, 5), sq, false},
      {12, sq, Shape::point(5, 5), true},
      {12, sq, Shape::point(15, 5), false},
      {12, Shape::line({{{0, 0}, {10, 10}}}), Shape::point(5, 5), false},  // not an area
      {13, inner, sq, true},                                                // centroid (3,3) in sq
      {13, overlapping, sq, true},                                          // centroid (10,10) on edge
      {13, square(8, 8, 20, 20), sq, false},                                // centroid (14,14)
      {14, sq, Shape::polygon({{{10, 10}, {10, 0}, {0, 0}, {0, 10}}}), true},  // other start, other winding
      {14, sq, Shape::rectangle(Rect::fromPoints(0, 0, 10, 10)), true},
      {14, sq, inner, false},
      {15, sq, sq, false},
      {-1, sq, sq, false},
  };
  // Cases carry no names, so a failure prints each shape's left and bottom to tell them apart.
  for (const auto& c : cases)
    EXPECT_EQ(g::relates(c.feature, c.search, c.code), c.expected)
        << "relation " << c.code << " feature " << c.feature.extent().left << "," << c.feature.extent().bottom
        << " search " << c.search.extent().left << "," << c.search.extent().bottom;
  // A null feature fails even code 5, which sq meets with every touching or overlapping shape in
  // the table.
  EXPECT_FALSE(g::relates(Shape(), sq, 5));
}
