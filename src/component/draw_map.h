#pragma once
// Draws a collection of layers onto any paint device (screen image, bitmap, printer, metafile) at
// a given size and resolution. The map view draws through the same code.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "draw_context.h"
#include "geometry_types.h"

namespace cv::mc {

class CoordinateSystem;
class Layer;

struct MapDrawOptions {
  // The extent to show; it is fitted to the device's aspect around its centre.
  Rect extent;
  double rotation = 0;            // degrees counter-clockwise
  QColor background = QColor(255, 255, 255);  // invalid: the device is not cleared
  // The map's coordinate system; layers in another system are drawn transformed into it.
  std::shared_ptr<CoordinateSystem> coordinateSystem;
  double dpi = 96;                // resolution of the device, for symbol and font sizes
  bool antialias = true;
  double thinningTolerance = 0.5;  // device pixels
  const std::atomic<bool>* cancelFlag = nullptr;
  // Called around each layer (index in the collection). canceled tells whether the layer's
  // drawing stopped early.
  std::function<void(int index, QPainter& painter)> beforeLayer;
  std::function<void(int index, bool canceled, QPainter& painter)> afterLayer;
};

// Draws layers (index 0 on top, so drawn last) onto painter over a device of deviceSize pixels.
// False when the drawing was cancelled or a layer could not be read.
bool drawMap(QPainter& painter, const QSizeF& deviceSize, const std::vector<std::shared_ptr<Layer>>& layers,
             const MapDrawOptions& options);
// Draws one layer with a prepared context (used by drawMap).
bool drawLayer(DrawContext& context, const Layer& layer, const CoordinateSystem* mapSystem);
// A new ARGB image of the given size with the layers drawn on it at options.dpi.
QImage renderMapImage(const QSize& size, const std::vector<std::shared_ptr<Layer>>& layers, const MapDrawOptions& options);

// True when a layer in system layerSystem must be transformed to be drawn in mapSystem.
bool needsTransform(const CoordinateSystem* layerSystem, const CoordinateSystem* mapSystem);

}  // namespace cv::mc
