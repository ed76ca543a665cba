#pragma once
// Shapes computed against a theme's features before a script stores them: a drawn shape cut back
// to what the theme does not cover yet (clip), or kept only where the theme's features are (trim),
// and the conversions between shape kinds. Shapes are in the theme's coordinates.

#include <QString>
#include <vector>

#include "component/geometry_types.h"

class TLayer;

namespace shapes {

using cv::mc::Shape;

// The tolerance of these computations.
constexpr double kTolerance = 1e-10;

// The theme's editing extent, or its extent when that is empty.
cv::mc::Rect ClipRectangle(const TLayer& theme);

// Cut back against the theme's features:
// - a line over a line theme gains a vertex at each point where it crosses a feature;
// - a line or polygon over a polygon theme loses what lies in the theme's polygons (a null shape
//   when nothing is left). With keepOwn the feature equal to the polygon is left out, so that a
//   feature being redrawn is not cut by itself; a polygon that would then vanish stays as it is;
// - anything else, and a search that finds nothing, comes back unchanged.
// The united polygons lose their parts smaller than tolerance, and crossings are inserted within
// it (in the theme's units).
Shape ClipShape(TLayer& theme, const Shape& shape, bool keepOwn, double tolerance = kTolerance);

// The part of the shape within the theme's features (a null shape when none); unchanged when it
// meets no feature. The tolerance as for ClipShape.
Shape TrimShape(TLayer& theme, const Shape& shape, double tolerance = kTolerance);

// The line with every point that lies on one of its segments (its perpendicular foot on the
// segment within tolerance of it) and farther than tolerance from both the segment's ends
// inserted there as a vertex, each point once per segment, nearest the segment's start first.
Shape InsertPointsIntoLine(const Shape& line, const std::vector<cv::mc::Point>& points, double tolerance);

// "polygon": a rectangle or an ellipse as a polygon. "ellipse": a line as the circle about its
// first vertex through the last vertex of its first part; a rectangle as the ellipse in it. Any
// other kind or word gives the shape unchanged (converted is then false).
Shape ConvertShape(const Shape& shape, const QString& kind, bool* converted = nullptr);

}  // namespace shapes
