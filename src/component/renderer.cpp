/*
 * Supplies renderer equality, a default symbol per shape type, and drawing of a layer with one
 * symbol: its own when set, otherwise the default, painted for each feature passed by
 * forEachDeviceFeature.
 */
#include "renderer.h"

#include "draw_context.h"
#include "draw_features.h"
#include "map_layer.h"
#include "symbol_painter.h"

namespace cv::mc {

Renderer::~Renderer() = default;

// Two null renderers are equal; a null and a non-null one never are.
bool sameRenderer(const Renderer* a, const Renderer* b) { return a == b || (a && b && a->equals(*b)); }

Symbol defaultSymbolFor(int shapeType) {
  switch (shapeType) {
    case shapeLine: {
      Symbol s(symbolLine);
      s.setSize(1);
      s.setColour(QColor(0, 0, 0));
      return s;
    }
    case shapePolygon:
    case shapeRectangle:
    case shapeEllipse: {
      Symbol s(symbolFill);
      s.setSize(1);
      s.setColour(QColor(200, 200, 200));
      return s;
    }
    // Any other shape type, points included, gets a marker with the symbol's defaults.
    default:
      return Symbol(symbolMarker);
  }
}

bool drawLayerWithSymbol(LayerDrawContext& context, const MapLayer& layer) {
  const std::shared_ptr<Symbol> own = layer.symbol();
  const SymbolPainter painter(own ? *own : defaultSymbolFor(layer.shapeType()), context.map->symbolScale);
  QPainter& p = context.painter();
  return forEachDeviceFeature(context, layer, {}, [&](const DeviceFeature& f, const QVariantList&) {
    painter.drawFeature(p, f);
  });
}

}  // namespace cv::mc
