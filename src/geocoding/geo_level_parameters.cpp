/*
 * Splits the line on commas and reads fields by number from 1; absent fields read as empty.
 */
#include "geocoding/geo_level_parameters.h"

#include <QStringList>

TGeoLevelParameters TGeoLevelParameters::fromLine(const QString& line) {
  const QStringList fields = line.split(QLatin1Char(','));
  const auto field = [&](int number) { return number <= fields.size() ? fields[number - 1] : QString(); };
  // For example, "L1,STREET,x,true" gives Growth 1, because "x" does not convert, and AllowEmpty
  // true.
  const auto integer = [&](int number, int def) {
    bool ok = false;
    const int value = field(number).trimmed().toInt(&ok);
    return ok ? value : def;
  };
  // The field is not trimmed, so " true" reads as false.
  const auto boolean = [&](int number) { return field(number) == QLatin1String("true"); };

  TGeoLevelParameters level;
  level.Expression = field(2);
  level.Growth = integer(3, 1);
  level.AllowEmpty = boolean(4);
  level.Duplicates = boolean(5);
  level.Located = boolean(6);
  level.Numeric = boolean(7);
  level.Image = integer(8, 0);
  return level;
}
