#pragma once
// Cutting one feature into several: a line at the points where a cutting shape crosses it, and a
// polygon in two along a cutting line. Coordinates are the theme's; t is the split tolerance.

#include <optional>
#include <utility>
#include <vector>

#include "component/geometry_types.h"

namespace splitting {

using cv::mc::Point;
using cv::mc::Shape;
using Path = std::vector<Point>;

// The pieces of a single-part line cut at the points, in order along it:
// - a point farther than t from both ends of a segment, whose perpendicular foot on the segment
//   lies within t of it, cuts the segment there;
// - a point within t of a segment's end cuts at that vertex, unless it is the line's last (or
//   first) vertex, where nothing is cut;
// - of the vertices and cuts, one within t of the one kept before it is dropped (a cut on it
//   passes to the next one kept); the line's first and last vertex always stay.
// One piece, the line itself, when nothing cuts it.
std::vector<Path> CutLineAtPoints(const Path& line, const std::vector<Point>& points, double t);

// The two polygons a single-part polygon (one ring, no holes) falls into along the cutting line;
// none when the line does not cut it in two: the polygon has several parts, the line has fewer
// than two vertices, an end of the line lies inside or on the polygon, or the line crosses the
// boundary at no point or at more than two points (points within t of each other counting as
// one). A single crossing point cuts only where the ring passes through it twice.
std::optional<std::pair<Shape, Shape>> CutPolygonAlongLine(const Shape& polygon, const Path& cutter, double t);

// The line lengthened by distance at both ends, along its first and its last segment.
Path LengthenedLine(const Path& line, double distance);

}  // namespace splitting
