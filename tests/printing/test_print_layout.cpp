// The page layout on its own: when it fails, when the area fits, and how many map book pages it
// needs.

#include <gtest/gtest.h>

#include "printing/print_layout.h"

namespace {

TEST(PrintLayout, PaperTextsAndTheirSizes) {
  const struct {
    const char* text;
    int code;
  } codes[] = {{"a4", 0}, {"A3", 1}, {"a2", 2}, {"a1", 3}, {"a0", 4}, {"feature", 5}, {"letter", 5}, {"", 5}};
  for (const auto& c : codes) EXPECT_EQ(PaperCodeFromText(c.text), c.code) << c.text;
  EXPECT_EQ(OrientationFromText("Landscape"), 1);
  EXPECT_EQ(OrientationFromText("portrait"), 0);
  EXPECT_EQ(OrientationFromText(""), 0);
  TPaperSize a1;
  ASSERT_TRUE(StandardPaperSize(paperA1, 1, a1));
  EXPECT_DOUBLE_EQ(a1.width, 0.841);
  EXPECT_DOUBLE_EQ(a1.height, 0.594);
  EXPECT_DOUBLE_EQ(a1.margin, 0.025);
  EXPECT_FALSE(StandardPaperSize(paperUserDefined, 0, a1));
}

TEST(PrintLayout, FailsWithoutAScaleOrPrintableRoomAndBeyondTheLargestBook) {
  TPrintLayoutRequest request;
  request.area = cv::mc::Rect::fromPoints(0, 0, 100, 100);
  request.paper = paperA4;
  request.page = {0.21, 0.297, 0.015};
  request.scale = 1000;
  EXPECT_TRUE(ComputePrintLayout(request).valid);
  for (double scale : {0.0, -1000.0}) {
    request.scale = scale;
    EXPECT_FALSE(ComputePrintLayout(request).valid) << scale;
  }
  request.scale = 1000;
  request.page = {0.21, 0.297, 0.105};  // margins take the whole width
  EXPECT_FALSE(ComputePrintLayout(request).valid);
  request.page = {0.21, 0.297, 0.015};
  // A kilometre-wide book at 1:1 would need hundreds of millions of pages.
  request.area = cv::mc::Rect::fromPoints(0, 0, 100000, 100000);
  request.scale = 1;
  request.mapBook = true;
  EXPECT_FALSE(ComputePrintLayout(request).valid);
}

TEST(PrintLayout, PagesOverlapAndAreCountedUntilTheyCoverTheArea) {
  TPrintLayoutRequest request;
  request.paper = paperA4;
  request.page = {0.21, 0.297, 0.015};
  request.scale = 1000;
  request.mapBook = true;
  request.overlap = 0.02;
  // 350 map units: two pages of 180 sharing 20 cover only 340, so three are needed.
  request.area = cv::mc::Rect::fromPoints(0, 0, 350, 100);
  TPrintLayout layout = ComputePrintLayout(request);
  ASSERT_TRUE(layout.valid);
  EXPECT_EQ(layout.columns, 3);
  EXPECT_EQ(layout.rows, 1);
  // Neighbours share the overlap; the grid is centred on the area.
  EXPECT_DOUBLE_EQ(layout.grid.width(), 3 * 180 - 2 * 20);
  EXPECT_DOUBLE_EQ(layout.PageExtent(2, 1).left, layout.PageExtent(1, 1).right - 20);
  EXPECT_DOUBLE_EQ(layout.grid.center().x, 175);
  // Exactly two pages' worth needs two.
  request.area = cv::mc::Rect::fromPoints(0, 0, 340, 100);
  EXPECT_EQ(ComputePrintLayout(request).columns, 2);
}

}  // namespace
