#pragma once
// Geometry operations on shapes, computed with GEOS.
//
// Results keep only the highest dimension the operation can give (two polygons sharing an edge
// intersect to nothing, not to a line), and an empty result is a null shape. Rectangles and
// ellipses take part as polygons (an ellipse as a 64-sided polygon).

#include <QString>
#include <vector>

#include "geometry_types.h"

namespace cv::mc {

// Spatial relation codes of the search by shape, 0..14 (the meaning of each is written beside
// its test in relates(), geometry.cpp).
enum Relation {
  relationExtentOverlap = 0,
  relationCommonPoint = 1,
  relationLineCross = 2,
  relationCommonLine = 3,
  relationCommonPointOrLineCross = 4,
  relationEdgeTouchOrAreaIntersect = 5,
  relationAreaIntersect = 6,
  relationAreaIntersectNoEdgeTouch = 7,
  relationContainedBy = 8,
  relationContaining = 9,
  relationContainedByNoEdgeTouch = 10,
  relationContainingNoEdgeTouch = 11,
  relationPointInPolygon = 12,
  relationCentroidInPolygon = 13,
  relationIdentical = 14
};

namespace geometry {

// Area around the shape at distance (negative shrinks areas); a polygon or a null shape.
Shape buffer(const Shape& shape, double distance);
Shape unite(const Shape& a, const Shape& b);
Shape intersect(const Shape& a, const Shape& b);
Shape difference(const Shape& a, const Shape& b);
Shape symmetricDifference(const Shape& a, const Shape& b);
// The union of many shapes formed in rounds: each round unites consecutive groups of groupSize
// entries into one entry each, until one remains. A group that cannot be united at once (a shape
// that is not valid) is united one entry at a time into its first, repaired, dropping each entry
// whose union still fails. Null entries are passed over. With a clip rectangle (not empty) each
// group's union is clipped to it, unless that leaves nothing. The whole set is first united at
// once (GEOS forms that as a spatial tree of small unions, much faster than groups in list order);
// the rounds run only when that fails, and rounds (when given) counts them. Null when nothing
// remains.
Shape uniteInRounds(const std::vector<Shape>& shapes, int groupSize, const Rect& clip = {}, int* rounds = nullptr);
// Points where the lines (or area edges) of a and b cross or touch, as a multipoint; null when none.
Shape crossings(const Shape& a, const Shape& b);
// Shortest distance between the two shapes (0 when they meet); -1 when either is null.
double distance(const Shape& a, const Shape& b);
// True when p lies inside or on the edge of the area shape.
bool pointInPolygon(const Point& p, const Shape& area);
// Whether feature stands in relation code to the search shape. Unknown codes give false.
bool relates(const Shape& feature, const Shape& search, int relation);
// True when the shape is a valid area or line (no self-intersection); reason set otherwise.
bool isValid(const Shape& shape, QString* reason = nullptr);

// The polygon approximating an ellipse shape, closed, clockwise.
std::vector<Point> ellipseRing(const Rect& box, int segments = 64);

}  // namespace geometry
}  // namespace cv::mc
