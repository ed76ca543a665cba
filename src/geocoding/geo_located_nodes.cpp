/*
 * Each located node reports its own box in doubles through OwnBox. makeGeoNode picks the class
 * from the location type and fills its coordinates, and integer fields always get their values
 * through geoRoundToInt.
 */
#include "geocoding/geo_located_nodes.h"

#include <cmath>
#include <limits>

qint32 geoRoundToInt(double value) {
  // NaN is caught first because every comparison with it is false, and casting it to an integer is
  // undefined.
  if (std::isnan(value)) return 0;
  // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3.
  const double rounded = std::round(value);
  // Out-of-range values clamp instead of overflowing the cast, so 3e9 gives 2147483647.
  if (rounded >= double(std::numeric_limits<qint32>::max())) return std::numeric_limits<qint32>::max();
  if (rounded <= double(std::numeric_limits<qint32>::min())) return std::numeric_limits<qint32>::min();
  return qint32(rounded);
}

bool TGeoNodeXY::OwnBox(double& xmin, double& ymin, double& xmax, double& ymax) const {
  // A point's box has no extent: minimum and maximum coincide.
  xmin = xmax = X;
  ymin = ymax = Y;
  return true;
}

void TGeoNodeXYDouble::SetPoint(double x, double y) {
  PreciseX = x;
  PreciseY = y;
  // Keeps the inherited integer point in step, so code reading TGeoNodeXY's X and Y sees the point
  // rounded.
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
  // X and Y serve as the maximum corner.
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

std::unique_ptr<TGeoNode> makeGeoNode(int locationType, const QByteArray& text, const double c[4]) {
  switch (locationType) {
    case 1: {
      auto node = std::make_unique<TGeoNodeXY>(text);
      node->X = geoRoundToInt(c[0]);
      node->Y = geoRoundToInt(c[1]);
      return node;
    }
    case 2: {
      auto node = std::make_unique<TGeoNodeRect>(text);
      node->XMin = geoRoundToInt(c[0]);
      node->YMin = geoRoundToInt(c[1]);
      node->X = geoRoundToInt(c[2]);
      node->Y = geoRoundToInt(c[3]);
      return node;
    }
    case 3: {
      auto node = std::make_unique<TGeoNodeXYDouble>(text);
      node->SetPoint(c[0], c[1]);
      return node;
    }
    case 4: {
      auto node = std::make_unique<TGeoNodeRectDouble>(text);
      // Unlike type 3, the integer fields are not filled, so code reading TGeoNodeRect's integer
      // corners here sees all zeros.
      node->PreciseXMin = c[0];
      node->PreciseYMin = c[1];
      node->PreciseXMax = c[2];
      node->PreciseYMax = c[3];
      return node;
    }
    default:
      // Coordinates are ignored for an unlocated node.
      return std::make_unique<TGeoNode>(text);
  }
}
