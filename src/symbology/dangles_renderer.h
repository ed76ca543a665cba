#pragma once
// "MSSymbol.R_Dangles".
// Marks of Size at line ends that meet no other line within Tolerance.

#include "symbology/library_renderer.h"

namespace cv::sym {

class R_Dangles : public LibraryRendererOf<R_Dangles> {
public:
  // Property indices, in the order of the schema.
  enum Property {
    propDisplay,
    propBackground,
    propSymbol,
    propTolerance,
    propSize,
  };

  R_Dangles();
  static const RendererSchema& Schema();

  QString display() const { return stringAt(propDisplay); }
  void setDisplay(const QString& value) { setAt(propDisplay, value); }
  std::optional<cv::mc::Symbol> symbol() const { return symbolAt(propSymbol); }
  void setSymbol(const std::optional<cv::mc::Symbol>& value) { setSymbolAt(propSymbol, value); }
  double tolerance() const { return numberAt(propTolerance); }
  void setTolerance(double value) { setAt(propTolerance, value); }
  double size() const { return numberAt(propSize); }
  void setSize(double value) { setAt(propSize, value); }
};

}  // namespace cv::sym
