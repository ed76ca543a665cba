// Degrees, minutes and seconds text, and the plane geometry routines.

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "export/coordinate_text.h"
#include "export/plane_geometry.h"

namespace {

using cv::mc::Point;
constexpr double pi = std::numbers::pi;

// Each case is traced the same way. 25.7575 gives 0.7575 × 60 = 45.45 minutes, and 0.45 × 60 = 27
// seconds, so 25°45'27"N. For -122.0168, 1.008 minutes leaves 0.48 seconds, which rounds to 00.
// For 18 + 59.99994/60, the seconds come to 59.9964 and round to 60, which carries into minute 60
// and then into degree 19.
TEST(CoordinateText, DegreesMinutesSecondsWithHemisphere) {
  const struct {
    double value;
    bool latitude;
    const char* text;
  } cases[] = {
      {-33.25, true, "33\u00B015'00\"S"},
      {18 + 59.99994 / 60, false, "19\u00B000'00\"E"},  // seconds round up into a new degree
      {-33.9999999, true, "34\u00B000'00\"S"},
      {0, false, "0\u00B000'00\"E"},
      {-0.5, false, "0\u00B030'00\"W"},  // below one degree the sign still picks the hemisphere
      {25.7575, true, "25\u00B045'27\"N"},
      {-122.0168, false, "122\u00B001'00\"W"},
  };
  // The latitude flag picks which formatter runs; the input value is streamed with any failure so
  // the failing case can be identified.
  for (const auto& c : cases)
    EXPECT_EQ((c.latitude ? LatitudeText(c.value) : LongitudeText(c.value)).toStdString(), c.text) << c.value;
}

TEST(CoordinateText, SplitCarriesAwayFromZero) {
  const GDegreesMinutesSeconds south = SplitDegrees(-33.9999999);
  EXPECT_EQ(south.degrees, -34);
  EXPECT_EQ(south.minutes, 0);
  EXPECT_EQ(south.seconds, 0);
  const GDegreesMinutesSeconds east = SplitDegrees(18.5125);  // 18°30'45"
  EXPECT_EQ(east.degrees, 18);
  EXPECT_EQ(east.minutes, 30);
  EXPECT_EQ(east.seconds, 45);
}

// The angle runs counter-clockwise from the positive x axis and stays in [0, 2π), so (1, -1) gives
// 7π/4 rather than -π/4; the length must equal the Euclidean distance.
TEST(PlaneGeometry, DirectionsOfTheFourAxes) {
  const struct {
    Point to;
    double angle;
  } cases[] = {{{0, 5}, pi / 2}, {{0, -5}, 3 * pi / 2}, {{-5, 0}, pi}, {{5, 0}, 0}, {{1, -1}, 7 * pi / 4}};
  for (const auto& c : cases) {
    const GDirection d = Direction({0, 0}, c.to);
    EXPECT_TRUE(d.ok);
    EXPECT_NEAR(d.angle, c.angle, 1e-12) << c.to.x << "," << c.to.y;
    EXPECT_NEAR(d.length, std::hypot(c.to.x, c.to.y), 1e-12);
  }
  // Two equal points have no direction: ok is false and the angle falls back to 0.
  const GDirection none = Direction({3, 3}, {3, 3});
  EXPECT_FALSE(none.ok);
  EXPECT_EQ(none.angle, 0);
}

TEST(PlaneGeometry, PolarPointAndDistance) {
  // The point lies 10 from (1, 2) at angle π/2, that is (1 + 10·cos π/2, 2 + 10·sin π/2) = (1,
  // 12).
  const Point p = PolarPoint({1, 2}, 10, pi / 2);
  EXPECT_NEAR(p.x, 1, 1e-12);
  EXPECT_NEAR(p.y, 12, 1e-12);
  EXPECT_DOUBLE_EQ(Distance({0, 0}, {3, 4}), 5);
}

TEST(PlaneGeometry, LineIntersectionAndParallels) {
  // The lines y = x and y = 10 - x cross at (5, 5).
  const auto meet = LineIntersection({0, 0}, pi / 4, {10, 0}, 3 * pi / 4);
  ASSERT_TRUE(meet);
  EXPECT_NEAR(meet->x, 5, 1e-9);
  EXPECT_NEAR(meet->y, 5, 1e-9);
  // Opposite directions and a full turn apart are parallel too.
  EXPECT_FALSE(LineIntersection({0, 0}, 0.3, {0, 1}, 0.3));
  // Angles that differ by π or by a whole turn give no crossing point, just as equal angles do.
  EXPECT_FALSE(LineIntersection({0, 0}, 0.3, {0, 1}, 0.3 + pi));
  EXPECT_FALSE(LineIntersection({0, 0}, 0.3, {0, 1}, 0.3 - 2 * pi));
}

TEST(PlaneGeometry, PerpendicularFootOnlyOnTheSegment) {
  // The foot from (4, 3) drops straight onto the x axis at (4, 0).
  const auto foot = PerpendicularFoot({4, 3}, {0, 0}, {10, 0});
  ASSERT_TRUE(foot);
  EXPECT_NEAR(foot->x, 4, 1e-9);
  EXPECT_NEAR(foot->y, 0, 1e-9);
  EXPECT_FALSE(PerpendicularFoot({11, 3}, {0, 0}, {10, 0}));  // beyond b: farther than 10 from a
  EXPECT_FALSE(PerpendicularFoot({-1, 3}, {0, 0}, {10, 0}));  // before a: farther than 10 from b
  // The point lies exactly 3 from the segment, so a limit of 3.5 counts as near while a limit
  // equal to the distance does not.
  EXPECT_TRUE(IsNearSegment(3.5, {4, 3}, {0, 0}, {10, 0}));
  EXPECT_FALSE(IsNearSegment(3, {4, 3}, {0, 0}, {10, 0}));
  // Without a foot on the segment the point is not near, however large the limit.
  EXPECT_FALSE(IsNearSegment(100, {11, 3}, {0, 0}, {10, 0}));
}

TEST(PlaneGeometry, FittedSimilarityReproducesAKnownTransformation) {
  // Rotate by 30°, scale by 2, shift by (100, -50).
  const double angle = pi / 6, scale = 2;
  const std::vector<Point> source = {{0, 0}, {10, 0}, {10, 5}, {-3, 7}};
  std::vector<Point> target;
  // Each target point is the source point rotated by the angle, scaled, then shifted, so the fit
  // has an exact answer to recover.
  for (const Point& p : source)
    target.push_back({100 + scale * (std::cos(angle) * p.x - std::sin(angle) * p.y),
                      -50 + scale * (std::sin(angle) * p.x + std::cos(angle) * p.y)});
  const auto fit = FitSimilarity(source, target);
  ASSERT_TRUE(fit);
  EXPECT_NEAR(fit->rotation, angle, 1e-12);
  EXPECT_NEAR(fit->scale, scale, 1e-12);
  const Point moved = ApplySimilarity({4, 4}, *fit);
  EXPECT_NEAR(moved.x, 100 + scale * (std::cos(angle) * 4 - std::sin(angle) * 4), 1e-9);
  EXPECT_NEAR(moved.y, -50 + scale * (std::sin(angle) * 4 + std::cos(angle) * 4), 1e-9);

  // A clockwise turn comes out as a normalised angle near 2π.
  std::vector<Point> clockwise;
  // (x, y) → (y, -x) is a clockwise quarter turn, which is reported as 3π/2 inside [0, 2π).
  for (const Point& p : source) clockwise.push_back({p.y, -p.x});
  EXPECT_NEAR(FitSimilarity(source, clockwise)->rotation, 3 * pi / 2, 1e-12);

  // Empty lists, lists of different lengths, and source points that all coincide each give no fit.
  EXPECT_FALSE(FitSimilarity({}, {}));
  EXPECT_FALSE(FitSimilarity(source, {{0, 0}}));
  EXPECT_FALSE(FitSimilarity({{1, 1}, {1, 1}}, {{0, 0}, {5, 5}}));  // nothing to fit a turn to
}

}  // namespace
