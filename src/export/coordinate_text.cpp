/*
 * Splits decimal degrees into whole degrees, minutes and rounded seconds, then formats them as
 * longitude or latitude text. The hemisphere letter comes from the sign of the value, so -0.5
 * gives degrees 0 and the text 0°30'00"W.
 */
#include "export/coordinate_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

GDegreesMinutesSeconds SplitDegrees(double value) {
  GDegreesMinutesSeconds result;
  result.degrees = int(std::trunc(value));
  const double fraction = (std::fabs(value) - std::abs(result.degrees)) * 60;
  result.minutes = int(std::trunc(fraction));
  // Rounding can reach 60 seconds, and that carries on: 10.99999 gives fraction 59.9994, minutes
  // 59 and seconds 60, then minutes 60, which becomes degrees 11, minutes 0, seconds 0.
  result.seconds = int(std::round((fraction - result.minutes) * 60));
  if (result.seconds == 60) {
    ++result.minutes;
    result.seconds = 0;
  }
  if (result.minutes == 60) {
    result.degrees += value < 0 ? -1 : 1;
    result.minutes = 0;
  }
  return result;
}

namespace {

QString degreesText(double value, QChar positive, QChar negative) {
  const GDegreesMinutesSeconds parts = SplitDegrees(value);
  return QStringLiteral("%1\u00B0%2'%3\"%4")
      .arg(std::abs(parts.degrees))
      .arg(parts.minutes, 2, 10, QLatin1Char('0'))
      .arg(parts.seconds, 2, 10, QLatin1Char('0'))
      .arg(value >= 0 ? positive : negative);
}

}  // namespace

QString LongitudeText(double degrees) { return degreesText(degrees, u'E', u'W'); }

QString LatitudeText(double degrees) { return degreesText(degrees, u'N', u'S'); }
