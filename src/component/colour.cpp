/*
 * Converts colours between QColor and the integer form and mixes two colours channel by channel.
 */
#include "colour.h"

#include <algorithm>
#include <cmath>

namespace cv::mc {

QColor colourFromValue(qint64 value) {
  // Only 24 bits are kept: 0x1FF0000 becomes 0xFF0000, which is blue, and -1 becomes white.
  const quint32 v = quint32(value) & 0xFFFFFFu;
  return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

int colourValue(const QColor& colour) {
  const QColor c = colour.toRgb();
  return c.red() | (c.green() << 8) | (c.blue() << 16);
}

QColor interpolateColour(const QColor& from, const QColor& to, double t) {
  t = std::clamp(t, 0.0, 1.0);
  const QColor a = from.toRgb(), b = to.toRgb();
  // Each channel is rounded, so 0 to 255 at t = 0.5 gives 128.
  auto mix = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
  return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

}  // namespace cv::mc
