#pragma once
// "MSSymbol.R_Boundary".
// The boundaries between neighbouring polygons, segments within Tolerance counting as one;
// CleanShapes cleans the shapes first within CleanTolerance.

#include "symbology/library_renderer.h"

namespace cv::sym {

class R_Boundary : public LibraryRendererOf<R_Boundary> {
public:
  // Property indices, in the order of the schema.
  enum Property {
    propDisplay,
    propBackground,
    propSymbol,
    propTolerance,
    propCleanShapes,
    propCleanTolerance,
  };

  R_Boundary();
  static const RendererSchema& Schema();

  QString display() const { return stringAt(propDisplay); }
  void setDisplay(const QString& value) { setAt(propDisplay, value); }
  std::optional<cv::mc::Symbol> symbol() const { return symbolAt(propSymbol); }
  void setSymbol(const std::optional<cv::mc::Symbol>& value) { setSymbolAt(propSymbol, value); }
  double tolerance() const { return numberAt(propTolerance); }
  void setTolerance(double value) { setAt(propTolerance, value); }
  bool cleanShapes() const { return flagAt(propCleanShapes); }
  void setCleanShapes(bool value) { setAt(propCleanShapes, value); }
  double cleanTolerance() const { return numberAt(propCleanTolerance); }
  void setCleanTolerance(double value) { setAt(propCleanTolerance, value); }
};

}  // namespace cv::sym
