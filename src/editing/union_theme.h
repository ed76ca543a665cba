#pragma once
// The union of a line or polygon theme's features, as the "union" kind of the variable command
// gives it.

#include "component/geometry_types.h"

class TLayer;

namespace cv::mc {
class CoordinateSystem;
}

namespace topology {

using cv::mc::Shape;

// The union of the shapes of the theme's selected features (or of all), clipped to its editing
// extent (or its extent), in map coordinates. With a tolerance other than 0 the parts of a line
// result are joined where their ends lie within it, and a polygon result loses the parts that
// cleaning with it removes (unless that leaves nothing). Null for themes of points or without
// features, and when the union fails.
Shape ThemeUnion(const TLayer& theme, bool selectedOnly, double tolerance, const cv::mc::CoordinateSystem* mapSystem);

// The parts of a line joined end to end wherever an end of one lies within tolerance of an end of
// another (reversing a part where needed), until no more can be joined.
Shape JoinLineParts(const Shape& line, double tolerance);

}  // namespace topology
