/*
 * Draws each polygon of a layer as dots scattered inside it, one per dotValue_ of a field,
 * optionally over the layer's own symbol; features of other types get only that background.
 */
#include "dot_density_renderer.h"

#include <QPainter>
#include <cmath>
#include <random>

#include "draw_context.h"
#include "draw_features.h"
#include "renderer_fields.h"
#include "map_layer.h"
#include "symbol_painter.h"

namespace cv::mc {

// Value 2500 at a dot value of 1000 gives floor(2.5) = 2 dots; counts stop at a million.
int DotDensityRenderer::dotCount(double value) const {
  if (dotValue_ <= 0 || !std::isfinite(value) || value <= 0) return 0;
  const double n = std::floor(value / dotValue_);
  return n > 1e6 ? 1000000 : int(n);
}

bool DotDensityRenderer::draw(LayerDrawContext& context, const MapLayer& layer) const {
  // Without the field, the layer is drawn with its plain symbol.
  if (lacksField(layer, field_)) return drawLayerWithSymbol(context, layer);
  const std::shared_ptr<Symbol> own = layer.symbol();
  const SymbolPainter background(own ? *own : defaultSymbolFor(layer.shapeType()), context.map->symbolScale);
  QPainter& p = context.painter();
  const double diameter = std::max(1, dotSize_) * context.map->symbolScale;
  QStringList fields;
  if (!field_.isEmpty()) fields << field_;
  return forEachDeviceFeature(context, layer, fields, [&](const DeviceFeature& f, const QVariantList& values) {
    if (drawBackground_) background.drawFeature(p, f);
    if (f.type != shapePolygon || values.isEmpty()) return;
    bool ok = false;
    const int dots = dotCount(values[0].toDouble(&ok));
    if (!ok || dots == 0) return;
    const QRectF box = f.bounds();
    if (box.isEmpty()) return;
    // The generator is seeded from the feature id, so a redraw puts the same dots in the same
    // places.
    std::mt19937 random(quint32(f.fid * 2654435761u + 17));
    std::uniform_real_distribution<double> ux(box.left(), box.right()), uy(box.top(), box.bottom());
    p.setPen(Qt::NoPen);
    p.setBrush(dotColour_);
    const QPainterPath& area = f.path();
    int placed = 0;
    // Points drawn in the box are kept only inside the area, with at most 50 tries per dot, so a
    // thin area may get fewer dots than asked.
    for (int tries = 0; placed < dots && tries < dots * 50; ++tries) {
      const QPointF at(ux(random), uy(random));
      if (!area.contains(at)) continue;
      // Dots of 1.5 device pixels or less are filled as squares.
      if (diameter <= 1.5) p.fillRect(QRectF(at.x() - diameter / 2, at.y() - diameter / 2, diameter, diameter), dotColour_);
      else p.drawEllipse(at, diameter / 2, diameter / 2);
      ++placed;
    }
  });
}

}  // namespace cv::mc
