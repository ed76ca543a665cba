/*
 * Runs topology checks over the features of one theme that meet an area and returns what each
 * check finds as shapes in map coordinates. Features reads the theme once through its spatial
 * search and caches the shapes in the theme's coordinates, and every later check reuses that
 * cache. EachFeature walks the cache with a cancellable progress display and hands each shape,
 * moved to map coordinates, to a check. The overlap check widens its search to the neighbours of
 * those features and pairs them through a grid of boxes. The hole checks search the theme again
 * with the area itself and subtract the union of its polygons from that area.
 */
#include "editing/topology_checks.h"

#include <QStringLiteral>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

#include "common/dialogs.h"
#include "component/geometry.h"
#include "component/map_layer.h"
#include "component/record_set.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "editing/operation_progress.h"
#include "editing/polygon_nesting.h"
#include "editing/union_shapes.h"

using cv::mc::Point;
using cv::mc::Rect;
using cv::mc::Shape;

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Brings an angle into the range 0 to 2π by whole turns; 2π itself is kept rather than turned into
// 0.
double normalised(double angle) {
  while (angle < 0) angle += kTwoPi;
  while (angle > kTwoPi) angle -= kTwoPi;
  return angle;
}

// The angle of the segment from the x axis, counter-clockwise; 0 for a segment of no length.
double direction(const Point& from, const Point& to, double* length) {
  const double dx = to.x - from.x, dy = to.y - from.y;
  *length = std::sqrt(dx * dx + dy * dy);
  if (*length == 0) return 0;
  double angle = std::acos(std::clamp(dx / *length, -1.0, 1.0));
  if (dy < 0) angle = kTwoPi - angle;
  return normalised(angle);
}

// The shape of a feature as the layer's visit passes it.
Shape shapeOfFeature(const cv::mc::FeatureGeometry& g) {
  // Each part is copied from the flat xy array between its start and the next part's start. A
  // feature with no points or coordinates, or of another type, gives a null shape that callers
  // skip.
  if (g.pointCount <= 0 || !g.xy) return {};
  if (g.type == cv::mc::shapePoint) return Shape::point(g.xy[0], g.xy[1]);
  std::vector<std::vector<Point>> parts;
  for (int p = 0; p < g.partCount; ++p) {
    const int end = p + 1 < g.partCount ? g.partStarts[p + 1] : g.pointCount;
    std::vector<Point>& part = parts.emplace_back();
    for (int i = g.partStarts[p]; i < end; ++i) part.push_back({g.xy[2 * i], g.xy[2 * i + 1]});
  }
  switch (g.type) {
    case cv::mc::shapeLine: return Shape::line(std::move(parts));
    case cv::mc::shapePolygon: return Shape::polygon(std::move(parts));
    case cv::mc::shapeMultiPoint: {
      std::vector<Point> points;
      // The parts of a multipoint are merged into one list of points.
      for (const auto& part : parts) points.insert(points.end(), part.begin(), part.end());
      return Shape::multiPoint(std::move(points));
    }
    default: return {};
  }
}

// A ring without its closing vertex.
std::vector<Point> openRing(const std::vector<Point>& ring) {
  std::vector<Point> open = ring;
  // Only an exact repeat of the first point is dropped.
  if (open.size() > 1 && open.front() == open.back()) open.pop_back();
  return open;
}

// Whether p lies within tolerance of the segment a-b, its perpendicular foot falling on the segment.
bool nearSegment(const Point& p, const Point& a, const Point& b, double tolerance) {
  // A segment of no length is near nothing, and t outside 0 to 1 means the foot falls off the
  // segment. The comparison is strict, so a distance equal to tolerance fails.
  const double dx = b.x - a.x, dy = b.y - a.y, squared = dx * dx + dy * dy;
  if (squared == 0) return false;
  const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / squared;
  if (t < 0 || t > 1) return false;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)) < tolerance;
}

// Boxes of shapes in a uniform grid, to find the shapes whose box meets another box.
class BoxGrid {
public:
  // boxes is held by reference and must outlive the grid. seen_ starts at -1 for every box, so the
  // stamps passed to Query must be 0 or more.
  explicit BoxGrid(const std::vector<Rect>& boxes) : boxes_(boxes), seen_(boxes.size(), -1) {
    if (boxes.empty()) return;
    Rect all = boxes.front();
    double widths = 0, heights = 0;
    for (const Rect& b : boxes) {
      all = all.united(b);
      widths += b.width();
      heights += b.height();
    }
    origin_ = {all.left, all.bottom};
    // A cell is the larger of the mean box width and mean box height, but no smaller than a 4096th
    // of the whole extent, which caps the grid at about 4096 cells a side. It is also no smaller
    // than 1e-9, so boxes of no size still divide into cells. With a mean width of 4, a mean
    // height of 1 and a 100-wide extent, the cell is 4.
    cell_ = std::max({widths / double(boxes.size()), heights / double(boxes.size()), 1e-9,
                      std::max(all.width(), all.height()) / 4096});
    // Each box is listed in every cell it covers.
    for (size_t i = 0; i < boxes.size(); ++i) ForCells(boxes[i], [&](qint64 key) { cells_[key].push_back(int(i)); });
  }

  // Calls visit once for every shape whose box meets box.
  template <typename Visit>
  void Query(const Rect& box, int stamp, Visit visit) {
    // A box spanning several cells is met in each of them, so seen_ marks it with this query's
    // stamp and it is visited only once. The intersects test drops boxes that merely share a cell,
    // or a cell key, with box. Each query therefore needs a stamp of its own.
    ForCells(box, [&](qint64 key) {
      const auto found = cells_.find(key);
      if (found == cells_.end()) return;
      for (int i : found->second) {
        if (seen_[size_t(i)] == stamp || !boxes_[size_t(i)].intersects(box)) continue;
        seen_[size_t(i)] = stamp;
        visit(i);
      }
    });
  }

private:
  template <typename F>
  void ForCells(const Rect& box, F f) const {
    // floor keeps cells left of or below origin_ at negative indices, and the key packs the two
    // indices as x*1000003 + y.
    const qint64 x0 = qint64(std::floor((box.left - origin_.x) / cell_)), x1 = qint64(std::floor((box.right - origin_.x) / cell_));
    const qint64 y0 = qint64(std::floor((box.bottom - origin_.y) / cell_)), y1 = qint64(std::floor((box.top - origin_.y) / cell_));
    for (qint64 x = x0; x <= x1; ++x)
      for (qint64 y = y0; y <= y1; ++y) f(x * 1000003 + y);
  }

  const std::vector<Rect>& boxes_;
  std::vector<int> seen_;
  Point origin_;
  double cell_ = 1;
  std::unordered_map<qint64, std::vector<int>> cells_;
};

}  // namespace

// The map's coordinate system is taken once here, and ToMap and ToLayer convert shapes between it
// and the theme's system.
TTopologyChecks::TTopologyChecks(TLayerManager& manager, TLayer& theme, const Shape& area, bool showProgress)
    : manager_(manager), theme_(theme), area_(area), showProgress_(showProgress),
      mapSystem_(manager.MapCoordinateSystem.get()) {}

Shape TTopologyChecks::ToMap(const Shape& shape) const { return theme_.LayerToMap(shape, mapSystem_); }
Shape TTopologyChecks::ToLayer(const Shape& shape) const { return theme_.MapToLayer(shape, mapSystem_); }

const std::vector<TTopologyChecks::Feature>& TTopologyChecks::Features() {
  // Features are read on the first call only and cached, even when none were found or the theme
  // has no map layer, so every later check sees the same set.
  if (featuresRead_) return features_;
  featuresRead_ = true;
  cv::mc::MapLayer* layer = theme_.MapLayer();
  if (!layer || area_.isNull()) return features_;
  // The features whose interior meets the area's extent (in the theme's coordinates); one wholly
  // inside it needs no geometry test.
  const Shape searchArea = ToLayer(Shape::rectangle(area_.extent()));
  const Rect box = searchArea.extent();
  auto inside = [&box](const Rect& r) {
    return r.left > box.left && r.right < box.right && r.bottom > box.bottom && r.top < box.top;
  };
  // The quick inside test is used only while the search area is still a rectangle in the theme's
  // coordinates; otherwise every feature goes through the relation test.
  const bool rectangular = searchArea.type() == cv::mc::shapeRectangle;
  layer->visitFeatures(box, {}, [&](const cv::mc::FeatureGeometry& g, const QVariantList&) {
    Shape shape = shapeOfFeature(g);
    if (shape.isNull()) return;
    if ((rectangular && inside(shape.extent())) || cv::mc::geometry::relates(shape, searchArea, cv::mc::relationAreaIntersect))
      features_.push_back({g.fid, std::move(shape)});
  });
  return features_;
}

template <typename Visit>
void TTopologyChecks::EachFeature(const QString& progressText, bool polygonsOnly, Visit visit) {
  const auto& features = Features();
  TOperationProgress progress(progressText, showProgress_);
  for (size_t i = 0; i < features.size(); ++i) {
    if (!progress.Step(i, features.size())) break;  // cancelled: what was found so far
    if (polygonsOnly && features[i].shape.type() != cv::mc::shapePolygon) continue;
    // Shapes stay cached in the theme's coordinates, and each is converted to map coordinates on
    // every visit.
    visit(ToMap(features[i].shape));
  }
}

TopologyFindings TTopologyChecks::CheckTwists() {
  TopologyFindings findings;
  EachFeature(QStringLiteral("Checking for Twists..."), false, [&](const Shape& shape) {
    if (!topology::IsTwisted(shape)) return;
    findings.Shapes.push_back(shape);
    ++findings.Count;
  });
  return findings;
}

std::vector<Point> TTopologyChecks::FindCrossings(const Shape& polygon) {
  std::vector<Point> points;
  if (polygon.type() != cv::mc::shapePolygon) return points;
  for (const auto& closed : polygon.parts()) {
    const std::vector<Point> v = openRing(closed);
    const size_t n = v.size();
    // Only edges of the same ring are compared. j starts two past i to skip the following edge;
    // the pair of first and last edges, which share v[0], is ruled out by the coordinate check
    // below.
    for (size_t i = 0; i < n; ++i)
      for (size_t j = i + 2; j < n; ++j) {
        const Point &a = v[i], &b = v[(i + 1) % n], &c = v[j], &d = v[(j + 1) % n];
        // Neighbouring segments share a vertex: compare only segments apart at both ends.
        if (b.x == c.x || b.y == c.y || d.x == a.x || d.y == a.y) continue;
        // The lines meet at t along a-b. For a(0,0), b(4,2), c(1,3), d(3,-1): r = -20 and t = 0.5,
        // so p = (2,1), which lies on both segments.
        const double r = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
        if (r == 0) continue;  // parallel lines never meet
        const double t = ((c.x - a.x) * (d.y - c.y) - (c.y - a.y) * (d.x - c.x)) / r;
        const Point p{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
        const double ab = std::hypot(b.x - a.x, b.y - a.y), cd = std::hypot(d.x - c.x, d.y - c.y);
        // Each tolerance is a thousandth of its segment's length, so p must lie on both segments
        // and not merely on their lines.
        if (nearSegment(p, a, b, ab / 1000) && nearSegment(p, c, d, cd / 1000)) points.push_back(p);
      }
  }
  return points;
}

TopologyFindings TTopologyChecks::CheckSpikes(double angleTolerance, double minimumSegmentLength) {
  TopologyFindings findings;
  EachFeature(QStringLiteral("Checking for Spikes in Polygons..."), true, [&](const Shape& polygon) {
    for (const auto& closed : polygon.parts()) {
      const std::vector<Point> v = openRing(closed);
      const size_t n = v.size();
      // Takes triples of consecutive vertices, the last one wrapping to v[0]; a ring of fewer than
      // three vertices is skipped.
      for (size_t i = 0; n >= 3 && i + 2 <= n; ++i) {
        const Point &p1 = v[i], &p2 = v[i + 1], &p3 = i + 2 == n ? v[0] : v[i + 2];
        double l1 = 0, l2 = 0;
        const double d1 = direction(p1, p2, &l1), d2 = direction(p2, p3, &l2);
        // A corner is tested unless both of its edges are at most minimumSegmentLength long.
        if (l1 <= minimumSegmentLength && l2 <= minimumSegmentLength) continue;
        // A spike turns back on itself, so the two directions differ by about π. For p1 (0,0), p2
        // (10,0), p3 (0,0.1): d1 = 0 and d2 ≈ π − 0.01, so normalised(d1 − d2) ≈ π + 0.01, within
        // a tolerance of 0.02.
        if (std::abs(normalised(d1 - d2) - std::numbers::pi) > angleTolerance) continue;
        // The spike is reported as the closed triangle of its corner.
        findings.Shapes.push_back(Shape::polygon({{p1, p2, p3, p1}}));
        ++findings.Count;
      }
    }
  });
  return findings;
}

TopologyFindings TTopologyChecks::CheckSlivers(double ratio) {
  TopologyFindings findings;
  EachFeature(QStringLiteral("Checking for Sliver Polygons..."), true, [&](const Shape& polygon) {
    // This is the perimeter per unit of area. A 100 by 1 rectangle gives 202 / 100 = 2.02, while a
    // 10 by 10 square gives 40 / 100 = 0.4, so thin shapes are the ones whose value exceeds ratio.
    if (polygon.perimeter() / std::abs(polygon.area()) <= ratio) return;
    findings.Shapes.push_back(polygon);
    ++findings.Count;
  });
  return findings;
}

TopologyFindings TTopologyChecks::CheckArea(double tolerance) {
  TopologyFindings findings;
  EachFeature(QStringLiteral("Checking Polygon Area..."), true, [&](const Shape& polygon) {
    // A polygon is reported when its absolute area is at most tolerance, so the sign of the area
    // does not matter.
    if (std::abs(polygon.area()) > tolerance) return;
    findings.Shapes.push_back(polygon);
    ++findings.Count;
  });
  return findings;
}

TopologyFindings TTopologyChecks::CheckPartArea(double tolerance) {
  TopologyFindings findings;
  EachFeature(QStringLiteral("Checking Polygon Part Area..."), true, [&](const Shape& polygon) {
    for (int i = 0; i < int(polygon.parts().size()); ++i) {
      const Shape part = topology::PartPolygon(polygon, i);
      // Each part is measured as a polygon of its own and reported alone.
      if (std::abs(part.area()) > tolerance) continue;
      findings.Shapes.push_back(part);
      ++findings.Count;
    }
  });
  return findings;
}

TopologyFindings TTopologyChecks::CheckOverlaps() {
  TopologyFindings findings;
  cv::mc::MapLayer* layer = theme_.MapLayer();
  const auto& features = Features();
  if (!layer || features.empty()) return findings;
  // Every feature an overlap can involve: those whose box meets the checked features' boxes.
  Rect all = features.front().shape.extent();
  for (const Feature& f : features) all = all.united(f.shape.extent());
  std::vector<Feature> pool;
  std::vector<Rect> boxes;
  // The pool also takes features outside the area, so overlaps with them are found too; pool and
  // boxes stay index-aligned for the grid.
  layer->visitFeatures(all, {}, [&](const cv::mc::FeatureGeometry& g, const QVariantList&) {
    Shape shape = shapeOfFeature(g);
    if (shape.isNull()) return;
    boxes.push_back(shape.extent());
    pool.push_back({g.fid, std::move(shape)});
  });
  BoxGrid grid(boxes);
  TOperationProgress progress(QStringLiteral("Checking for Overlapping Polygons..."), showProgress_);
  // Every query gets a new stamp, counting up from 0, as BoxGrid requires.
  int stamp = 0;
  for (size_t i = 0; i < features.size(); ++i) {
    if (!progress.Step(i, features.size())) break;  // cancelled: what was found so far
    const Feature& p = features[i];
    if (p.shape.type() != cv::mc::shapePolygon) continue;
    std::vector<const Feature*> found;
    const Rect box = p.shape.extent();
    grid.Query(box, stamp++, [&](int k) {
      const Feature& q = pool[size_t(k)];
      // Boxes that only touch along an edge hold no common interior (neighbours of a tiling).
      const Rect& b = boxes[size_t(k)];
      const bool boxesOverlap = std::min(b.right, box.right) > std::max(b.left, box.left) &&
                                std::min(b.top, box.top) > std::max(b.bottom, box.bottom);
      // p's own entry is always kept, so a found size of 1 means no other feature overlaps, and
      // the pair loop is skipped.
      if (q.fid == p.fid || (boxesOverlap && cv::mc::geometry::relates(q.shape, p.shape, cv::mc::relationAreaIntersect)))
        found.push_back(&q);
    });
    if (found.size() <= 1) continue;
    for (const Feature* q : found) {
      // Identical shapes are not reported as overlaps.
      if (q->fid == p.fid || topology::SameShape(p.shape, q->shape)) continue;
      const Shape overlap = topology::Intersect(p.shape, q->shape);
      if (!overlap.isNull()) findings.Shapes.push_back(ToMap(overlap));
    }
  }
  // A pair of checked features is found from both sides and gives two overlap shapes, so the count
  // is half the number of shapes.
  findings.Count = int(findings.Shapes.size() / 2);
  return findings;
}

TopologyFindings TTopologyChecks::CheckHoles(double minimumArea, double maximumArea) {
  return Holes(minimumArea, maximumArea, false);
}

TopologyFindings TTopologyChecks::FindHoles(double minimumArea, double maximumArea) {
  return Holes(minimumArea, maximumArea, true);
}

TopologyFindings TTopologyChecks::Holes(double minimumArea, double maximumArea, bool asPoints) {
  TopologyFindings findings;
  cv::mc::MapLayer* layer = theme_.MapLayer();
  if (!layer || area_.isNull()) return findings;
  TOperationProgress progress(QStringLiteral("Checking for Holes..."), showProgress_);
  // The smallest hole as a square at the centre of the area, in the theme's units.
  const Point centre = area_.extent().center();
  // The cleaning tolerance is the smallest hole's area in the theme's units. For example, a
  // minimumArea of 100 gives a 10 by 10 square, so the tolerance is 100 when both systems match. A
  // negative minimumArea counts as 0.
  const double half = std::sqrt(std::max(0.0, minimumArea)) / 2;
  const Rect square = ToLayer(Shape::rectangle({centre.x - half, centre.y + half, centre.x + half, centre.y - half})).extent();
  const double tolerance = std::abs(square.width() * square.height());
  const Shape area = ToLayer(area_);

  // The theme is searched with the area itself, in the theme's own coordinates.
  const auto found = layer->searchShape(area, cv::mc::relationAreaIntersect);
  std::vector<Shape> shapes;
  if (found)
    for (qint64 fid : found->ids()) shapes.push_back(layer->shapeOf(fid));
  // Only areas cover ground: points and lines of another kind of theme leave every gap open.
  std::erase_if(shapes, [](const Shape& s) { return s.type() != cv::mc::shapePolygon; });
  // With no polygons there is nothing to cover the area, so the check reports failure rather than
  // one large hole.
  if (shapes.empty()) {
    findings.Succeeded = false;
    return findings;
  }
  Rect box = shapes.front().extent();
  for (const Shape& s : shapes) box = box.united(s.extent());
  // The clip is a quarter larger than all the polygons together, so the union and the difference
  // are not cut at their edges.
  box.scaleAboutCenter(1.25);
  const topology::Clip clip = box;

  bool failed = false;
  const Shape covered = topology::UnionOfShapes(shapes, clip, tolerance, Shape(), &failed);
  if (failed) {
    findings.Succeeded = false;
    return findings;
  }
  // This is whatever part of the area the polygons leave uncovered; a null result means there are
  // no holes, and the findings are returned empty.
  Shape uncovered = topology::Difference(area, covered, clip);
  if (uncovered.isNull()) return findings;
  uncovered = topology::CleanPolygon(uncovered, tolerance, false);
  if (asPoints) {
    // For points, the gaps are shrunk inward by the smallest hole's side, so gaps narrower than
    // that vanish. If shrinking leaves nothing, the unshrunk gaps are kept.
    const Shape shrunk = topology::BufferShape(uncovered, -square.width(), clip);
    if (!shrunk.isNull()) uncovered = shrunk;
  }
  GTopologyList rings;
  rings.ClipRectangle = clip;
  // GTopologyList builds the gaps' rings into areas, and each area is measured and filtered on its
  // own.
  rings.AddRings(uncovered);
  const auto areas = rings.Areas();
  for (int i = 0; i < areas->Count(); ++i) {
    const Shape hole = ToMap(areas->Area(i)->Shape);
    const double a = std::abs(hole.area());
    // A hole counts when its map area is above minimumArea and at most maximumArea; for points,
    // this is the area of the shrunk gap.
    if (a <= minimumArea || a > maximumArea) continue;
    findings.Shapes.push_back(asPoints ? Shape::point(hole.centroid().x, hole.centroid().y) : hole);
    findings.TotalArea += a;
    ++findings.Count;
  }
  return findings;
}
