// Lengths and areas on the ellipsoid against published figures of WGS 84: the surface of the
// whole ellipsoid, a degree of the equator, of a meridian and of the 60th parallel.
#include "component/ellipsoid_measures.h"

#include <gtest/gtest.h>

#include <cmath>

#include "component/coordinate_system.h"

using namespace cv::mc;

namespace {

EllipsoidMeasures wgs84() {
  const CoordinateSystem geographic = CoordinateSystem::fromEpsg(4326);
  const auto measures = EllipsoidMeasures::forSystem(&geographic);
  EXPECT_TRUE(measures);
  return measures.value_or(EllipsoidMeasures(6378137, 1 / 298.257223563));
}

TEST(EllipsoidMeasuresTest, LengthsOfDegreesAreThoseOfTheEllipsoid) {
  const EllipsoidMeasures measures = wgs84();
  const struct {
    Shape line;
    double metres;
  } cases[] = {
      {Shape::line({{{0, 0}, {1, 0}}}), 111319.491},        // a degree of the equator
      {Shape::line({{{5, 0}, {5, 1}}}), 110574.389},        // a degree of a meridian from the equator
      {Shape::line({{{10, 60}, {11, 60}}}), 55800.002},     // a degree of the 60th parallel
      {Shape::line({{{1, 0}, {0, 0}}, {{0, 0}, {-1, 0}}}), 2 * 111319.491},  // parts add up, either way
      {Shape::line({{{0, 0}, {90, 0}}}), 90 * 111319.491},  // long edges are followed piece by piece
  };
  for (const auto& c : cases) EXPECT_NEAR(measures.length(c.line), c.metres, 0.01 + c.metres * 1e-8) << c.metres;
}

// Coordinates in metres under a geographic system: each edge is cut into a bounded number of
// pieces, so a long line is measured at once (unbounded, these 2,000 edges of a million "degrees"
// took twenty thousand million steps) and its length stays a number.
TEST(EllipsoidMeasuresTest, EdgesOfMetresUnderAGeographicSystemAreMeasuredInBoundedSteps) {
  const EllipsoidMeasures measures = wgs84();
  std::vector<Point> vertices;
  for (int i = 0; i <= 2000; ++i) vertices.push_back({500000.0 + (i % 2) * 1e6, 4000000.0 + i * 10.0});
  const double length = measures.length(Shape::line({vertices}));
  EXPECT_TRUE(std::isfinite(length));
  EXPECT_GT(length, 0);
  // A first edge of a whole turn keeps the exact measure of the equator.
  EXPECT_NEAR(measures.length(Shape::line({{{0, 0}, {360, 0}}})), 360 * 111319.491, 1);
}

TEST(EllipsoidMeasuresTest, AreasAreThoseOfTheEllipsoid) {
  const EllipsoidMeasures measures = wgs84();
  // The whole ellipsoid, as a ring of longitude and latitude wound either way.
  const Shape globe = Shape::polygon({{{-180, -90}, {180, -90}, {180, 90}, {-180, 90}, {-180, -90}}});
  EXPECT_NEAR(measures.area(globe) / 1e6, 510065621.724, 0.01);
  const Shape reversed = Shape::polygon({{{-180, -90}, {-180, 90}, {180, 90}, {180, -90}, {-180, -90}}});
  EXPECT_NEAR(measures.area(reversed) / 1e6, 510065621.724, 0.01);

  // The degree cell north of the 60th parallel, with a hole of its northern half wound the other way.
  const Shape cell = Shape::polygon({{{10, 60}, {11, 60}, {11, 61}, {10, 61}, {10, 60}}});
  const Shape half = Shape::polygon({{{10, 60.5}, {11, 60.5}, {11, 61}, {10, 61}, {10, 60.5}}});
  const Shape holed = Shape::polygon({{{10, 60}, {11, 60}, {11, 61}, {10, 61}, {10, 60}},
                                      {{10, 60.5}, {10, 61}, {11, 61}, {11, 60.5}, {10, 60.5}}});
  EXPECT_NEAR(measures.area(cell) / 1e6, 6123.14, 0.01);
  EXPECT_NEAR(measures.area(holed), measures.area(cell) - measures.area(half), 1e-3);
  EXPECT_NEAR(measures.area(Shape::rectangle(Rect{10, 61, 11, 60})), measures.area(cell), 1e-3);
  // Its boundary: two meridian degrees and the two parallels.
  EXPECT_NEAR(measures.perimeter(cell), measures.length(Shape::line({{{10, 60}, {11, 60}, {11, 61}, {10, 61}, {10, 60}}})),
              1e-6);
  EXPECT_EQ(measures.perimeter(Shape::line({{{0, 0}, {1, 0}}})), 0);
  EXPECT_EQ(measures.area(Shape::point(1, 1)), 0);
}

TEST(EllipsoidMeasuresTest, OnlyGeographicSystemsAreMeasuredOnTheEllipsoid) {
  const CoordinateSystem utm = CoordinateSystem::fromEpsg(32618);
  EXPECT_FALSE(EllipsoidMeasures::forSystem(&utm));
  EXPECT_FALSE(EllipsoidMeasures::forSystem(nullptr));
  // Another datum's ellipsoid: the Clarke 1866 equator is longer than WGS 84's.
  const CoordinateSystem nad27 = CoordinateSystem::fromEpsg(4267);
  const auto clarke = EllipsoidMeasures::forSystem(&nad27);
  ASSERT_TRUE(clarke);
  EXPECT_NEAR(clarke->length(Shape::line({{{0, 0}, {1, 0}}})), 6378206.4 * 0.017453292519943295, 0.01);
}

}  // namespace
