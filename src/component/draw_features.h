#pragma once
// The feature pipeline of layer drawing: features in view are read, brought into the map's system
// once, mapped to device pixels and thinned (vertices within a fraction of a pixel of the previous
// kept one are dropped) before any symbol sees them.

#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

#include "draw_context.h"
#include "geometry_types.h"

namespace cv::mc {

class MapLayer;

// One feature in device pixels, valid during the callback.
class DeviceFeature {
public:
  qint64 fid = -1;
  ShapeType type = shapeNone;
  std::vector<QPointF> points;   // every kept vertex, parts one after the other
  std::vector<int> partStarts;   // first point of each part

  int partCount() const { return int(partStarts.size()); }
  int partSize(int part) const;
  const QPointF* partPoints(int part) const { return points.data() + partStarts[size_t(part)]; }
  // Lines: every part as a subpath; polygons: every ring closed, filled odd-even.
  const QPainterPath& path() const;
  // Where a label or a marker of the feature goes: a point's position, the middle of a line's
  // longest part (with the direction of the line there, in degrees on screen), the centroid of a
  // polygon's largest ring (or a point inside it when the centroid falls outside).
  QPointF anchor(double* directionDegrees = nullptr) const;
  QRectF bounds() const;
  void clear();

  // The same cut to rect, for drawing a view into a feature much larger than it: polygon rings are
  // clipped (the area inside rect is unchanged; the new edges run along rect), line parts and,
  // for outlines, polygon rings are split where they leave rect. A feature inside rect comes back
  // whole.
  QPainterPath pathWithin(const QRectF& rect) const;
  std::vector<QPolygonF> linesWithin(const QRectF& rect) const;

private:
  mutable std::optional<QPainterPath> path_;
};

// Reads the features of layer in ctx's view and calls draw for each. fields are the attribute
// values wanted (passed in that order). False when the layer could not be read (its lastError says
// why) or the drawing was cancelled.
bool forEachDeviceFeature(const LayerDrawContext& ctx, const MapLayer& layer, const QStringList& fields,
                          const std::function<void(const DeviceFeature&, const QVariantList&)>& draw);

// The same pipeline for one shape in map coordinates (rectangles and ellipses become polygons).
void shapeToDevice(const Shape& shape, const ViewTransform& transform, double tolerance, DeviceFeature& out);

}  // namespace cv::mc
