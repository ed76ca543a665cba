/*
 * Converts shapes to GEOS geometries and back, using one GEOS context per thread that context()
 * creates on first use and that the deleter of GeometryPtr also uses. On the way in,
 * polygonFromRings sorts polygon rings of any winding into shells and holes by area and nesting,
 * with ringContains as the containment test. Rectangles and ellipses become one-ring polygons. On
 * the way out, collect walks the geometry tree into flat lists of points, lines and rings and
 * reorients the polygon rings, and fromGeos keeps one dimension of those lists as a shape.
 */
#include "component/geos_convert.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <numeric>

#include "component/geometry.h"

namespace cv::mc::geos {

namespace {

void ignoreMessage(const char*, void*) {}

struct ThreadContext {
  GEOSContextHandle_t handle;
  ThreadContext() {
    handle = GEOS_init_r();
    GEOSContext_setNoticeMessageHandler_r(handle, ignoreMessage, nullptr);
    GEOSContext_setErrorMessageHandler_r(handle, ignoreMessage, nullptr);
  }
  ~ThreadContext() { GEOS_finish_r(handle); }
};

GEOSCoordSequence* sequence(GEOSContextHandle_t h, const std::vector<Point>& pts) {
  // Hands the points to GEOS as one buffer of interleaved x and y doubles, which relies on Point
  // holding just its two doubles in that order. The two zero flags say there is no z and no m.
  return GEOSCoordSeq_copyFromBuffer_r(h, reinterpret_cast<const double*>(pts.data()), pts.size(), 0, 0);
}

// Takes the points by value so that it can close them: 3 open points become 4, with the first
// repeated. Fewer than 4 points after that, such as two points, gives null, and callers skip it.
GEOSGeometry* ring(GEOSContextHandle_t h, std::vector<Point> pts) {
  if (pts.size() > 2 && !(pts.front() == pts.back())) pts.push_back(pts.front());
  if (pts.size() < 4) return nullptr;
  return GEOSGeom_createLinearRing_r(h, sequence(h, pts));
}

// Shoelace sum over consecutive points, so the closing edge counts only if the ring is already
// closed. The result is positive for counter-clockwise rings in y-up coordinates. Example:
// (0,0),(1,0),(1,1),(0,1),(0,0) gives 1.
double signedArea(const std::vector<Point>& r) {
  double s = 0;
  for (size_t i = 0; i + 1 < r.size(); ++i) s += r[i].x * r[i + 1].y - r[i + 1].x * r[i].y;
  return s / 2;
}

// Rings under 3 points stay out of order and so out of the result. Sorting by absolute area,
// largest first, means a ring can only lie inside rings sorted before it. Example: a square of
// area 100 holding a hole of 25 that holds an island of 4 gets depths 0, 1 and 2. The island, at
// even depth, becomes a second polygon. The result is null when no shell survives, a lone polygon
// as such, and a multipolygon otherwise.
GeometryPtr polygonFromRings(GEOSContextHandle_t h, const std::vector<std::vector<Point>>& rings) {
  std::vector<size_t> order;
  std::vector<double> areas(rings.size());
  for (size_t i = 0; i < rings.size(); ++i) {
    if (rings[i].size() < 3) continue;
    areas[i] = std::abs(signedArea(rings[i]));
    order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return areas[a] > areas[b]; });
  // Nesting depth decides: even depth is a shell, odd a hole of its innermost container.
  std::vector<int> depth(rings.size(), 0), parent(rings.size(), -1);
  for (size_t k = 0; k < order.size(); ++k) {
    const size_t i = order[k];
    for (size_t m = 0; m < k; ++m) {
      const size_t j = order[m];
      // A ring counts as inside when either of its first two vertices tests inside. This gives a
      // second chance when the first vertex lies on an edge, where the test may go either way.
      if (ringContains(rings[j], rings[i][0]) || (rings[i].size() > 1 && ringContains(rings[j], rings[i][1]))) {
        ++depth[i];
        parent[i] = int(j);  // larger rings come first, so the last one found is the innermost
      }
    }
  }
  std::vector<GEOSGeometry*> polygons;
  for (size_t i : order) {
    if (depth[i] % 2) continue;
    GEOSGeometry* shell = ring(h, rings[i]);
    if (!shell) continue;
    std::vector<GEOSGeometry*> holes;
    for (size_t j : order)
      if (depth[j] % 2 && parent[j] == int(i))
        if (GEOSGeometry* hole = ring(h, rings[j])) holes.push_back(hole);
    polygons.push_back(GEOSGeom_createPolygon_r(h, shell, holes.data(), unsigned(holes.size())));
  }
  if (polygons.empty()) return nullptr;
  if (polygons.size() == 1) return GeometryPtr(polygons[0]);
  return GeometryPtr(GEOSGeom_createCollection_r(h, GEOS_MULTIPOLYGON, polygons.data(), unsigned(polygons.size())));
}

std::vector<Point> points(GEOSContextHandle_t h, const GEOSCoordSequence* seq) {
  unsigned n = 0;
  GEOSCoordSeq_getSize_r(h, seq, &n);
  std::vector<Point> out(n);
  for (unsigned i = 0; i < n; ++i) GEOSCoordSeq_getXY_r(h, seq, i, &out[i].x, &out[i].y);
  return out;
}

struct Collected {
  std::vector<Point> points;
  std::vector<std::vector<Point>> lines;
  std::vector<std::vector<Point>> rings;
};

// Null and empty geometries add nothing. Multi-geometries and collections reach the default branch
// and are walked member by member, so nested collections flatten into the three lists.
void collect(GEOSContextHandle_t h, const GEOSGeometry* g, Collected& out) {
  if (!g || GEOSisEmpty_r(h, g)) return;
  switch (GEOSGeomTypeId_r(h, g)) {
    case GEOS_POINT: {
      auto p = points(h, GEOSGeom_getCoordSeq_r(h, g));
      out.points.insert(out.points.end(), p.begin(), p.end());
      break;
    }
    case GEOS_LINESTRING:
    case GEOS_LINEARRING: out.lines.push_back(points(h, GEOSGeom_getCoordSeq_r(h, g))); break;
    case GEOS_POLYGON: {
      auto shell = points(h, GEOSGeom_getCoordSeq_r(h, GEOSGetExteriorRing_r(h, g)));
      if (signedArea(shell) > 0) std::reverse(shell.begin(), shell.end());
      out.rings.push_back(std::move(shell));
      const int holes = GEOSGetNumInteriorRings_r(h, g);
      for (int i = 0; i < holes; ++i) {
        auto hole = points(h, GEOSGeom_getCoordSeq_r(h, GEOSGetInteriorRingN_r(h, g, i)));
        if (signedArea(hole) < 0) std::reverse(hole.begin(), hole.end());
        out.rings.push_back(std::move(hole));
      }
      break;
    }
    default: {
      const int n = GEOSGetNumGeometries_r(h, g);
      for (int i = 0; i < n; ++i) collect(h, GEOSGetGeometryN_r(h, g, i), out);
    }
  }
}

}  // namespace

// thread_local gives each thread its own context, created on that thread's first call and finished
// when the thread ends.
GEOSContextHandle_t context() {
  thread_local ThreadContext ctx;
  return ctx.handle;
}

void GeometryDeleter::operator()(GEOSGeometry* g) const {
  if (g) GEOSGeom_destroy_r(context(), g);
}

// Crossing-number test: each edge that straddles p's y and crosses the horizontal ray to the right
// of p flips inside. j trails i and starts at the last point, so the edge from the last point back
// to the first is tested too.
bool ringContains(const std::vector<Point>& ring, const Point& p) {
  bool inside = false;
  const size_t n = ring.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const Point& a = ring[i];
    const Point& b = ring[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

int dimensionOf(const Shape& shape) {
  if (shape.isNull()) return -1;
  switch (shape.type()) {
    case shapePoint:
    case shapeMultiPoint: return 0;
    case shapeLine: return 1;
    default: return 2;
  }
}

GeometryPtr toGeos(const Shape& shape) {
  GEOSContextHandle_t h = context();
  if (shape.isNull()) return nullptr;
  switch (shape.type()) {
    case shapePoint: return GeometryPtr(GEOSGeom_createPointFromXY_r(h, shape.x(), shape.y()));
    case shapeMultiPoint: {
      std::vector<GEOSGeometry*> pts;
      for (const auto& part : shape.parts())
        for (const Point& p : part) pts.push_back(GEOSGeom_createPointFromXY_r(h, p.x, p.y));
      return GeometryPtr(GEOSGeom_createCollection_r(h, GEOS_MULTIPOINT, pts.data(), unsigned(pts.size())));
    }
    case shapeLine: {
      std::vector<GEOSGeometry*> lines;
      for (const auto& part : shape.parts())
        if (part.size() >= 2) lines.push_back(GEOSGeom_createLineString_r(h, sequence(h, part)));
      if (lines.empty()) return nullptr;
      if (lines.size() == 1) return GeometryPtr(lines[0]);
      return GeometryPtr(GEOSGeom_createCollection_r(h, GEOS_MULTILINESTRING, lines.data(), unsigned(lines.size())));
    }
    case shapePolygon: return polygonFromRings(h, shape.parts());
    case shapeRectangle: {
      const Rect r = shape.rect();
      if (r.isEmpty()) return nullptr;
      return polygonFromRings(h, {{{r.left, r.bottom}, {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}}});
    }
    case shapeEllipse:
      if (shape.rect().isEmpty()) return nullptr;
      return polygonFromRings(h, {geometry::ellipseRing(shape.rect())});
    default: return nullptr;
  }
}

Shape fromGeos(const GEOSGeometry* g, int dim) {
  Collected c;
  collect(context(), g, c);
  // With dim -1 the highest dimension present wins, so a collection holding a polygon and a line
  // gives only the polygon. Asking for a dimension the geometry lacks, such as 1 for a polygon,
  // gives a null shape, because rings are not counted as lines.
  if (dim < 0) dim = !c.rings.empty() ? 2 : !c.lines.empty() ? 1 : !c.points.empty() ? 0 : -1;
  switch (dim) {
    case 2: return c.rings.empty() ? Shape() : Shape::polygon(std::move(c.rings));
    case 1: return c.lines.empty() ? Shape() : Shape::line(std::move(c.lines));
    case 0:
      if (c.points.empty()) return {};
      if (c.points.size() == 1) return Shape::point(c.points[0].x, c.points[0].y);
      return Shape::multiPoint(std::move(c.points));
    default: return {};
  }
}

}  // namespace cv::mc::geos
