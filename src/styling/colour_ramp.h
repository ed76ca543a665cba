#pragma once
// Colour lists for value maps with one class per distinct value: read from a ramp file (one
// decimal colour per line) or generated at random by a named ramp.

#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

// The number of colours a named ramp generates.
constexpr int kRampColourCount = 1001;

// Colours of a named ramp, each channel (red, green, blue) drawn at random: "very_light"
// 192 + 0..61, "light" 160 + 0..93, "medium" 128 + 0..125, "dark" 0..93, "very_dark" 0..61; "range"
// between two colours (below); any other name as "medium". Colours are integers with red in the
// lowest byte.
QList<int> GenerateRampColours(const QString& ramp, int fromColour, int toColour, QRandomGenerator& random,
                               int count = kRampColourCount);

// "range": per channel the difference d = to - from; m is the largest |d| of the three; each colour
// draws r in 0..m - 1 and takes from + sign(d) * round(r * |d| / m) per channel. Two equal colours
// give that colour every time.
int RangeRampColour(int fromColour, int toColour, QRandomGenerator& random);

// The colour list of add_unique_renderer: the lines of the file the ramp names when it can be
// read and has any, the generated ramp otherwise.
QStringList UniqueRendererColours(const QString& ramp, int fromColour, int toColour, QRandomGenerator& random);
