/*
 * Turns a layer's features into shapes and GEOS geometries for the derived-shape renderers, and
 * holds the GEOS helpers they share. These cover repair of invalid areas, union with one retry
 * after repair, flattening collections into single parts, and label points. readFeatures and
 * shapeOf make Shapes; validGeometry, collect, unite and singleShapes carry them through GEOS and
 * back. IndexedLines ties the line parts to an STR tree and to lazily prepared geometries through
 * one shared position index. Every GEOS call uses the context() handle, and owned results are held
 * in GeometryPtr.
 */
#include "symbology/feature_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "component/map_layer.h"

namespace cv::sym {

using cv::mc::Point;
using cv::mc::Rect;
using cv::mc::Shape;
using cv::mc::geos::context;

namespace {

// Each part runs from its partStarts entry to the next, the last one to pointCount; without
// partStarts, or with partCount 0, all points form one part. Out-of-range or empty parts are
// skipped and non-finite coordinates dropped. For example, partStarts {0, 3} with pointCount 5
// gives points 0 to 2 and 3 to 4.
Shape shapeOf(const cv::mc::FeatureGeometry& g) {
  std::vector<std::vector<Point>> parts;
  const int partCount = g.partCount > 0 && g.partStarts ? g.partCount : 1;
  for (int part = 0; part < partCount; ++part) {
    const int start = g.partCount > 0 && g.partStarts ? g.partStarts[part] : 0;
    const int end = part + 1 < partCount ? g.partStarts[part + 1] : g.pointCount;
    if (start < 0 || end > g.pointCount || end <= start) continue;
    std::vector<Point>& points = parts.emplace_back();
    points.reserve(std::size_t(end - start));
    for (int i = start; i < end; ++i) {
      const double x = g.xy[2 * i], y = g.xy[2 * i + 1];
      if (std::isfinite(x) && std::isfinite(y)) points.push_back({x, y});
    }
  }
  // A point takes the first kept point of the first part; an unknown type gives a null shape,
  // which readFeatures leaves out.
  switch (g.type) {
    case cv::mc::shapePoint:
      return parts.empty() || parts[0].empty() ? Shape() : Shape::point(parts[0][0].x, parts[0][0].y);
    case cv::mc::shapeMultiPoint: {
      std::vector<Point> points;
      for (const auto& part : parts) points.insert(points.end(), part.begin(), part.end());
      return Shape::multiPoint(std::move(points));
    }
    case cv::mc::shapeLine: return Shape::line(std::move(parts));
    case cv::mc::shapePolygon: return Shape::polygon(std::move(parts));
    default: return {};
  }
}

// The parts of g of dimension dim, one geometry each.
void singleParts(const GEOSGeometry* g, int dim, std::vector<const GEOSGeometry*>& out) {
  // A single geometry is kept only when of dimension dim, and collections of any kind are
  // descended recursively, so nested collections flatten. The pointers are borrowed from g and
  // live only as long as it.
  GEOSContextHandle_t h = context();
  if (!g || GEOSisEmpty_r(h, g)) return;
  switch (GEOSGeomTypeId_r(h, g)) {
    case GEOS_POINT:
    case GEOS_LINESTRING:
    case GEOS_LINEARRING:
    case GEOS_POLYGON:
      if (GEOSGeom_getDimensions_r(h, g) == dim) out.push_back(g);
      break;
    default:
      for (int i = 0, n = GEOSGetNumGeometries_r(h, g); i < n; ++i) singleParts(GEOSGetGeometryN_r(h, g, i), dim, out);
  }
}

// GEOS's repair is returned as is when it keeps the input's dimension and is not a mixed
// collection. Otherwise only its parts of that dimension are cloned and collected, and with none
// of them the result is null.
GeometryPtr repaired(const GEOSGeometry* g) {
  GEOSContextHandle_t h = context();
  GeometryPtr fixed(GEOSMakeValid_r(h, g));
  if (!fixed) return nullptr;
  // A repair may leave lines or points where an area collapsed: only the area counts.
  const int dim = GEOSGeom_getDimensions_r(h, g);
  if (GEOSGeom_getDimensions_r(h, fixed.get()) == dim && GEOSGeomTypeId_r(h, fixed.get()) != GEOS_GEOMETRYCOLLECTION)
    return fixed;
  std::vector<const GEOSGeometry*> parts;
  singleParts(fixed.get(), dim, parts);
  std::vector<GeometryPtr> copies;
  for (const GEOSGeometry* part : parts) copies.emplace_back(GEOSGeom_clone_r(h, part));
  return collect(std::move(copies));
}

}  // namespace

// Features whose geometry converts to a null shape are skipped, so out may hold fewer than were
// visited; values follow the order of fields. The returned flag is visitFeatures' own.
bool readFeatures(const cv::mc::MapLayer& layer, const Rect& box, const QStringList& fields,
                  std::vector<SourceFeature>& out, const std::atomic<bool>* cancel) {
  return layer.visitFeatures(box, fields, [&](const cv::mc::FeatureGeometry& g, const QVariantList& values) {
    Shape shape = shapeOf(g);
    if (!shape.isNull()) out.push_back({std::move(shape), values});
  }, cancel);
}

GeometryPtr validGeometry(const Shape& shape) {
  GeometryPtr g = cv::mc::geos::toGeos(shape);
  // Points, lines and areas GEOS finds valid come back unrepaired; an invalid area is repaired,
  // and a failed or empty repair gives null.
  if (!g || cv::mc::geos::dimensionOf(shape) < 2 || GEOSisValid_r(context(), g.get()) == 1) return g;
  GeometryPtr fixed = repaired(g.get());
  return fixed && GEOSisEmpty_r(context(), fixed.get()) == 0 ? std::move(fixed) : nullptr;
}

std::vector<GeometryPtr> lineStrings(const Shape& shape) {
  std::vector<GeometryPtr> lines;
  if (shape.type() != cv::mc::shapeLine && shape.type() != cv::mc::shapePolygon) return lines;
  GEOSContextHandle_t h = context();
  for (const auto& part : shape.parts()) {
    if (part.size() < 2) continue;
    // The buffer is read as consecutive x,y doubles, no z or m, which relies on Point holding just
    // two doubles. Parts under two points make no line.
    GEOSCoordSequence* sequence =
        GEOSCoordSeq_copyFromBuffer_r(h, reinterpret_cast<const double*>(part.data()), part.size(), 0, 0);
    if (GEOSGeometry* line = GEOSGeom_createLineString_r(h, sequence)) lines.emplace_back(line);
  }
  return lines;
}

std::vector<LinePart> lineParts(const std::vector<SourceFeature>& features) {
  std::vector<LinePart> parts;
  for (const SourceFeature& f : features) {
    if (f.shape.type() != cv::mc::shapeLine && f.shape.type() != cv::mc::shapePolygon) continue;
    for (const auto& points : f.shape.parts()) {
      // Each line or ring becomes its own line string with its end points. line is non-empty only
      // for parts of two or more points, so front() and back() have points to read.
      std::vector<GeometryPtr> line = lineStrings(Shape::line({points}));
      if (!line.empty()) parts.push_back({std::move(line.front()), points.front(), points.back()});
    }
  }
  return parts;
}

// Null parts are dropped and the rest released to the new collection, which owns them from then
// on; with none left the result is null.
GeometryPtr collect(std::vector<GeometryPtr> parts, int geosType) {
  std::vector<GEOSGeometry*> raw;
  raw.reserve(parts.size());
  for (GeometryPtr& part : parts)
    if (part) raw.push_back(part.release());
  if (raw.empty()) return nullptr;
  return GeometryPtr(GEOSGeom_createCollection_r(context(), geosType, raw.data(), unsigned(raw.size())));
}

GeometryPtr uniteCollection(GeometryPtr all, double gridSize) {
  GEOSContextHandle_t h = context();
  auto unionOf = [&](const GEOSGeometry* g) {
    return GeometryPtr(gridSize > 0 ? GEOSUnaryUnionPrec_r(h, g, gridSize) : GEOSUnaryUnion_r(h, g));
  };
  if (!all) return nullptr;
  if (GeometryPtr result = unionOf(all.get())) return result;
  // GEOS refused the input (an invalid area): repair each part and try once more.
  std::vector<GeometryPtr> fixed;
  // Only the top-level parts are repaired; valid ones are cloned because all still owns its parts.
  for (int i = 0, n = GEOSGetNumGeometries_r(h, all.get()); i < n; ++i) {
    const GEOSGeometry* part = GEOSGetGeometryN_r(h, all.get(), i);
    fixed.push_back(GEOSisValid_r(h, part) == 1 ? GeometryPtr(GEOSGeom_clone_r(h, part)) : repaired(part));
  }
  all = collect(std::move(fixed));
  return all ? unionOf(all.get()) : nullptr;
}

GeometryPtr unite(std::vector<GeometryPtr> parts, double gridSize) {
  return uniteCollection(collect(std::move(parts)), gridSize);
}

std::vector<const GEOSGeometry*> singleGeometries(const GEOSGeometry* g, int dim) {
  std::vector<const GEOSGeometry*> parts;
  // A negative dim means g's own dimension, the highest among its parts, so lower-dimension parts
  // of a mixed collection are dropped.
  if (g) singleParts(g, dim < 0 ? GEOSGeom_getDimensions_r(context(), g) : dim, parts);
  return parts;
}

std::vector<Shape> singleShapes(const GEOSGeometry* g, int dim) {
  std::vector<Shape> shapes;
  if (!g) return shapes;
  if (dim < 0) dim = GEOSGeom_getDimensions_r(context(), g);
  std::vector<const GEOSGeometry*> parts;
  singleParts(g, dim, parts);
  shapes.reserve(parts.size());
  for (const GEOSGeometry* part : parts) {
    Shape shape = cv::mc::geos::fromGeos(part, dim);
    if (!shape.isNull()) shapes.push_back(std::move(shape));
  }
  return shapes;
}

Shape labelPoint(const Shape& shape) {
  GEOSContextHandle_t h = context();
  switch (shape.type()) {
    case cv::mc::shapePoint: return shape;
    case cv::mc::shapeMultiPoint:
      return shape.parts().empty() || shape.parts()[0].empty()
                 ? Shape()
                 : Shape::point(shape.parts()[0][0].x, shape.parts()[0][0].y);
    case cv::mc::shapeLine: {
      const std::vector<Point>* longest = nullptr;
      double longestLength = -1;
      for (const auto& part : shape.parts()) {
        double length = 0;
        // A part's length is the sum of its segments; the longest non-empty part wins, the first
        // of equal ones.
        for (std::size_t i = 1; i < part.size(); ++i) length += std::hypot(part[i].x - part[i - 1].x, part[i].y - part[i - 1].y);
        if (!part.empty() && length > longestLength) {
          longestLength = length;
          longest = &part;
        }
      }
      if (!longest) return {};
      // Walks half the length and interpolates in the segment reaching it. For (0,0),(4,0),(4,6)
      // of length 10, remaining is 5; the first segment of 4 leaves 1, and t = 1/6 of the second
      // gives (4,1). A one-point part falls through to its first point.
      double remaining = longestLength / 2;
      for (std::size_t i = 1; i < longest->size(); ++i) {
        const Point a = (*longest)[i - 1], b = (*longest)[i];
        const double segment = std::hypot(b.x - a.x, b.y - a.y);
        if (segment >= remaining) {
          const double t = segment > 0 ? remaining / segment : 0;
          return Shape::point(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
        }
        remaining -= segment;
      }
      return Shape::point(longest->front().x, longest->front().y);
    }
    case cv::mc::shapePolygon: {
      GeometryPtr g = validGeometry(shape);
      if (!g) return {};
      // The centroid is taken when it lies in the area; for a ring or concave area it can fall
      // outside, and then GEOS's point on surface is used.
      GeometryPtr point(GEOSGetCentroid_r(h, g.get()));
      if (!point || GEOSIntersects_r(h, g.get(), point.get()) != 1) point.reset(GEOSPointOnSurface_r(h, g.get()));
      double x = 0, y = 0;
      if (!point || GEOSisEmpty_r(h, point.get()) || !GEOSGeomGetX_r(h, point.get(), &x) || !GEOSGeomGetY_r(h, point.get(), &y))
        return {};
      return Shape::point(x, y);
    }
    default: return {};
  }
}

namespace {

std::vector<const GEOSGeometry*> linesOf(const std::vector<LinePart>& parts) {
  std::vector<const GEOSGeometry*> lines;
  lines.reserve(parts.size());
  for (const LinePart& part : parts) lines.push_back(part.line.get());
  return lines;
}

}  // namespace

IndexedLines::IndexedLines(const std::vector<SourceFeature>& features)
    : parts_(lineParts(features)), prepared_(linesOf(parts_)) {
  for (std::size_t i = 0; i < parts_.size(); ++i) tree_.add(parts_[i].line.get(), i);
}

Rect envelopeOf(const GEOSGeometry* g) {
  double left = 0, bottom = 0, right = 0, top = 0;
  if (!g || !GEOSGeom_getExtent_r(context(), g, &left, &bottom, &right, &top)) return {};
  // Rect is built as left, top, right, bottom with top the larger y; a null geometry, or one whose
  // extent cannot be read, gives a default Rect.
  return Rect{left, top, right, bottom};
}

Rect grown(const Rect& box, double dx, double dy) {
  // Grows every side: top rises by dy and bottom falls by dy, since y grows upward.
  return Rect{box.left - dx, box.top + dy, box.right + dx, box.bottom - dy};
}

// 10 is the STR tree's node capacity.
GeometryTree::GeometryTree() : tree_(GEOSSTRtree_create_r(context(), 10)) {}

GeometryTree::~GeometryTree() { GEOSSTRtree_destroy_r(context(), tree_); }

void GeometryTree::add(const GEOSGeometry* g, std::size_t index) {
  // The index itself is stored as the item pointer, so near can hand it back without any lookup
  // table.
  if (g) GEOSSTRtree_insert_r(context(), tree_, g, reinterpret_cast<void*>(static_cast<std::uintptr_t>(index)));
}

std::vector<std::size_t> GeometryTree::near(const Rect& box) const {
  std::vector<std::size_t> found;
  // The query compares envelopes only, so the results are candidates whose extents meet box, not
  // geometries that surely do.
  GeometryPtr envelope(GEOSGeom_createRectangle_r(context(), box.left, box.bottom, box.right, box.top));
  if (!envelope) return found;
  GEOSSTRtree_query_r(context(), tree_, envelope.get(), [](void* item, void* user) {
    static_cast<std::vector<std::size_t>*>(user)->push_back(std::size_t(reinterpret_cast<std::uintptr_t>(item)));
  }, &found);
  return found;
}

PreparedGeometries::PreparedGeometries(std::vector<const GEOSGeometry*> geometries)
    : geometries_(std::move(geometries)), prepared_(geometries_.size(), nullptr) {}

PreparedGeometries::~PreparedGeometries() {
  for (const GEOSPreparedGeometry* p : prepared_)
    if (p) GEOSPreparedGeom_destroy_r(context(), p);
}

const GEOSPreparedGeometry* PreparedGeometries::at(std::size_t index) {
  // A geometry is prepared on its first request and freed with this object; a null geometry gives
  // null. index is not checked against the count given to the constructor.
  if (!prepared_[index] && geometries_[index]) prepared_[index] = GEOSPrepare_r(context(), geometries_[index]);
  return prepared_[index];
}

}  // namespace cv::sym
