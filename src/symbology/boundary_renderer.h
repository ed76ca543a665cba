#pragma once
// "MSSymbol.R_Boundary".
// The boundaries between neighbouring polygons, segments within Tolerance counting as one;
// CleanShapes cleans the shapes first within CleanTolerance.

#include "symbology/shape_renderer.h"

namespace cv::sym {

class R_Boundary : public LibraryRendererOf<R_Boundary, ShapeRenderer> {
public:
  // Property indices, in the order of the schema, after the shared ones.
  enum Property {
    propTolerance = kSharedPropertyCount,
    propCleanShapes,
    propCleanTolerance,
  };

  R_Boundary();
  static const RendererSchema& Schema();

  double tolerance() const { return numberAt(propTolerance); }
  void setTolerance(double value) { setAt(propTolerance, value); }
  bool cleanShapes() const { return flagAt(propCleanShapes); }
  void setCleanShapes(bool value) { setAt(propCleanShapes, value); }
  double cleanTolerance() const { return numberAt(propCleanTolerance); }
  void setCleanTolerance(double value) { setAt(propCleanTolerance, value); }
};

}  // namespace cv::sym
