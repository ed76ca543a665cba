#pragma once
// Conversion between shapes and GEOS geometries (internal to the component).

#include <geos_c.h>
#include <memory>

#include "geometry_types.h"

namespace cv::mc::geos {

// The GEOS context of the calling thread.
GEOSContextHandle_t context();

struct GeometryDeleter {
  void operator()(GEOSGeometry* g) const;
};
using GeometryPtr = std::unique_ptr<GEOSGeometry, GeometryDeleter>;

// Null for a null shape. Polygon rings are sorted into shells and holes by nesting, whatever their
// winding; rectangles and ellipses become polygons.
GeometryPtr toGeos(const Shape& shape);
// Dimension of a shape as GEOS sees it: 0 points, 1 lines, 2 areas, -1 null.
int dimensionOf(const Shape& shape);
// The parts of g of dimension dim (or, with dim -1, of its highest dimension) as a shape; null
// when there are none. Shells come out clockwise and holes counter-clockwise.
Shape fromGeos(const GEOSGeometry* g, int dim = -1);

// Ray-casting test of p against a closed ring; points on the edge may go either way.
bool ringContains(const std::vector<Point>& ring, const Point& p);

}  // namespace cv::mc::geos
