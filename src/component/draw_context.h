#pragma once
// What one drawing of the map carries from layer to layer, and what one layer's drawing needs.

#include <QPainter>
#include <QRectF>
#include <QSet>
#include <QString>
#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>

#include "draw_transform.h"
#include "layer.h"

namespace cv::mc {

class CoordinateTransform;

// Labels already drawn during one drawing of the map, so that later labels avoid them. Taken
// areas are filed in a grid of square device cells, so a label is compared only with the labels
// near it; areas spanning very many cells are kept apart and compared with every label.
class LabelSpace {
public:
  // True when the device polygon overlaps no polygon taken before.
  bool isFree(const QPolygonF& area) const;
  void take(const QPolygonF& area);
  void clear();
  int count() const { return int(taken_.size()); }

private:
  struct Taken {
    QRectF box;
    QPolygonF area;
    bool rectangle = false;  // the area is its box
  };
  struct CellRange {
    int left, top, right, bottom;
    bool tooLarge() const;
  };
  static CellRange cellsOf(const QRectF& box);
  static quint64 cellKey(int x, int y) { return (quint64(quint32(x)) << 32) | quint32(y); }
  bool overlaps(const Taken& taken, const QRectF& box, const QPolygonF& area, bool rectangle) const;

  std::vector<Taken> taken_;
  std::unordered_map<quint64, std::vector<int>> cells_;
  std::vector<int> large_;  // areas spanning too many cells to file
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
