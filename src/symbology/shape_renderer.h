#pragma once
// What the renderers that draw shapes with one symbol share (buffer, boundary, dissolve, dangles,
// intersection, flu): the legend text, the background switch and the symbol of the shapes. They
// list these properties first, in this order.

#include <vector>

#include "symbology/library_renderer.h"

namespace cv::sym {

class ShapeRenderer : public LibraryRenderer {
public:
  enum SharedProperty {
    propDisplay,
    propBackground,
    propSymbol,
  };
  constexpr static int kSharedPropertyCount = 3;

  QString display() const { return stringAt(propDisplay); }
  void setDisplay(const QString& value) { setAt(propDisplay, value); }
  std::optional<cv::mc::Symbol> symbol() const { return symbolAt(propSymbol); }
  void setSymbol(const std::optional<cv::mc::Symbol>& value) { setSymbolAt(propSymbol, value); }

protected:
  using LibraryRenderer::LibraryRenderer;
  // The shared properties, to start a schema with; the symbol starts as a new one of the type.
  static std::vector<PropertyInfo> sharedProperties(cv::mc::SymbolType symbolType);
};

}  // namespace cv::sym
