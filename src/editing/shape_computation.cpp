/*
 * Geometry computed against a theme before a shape is stored. ClipShape and TrimShape search the
 * theme's spatial index for features related to the shape, merge them into one cleaned polygon
 * through mergedFeatures, then subtract that polygon from the shape or intersect the shape with
 * it. For a line over a line theme, ClipShape instead inserts the crossing points as vertices
 * through InsertPointsIntoLine, with a tolerance that grows with the size of the coordinates.
 * ConvertShape changes a shape's kind without looking at any theme.
 */
#include "editing/shape_computation.h"

#include <algorithm>
#include <cmath>

#include "component/geometry.h"
#include "component/map_layer.h"
#include "component/record_set.h"
#include "document/layer.h"
#include "editing/union_shapes.h"

namespace shapes {

namespace {

using cv::mc::Point;

double distanceBetween(const Point& a, const Point& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Whether p lies on the segment a-b within tolerance (its foot falls between the ends). Worked out
// by projection, exact enough for the tolerances of crossings computed on large coordinates.
bool liesOnSegment(const Point& p, const Point& a, const Point& b, double tolerance) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double squared = dx * dx + dy * dy;
  // A segment of zero length has no direction to project on, so nothing lies on it.
  if (squared == 0) return false;
  // For a = (0,0), b = (10,0) and p = (4, 1e-11): t = 0.4, the foot is (4,0), and the distance
  // 1e-11 is within a tolerance of 1e-10.
  const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / squared;
  if (t < 0 || t > 1) return false;
  return distanceBetween(p, {a.x + t * dx, a.y + t * dy}) <= tolerance;
}

// The tolerance for comparing coordinates of this size: the fixed tolerance, or the rounding of
// the crossing computation where the coordinates are large (projected data in the millions).
double toleranceFor(const Shape& shape) {
  const cv::mc::Rect box = shape.extent();
  const double magnitude = std::max({std::abs(box.left), std::abs(box.right), std::abs(box.top), std::abs(box.bottom)});
  // Coordinates up to 5,000,000 give 5e-8; below 10,000 the product is at most 1e-10, so the fixed
  // tolerance applies.
  return std::max(kTolerance, magnitude * 1e-14);
}

// Every point where the line crosses a feature of the line theme.
std::vector<Point> crossingPoints(const cv::mc::MapLayer& theme, const Shape& line) {
  std::vector<Point> points;
  auto found = theme.searchShape(line, cv::mc::relationLineCross);
  // A failed search gives no points, and ClipShape then returns the line unchanged.
  if (!found) return points;
  for (found->moveFirst(); !found->isEOF(); found->moveNext()) {
    const Shape at = cv::mc::geometry::crossings(found->shape(), line);
    // The crossings of each found feature may fall in several parts; all of their points are
    // collected into one flat list.
    for (const auto& part : at.parts()) points.insert(points.end(), part.begin(), part.end());
  }
  return points;
}

// The union of the theme's features that stand in relation to shape, without excluded, cleaned of
// twisted and empty parts; null when none is found or nothing is left.
Shape mergedFeatures(TLayer& theme, const Shape& shape, int relation, const Shape& excluded, double tolerance) {
  theme.BuildSpatialIndex(false);
  auto found = theme.MapLayer()->searchShape(shape, relation);
  if (!found || found->isEOF()) return {};
  const cv::mc::Rect rectangle = ClipRectangle(theme);
  // An empty rectangle gives a default Clip.
  const topology::Clip clip = rectangle.isEmpty() ? topology::Clip{} : topology::Clip{rectangle};
  bool failed = false;
  const Shape merged = topology::UnionOfRecordSet(*found, clip, 0, excluded, &failed);
  // If the union reports a failure, the result is treated as finding nothing, so callers keep the
  // shape they passed in.
  if (failed || merged.isNull()) return {};
  bool empty = false;
  const Shape cleaned = topology::CleanPolygon(merged, tolerance, true, &empty);
  return empty ? Shape{} : cleaned;
}

}  // namespace

Shape InsertPointsIntoLine(const Shape& line, const std::vector<Point>& points, double tolerance) {
  Shape result = line;
  for (auto& part : result.parts()) {
    // Parts with fewer than two vertices have no segment and stay as they are.
    if (part.size() < 2) continue;
    std::vector<Point> rebuilt;
    for (size_t i = 0; i + 1 < part.size(); ++i) {
      const Point a = part[i], b = part[i + 1];
      rebuilt.push_back(a);
      std::vector<std::pair<double, Point>> inside;
      for (const Point& p : points) {
        // Points within tolerance of either end are skipped so that no near-duplicate vertex
        // appears.
        if (distanceBetween(p, a) <= tolerance || distanceBetween(p, b) <= tolerance) continue;
        if (!liesOnSegment(p, a, b, tolerance)) continue;
        const bool present = std::any_of(inside.begin(), inside.end(),
                                         [&](const auto& known) { return distanceBetween(known.second, p) <= tolerance; });
        if (!present) inside.push_back({distanceBetween(a, p), p});
      }
      // Sorting by distance from a keeps the segment's direction: on (0,0)-(10,0), the points
      // (7,0), (2,0) and (7, 1e-11) are inserted as 2 and then 7, once.
      std::sort(inside.begin(), inside.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
      for (const auto& [distance, p] : inside) rebuilt.push_back(p);
    }
    // The loop only adds the start of each segment, so the part's last vertex is added here
    // exactly once.
    rebuilt.push_back(part.back());
    part = std::move(rebuilt);
  }
  return result;
}

cv::mc::Rect ClipRectangle(const TLayer& theme) {
  return theme.EditExtent && !theme.EditExtent->isEmpty() ? *theme.EditExtent : theme.Extent();
}

Shape ClipShape(TLayer& theme, const Shape& shape, bool keepOwn, double tolerance) {
  if (!theme.MapLayer()) return shape;
  const cv::mc::ShapeType themeType = theme.MapLayer()->shapeType();
  const bool line = shape.type() == cv::mc::shapeLine;
  const bool polygon = shape.type() == cv::mc::shapePolygon;
  // keepOwn only has a meaning for polygons; any other shape is returned as it is.
  if (keepOwn && !polygon) return shape;
  if (line && themeType == cv::mc::shapeLine) {
    theme.BuildSpatialIndex(false);
    const std::vector<Point> points = crossingPoints(*theme.MapLayer(), shape);
    // The caller's tolerance is raised to the magnitude-based one where the coordinates are large.
    return points.empty() ? shape : InsertPointsIntoLine(shape, points, std::max(tolerance, toleranceFor(shape)));
  }
  if (themeType != cv::mc::shapePolygon || !(line || polygon)) return shape;
  const Shape merged = mergedFeatures(theme, shape, line ? cv::mc::relationLineCross : cv::mc::relationAreaIntersect,
                                      keepOwn ? shape : Shape{}, tolerance);
  if (merged.isNull()) return shape;
  const Shape rest = topology::Difference(shape, merged);
  // With keepOwn, a polygon that would vanish completely is returned unchanged rather than as a
  // null shape.
  return rest.isNull() && keepOwn ? shape : rest;
}

Shape TrimShape(TLayer& theme, const Shape& shape, double tolerance) {
  if (!theme.MapLayer()) return shape;
  int relation = 0;
  switch (shape.type()) {
    // The features that contain the point.
    case cv::mc::shapePoint: relation = cv::mc::relationContainedBy; break;
    case cv::mc::shapeLine: relation = cv::mc::relationLineCross; break;
    case cv::mc::shapePolygon: relation = cv::mc::relationAreaIntersect; break;
    default: return shape;
  }
  const Shape merged = mergedFeatures(theme, shape, relation, {}, tolerance);
  // If nothing related is found, the shape stays whole instead of becoming null.
  return merged.isNull() ? shape : topology::Intersect(shape, merged);
}

Shape ConvertShape(const Shape& shape, const QString& kind, bool* converted) {
  // The flag is set first and cleared only on the fall-through path at the end.
  if (converted) *converted = true;
  const bool area = shape.type() == cv::mc::shapeRectangle || shape.type() == cv::mc::shapeEllipse;
  // A buffer of 0, clipped to the shape's own extent, turns a rectangle or an ellipse into its
  // polygon outline.
  if (kind == QLatin1String("polygon") && area) return topology::BufferShape(shape, 0, shape.extent());
  if (kind == QLatin1String("ellipse") && shape.type() == cv::mc::shapeRectangle) return Shape::ellipse(shape.rect());
  if (kind == QLatin1String("ellipse") && shape.type() == cv::mc::shapeLine && !shape.parts().empty() &&
      !shape.parts().front().empty()) {
    const Point centre = shape.parts().front().front();
    // For a first vertex (0,0) and a last vertex (3,4) the radius is 5, giving the circle in the
    // square from (-5,-5) to (5,5).
    const double radius = distanceBetween(centre, shape.parts().front().back());
    return Shape::ellipse(cv::mc::Rect::fromPoints(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius));
  }
  if (converted) *converted = false;
  return shape;
}

}  // namespace shapes
