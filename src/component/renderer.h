#pragma once
// Renderers draw a map layer's features with symbols chosen per feature. A layer without a
// renderer draws every feature with its own symbol.

#include <QString>
#include <QStringList>
#include <memory>

#include "symbol.h"

namespace cv::mc {

struct LayerDrawContext;
class MapLayer;

enum class RendererKind { SingleSymbol, ClassBreaks, DotDensity, Label, ValueMap, Group, LabelPlacer, External };

class Renderer {
public:
  virtual ~Renderer();
  virtual RendererKind kind() const = 0;
  // A deep copy (symbols are copied; custom symbol objects are shared).
  virtual std::shared_ptr<Renderer> clone() const = 0;
  // Draws the layer's features in view. False when the layer could not be read or the drawing was
  // cancelled.
  virtual bool draw(LayerDrawContext& context, const MapLayer& layer) const = 0;
  // Whether the other renderer is of the same family with the same settings, symbols, tag and
  // member renderers. Renderers that do not say otherwise equal only themselves.
  virtual bool equals(const Renderer& other) const { return this == &other; }

  // Free text kept with the renderer (the system keeps legend labels in it).
  QString tag() const { return tag_; }
  void setTag(const QString& tag) { tag_ = tag; }

protected:
  Renderer() = default;
  Renderer(const Renderer&) = default;
  Renderer& operator=(const Renderer&) = default;
  // equals() of a family whose operator== compares what it holds besides the tag.
  template <class Family>
  static bool sameFamilyAndEqual(const Family& self, const Renderer& other) {
    const auto* same = dynamic_cast<const Family*>(&other);
    return same && self.tag_ == same->tag_ && self == *same;
  }

private:
  QString tag_;
};

// Draws every feature with the layer's own symbol (or a default one for its shape type).
bool drawLayerWithSymbol(LayerDrawContext& context, const MapLayer& layer);
// The symbol a layer draws with when it has none of its own: a marker, line or fill symbol by shape type.
Symbol defaultSymbolFor(int shapeType);

}  // namespace cv::mc
