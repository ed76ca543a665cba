#include "geo_located_nodes.h"

#include <cmath>
#include <limits>

qint32 geoRoundToInt(double value) {
  if (std::isnan(value)) return 0;
  const double rounded = std::round(value);
  if (rounded >= double(std::numeric_limits<qint32>::max())) return std::numeric_limits<qint32>::max();
  if (rounded <= double(std::numeric_limits<qint32>::min())) return std::numeric_limits<qint32>::min();
  return qint32(rounded);
}

bool TGeoNodeXY::OwnBox(double& xmin, double& ymin, double& xmax, double& ymax) const {
  xmin = xmax = X;
  ymin = ymax = Y;
  return true;
}

void TGeoNodeXYDouble::SetPoint(double x, double y) {
  PreciseX = x;
  PreciseY = y;
  X = geoRoundToInt(x);
  Y = geoRoundToInt(y);
}

bool TGeoNodeXYDouble::OwnBox(double& xmin, double& ymin, double& xmax, double& ymax) const {
  xmin = xmax = PreciseX;
  ymin = ymax = PreciseY;
  return true;
}

bool TGeoNodeRect::OwnBox(double& xmin, double& ymin, double& xmax, double& ymax) const {
  xmin = XMin;
  ymin = YMin;
  xmax = X;
  ymax = Y;
  return true;
}

bool TGeoNodeRectDouble::OwnBox(double& xmin, double& ymin, double& xmax, double& ymax) const {
  xmin = PreciseXMin;
  ymin = PreciseYMin;
  xmax = PreciseXMax;
  ymax = PreciseYMax;
  return true;
}
