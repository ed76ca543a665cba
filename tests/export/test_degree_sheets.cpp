// Sheet names of both series to the rectangles they cover, and names that are not sheets.

#include <gtest/gtest.h>

#include "export/degree_sheets.h"

namespace {

struct SheetCase {
  int series;
  const char* name;
  double xmin, xmax, y1, y2;
};

class SheetRectangles : public ::testing::TestWithParam<SheetCase> {};

TEST_P(SheetRectangles, NameGivesTheRectangleItCovers) {
  const SheetCase& c = GetParam();
  ASSERT_TRUE(IsValidSheetName(c.series, c.name)) << c.name;
  const cv::mc::Shape shape = SheetShape(c.series, c.name);
  ASSERT_EQ(shape.type(), cv::mc::shapePolygon) << c.name;
  ASSERT_EQ(shape.parts().size(), 1u);
  const std::vector<cv::mc::Point> expected = {
      {c.xmin, c.y1}, {c.xmax, c.y1}, {c.xmax, c.y2}, {c.xmin, c.y2}, {c.xmin, c.y1}};
  const auto& ring = shape.parts().front();
  ASSERT_EQ(ring.size(), expected.size()) << c.name;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    EXPECT_NEAR(ring[i].x, expected[i].x, 1e-12) << c.name << " vertex " << i;
    EXPECT_NEAR(ring[i].y, expected[i].y, 1e-12) << c.name << " vertex " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    BothSeries, SheetRectangles,
    ::testing::Values(
        // Mapping: degree square 26 S 28 E, halved by A (nothing), then B (east by 0.25).
        SheetCase{sheetMapping, "2628AB", 28.25, 28.5, -26, -26.25},
        // Number 7 of the 5 x 5 grid: column 1, row 1.
        SheetCase{sheetMapping, "2628AB7", 28.3, 28.35, -26.05, -26.1},
        SheetCase{sheetMapping, "2628ab07", 28.3, 28.35, -26.05, -26.1},
        SheetCase{sheetMapping, "2628D", 28.5, 29, -26.5, -27},
        SheetCase{sheetMapping, "3318CC", 18, 18.25, -33.75, -34},
        SheetCase{sheetMapping, "2628AA25", 28.2, 28.25, -26.2, -26.25},
        // Survey: A gives x = 99 - 65 = 34, B gives b = 66 - 54 = 12; "N" a whole block of half a
        // unit across; "S" shifts it by half a unit.
        SheetCase{sheetSurvey, "ABN", 34, 34.5, -12, -13},
        SheetCase{sheetSurvey, "ABS", 34.5, 35, -12, -13},
        // Letter G: row 1, column 1 of the grid (F G H J K is the second row).
        SheetCase{sheetSurvey, "ABNG", 34.1, 34.2, -12.2, -12.4},
        // J follows H directly (no I): row 1, column 3.
        SheetCase{sheetSurvey, "ABNJ", 34.1, 34.2, -12.6, -12.8},
        // Digit 4 of the 2 x 2 grid: both halves.
        SheetCase{sheetSurvey, "ABNA4", 34.05, 34.1, -12.1, -12.2},
        // Digits 1, 1, then 9 of the 3 x 3 grid (row 2, column 2 of sixtieths).
        SheetCase{sheetSurvey, "ABNA119", 34 + 2.0 / 120, 34 + 3.0 / 120, -(12 + 2.0 / 60), -(12 + 3.0 / 60)},
        SheetCase{sheetSurvey, "ABNA11144", 34 + 1.0 / 240 + 1.0 / 480, 34 + 1.0 / 240 + 2.0 / 480,
                  -(12 + 1.0 / 120 + 1.0 / 240), -(12 + 1.0 / 120 + 2.0 / 240)}));

TEST(SheetNames, NamesThatAreNotSheetsGiveNoShape) {
  const struct {
    int series;
    const char* name;
  } bad[] = {
      {sheetMapping, "2628E"},      // letter beyond D
      {sheetMapping, "2628"},       // too short
      {sheetMapping, "2628AB26"},   // number beyond 25
      {sheetMapping, "2628AB0"},    // number below 1
      {sheetMapping, "0028AB"},     // latitude degrees must be above 0
      {sheetMapping, "2600AB"},     // longitude degrees too
      {sheetMapping, "2628A1"},     // position 6 is a letter
      {sheetMapping, "2628AB1X"},
      {sheetMapping, "2628AB123"},  // too long
      {sheetSurvey, "ABNI"},        // the grid has no I
      {sheetSurvey, "SBN"},         // first letter beyond R
      {sheetSurvey, "AWN"},         // second letter beyond V
      {sheetSurvey, "ABX"},         // hemisphere letter
      {sheetSurvey, "ABNA5"},       // 2 x 2 digits are 1 to 4
      {sheetSurvey, "ABNA110"},     // 3 x 3 digits are 1 to 9
      {sheetSurvey, "AB"},
      {sheetSurvey, "ABNA111111"},
      {2, "2628AB"},  // no third series
  };
  for (const auto& c : bad) {
    EXPECT_FALSE(IsValidSheetName(c.series, c.name)) << c.name;
    EXPECT_TRUE(SheetShape(c.series, c.name).isNull()) << c.name;
  }
}

TEST(SheetNames, SeriesWordsAreComparedInLowerCase) {
  EXPECT_EQ(SheetSeriesFromWord("Survey"), sheetSurvey);
  EXPECT_EQ(SheetSeriesFromWord("MAPPING"), sheetMapping);
  EXPECT_FALSE(SheetSeriesFromWord("degrees").has_value());
}

}  // namespace
