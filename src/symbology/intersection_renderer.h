#pragma once
// "MSSymbol.R_Intersection".
// Circles of Size (map units) where two lines cross, and with Touching also where they only
// touch (where one ends on the other, and at the ends of stretches they share). The lines are
// the line parts of a line theme or the rings of an area theme; a line crossing itself is not
// marked.

#include "symbology/geometry_renderer.h"

namespace cv::sym {

class R_Intersection : public LibraryRendererOf<R_Intersection, GeometryRenderer> {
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

protected:
  bool derive(const cv::mc::MapLayer& layer, const cv::mc::Rect& box, const std::atomic<bool>* cancel,
              std::vector<DerivedShape>& out) const override;
  double markSize() const override { return size(); }
  bool roundMarks() const override { return true; }
};

}  // namespace cv::sym
