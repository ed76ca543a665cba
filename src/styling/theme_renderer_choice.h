#pragma once
// Choosing a renderer kind in the theme properties: the item's kind, a new renderer object for
// it, or a refusal.

#include <memory>

namespace cv::mc {
class Renderer;
}
class TLayer;
class TLayerManager;

struct TThemeRendererChoice {
  // False: the item is refused (after a message) and the choice stays where it was.
  bool accepted = false;
  // The kind chosen now.
  int kind = 0;
  // A new renderer of the kind; none for "(none)".
  std::shared_ptr<cv::mc::Renderer> renderer;
};

// The renderer of theme properties item index (in the items' own order): class breaks and value
// maps take the theme's symbol type; "dot density" is refused on themes that are not polygons;
// "advanced label" takes the map's units and decimals from the manager (when there is one).
TThemeRendererChoice ChooseThemeRenderer(int itemIndex, TLayer& layer, const TLayerManager* manager);
