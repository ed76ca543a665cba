/*
 * Wraps the component's overlay and buffer operations so that each result is cut to an optional
 * clip rectangle, and builds the twist test and part-by-part polygon cleaning on top of them.
 * Union, Intersect, Difference, XOR and BufferShape all finish through Clipped. SameShape rests on
 * XOR, and CleanPolygon on PartPolygon and IsTwisted.
 */
#include "editing/topology_geometry.h"

#include <cmath>

#include "component/geometry.h"

namespace topology {

namespace geometry = cv::mc::geometry;

namespace {

// Only the extent is compared, so a shape lying wholly inside the rectangle skips the costlier
// intersection.
bool insideClip(const Shape& shape, const Rect& clip) {
  const Rect e = shape.extent();
  return e.left >= clip.left && e.right <= clip.right && e.bottom >= clip.bottom && e.top <= clip.top;
}

}  // namespace

Shape Clipped(const Shape& result, const Clip& clip) {
  if (!clip || result.isNull() || insideClip(result, *clip)) return result;
  const Shape inside = geometry::intersect(result, Shape::rectangle(*clip));
  // An intersection that comes out null, as for a result wholly outside the rectangle, falls back
  // to the unclipped result rather than losing it.
  return inside.isNull() ? result : inside;
}

Shape Union(const Shape& a, const Shape& b, const Clip& clip) {
  if (a.isNull()) return {};
  if (b.isNull()) return a;
  return Clipped(geometry::unite(a, b), clip);
}

Shape Intersect(const Shape& a, const Shape& b, const Clip& clip) {
  if (a.isNull()) return {};
  if (b.isNull()) return a;
  return Clipped(geometry::intersect(a, b), clip);
}

Shape Difference(const Shape& a, const Shape& b, const Clip& clip) {
  if (a.isNull()) return {};
  if (b.isNull()) return a;
  return Clipped(geometry::difference(a, b), clip);
}

Shape XOR(const Shape& a, const Shape& b, const Clip& clip) {
  // Unlike the other operations, a null first shape gives the second, so the exclusive-or of two
  // nulls is null and SameShape counts two null shapes as the same.
  if (a.isNull()) return b;
  if (b.isNull()) return a;
  return Clipped(geometry::symmetricDifference(a, b), clip);
}

Shape BufferShape(const Shape& shape, double distance, const Clip& clip) {
  return Clipped(geometry::buffer(shape, distance), clip);
}

bool SameShape(const Shape& a, const Shape& b) { return XOR(a, b).isNull(); }

bool IsTwisted(const Shape& shape) {
  const auto type = shape.type();
  if (type != cv::mc::shapePolygon && type != cv::mc::shapeRectangle && type != cv::mc::shapeEllipse) return false;
  if (shape.isNull()) return false;
  return !geometry::isValid(shape);
}

Shape PartPolygon(const Shape& polygon, int part) { return Shape::polygon({polygon.parts().at(part)}); }

Shape CleanPolygon(const Shape& polygon, double tolerance, bool dropTwisted, bool* empty) {
  if (empty) *empty = false;
  if (polygon.type() != cv::mc::shapePolygon) return polygon;
  std::vector<std::vector<cv::mc::Point>> kept;
  for (int i = 0; i < int(polygon.parts().size()); ++i) {
    const Shape part = PartPolygon(polygon, i);
    // The absolute value lets a ring of either winding count by its size.
    const double area = std::abs(part.area());
    if (area <= 0 || area <= tolerance) continue;
    // Drops hair-thin parts: one of area 0.0001 and perimeter 200 has a ratio of 2,000,000 and is
    // left out.
    if (part.perimeter() / area >= 1e6) continue;
    if (dropTwisted && IsTwisted(part)) continue;
    kept.push_back(polygon.parts()[i]);
  }
  if (kept.empty()) {
    if (empty) *empty = true;
    return {};
  }
  return Shape::polygon(std::move(kept));
}

}  // namespace topology
