/*
 * Turns ramp names or ramp files into lists of packed colours. channelsOf and colourOf convert
 * between an integer with red in the lowest byte and its three channels. The named ramps draw each
 * channel on its own, and UniqueRendererColours prefers a file's lines to a generated list.
 */
#include "styling/colour_ramp.h"

#include <cmath>
#include <cstdlib>

#include "common/paths.h"
#include "common/textcodec.h"

namespace {

struct Channels {
  int red, green, blue;
};

Channels channelsOf(int colour) { return {colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF}; }

// For example, red 1, green 2, blue 3 gives 1 + 512 + 196608 = 197121.
int colourOf(const Channels& c) { return c.red + 256 * c.green + 65536 * c.blue; }

// Each channel base + a random integer in 0..spread - 1.
int randomColour(int base, int spread, QRandomGenerator& random) {
  auto channel = [&] { return base + int(random.bounded(spread)); };
  const int red = channel();
  const int green = channel();
  const int blue = channel();
  return colourOf({red, green, blue});
}

}  // namespace

int RangeRampColour(int fromColour, int toColour, QRandomGenerator& random) {
  const Channels from = channelsOf(fromColour);
  const Channels to = channelsOf(toColour);
  const Channels d{to.red - from.red, to.green - from.green, to.blue - from.blue};
  const int m = std::max({std::abs(d.red), std::abs(d.green), std::abs(d.blue)});
  if (m == 0) return colourOf(from);
  // One draw moves every channel the same fraction of its way, so the colours lie on the line
  // between the two. Because r stays below m, the channel with the largest difference never
  // reaches its target. Example: from (10, 0, 0) to (0, 100, 50) gives m = 100, and r = 40 yields
  // (6, 40, 20).
  const int r = int(random.bounded(m));
  auto step = [&](int base, int delta) {
    const int sign = delta > 0 ? 1 : (delta < 0 ? -1 : 0);
    return base + sign * int(std::lround(double(r) * std::abs(delta) / m));
  };
  return colourOf({step(from.red, d.red), step(from.green, d.green), step(from.blue, d.blue)});
}

QList<int> GenerateRampColours(const QString& ramp, int fromColour, int toColour, QRandomGenerator& random,
                               int count) {
  QList<int> colours;
  colours.reserve(count);
  for (int i = 0; i < count; ++i) {
    if (ramp == QLatin1String("range"))
      colours << RangeRampColour(fromColour, toColour, random);
    else if (ramp == QLatin1String("very_light"))
      colours << randomColour(192, 62, random);
    else if (ramp == QLatin1String("light"))
      colours << randomColour(160, 94, random);
    else if (ramp == QLatin1String("dark"))
      colours << randomColour(0, 94, random);
    else if (ramp == QLatin1String("very_dark"))
      colours << randomColour(0, 62, random);
    else
      colours << randomColour(128, 126, random);
  }
  return colours;
}

QStringList UniqueRendererColours(const QString& ramp, int fromColour, int toColour, QRandomGenerator& random) {
  QStringList lines;
  // The ramp text is first tried as a file name. A file that exists but cannot be read, or has no
  // lines, falls back to generating with the same text as a ramp name.
  if (!ramp.isEmpty() && cv::fileExists(ramp) && !cv::readTextFile(ramp, lines)) lines.clear();
  if (!lines.isEmpty()) return lines;
  for (const int colour : GenerateRampColours(ramp, fromColour, toColour, random)) lines << QString::number(colour);
  return lines;
}
