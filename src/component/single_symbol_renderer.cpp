/*
 * Draws a layer with one symbol: a single SymbolPainter, built from the symbol and the map's
 * symbol scale, paints each feature that forEachDeviceFeature yields.
 */
#include "single_symbol_renderer.h"

#include "draw_context.h"
#include "draw_features.h"
#include "symbol_painter.h"

namespace cv::mc {

bool SingleSymbolRenderer::draw(LayerDrawContext& context, const MapLayer& layer) const {
  const SymbolPainter painter(symbol_, context.map->symbolScale);
  QPainter& p = context.painter();
  return forEachDeviceFeature(context, layer, {}, [&](const DeviceFeature& f, const QVariantList&) {
    painter.drawFeature(p, f);
  });
}

}  // namespace cv::mc
