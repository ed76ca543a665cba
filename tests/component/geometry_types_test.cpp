/*
 * Checks Rect's map convention, in which y grows upward so top is the larger y, and the measures
 * Shape derives from its parts or its box. Expected values are worked by hand from small
 * triangles, squares, lines and circles.
 */
#include "component/geometry_types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace cv::mc;

TEST(RectTest, SidesAndMeasuresUseMapConvention) {
  // x 4 and 0 sort to left 0 and right 4, and y 1 and 7 to bottom 1 and top 7. The centre is
  // (2,4).
  const Rect r = Rect::fromPoints(4, 1, 0, 7);  // corners in any order
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 4);
  EXPECT_EQ(r.top, 7);
  EXPECT_EQ(r.bottom, 1);
  EXPECT_DOUBLE_EQ(r.width(), 4);
  EXPECT_DOUBLE_EQ(r.height(), 6);
  EXPECT_EQ(r.center(), (Point{2, 4}));
  EXPECT_FALSE(r.isEmpty());
}

TEST(RectTest, ClickRectangleIsEmpty) {
  // A rectangle is empty when either side is zero, as a click without a drag gives.
  EXPECT_TRUE(Rect::fromPoints(3, 3, 3, 3).isEmpty());
  EXPECT_TRUE(Rect::fromPoints(0, 3, 5, 3).isEmpty());  // zero height
  EXPECT_TRUE(Rect{}.isEmpty());
}

TEST(RectTest, IntersectsContainsAndUnion) {
  const Rect a = Rect::fromPoints(0, 0, 10, 10);
  EXPECT_TRUE(a.intersects(Rect::fromPoints(5, 5, 15, 15)));
  // Touching counts as intersecting, and contains includes the boundary.
  EXPECT_TRUE(a.intersects(Rect::fromPoints(10, 0, 20, 10)));  // touching edge
  EXPECT_FALSE(a.intersects(Rect::fromPoints(11, 0, 20, 10)));
  EXPECT_FALSE(a.intersects(Rect::fromPoints(0, 11, 10, 20)));
  EXPECT_TRUE(a.contains({10, 0}));
  EXPECT_FALSE(a.contains({10.01, 5}));
  // The union takes the outer side on each axis: left −5, bottom 0, right 10, top 20.
  EXPECT_EQ(a.united(Rect::fromPoints(-5, 2, 3, 20)), Rect::fromPoints(-5, 0, 10, 20));
}

TEST(RectTest, OffsetAndScaleAboutCenter) {
  Rect r = Rect::fromPoints(0, 0, 4, 2);
  r.offset(1, -1);
  EXPECT_EQ(r, Rect::fromPoints(1, -1, 5, 1));
  // After the offset the centre is (3,0). Doubling about it turns width 4 into 8 and height 2 into
  // 4, so the sides become −1, −2, 7 and 2.
  r.scaleAboutCenter(2);
  EXPECT_EQ(r, Rect::fromPoints(-1, -2, 7, 2));
  EXPECT_EQ(r.center(), (Point{3, 0}));
}

TEST(ShapeTest, PointHasOnePartOfOnePoint) {
  const Shape p = Shape::point(3, 4);
  EXPECT_EQ(p.type(), shapePoint);
  ASSERT_EQ(p.parts().size(), 1u);
  ASSERT_EQ(p.parts()[0].size(), 1u);
  EXPECT_EQ(p.x(), 3);
  EXPECT_EQ(p.y(), 4);
  EXPECT_EQ(p.extent(), Rect::fromPoints(3, 4, 3, 4));
  EXPECT_EQ(p.area(), 0);
  EXPECT_EQ(p.length(), 0);
  EXPECT_FALSE(p.isNull());
}

TEST(ShapeTest, ShapeCodes) {
  // Each constructor has its own code, 21 to 26, and a line with no parts is null.
  EXPECT_EQ(Shape::point(0, 0).type(), 21);
  EXPECT_EQ(Shape::line({{{0, 0}, {1, 1}}}).type(), 22);
  EXPECT_EQ(Shape::polygon({{{0, 0}, {1, 0}, {1, 1}}}).type(), 23);
  EXPECT_EQ(Shape::multiPoint({{0, 0}}).type(), 24);
  EXPECT_EQ(Shape::rectangle(Rect::fromPoints(0, 0, 1, 1)).type(), 25);
  EXPECT_EQ(Shape::ellipse(Rect::fromPoints(0, 0, 1, 1)).type(), 26);
  EXPECT_TRUE(Shape().isNull());
  EXPECT_TRUE(Shape::line({}).isNull());
}

TEST(ShapeTest, TriangleMeasures) {
  // The 3-4-5 right triangle: area 6, perimeter 12.
  const Shape t = Shape::polygon({{{0, 0}, {3, 0}, {3, 4}}});
  // Three vertices are given and four are stored: the polygon closes the ring by repeating the
  // first.
  EXPECT_EQ(t.parts()[0].size(), 4u);  // ring closed
  EXPECT_DOUBLE_EQ(t.area(), 6);
  EXPECT_DOUBLE_EQ(t.perimeter(), 12);
  EXPECT_DOUBLE_EQ(t.length(), 12);
  EXPECT_NEAR(t.centroid().x, 2, 1e-12);
  // The centroid is the mean of the corners: x = (0 + 3 + 3) / 3 and y = (0 + 0 + 4) / 3.
  EXPECT_NEAR(t.centroid().y, 4.0 / 3, 1e-12);
  EXPECT_EQ(t.extent(), Rect::fromPoints(0, 0, 3, 4));
}

TEST(ShapeTest, PolygonWithHoleAreaAndCentroid) {
  // 10x10 square with a 2x2 hole wound the other way: area 96.
  const Shape s = Shape::polygon({{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}});
  EXPECT_DOUBLE_EQ(s.area(), 96);
  EXPECT_DOUBLE_EQ(s.perimeter(), 48);
  // Centroid moves away from the hole: (5*100 - 2*4) / 96.
  EXPECT_NEAR(s.centroid().x, (500.0 - 8) / 96, 1e-12);
}

TEST(ShapeTest, LineLengthAndCentroid) {
  const Shape l = Shape::line({{{0, 0}, {3, 4}}, {{10, 0}, {10, 5}}});
  EXPECT_DOUBLE_EQ(l.length(), 10);
  EXPECT_EQ(l.perimeter(), 0);
  EXPECT_EQ(l.area(), 0);
  // Each segment's midpoint is weighted by its length of 5: x 1.5 for the slanted one and 10 for
  // the upright one.
  EXPECT_NEAR(l.centroid().x, (1.5 * 5 + 10 * 5) / 10, 1e-12);
}

TEST(ShapeTest, RectangleAndEllipseMeasures) {
  const Rect box = Rect::fromPoints(0, 0, 4, 2);
  const Shape r = Shape::rectangle(box);
  // The rectangle keeps only its box, and its perimeter is 2 × (4 + 2) = 12.
  EXPECT_TRUE(r.parts().empty());
  EXPECT_EQ(r.rect(), box);
  EXPECT_EQ(r.extent(), box);
  EXPECT_DOUBLE_EQ(r.area(), 8);
  EXPECT_DOUBLE_EQ(r.perimeter(), 12);
  const Shape circle = Shape::ellipse(Rect::fromPoints(-5, -5, 5, 5));
  EXPECT_NEAR(circle.area(), std::numbers::pi * 25, 1e-9);
  EXPECT_NEAR(circle.perimeter(), 2 * std::numbers::pi * 5, 1e-9);
  EXPECT_EQ(circle.centroid(), (Point{0, 0}));
}

TEST(ShapeTest, OffsetAndScaleAboutCenter) {
  Shape l = Shape::line({{{0, 0}, {2, 2}}});
  l.offset(1, 1);
  EXPECT_EQ(l.parts()[0][0], (Point{1, 1}));
  l.scaleAboutCenter(3);  // centre (2,2)
  // (1,1) lies 1 from the centre and moves to 3 away, giving (−1,−1); (3,3) likewise moves to
  // (5,5).
  EXPECT_EQ(l.parts()[0][0], (Point{-1, -1}));
  EXPECT_EQ(l.parts()[0][1], (Point{5, 5}));
  Shape e = Shape::ellipse(Rect::fromPoints(0, 0, 2, 2));
  e.scaleAboutCenter(0.5);
  // Halving the box about its centre (1,1) turns sides 0..2 into 0.5..1.5.
  EXPECT_EQ(e.rect(), Rect::fromPoints(0.5, 0.5, 1.5, 1.5));
}
