// Line ends moved onto an outline.

#include <gtest/gtest.h>

#include "export/line_extension.h"

namespace {

using cv::mc::Shape;

// Each case runs one line against an outline and a distance, and expects one part whose vertices
// match within 1e-9.
TEST(LineExtension, EndsNearTheOutlineMoveOntoIt) {
  const Shape boundary = Shape::line({{{10, -10}, {10, 10}}});  // x = 10
  const Shape square = Shape::polygon({{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}});
  const struct {
    const char* what;
    Shape line, outline;
    double distance;
    // The expected vertices: for example, (9, 1) lies 1 from x = 10, within 2, so it is carried
    // along (9, 1) to y = 10/9.
    std::vector<cv::mc::Point> part;
  } cases[] = {
      {"short of the line, along its own direction", Shape::line({{{0, 0}, {9, 1}}}), boundary, 2, {{0, 0}, {10, 10.0 / 9}}},
      {"past the line, pulled back", Shape::line({{{0, 0}, {5, 0}, {11, 0}}}), boundary, 2, {{0, 0}, {5, 0}, {10, 0}}},
      {"too far from the outline", Shape::line({{{0, 0}, {7, 0}}}), boundary, 2, {{0, 0}, {7, 0}}},
      {"already on it", Shape::line({{{0, 0}, {10, 0}}}), boundary, 2, {{0, 0}, {10, 0}}},
      // The neighbour within the distance is passed over: the direction comes from (0, 0).
      {"a short last segment is passed over", Shape::line({{{0, 0}, {8.5, 0.5}, {9, 0}}}), boundary, 2,
       {{0, 0}, {8.5, 0.5}, {10, 0}}},
      {"both ends, inside a polygon's ring", Shape::line({{{1, 5}, {9, 5}}}), square, 1.5, {{0, 5}, {10, 5}}},
      {"a rectangle's sides", Shape::line({{{1, 5}, {9, 5}}}), Shape::rectangle({0, 10, 10, 0}), 1.5, {{0, 5}, {10, 5}}},
  };
  for (const auto& c : cases) {
    const Shape extended = ExtendLineToOutline(c.line, c.outline, c.distance);
    // The part count is asserted first, because front() and indexing would be invalid on an empty
    // result.
    ASSERT_EQ(extended.parts().size(), 1u) << c.what;
    const auto& part = extended.parts().front();
    // A length mismatch stops the case, so the loop below never reads past either vector.
    ASSERT_EQ(part.size(), c.part.size()) << c.what;
    for (std::size_t i = 0; i < part.size(); ++i) {
      EXPECT_NEAR(part[i].x, c.part[i].x, 1e-9) << c.what << " vertex " << i;
      EXPECT_NEAR(part[i].y, c.part[i].y, 1e-9) << c.what << " vertex " << i;
    }
  }
  // Outlines of other kinds change nothing.
  const Shape line = Shape::line({{{0, 0}, {9, 0}}});
  // The end (9, 0) lies 1 from (10, 0), well within 5, so the unchanged result comes from the
  // point outline itself.
  EXPECT_EQ(ExtendLineToOutline(line, Shape::point(10, 0), 5), line);
}

}  // namespace
