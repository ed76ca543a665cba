#pragma once
// "MSSymbol.R_Intersection".
// Marks of Size where lines cross, and with Touching also where they only touch.

#include "symbology/library_renderer.h"

namespace cv::sym {

class R_Intersection : public LibraryRendererOf<R_Intersection> {
public:
  // Property indices, in the order of the schema.
  enum Property {
    propDisplay,
    propBackground,
    propSymbol,
    propSize,
    propTouching,
  };

  R_Intersection();
  static const RendererSchema& Schema();

  QString display() const { return stringAt(propDisplay); }
  void setDisplay(const QString& value) { setAt(propDisplay, value); }
  std::optional<cv::mc::Symbol> symbol() const { return symbolAt(propSymbol); }
  void setSymbol(const std::optional<cv::mc::Symbol>& value) { setSymbolAt(propSymbol, value); }
  double size() const { return numberAt(propSize); }
  void setSize(double value) { setAt(propSize, value); }
  bool touching() const { return flagAt(propTouching); }
  void setTouching(bool value) { setAt(propTouching, value); }
};

}  // namespace cv::sym
