#pragma once
// "MSSymbol.R_Dangles".
// Marks of Size at line ends that meet no other line within Tolerance.

#include "symbology/shape_renderer.h"

namespace cv::sym {

class R_Dangles : public LibraryRendererOf<R_Dangles, ShapeRenderer> {
public:
  // Property indices, in the order of the schema, after the shared ones.
  enum Property {
    propTolerance = kSharedPropertyCount,
    propSize,
  };

  R_Dangles();
  static const RendererSchema& Schema();

  double tolerance() const { return numberAt(propTolerance); }
  void setTolerance(double value) { setAt(propTolerance, value); }
  double size() const { return numberAt(propSize); }
  void setSize(double value) { setAt(propSize, value); }
};

}  // namespace cv::sym
