/*
 * Checks the formatting helpers in cv: formatFloat with picture patterns, formatPrintf with one
 * printf float conversion, the half-even rounding helpers, formatDateTime with its letter codes,
 * and formatElapsed for durations. Each table test runs rows of pattern, value and expected text,
 * and streams the inputs on failure so a broken row is named. Rounding is expected to work on the
 * decimal value the double actually holds, so rows give the 17-digit expansion where that decides
 * the result.
 */
#include "common/numberformat.h"

#include <QLocale>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

// One table row: the pattern, the input double and the exact text expected.
struct FloatCase {
  const char* pattern;
  double value;
  const char* expected;
};

TEST(NumberFormat, RealNumbersOfScriptsHaveTwoToSevenDecimals) {
  // In "0.00#####" the two zeros force two decimals, and the five '#' add up to five more only
  // when they are not trailing zeros. So 0.125 shows three decimals while 2.5 still shows two.
  const FloatCase cases[] = {
      {"0.00#####", 1, "1.00"},
      {"0.00#####", 0.125, "0.125"},
      {"0.00#####", 2.5, "2.50"},
      {"0.00#####", 0.1, "0.10"},
      {"0.00#####", 1.0 / 3.0, "0.3333333"},
      {"0.00#####", 1.123456789, "1.1234568"},  // an eighth decimal is rounded away
      {"0.00#####", 0.12345674, "0.1234567"},
      {"0.00#####", 1e-9, "0.00"},
      {"0.00#####", -1e-9, "0.00"},              // a zero result has no sign
      {"0.00#####", -1.5, "-1.50"},
      {"0.00#####", 123456789.125, "123456789.125"},
      {"0.00#####", 2599000.0, "2599000.00"},
      {"0.00#####", -31.9999999999, "-32.00"},
  };
  for (const FloatCase& c : cases)
    EXPECT_EQ(cv::formatFloat(c.pattern, c.value), QString(c.expected))
        << c.pattern << " " << c.value;
}

// Unlike roundHalfEven below, an exact tie goes away from zero: 0.125 becomes 0.13 and 2.5 becomes
// 3. A value stored just below a tie rounds down.
TEST(NumberFormat, TiesRoundAwayFromZeroOnTheWrittenDecimalValue) {
  const FloatCase cases[] = {
      {"0.00", 0.125, "0.13"},   // exactly a tie
      {"0.00", -0.125, "-0.13"},
      {"0.00", 0.135, "0.14"},   // 0.13500000000000001 with 17 digits
      {"0.00", 2.675, "2.67"},   // 2.6749999999999998 with 17 digits
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"0", 0.5, "1"},
      {"0", -0.4, "0"},
      {"0.0", 0.05, "0.1"},
      {"0.00", 9.995, "9.99"},   // 9.9949999999999992
      {"0.00", 99.999, "100.00"},
  };
  for (const FloatCase& c : cases)
    EXPECT_EQ(cv::formatFloat(c.pattern, c.value), QString(c.expected))
        << c.pattern << " " << c.value;
}

TEST(NumberFormat, PicturePatterns) {
  // German uses a comma as its decimal separator, yet every expected text uses '.' and ',' as
  // written, so the patterns ignore the default locale. The reset at the end still runs after a
  // failed EXPECT, because EXPECT does not return early.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const FloatCase cases[] = {
      {"0.00", 1234.5, "1234.50"},
      {"0.000", 3.14159, "3.142"},
      {"#,##0", 1234567.5, "1,234,568"},
      {"#,##0", 999.5, "1,000"},
      {"#,##0", 0, "0"},
      {"#,##0", 0.4, "0"},
      {"#,##0", -1234.4, "-1,234"},
      {"#,##0", 123, "123"},
      {"#,##0.", 1234.5, "1,235"},
      {"#,##0.00", 1234.567, "1,234.57"},
      {"#,##0.00000", 0.5, "0.50000"},
      {"#,##0.00", -1234567.891, "-1,234,567.89"},
      {"0.00000000000000", 1, "1.00000000000000"},
      {"0.######", 1.5, "1.5"},
      {"0.######", 2, "2"},
      {"0.0#####", 30, "30.0"},
      {"0.000#######", 0.0000000001, "0.0000000001"},
      {"000", 7, "007"},
      {"#", 0, ""},
      {"#.##", 0.5, ".5"},
      {"0", 1e20, "100000000000000000000"},
      {"0.0 'm'", 1.45, "1.5 m"},
      {"\"x=\"0", 4, "x=4"},
      {"0.00;(0.00);zero", -1.5, "(1.50)"},
      {"0.00;(0.00);zero", 0, "zero"},
      {"0.00;(0.00);zero", 0.001, "zero"},
      {"0.00;(0.00);zero", 1, "1.00"},
  };
  for (const FloatCase& c : cases)
    EXPECT_EQ(cv::formatFloat(c.pattern, c.value), QString(c.expected))
        << c.pattern << " " << c.value;
  QLocale::setDefault(QLocale::c());
}

TEST(NumberFormat, NonFiniteValuesDoNotBreakTheFormat) {
  // NaN and infinity are spelled out instead of going through the pattern.
  EXPECT_EQ(cv::formatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), QString("NAN"));
  EXPECT_EQ(cv::formatFloat("0.00", -std::numeric_limits<double>::infinity()), QString("-INF"));
}

TEST(NumberFormat, PrintfPatterns) {
  struct Case {
    const char* pattern;
    double value;
    const char* expected;
  };
  const Case cases[] = {
      {"%.15f", 1, "1.000000000000000"},
      {"%.15f", -25.75, "-25.750000000000000"},
      // 17 significant digits of the double (2.5990001230000001e+06), then zeros
      {"%.15f", 2599000.123, "2599000.123000000100000"},
      {"%15.8f", 12.5, "    12.50000000"},
      {"%15.8f", -12.5, "   -12.50000000"},
      {"%15.8f", 123456789.123456789, "123456789.12345679"},  // wider than 15: not cut
      {"%.0f", 2.4, "2"},
      {"%.0f", 2.5, "3"},
      {"%.2f", 0.125, "0.13"},
      {"%.4f", -0.00001, "0.0000"},
      {"%-8.1fX", 1.25, "1.3     X"},
      {"%08.2f", -1.5, "-0001.50"},
      {"x=%.1f%%", 0.5, "x=0.5%"},
      {"%.3e", 1234.56, "1.235e+03"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cv::formatPrintf(c.pattern, c.value), QString(c.expected)) << c.pattern;
}

// Only a pattern with exactly one floating-point conversion is accepted. Two conversions, none, a
// bare '%', %Lf, %n or a null pattern give an empty QString.
TEST(NumberFormat, PrintfRefusesPatternsThatAreNotOneFloatingPointConversion) {
  for (const char* pattern : {"%d", "%s", "%.2f %.2f", "no conversion", "%", "%Lf", "%n"})
    EXPECT_EQ(cv::formatPrintf(pattern, 1.5), QString()) << pattern;
  EXPECT_EQ(cv::formatPrintf(nullptr, 1.5), QString());
}

// Ties go to the even neighbour in both directions: 2.5 to 2, 3.5 to 4, 0.5 to 0. 1e300 is already
// whole and comes back unchanged.
TEST(NumberFormat, RoundHalfEven) {
  const std::pair<double, double> cases[] = {
      {2.5, 2},  {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0},     {1.5, 2},
      {2.4, 2},  {2.6, 3}, {-2.6, -3}, {-0.4, 0},  {12499.5, 12500}, {1e300, 1e300},
  };
  for (const auto& [value, expected] : cases)
    EXPECT_EQ(cv::roundHalfEven(value), expected) << value;
}

// Results past the 64-bit range hold at its edges instead of wrapping round to the other sign.
TEST(NumberFormat, RoundHalfEvenToIntegerSaturates) {
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  constexpr qint64 kMin = std::numeric_limits<qint64>::min();
  // 4e18 lies inside the qint64 range and comes back exact. 1.6e19 and 2^63 lie above the largest
  // value, and -1e19 lies below the smallest.
  const std::pair<double, qint64> cases[] = {
      {2.5, 2},
      {-3.5, -4},
      {4e18, 4000000000000000000LL},
      {1.6e19, kMax},
      {9223372036854775808.0, kMax},       // 2^63, one past the largest
      {-9223372036854775808.0, kMin},      // -2^63 fits exactly
      {-1e19, kMin},
      {std::numeric_limits<double>::infinity(), kMax},
      {-std::numeric_limits<double>::infinity(), kMin},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(cv::roundHalfEvenToInteger(value), expected) << value;
}

TEST(NumberFormat, DateTimePatterns) {
  // mm is the month unless it follows an hour code, where it means minutes; nn always means
  // minutes. Day, month and year codes ignore case. ddddd and dddddd give the short and long date,
  // t and tt the short and long time, and c the date and time. Characters that are not codes are
  // copied.
  const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9, 45));  // a Tuesday
  struct Case {
    const char* pattern;
    const char* expected;
  };
  const Case cases[] = {
      {"dd/mm/yyyy", "05/03/2024"},
      {"d/m/yy", "5/3/24"},
      {"DD/MM/YYYY", "05/03/2024"},
      {"hh:mm:ss", "14:07:09"},   // m right after h is the minute
      {"h:m", "14:7"},
      {"hh:nn", "14:07"},
      {"dd/mm hh:mm", "05/03 14:07"},
      {"mmm mmmm", "Mar March"},
      {"ddd dddd", "Tue Tuesday"},
      {"yyyy-mm-dd hh:nn:ss.zzz", "2024-03-05 14:07:09.045"},
      {"s.z", "9.45"},
      {"h:nn am/pm", "2:07 pm"},
      {"h:nn AM/PM", "2:07 PM"},
      {"h a/p", "2 p"},
      {"hh:nn ampm", "02:07 PM"},
      {"'Date:' dd \"mm\" mm", "Date: 05 mm 03"},
      {"ddddd", "05/03/2024"},
      {"dddddd", "Tuesday, 5 March 2024"},
      {"t", "14:07"},
      {"tt", "14:07:09"},
      {"c", "05/03/2024 14:07:09"},
      {"[x] q-", "[x] q-"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cv::formatDateTime(c.pattern, when), QString(c.expected)) << c.pattern;
}

// Hour 0 shows as 12 am and hour 12 as 12 pm. With c, a time of exactly midnight is left out.
TEST(NumberFormat, TwelveHourClockAroundMidnightAndNoon) {
  const QDate day(2024, 12, 31);
  EXPECT_EQ(cv::formatDateTime("h:nn am/pm", QDateTime(day, QTime(0, 30))), QString("12:30 am"));
  EXPECT_EQ(cv::formatDateTime("h:nn am/pm", QDateTime(day, QTime(12, 30))), QString("12:30 pm"));
  EXPECT_EQ(cv::formatDateTime("c", QDateTime(day, QTime(0, 0))), QString("31/12/2024"));
}

// formatElapsed takes milliseconds. 59999 truncates to 59 seconds, 27 hours stay 27 instead of
// wrapping into days, and a negative span shows as zero.
TEST(NumberFormat, ElapsedTimeMayPassOneDay) {
  EXPECT_EQ(cv::formatElapsed(0), QString("00:00:00"));
  EXPECT_EQ(cv::formatElapsed(59999), QString("00:00:59"));
  EXPECT_EQ(cv::formatElapsed(3600000), QString("01:00:00"));
  EXPECT_EQ(cv::formatElapsed((27 * 3600 + 5) * 1000LL), QString("27:00:05"));
  EXPECT_EQ(cv::formatElapsed(-5000), QString("00:00:00"));
}

}  // namespace
