/*
 * Edits a shape's vertices by copying it and changing the copy's parts: moving or removing each
 * vertex within the tolerance of a point, or inserting vertices on segments passing near it.
 * Polygon rings are opened before removal and closed again afterwards, so their repeated first
 * vertex is not handled twice. Each edit reports through change and gives back the original shape
 * when nothing changed.
 */
#include "editing/vertex_editing.h"

#include <algorithm>

#include "export/plane_geometry.h"

namespace vertices {

namespace {

using Path = std::vector<Point>;

bool isRing(const Shape& shape) { return shape.type() == cv::mc::shapePolygon; }

// The vertices of a part that Delete and Insert work on: a polygon ring without the repeat of its
// first vertex at its end.
Path openPart(const Path& part, bool ring) {
  Path open = part;
  // A ring stored without the repeat of its first vertex is left as it is.
  if (ring && open.size() > 1 && open.front() == open.back()) open.pop_back();
  return open;
}

Path closedPart(Path part, bool ring) {
  if (ring && !part.empty()) part.push_back(part.front());
  return part;
}

}  // namespace

Shape MoveVertices(const Shape& shape, const Point& from, const Point& to, double tolerance, TVertexChange& change) {
  change = TVertexChange::None;
  Shape moved = shape;
  for (auto& part : moved.parts())
    for (Point& vertex : part)
      if (Distance(vertex, from) < tolerance) {
        vertex = to;
        change = TVertexChange::Changed;
      }
  return moved;
}

Shape DeleteVertices(const Shape& shape, const Point& at, double tolerance, TVertexChange& change) {
  change = TVertexChange::None;
  const cv::mc::ShapeType type = shape.type();
  const bool ring = isRing(shape);
  // The fewest vertices a part keeps: a point of a point or multipoint feature stands alone.
  const size_t fewest = ring ? 3 : type == cv::mc::shapeLine ? 2 : 1;
  Shape result = shape;
  std::vector<Path> parts;
  for (const Path& part : shape.parts()) {
    Path open = openPart(part, ring);
    const size_t before = open.size();
    open.erase(std::remove_if(open.begin(), open.end(), [&](const Point& p) { return Distance(p, at) < tolerance; }),
               open.end());
    if (open.size() != before) change = TVertexChange::Changed;
    // A part left too short is dropped: a ring of four distinct vertices losing two keeps only
    // two, below the three it needs, and goes.
    if (open.size() >= fewest) parts.push_back(closedPart(std::move(open), ring));
  }
  if (change == TVertexChange::None) return shape;
  if (parts.empty()) {
    change = TVertexChange::Collapsed;
    // With Collapsed, the original shape comes back unchanged.
    return shape;
  }
  result.parts() = std::move(parts);
  return result;
}

Shape InsertVertices(const Shape& shape, const Point& at, double tolerance, TInsertMode mode, TVertexChange& change) {
  change = TVertexChange::None;
  if (shape.type() != cv::mc::shapeLine && shape.type() != cv::mc::shapePolygon) return shape;
  Shape result = shape;
  for (Path& part : result.parts()) {
    if (part.size() < 2) continue;
    Path rebuilt{part.front()};
    // Each segment from part[k] to part[k+1] is tested; b is always appended, so the vertices stay
    // in order with any new one placed between them.
    for (size_t k = 0; k + 1 < part.size(); ++k) {
      const Point& a = part[k];
      const Point& b = part[k + 1];
      const std::optional<Point> foot = PerpendicularFoot(at, a, b);
      if (foot && Distance(*foot, at) < tolerance) {
        const Point added = mode == TInsertMode::Point     ? at
                            : mode == TInsertMode::Average ? Point{(foot->x + at.x) / 2, (foot->y + at.y) / 2}
                                                           : *foot;
        // A new vertex that would lie within the tolerance of either end of the segment is not
        // added, so a point near an existing vertex does not double it.
        if (Distance(added, a) >= tolerance && Distance(added, b) >= tolerance) {
          rebuilt.push_back(added);
          change = TVertexChange::Changed;
        }
      }
      rebuilt.push_back(b);
    }
    part = std::move(rebuilt);
  }
  return change == TVertexChange::None ? shape : result;
}

}  // namespace vertices
