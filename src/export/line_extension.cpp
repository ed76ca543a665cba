/*
 * Moves each end of each part of a line onto a nearby outline by continuing, or cutting back, the
 * line along the direction in which it arrives. The outline is first turned into a list of
 * segments. Each end then finds its distance to the outline, picks a reference vertex far enough
 * back to give a steady direction, and goes to the first outline segment that this direction
 * meets.
 */
#include "export/line_extension.h"

#include "export/plane_geometry.h"

#include <limits>
#include <utility>

namespace {

using cv::mc::Point;
using Segment = std::pair<Point, Point>;

constexpr double kOnOutline = 1e-10;

std::vector<Segment> outlineSegments(const cv::mc::Shape& outline) {
  std::vector<Segment> segments;
  auto chain = [&](const std::vector<Point>& points) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) segments.emplace_back(points[i], points[i + 1]);
  };
  if ((outline.type() == cv::mc::shapeLine || outline.type() == cv::mc::shapePolygon) && outline.parts().size() == 1)
    chain(outline.parts().front());  // a polygon's ring is stored closed
  if (outline.type() == cv::mc::shapeRectangle) {
    const cv::mc::Rect r = outline.rect();
    chain({{r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top}, {r.left, r.top}, {r.left, r.bottom}});
  }
  return segments;
}

// Moves end (an index of part) onto the outline; neighbourStep walks from the end inwards.
void extendEnd(std::vector<Point>& part, std::size_t end, int neighbourStep, const std::vector<Segment>& outline,
               double distance) {
  const Point e = part[end];
  double nearest = std::numeric_limits<double>::max();
  for (const auto& [a, b] : outline) nearest = std::min(nearest, DistanceToSegment(e, a, b));
  // An end already on the outline, or farther than distance from every segment, stays where it is.
  if (nearest <= kOnOutline || nearest > distance) return;
  const Point* reference = nullptr;
  // The reference vertex is the first one farther than distance from the end, so a short last
  // segment does not decide the direction; if there is none, the end stays.
  for (std::ptrdiff_t k = std::ptrdiff_t(end) + neighbourStep; k >= 0 && k < std::ptrdiff_t(part.size()); k += neighbourStep)
    if (Distance(part[std::size_t(k)], e) > distance) {
      reference = &part[std::size_t(k)];
      break;
    }
  if (!reference) return;
  const GDirection towardsEnd = Direction(*reference, e);
  if (!towardsEnd.ok) return;
  for (const auto& [a, b] : outline) {
    const GDirection side = Direction(a, b);
    if (!side.ok) continue;
    const auto meet = LineIntersection(*reference, towardsEnd.angle, a, side.angle);
    // The meeting point may lie before or past the end, so the line is either extended or
    // shortened. Example: the part (10, 5), (10, 0.5) and the side (0, 0)–(20, 0), at distance 1,
    // move the end to (10, 0).
    if (meet && DistanceToSegment(*meet, a, b) <= kOnOutline && Distance(*meet, e) <= distance) {
      part[end] = *meet;
      return;
    }
  }
}

}  // namespace

cv::mc::Shape ExtendLineToOutline(const cv::mc::Shape& line, const cv::mc::Shape& outline, double distance) {
  const std::vector<Segment> segments = outlineSegments(outline);
  if (line.type() != cv::mc::shapeLine || segments.empty()) return line;
  std::vector<std::vector<Point>> parts = line.parts();
  for (auto& part : parts) {
    if (part.size() < 2) continue;
    // The last end is handled after the first, so in a short part its reference vertex may be the
    // first end after that end has moved.
    extendEnd(part, 0, 1, segments, distance);
    extendEnd(part, part.size() - 1, -1, segments, distance);
  }
  return cv::mc::Shape::line(std::move(parts));
}
