// Joining and cleaning the parts of contour lines.

#include <gtest/gtest.h>

#include "export/contour_lines.h"

namespace {

using Parts = std::vector<GLinePart>;

TEST(ContourLines, MergingAndCleaning) {
  const struct {
    const char* what;
    Parts in;
    double join, spike;
    Parts out;
  } cases[] = {
      {"end to start joins in order", {{{0, 0}, {1, 0}}, {{1, 0}, {2, 0}}}, 0.1, 0, {{{0, 0}, {1, 0}, {2, 0}}}},
      {"end to end reverses the later part", {{{0, 0}, {1, 0}}, {{2, 0}, {1.05, 0}}}, 0.1, 0,
       {{{0, 0}, {1, 0}, {1.05, 0}, {2, 0}}}},
      {"start to start reverses the first part", {{{1, 0}, {2, 0}}, {{1, 0}, {0, 0}}}, 0.1, 0,
       {{{2, 0}, {1, 0}, {0, 0}}}},
      // The nearer part takes the end, so the other no longer meets it.
      {"the nearest of two candidates joins", {{{0, 0}, {1, 0}}, {{1.08, 0}, {1.08, 5}}, {{1.02, 0}, {2, 0}}}, 0.1, 0,
       {{{0, 0}, {1, 0}, {1.02, 0}, {2, 0}}, {{1.08, 0}, {1.08, 5}}}},
      {"ends too far apart stay apart", {{{0, 0}, {1, 0}}, {{1.5, 0}, {2, 0}}}, 0.1, 0,
       {{{0, 0}, {1, 0}}, {{1.5, 0}, {2, 0}}}},
      {"a nearly closed ring is closed", {{{0, 0}, {4, 0}, {4, 4}, {0.05, 0.05}}}, 0.1, 0,
       {{{0, 0}, {4, 0}, {4, 4}, {0, 0}}}},
      {"a spike goes", {{{0, 0}, {5, 0}, {5, 3}, {5.01, 0}, {10, 0}}}, 0.1, 0.05,
       {{{0, 0}, {5, 0}, {5.01, 0}, {10, 0}}}},
      // Removing a tip brings the next vertex between new neighbours, which are tested too.
      {"spikes go one after another", {{{0, 0}, {5, 0}, {5, 3}, {5.01, 0}, {5, 0.02}, {10, 0}}}, 0.1, 0.05,
       {{{0, 0}, {5, 0}, {5, 0.02}, {10, 0}}}},
      {"chains of three parts become one line", {{{0, 0}, {1, 0}}, {{2, 0}, {3, 0}}, {{1, 0}, {2, 0}}}, 0.01, 0,
       {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(MergeContourParts(c.in, c.join, c.spike), c.out) << c.what;
}

}  // namespace
