#pragma once
// "MSSymbol.R_Boundary".
// The boundaries of the polygons (or the lines of a line theme) drawn once each: an edge two
// neighbours share is one line, and segments within Tolerance of each other count as one (the
// linework is snapped to a grid of that size). The edges are merged into lines as long as they
// run, so dashed symbols run on. CleanShapes first snaps every shape to a grid of CleanTolerance
// and repairs it (an invalid polygon is always repaired).

#include "symbology/geometry_renderer.h"

namespace cv::sym {

class R_Boundary : public LibraryRendererOf<R_Boundary, GeometryRenderer> {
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

protected:
  bool derive(const cv::mc::MapLayer& layer, const cv::mc::Rect& box, const std::atomic<bool>* cancel,
              std::vector<DerivedShape>& out) const override;
};

}  // namespace cv::sym
