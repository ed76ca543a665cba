#pragma once
// What one drawing of the map carries from layer to layer, and what one layer's drawing needs.

#include <QPainter>
#include <QRectF>
#include <QSet>
#include <QString>
#include <atomic>
#include <memory>
#include <vector>

#include "draw_transform.h"
#include "layer.h"

namespace cv::mc {

class CoordinateTransform;

// Labels already drawn during one drawing of the map, so that later labels avoid them.
class LabelSpace {
public:
  // True when the device polygon overlaps no polygon taken before.
  bool isFree(const QPolygonF& area) const;
  void take(const QPolygonF& area);
  void clear() { taken_.clear(); }

private:
  std::vector<std::pair<QRectF, QPolygonF>> taken_;
};

struct DrawContext {
  QPainter* painter = nullptr;
  ViewTransform transform;
  // Device pixels per 96 dpi pixel (symbol sizes) and per point (font sizes).
  double symbolScale = 1.0;
  double pointScale = 96.0 / 72.0;
  // Vertices closer than this many device pixels to the previous kept vertex are dropped.
  double thinningTolerance = 0.5;
  // Set from elsewhere to stop the drawing between features.
  const std::atomic<bool>* cancelFlag = nullptr;
  LabelSpace labelSpace;

  bool cancelled() const { return cancelRequested(cancelFlag); }
  // A device size of a text symbol height in map units, or of a point size when height is 0.
  double textPixelHeight(double mapHeight, double pointSize) const {
    return mapHeight > 0 ? mapHeight / transform.pixelSize() : pointSize * pointScale;
  }
};

// One layer's drawing: the map drawing plus the layer's own coordinate transform.
struct LayerDrawContext {
  DrawContext* map = nullptr;
  // Layer coordinates to map coordinates; null when the layer is in the map's system.
  const CoordinateTransform* toMap = nullptr;
  // The box to read, in layer coordinates.
  Rect layerBox;

  QPainter& painter() const { return *map->painter; }
  const ViewTransform& transform() const { return map->transform; }
  bool cancelled() const { return map->cancelled(); }
};

}  // namespace cv::mc
