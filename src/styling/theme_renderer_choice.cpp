/*
 * Turns a theme-properties item into a renderer choice. It checks the kind against the layer's
 * shape, creates the renderer, and seeds it with the layer's default symbol type or with the
 * manager's map units.
 */
#include "styling/theme_renderer_choice.h"

#include "common/dialogs.h"
#include "component/class_breaks_renderer.h"
#include "component/external_renderer.h"
#include "component/value_map_renderer.h"
#include "document/layer.h"
#include "styling/renderer_catalogue.h"

TThemeRendererChoice ChooseThemeRenderer(int itemIndex, TLayer& layer, const TLayerManager* manager) {
  const int kind = ThemePropertiesItemKind(itemIndex);
  // A negative kind is refused without a message.
  if (kind < 0) return {};
  if (kind == rendererDotDensity && layer.Shape != shapePolygon) {
    cv::dialogs().warning(QStringLiteral("This type of renderer is only applicable\rto polygon themes."));
    return {};
  }
  std::shared_ptr<cv::mc::Renderer> renderer = CreateRenderer(kind);
  const int symbolType = layer.DefaultSymbol().symbolType();
  if (auto breaks = std::dynamic_pointer_cast<cv::mc::ClassBreaksRenderer>(renderer))
    breaks->setSymbolType(symbolType);
  if (auto values = std::dynamic_pointer_cast<cv::mc::ValueMapRenderer>(renderer)) values->setSymbolType(symbolType);
  // Map units are applied only when a manager is given; otherwise the renderer keeps whatever
  // CreateRenderer gave it.
  if (kind == rendererAccess2000 && manager)
    if (auto labels = std::dynamic_pointer_cast<cv::mc::ExternalRenderer>(renderer)) ApplyMapUnits(*labels, *manager);
  return {true, kind, renderer};
}
