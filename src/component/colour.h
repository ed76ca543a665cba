#pragma once
// Colours as the rest of the system writes them: one integer with red in the lowest byte, then
// green, then blue (red + 256 * green + 65536 * blue).

#include <QColor>

namespace cv::mc {

// Colour values of frequent colours, in the integer form.
namespace colours {
constexpr int black = 0;
constexpr int white = 0xFFFFFF;
constexpr int red = 0x0000FF;
constexpr int green = 0x00FF00;
constexpr int blue = 0xFF0000;
constexpr int yellow = 0x00FFFF;
constexpr int grey = 0x808080;
}  // namespace colours

// The colour of an integer value; only the low 24 bits count, so the colour is always opaque.
QColor colourFromValue(qint64 value);
// The integer value of a colour (its alpha is dropped).
int colourValue(const QColor& colour);
// The colour a fraction t (0..1) of the way from one colour to another, channel by channel.
QColor interpolateColour(const QColor& from, const QColor& to, double t);

}  // namespace cv::mc
