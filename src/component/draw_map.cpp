/*
 * Draws a list of layers onto a QPainter. drawMap builds one DrawContext for the whole map (view
 * transform fitted to the device, symbol and point scales from dpi, thinning tolerance, cancel
 * flag) and walks the layers from last to first, so index 0 ends on top. drawLayer decides for
 * each layer whether a coordinate transform is needed and sends image layers to drawImageLayer.
 * Other layers get a LayerDrawContext holding the view box taken back into the layer's system, and
 * go to their renderer or to drawLayerWithSymbol. renderMapImage runs drawMap on a new transparent
 * image.
 */
#include "draw_map.h"

#include <cmath>

#include "coordinate_system.h"
#include "image_layer.h"
#include "map_layer.h"
#include "renderer.h"

namespace cv::mc {

namespace {

// Rect has y up (top above bottom), so the overlap takes the lower top and the higher bottom:
// (0,10,10,0) and (5,20,20,5) give (5,10,10,5); disjoint rects give a negative width or height,
// which callers test.
Rect intersection(const Rect& a, const Rect& b) {
  return Rect{std::max(a.left, b.left), std::min(a.top, b.top), std::min(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Rejects boxes that a coordinate transform returned as non-finite or inverted.
bool finiteRect(const Rect& r) {
  return std::isfinite(r.left) && std::isfinite(r.right) && std::isfinite(r.top) && std::isfinite(r.bottom) &&
         r.right >= r.left && r.top >= r.bottom;
}

// Renders only the visible part of the image layer, at about device resolution, then maps the
// image onto the quadrilateral its corners land on, so rotation and reprojection skew it. Returns
// false only when rendering was cancelled.
bool drawImageLayer(DrawContext& context, const ImageLayer& layer, const CoordinateTransform* toMap,
                    const CoordinateTransform* fromMap) {
  const ViewTransform& t = context.transform;
  Rect box = t.visibleExtent();
  if (fromMap) {
    const Rect back = fromMap->transform(box);
    // If the view box cannot be taken back into the layer's system, the whole layer extent is used
    // instead.
    box = finiteRect(back) ? back : layer.extent();
  }
  box = intersection(box, layer.extent());
  // Nothing of the layer in view is not a failure.
  if (box.width() <= 0 || box.height() <= 0) return true;
  // The corners of the box on the device.
  Point corners[4] = {{box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}};
  if (toMap) {
    double xy[8];
    for (int i = 0; i < 4; ++i) {
      xy[2 * i] = corners[i].x;
      xy[2 * i + 1] = corners[i].y;
    }
    // Corners that cannot be transformed skip the layer; it still counts as drawn.
    if (!toMap->transform(xy, 4)) return true;
    for (int i = 0; i < 4; ++i) corners[i] = {xy[2 * i], xy[2 * i + 1]};
  }
  QPolygonF quad;
  for (const Point& c : corners) quad << t.toDevice(c);
  const QRectF bounds = quad.boundingRect();
  // The image is sized by the quad's top edge (corner 0 to 1) and left edge (0 to 3), clamped to 1
  // up to four times the device's larger side: an 800×600 device allows at most 3200 pixels.
  const double maxSide = 4.0 * std::max(t.deviceSize().width(), t.deviceSize().height());
  const QSize size(int(std::clamp(std::ceil(std::hypot(quad[1].x() - quad[0].x(), quad[1].y() - quad[0].y())), 1.0, maxSide)),
                   int(std::clamp(std::ceil(std::hypot(quad[3].x() - quad[0].x(), quad[3].y() - quad[0].y())), 1.0, maxSide)));
  if (bounds.isEmpty()) return true;
  const QImage image = layer.render(box, size, context.cancelFlag);
  // A null image is a failure only when cancelled; otherwise there is just nothing to draw.
  if (image.isNull()) return !context.cancelled();
  // quadToQuad takes four corners exactly (a QPolygonF made from a QRectF has five: it is closed).
  const QPolygonF imageCorners{QPointF(0, 0), QPointF(image.width(), 0), QPointF(image.width(), image.height()),
                               QPointF(0, image.height())};
  QTransform placement;
  // A degenerate quad has no placement; the layer is skipped.
  if (!QTransform::quadToQuad(imageCorners, quad, placement)) return true;
  QPainter& p = *context.painter;
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  // Combined with the painter's current transform rather than replacing it.
  p.setTransform(placement, true);
  p.drawImage(QPointF(0, 0), image);
  p.restore();
  return true;
}

}  // namespace

// Both systems must be given, differ and be valid; a layer or map without a system is drawn
// untransformed.
bool needsTransform(const CoordinateSystem* layerSystem, const CoordinateSystem* mapSystem) {
  // Sameness first: systems read from the same text are the same without parsing them.
  return layerSystem && mapSystem && !layerSystem->isSame(*mapSystem) && layerSystem->isValid() && mapSystem->isValid();
}

bool drawLayer(DrawContext& context, const Layer& layer, const CoordinateSystem* mapSystem) {
  std::unique_ptr<CoordinateTransform> toMap, fromMap;
  const CoordinateSystem* layerSystem = layer.coordinateSystem().get();
  if (needsTransform(layerSystem, mapSystem)) {
    toMap = layerSystem->transformTo(*mapSystem);
    fromMap = mapSystem->transformTo(*layerSystem);
    // An invalid or identity transform drops both directions, so the layer is drawn without
    // reprojection.
    if (!toMap->isValid() || toMap->isIdentity()) {
      toMap.reset();
      fromMap.reset();
    }
  }
  if (layer.kind() == LayerKind::Image)
    return drawImageLayer(context, static_cast<const ImageLayer&>(layer), toMap.get(), fromMap.get());

  const auto& mapLayer = static_cast<const MapLayer&>(layer);
  LayerDrawContext layerContext;
  layerContext.map = &context;
  layerContext.toMap = toMap.get();
  Rect box = context.transform.visibleExtent();
  if (fromMap) {
    const Rect back = fromMap->isValid() ? fromMap->transform(box) : Rect{};
    // Falls back to the layer's extent when the view box cannot be taken back or has no width.
    box = finiteRect(back) && back.width() > 0 ? back : mapLayer.extent();
  }
  layerContext.layerBox = box;
  // A layer's renderer takes precedence over its own symbol.
  if (const std::shared_ptr<Renderer> renderer = mapLayer.renderer()) return renderer->draw(layerContext, mapLayer);
  return drawLayerWithSymbol(layerContext, mapLayer);
}

bool drawMap(QPainter& painter, const QSizeF& deviceSize, const std::vector<std::shared_ptr<Layer>>& layers,
             const MapDrawOptions& options) {
  // The background is filled before the empty checks below, so an empty extent still clears the
  // device.
  if (options.background.isValid()) painter.fillRect(QRectF(QPointF(0, 0), deviceSize), options.background);
  if (deviceSize.isEmpty() || options.extent.width() <= 0 || options.extent.height() <= 0) return true;
  DrawContext context;
  context.painter = &painter;
  context.transform = ViewTransform(fitExtentToAspect(options.extent, deviceSize), deviceSize, options.rotation);
  // Symbol sizes are based on 96 dpi and point sizes on 72 points an inch: at 300 dpi they are
  // 3.125 and about 4.17.
  context.symbolScale = options.dpi / 96.0;
  context.pointScale = options.dpi / 72.0;
  context.thinningTolerance = options.thinningTolerance;
  context.cancelFlag = options.cancelFlag;
  painter.setRenderHint(QPainter::Antialiasing, options.antialias);
  painter.setRenderHint(QPainter::TextAntialiasing, options.antialias);
  bool ok = true;
  for (int index = int(layers.size()) - 1; index >= 0; --index) {
    const Layer* layer = layers[size_t(index)].get();
    if (!layer || !layer->visible()) continue;
    if (context.cancelled()) return false;
    if (options.beforeLayer) options.beforeLayer(index, painter);
    painter.save();
    const bool drawn = drawLayer(context, *layer, options.coordinateSystem.get());
    painter.restore();
    // canceled is true only when the layer stopped and the cancel flag is set.
    if (options.afterLayer) options.afterLayer(index, !drawn && context.cancelled(), painter);
    if (!drawn) {
      // Cancellation stops the whole map; any other failed layer lets the rest draw but makes the
      // result false.
      if (context.cancelled()) return false;
      ok = false;
    }
  }
  return ok;
}

QImage renderMapImage(const QSize& size, const std::vector<std::shared_ptr<Layer>>& layers, const MapDrawOptions& options) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  // 96 dpi / 0.0254 ≈ 3779.5, rounded to 3780 dots a metre.
  const int dotsPerMetre = int(std::lround(options.dpi / 0.0254));
  image.setDotsPerMeterX(dotsPerMetre);
  image.setDotsPerMeterY(dotsPerMetre);
  // Starts transparent, so with an invalid background the unpainted areas stay transparent.
  image.fill(Qt::transparent);
  QPainter painter(&image);
  // drawMap's result is not passed on; ending the painter finishes the image before it is
  // returned.
  drawMap(painter, QSizeF(size), layers, options);
  painter.end();
  return image;
}

}  // namespace cv::mc
