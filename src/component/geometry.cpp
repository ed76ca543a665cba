#include "component/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "component/geos_convert.h"

namespace cv::mc::geometry {

using geos::context;
using geos::fromGeos;
using geos::GeometryPtr;
using geos::toGeos;

namespace {

// The lines of a shape: a line itself, the edges of an area, nothing for points.
GeometryPtr linework(const Shape& s, const GEOSGeometry* g) {
  const int dim = geos::dimensionOf(s);
  if (dim == 1) return GeometryPtr(GEOSGeom_clone_r(context(), g));
  if (dim == 2) return GeometryPtr(GEOSBoundary_r(context(), g));
  return nullptr;
}

using BinaryOp = GEOSGeometry* (*)(GEOSContextHandle_t, const GEOSGeometry*, const GEOSGeometry*);

Shape overlay(const Shape& a, const Shape& b, BinaryOp op, int dim) {
  GeometryPtr ga = toGeos(a), gb = toGeos(b);
  if (!ga || !gb) return {};
  GeometryPtr result(op(context(), ga.get(), gb.get()));
  if (!result) {
    // Invalid input (a self-intersecting polygon): retry on the repaired geometries.
    ga.reset(GEOSMakeValid_r(context(), ga.get()));
    gb.reset(GEOSMakeValid_r(context(), gb.get()));
    if (!ga || !gb) return {};
    result.reset(op(context(), ga.get(), gb.get()));
  }
  return result ? fromGeos(result.get(), dim) : Shape();
}

bool sharesVertex(const Shape& a, const Shape& b) {
  auto vertices = [](const Shape& s) {
    std::vector<Point> v;
    if (s.type() == shapeRectangle) {
      const Rect r = s.rect();
      return std::vector<Point>{{r.left, r.bottom}, {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}};
    }
    for (const auto& part : s.parts()) v.insert(v.end(), part.begin(), part.end());
    return v;
  };
  std::vector<Point> va = vertices(a), vb = vertices(b);
  auto less = [](const Point& p, const Point& q) { return p.x < q.x || (p.x == q.x && p.y < q.y); };
  std::sort(va.begin(), va.end(), less);
  std::sort(vb.begin(), vb.end(), less);
  size_t i = 0, j = 0;
  while (i < va.size() && j < vb.size()) {
    if (va[i] == vb[j]) return true;
    less(va[i], vb[j]) ? ++i : ++j;
  }
  return false;
}

bool lineworksMeet(const Shape& a, const GEOSGeometry* ga, const Shape& b, const GEOSGeometry* gb) {
  GeometryPtr la = linework(a, ga), lb = linework(b, gb);
  return la && lb && GEOSIntersects_r(context(), la.get(), lb.get()) == 1;
}

bool interiorsMeet(const GEOSGeometry* ga, const GEOSGeometry* gb) {
  return GEOSRelatePattern_r(context(), ga, gb, "T********") == 1;
}

}  // namespace

std::vector<Point> ellipseRing(const Rect& box, int segments) {
  const Point c = box.center();
  const double a = box.width() / 2, b = box.height() / 2;
  std::vector<Point> ring;
  ring.reserve(segments + 1);
  for (int i = 0; i < segments; ++i) {
    const double t = -2 * std::numbers::pi * i / segments;  // clockwise
    ring.push_back({c.x + a * std::cos(t), c.y + b * std::sin(t)});
  }
  ring.push_back(ring.front());
  return ring;
}

Shape buffer(const Shape& shape, double distance) {
  GeometryPtr g = toGeos(shape);
  if (!g) return {};
  GeometryPtr result(GEOSBuffer_r(context(), g.get(), distance, 16));
  return result ? fromGeos(result.get(), 2) : Shape();
}

Shape unite(const Shape& a, const Shape& b) {
  if (a.isNull()) return b;
  if (b.isNull()) return a;
  return overlay(a, b, GEOSUnion_r, std::max(geos::dimensionOf(a), geos::dimensionOf(b)));
}

Shape intersect(const Shape& a, const Shape& b) {
  return overlay(a, b, GEOSIntersection_r, std::min(geos::dimensionOf(a), geos::dimensionOf(b)));
}

Shape difference(const Shape& a, const Shape& b) {
  if (b.isNull()) return a;
  return overlay(a, b, GEOSDifference_r, geos::dimensionOf(a));
}

Shape symmetricDifference(const Shape& a, const Shape& b) {
  return overlay(a, b, GEOSSymDifference_r, std::max(geos::dimensionOf(a), geos::dimensionOf(b)));
}

namespace {

// The union of one group of geometries (taken over); null when nothing of it remains.
GeometryPtr uniteGroup(std::vector<GeometryPtr> group, const GEOSGeometry* clip) {
  GEOSContextHandle_t h = context();
  if (group.empty()) return nullptr;
  GeometryPtr united;
  if (group.size() == 1) {
    united = std::move(group.front());
  } else {
    std::vector<GEOSGeometry*> members;
    for (GeometryPtr& g : group) members.push_back(GEOSGeom_clone_r(h, g.get()));
    GeometryPtr all(GEOSGeom_createCollection_r(h, GEOS_GEOMETRYCOLLECTION, members.data(), unsigned(members.size())));
    united.reset(all ? GEOSUnaryUnion_r(h, all.get()) : nullptr);
    if (!united) {
      // One at a time into the first, each repaired; an entry whose union fails is dropped.
      united.reset(GEOSMakeValid_r(h, group.front().get()));
      for (size_t i = 1; united && i < group.size(); ++i) {
        GeometryPtr next(GEOSMakeValid_r(h, group[i].get()));
        GeometryPtr both(next ? GEOSUnion_r(h, united.get(), next.get()) : nullptr);
        if (both) united = std::move(both);
      }
    }
  }
  if (united && clip) {
    GeometryPtr inside(GEOSIntersection_r(h, united.get(), clip));
    if (inside && !GEOSisEmpty_r(h, inside.get())) united = std::move(inside);
  }
  if (united && GEOSisEmpty_r(h, united.get())) united.reset();
  return united;
}

}  // namespace

Shape uniteInRounds(const std::vector<Shape>& shapes, int groupSize, const Rect& clip, int* rounds) {
  if (rounds) *rounds = 0;
  int dim = -1;
  std::vector<GeometryPtr> working;
  working.reserve(shapes.size());
  for (const Shape& s : shapes)
    if (GeometryPtr g = toGeos(s)) {
      dim = std::max(dim, geos::dimensionOf(s));
      working.push_back(std::move(g));
    }
  const GeometryPtr clipArea = clip.isEmpty() ? nullptr : toGeos(Shape::rectangle(clip));
  groupSize = std::max(groupSize, 2);
  if (working.size() > 1) {
    // The whole set at once; the rounds below give the same union and pass over what fails.
    std::vector<GEOSGeometry*> members;
    for (const GeometryPtr& g : working) members.push_back(GEOSGeom_clone_r(context(), g.get()));
    GeometryPtr all(GEOSGeom_createCollection_r(context(), GEOS_GEOMETRYCOLLECTION, members.data(),
                                                unsigned(members.size())));
    GeometryPtr united(all ? GEOSUnaryUnion_r(context(), all.get()) : nullptr);
    if (united) {
      std::vector<GeometryPtr> one;
      one.push_back(std::move(united));
      const GeometryPtr result = uniteGroup(std::move(one), clipArea.get());
      return result ? fromGeos(result.get(), dim) : Shape();
    }
  }
  while (working.size() > 1) {
    std::vector<GeometryPtr> next;
    for (size_t start = 0; start < working.size(); start += size_t(groupSize)) {
      const size_t end = std::min(working.size(), start + size_t(groupSize));
      std::vector<GeometryPtr> group(std::make_move_iterator(working.begin() + long(start)),
                                     std::make_move_iterator(working.begin() + long(end)));
      if (GeometryPtr united = uniteGroup(std::move(group), clipArea.get())) next.push_back(std::move(united));
    }
    working = std::move(next);
    if (rounds) ++*rounds;
  }
  return working.empty() ? Shape() : fromGeos(working.front().get(), dim);
}

Shape crossings(const Shape& a, const Shape& b) {
  GeometryPtr ga = toGeos(a), gb = toGeos(b);
  if (!ga || !gb) return {};
  GeometryPtr la = linework(a, ga.get()), lb = linework(b, gb.get());
  if (!la || !lb) return {};
  GeometryPtr result(GEOSIntersection_r(context(), la.get(), lb.get()));
  if (!result) return {};
  // Where the lines overlap along a stretch, its end points count as crossings.
  Shape pts = fromGeos(result.get(), 0);
  Shape overlaps = fromGeos(result.get(), 1);
  std::vector<Point> all;
  if (!pts.isNull())
    for (const auto& part : pts.parts()) all.insert(all.end(), part.begin(), part.end());
  if (!overlaps.isNull())
    for (const auto& part : overlaps.parts())
      if (!part.empty()) {
        all.push_back(part.front());
        all.push_back(part.back());
      }
  if (all.empty()) return {};
  return Shape::multiPoint(std::move(all));
}

double distance(const Shape& a, const Shape& b) {
  GeometryPtr ga = toGeos(a), gb = toGeos(b);
  if (!ga || !gb) return -1;
  double d = -1;
  if (!GEOSDistance_r(context(), ga.get(), gb.get(), &d)) return -1;
  return d;
}

bool pointInPolygon(const Point& p, const Shape& area) {
  if (geos::dimensionOf(area) != 2) return false;
  GeometryPtr g = toGeos(area);
  GeometryPtr pt(GEOSGeom_createPointFromXY_r(context(), p.x, p.y));
  return g && GEOSCovers_r(context(), g.get(), pt.get()) == 1;
}

bool isValid(const Shape& shape, QString* reason) {
  GeometryPtr g = toGeos(shape);
  if (!g) {
    if (reason) *reason = QStringLiteral("Null shape");
    return false;
  }
  if (GEOSisValid_r(context(), g.get()) == 1) return true;
  if (reason) {
    char* text = GEOSisValidReason_r(context(), g.get());
    *reason = QString::fromUtf8(text ? text : "invalid");
    GEOSFree_r(context(), text);
  }
  return false;
}

bool relates(const Shape& feature, const Shape& search, int relation) {
  if (feature.isNull() || search.isNull()) return false;
  // 0 Extent Overlap: the bounding rectangles of the two shapes meet (edges included).
  if (relation == relationExtentOverlap) return feature.extent().intersects(search.extent());
  // 1 Common Point: the two shapes have a vertex in common.
  if (relation == relationCommonPoint) return sharesVertex(feature, search);

  GeometryPtr f = toGeos(feature), s = toGeos(search);
  if (!f || !s) return false;
  GEOSContextHandle_t h = context();
  switch (relation) {
    // 2 Line Cross: the lines of the two shapes (a line, or the edges of an area) cross or touch.
    case relationLineCross: return lineworksMeet(feature, f.get(), search, s.get());
    // 3 Common Line: the lines or edges of the two shapes share a stretch of positive length.
    case relationCommonLine: {
      GeometryPtr lf = linework(feature, f.get()), ls = linework(search, s.get());
      if (!lf || !ls) return false;
      GeometryPtr common(GEOSIntersection_r(h, lf.get(), ls.get()));
      double length = 0;
      return common && GEOSLength_r(h, common.get(), &length) && length > 0;
    }
    // 4 Common Point or Line Cross: either of codes 1 and 2.
    case relationCommonPointOrLineCross:
      return sharesVertex(feature, search) || lineworksMeet(feature, f.get(), search, s.get());
    // 5 Edge Touch or Area Intersect: the shapes have any point in common (touch, overlap or contain).
    case relationEdgeTouchOrAreaIntersect: return GEOSIntersects_r(h, f.get(), s.get()) == 1;
    // 6 Area Intersect: the interiors meet; a touch along edges alone does not count.
    case relationAreaIntersect: return interiorsMeet(f.get(), s.get());
    // 7 Area Intersect but no Edge Touch: the interiors meet and the edges have no point in common.
    case relationAreaIntersectNoEdgeTouch:
      return interiorsMeet(f.get(), s.get()) && GEOSRelatePattern_r(h, f.get(), s.get(), "****F****") == 1;
    // 8 Contained By: the search shape lies within the feature (edges included), e.g. polygons under a click.
    case relationContainedBy: return GEOSCovers_r(h, f.get(), s.get()) == 1;
    // 9 Containing: the feature lies wholly within the search shape (edges included).
    case relationContaining: return GEOSCovers_r(h, s.get(), f.get()) == 1;
    // 10 Contained By but no Edge Touch: the search shape lies in the feature's interior, off its edges.
    case relationContainedByNoEdgeTouch: return GEOSRelatePattern_r(h, s.get(), f.get(), "TFF*FF***") == 1;
    // 11 Containing but no Edge Touch: the feature lies in the search shape's interior, off its edges.
    case relationContainingNoEdgeTouch: return GEOSRelatePattern_r(h, f.get(), s.get(), "TFF*FF***") == 1;
    // 12 Point in Polygon: a vertex of the search shape (its point, for a point) lies in the feature's area.
    case relationPointInPolygon: {
      if (geos::dimensionOf(feature) != 2) return false;
      if (search.type() == shapeRectangle || search.type() == shapeEllipse)
        return pointInPolygon(search.rect().center(), feature);
      for (const auto& part : search.parts())
        for (const Point& p : part) {
          GeometryPtr pt(GEOSGeom_createPointFromXY_r(h, p.x, p.y));
          if (GEOSCovers_r(h, f.get(), pt.get()) == 1) return true;
        }
      return false;
    }
    // 13 Centroid in Polygon: the feature's centroid lies in the search shape's area.
    case relationCentroidInPolygon: return pointInPolygon(feature.centroid(), search);
    // 14 Identical: the same set of points (ring start and winding may differ).
    case relationIdentical: return GEOSEquals_r(h, f.get(), s.get()) == 1;
    default: return false;
  }
}

}  // namespace cv::mc::geometry
