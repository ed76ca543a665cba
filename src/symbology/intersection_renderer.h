#pragma once
// "MSSymbol.R_Intersection".
// Marks of Size where lines cross, and with Touching also where they only touch.

#include "symbology/shape_renderer.h"

namespace cv::sym {

class R_Intersection : public LibraryRendererOf<R_Intersection, ShapeRenderer> {
public:
  // Property indices, in the order of the schema, after the shared ones.
  enum Property {
    propSize = kSharedPropertyCount,
    propTouching,
  };

  R_Intersection();
  static const RendererSchema& Schema();

  double size() const { return numberAt(propSize); }
  void setSize(double value) { setAt(propSize, value); }
  bool touching() const { return flagAt(propTouching); }
  void setTouching(bool value) { setAt(propTouching, value); }
};

}  // namespace cv::sym
