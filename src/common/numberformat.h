#pragma once

#include <QDateTime>
#include <QString>

// Numbers and dates as the system writes them: always "." as decimal point, "," as thousands
// separator, English month and day names.
namespace cv {

// Picture patterns such as "0.00#####", "0.00", "#,##0", "#,##0.", "0": "0" is a digit, "#" an
// optional digit, "," asks for thousands grouping, "." places the decimal point; up to three
// sections "positive;negative;zero"; text in quotes is copied. The value is rounded half away
// from zero on its decimal form with 17 significant digits; a zero result carries no sign.
QString formatFloat(const QString& pattern, double value);

// One C printf conversion of a double ("%.15f", "%15.8f", "%.0f"), always "." as decimal point.
// Fixed notation rounds like formatFloat (half away from zero on 17 significant digits) and
// writes a zero result without sign. A pattern that is not exactly one floating-point
// conversion gives an empty text.
QString formatPrintf(const char* pattern, double value);

// The shortest text in fixed notation that reads back as the same double: 1e-10 ->
// "0.0000000001", 1000 -> "1000", -2.5 -> "-2.5"; no exponent, no grouping.
QString formatExact(double value);

// Nearest integer, ties to the even neighbour: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2.
double roundHalfEven(double value);

// roundHalfEven as a 64-bit integer: values beyond its range (infinities included) saturate at
// its smallest or largest value, and NaN gives 0.
qint64 roundHalfEvenToInteger(double value);

// Picture patterns: d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes right after h/hh), yy yyyy,
// h hh, n nn, s ss, z zzz, am/pm a/p ampm, t tt, c, "/" and ":", text in '...' or "..." copied.
// Letters are matched without regard to case; anything else is copied.
QString formatDateTime(const QString& pattern, const QDateTime& when);

// "hh:mm:ss"; the hours may exceed 24 ("27:00:05"); a negative duration counts as zero.
QString formatElapsed(qint64 milliseconds);

}  // namespace cv
