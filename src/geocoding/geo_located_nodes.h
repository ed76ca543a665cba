#pragma once
// The located geocode nodes: integer and double points and rectangles.

#include "geocoding/geo_node.h"

// An integer point.
class TGeoNodeXY : public TGeoNode {
public:
  using TGeoNode::TGeoNode;
  qint32 X = 0, Y = 0;
  bool OwnBox(double& xmin, double& ymin, double& xmax, double& ymax) const override;
};

// A point at full precision; X and Y hold it rounded to the nearest integer.
class TGeoNodeXYDouble : public TGeoNodeXY {
public:
  using TGeoNodeXY::TGeoNodeXY;
  double PreciseX = 0, PreciseY = 0;
  void SetPoint(double x, double y);
  bool OwnBox(double& xmin, double& ymin, double& xmax, double& ymax) const override;
};

// An integer rectangle (XMin, YMin)-(X, Y): the inherited point is the maximum corner.
class TGeoNodeRect : public TGeoNodeXY {
public:
  using TGeoNodeXY::TGeoNodeXY;
  qint32 XMin = 0, YMin = 0;
  bool OwnBox(double& xmin, double& ymin, double& xmax, double& ymax) const override;
};

// A rectangle at full precision; the inherited integer fields stay 0.
class TGeoNodeRectDouble : public TGeoNodeRect {
public:
  using TGeoNodeRect::TGeoNodeRect;
  double PreciseXMin = 0, PreciseYMin = 0, PreciseXMax = 0, PreciseYMax = 0;
  bool OwnBox(double& xmin, double& ymin, double& xmax, double& ymax) const override;
};

// A node of the class for a location type: 0 unlocated, 1 integer point (x, y), 2 integer rectangle
// (xmin, ymin, xmax, ymax), 3 double point, 4 double rectangle; other types are unlocated.
std::unique_ptr<TGeoNode> makeGeoNode(int locationType, const QByteArray& text, const double coordinates[4]);

// Rounds to the nearest integer, clamped to the int32 range (not-a-number gives 0).
qint32 geoRoundToInt(double value);
