// Colour ramps of value maps with one class per distinct value.

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "styling/colour_ramp.h"

namespace {

int red(int c) { return c & 0xFF; }
int green(int c) { return (c >> 8) & 0xFF; }
int blue(int c) { return (c >> 16) & 0xFF; }

TEST(ColourRamp, NamedRampsDrawEachChannelFromTheirRange) {
  const struct {
    const char* ramp;
    int low, high;
  } ramps[] = {
      {"very_light", 192, 253}, {"light", 160, 253}, {"medium", 128, 253},
      {"dark", 0, 93},          {"very_dark", 0, 61}, {"pastel", 128, 253},  // any other name: medium
  };
  for (const auto& r : ramps) {
    QRandomGenerator random(7);
    const QList<int> colours = GenerateRampColours(r.ramp, 0, 0, random);
    ASSERT_EQ(colours.size(), 1001) << r.ramp;
    int lowest = 255, highest = 0;
    for (const int c : colours)
      for (const int channel : {red(c), green(c), blue(c)}) {
        lowest = std::min(lowest, channel);
        highest = std::max(highest, channel);
      }
    // 3003 draws reach both ends of the range and never leave it.
    EXPECT_EQ(lowest, r.low) << r.ramp;
    EXPECT_EQ(highest, r.high) << r.ramp;
  }
}

TEST(ColourRamp, ARangeStepsEveryChannelInProportionFromTheFirstColour) {
  // Red falls by 200, green rises by 100, blue stays: m = 200.
  const int from = 220 + 256 * 50 + 65536 * 9;
  const int to = 20 + 256 * 150 + 65536 * 9;
  QRandomGenerator random(3);
  bool sawFrom = false;
  for (int i = 0; i < 2000; ++i) {
    const int c = RangeRampColour(from, to, random);
    const int r = 220 - red(c);  // the drawn step
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 200);
    EXPECT_EQ(green(c), 50 + int(std::lround(r * 100.0 / 200))) << r;
    EXPECT_EQ(blue(c), 9);
    sawFrom = sawFrom || c == from;
  }
  EXPECT_TRUE(sawFrom);
  // Equal colours give that colour every time.
  QRandomGenerator again(3);
  for (const int c : GenerateRampColours("range", 0x00FF00, 0x00FF00, again, 50)) EXPECT_EQ(c, 0x00FF00);
}

TEST(ColourRamp, ARampFileGivesItsLinesAndAnEmptyOrMissingOneTheGeneratedRamp) {
  QTemporaryDir dir;
  QFile file(dir.filePath("ramp.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("255\r\n65280\r\nx\r\n");
  file.close();
  QRandomGenerator random(1);
  EXPECT_EQ(UniqueRendererColours(dir.filePath("ramp.txt"), 0, 0, random), (QStringList{"255", "65280", "x"}));

  QFile empty(dir.filePath("empty.txt"));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  const QStringList generated = UniqueRendererColours(dir.filePath("empty.txt"), 0, 0, random);
  ASSERT_EQ(generated.size(), 1001);
  EXPECT_GE(red(generated[0].toInt()), 128);  // "medium" for a name that is no ramp
  EXPECT_EQ(UniqueRendererColours(dir.filePath("missing.txt"), 0, 0, random).size(), 1001);
}

}  // namespace
