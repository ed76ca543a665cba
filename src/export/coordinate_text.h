#pragma once
// Geographic coordinates as degrees, minutes and seconds text, such as 33°15'00"S.

#include <QString>

struct GDegreesMinutesSeconds {
  int degrees = 0;  // signed like the value (truncated towards zero)
  int minutes = 0;
  int seconds = 0;
};

// Whole degrees, minutes and rounded seconds; 60 seconds carry into the minutes and 60 minutes into
// the degrees (away from zero).
GDegreesMinutesSeconds SplitDegrees(double value);

// |degrees| + "°" + two-digit minutes + "'" + two-digit seconds + '"' + E (value >= 0) or W.
QString LongitudeText(double degrees);
// As LongitudeText, with N or S.
QString LatitudeText(double degrees);
