#pragma once
// "MSSymbol.R_Dangles".
// Squares of Size (map units) at the line ends that meet no other line within Tolerance: an end
// on or near another line (its end or anywhere along it) is connected, and so are the ends of a
// line that closes on itself. Parts of one feature count as lines of their own. Area and point
// themes have no dangles.

#include "symbology/geometry_renderer.h"

namespace cv::sym {

class R_Dangles : public LibraryRendererOf<R_Dangles, GeometryRenderer> {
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

protected:
  bool derive(const cv::mc::MapLayer& layer, const cv::mc::Rect& box, const std::atomic<bool>* cancel,
              std::vector<DerivedShape>& out) const override;
  double markSize() const override { return size(); }
};

}  // namespace cv::sym
