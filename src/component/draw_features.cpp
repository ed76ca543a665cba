/*
 * Turns layer geometry into DeviceFeature objects in device pixels and answers what drawing code
 * asks of them. forEachDeviceFeature reads each feature in the layer box and reprojects it with
 * toMap when set. appendPart then maps and thins each part into one reused DeviceFeature before
 * the draw callback runs. shapeToDevice does the same for a single Shape, turning rectangles and
 * ellipses into polygons. A DeviceFeature builds and caches its painter path, finds a label anchor
 * and its box, and clips itself to a rectangle, using Sutherland-Hodgman for rings and
 * Liang-Barsky for polylines.
 */
#include "draw_features.h"

#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "coordinate_system.h"
#include "map_layer.h"

namespace cv::mc {

namespace {

// Appends one part, mapped to device pixels and thinned. Points of point features are never thinned.
void appendPart(DeviceFeature& f, const double* xy, int count, const ViewTransform& t, double tolerance, bool thin) {
  // The coefficients and the last kept point live in registers: the loop runs once per vertex.
  const QTransform m = t.toDeviceTransform();
  const double m11 = m.m11(), m12 = m.m12(), m21 = m.m21(), m22 = m.m22(), dx = m.dx(), dy = m.dy();
  // Squared tolerance avoids a square root per vertex; −1 when not thinning, since no squared
  // distance is below it.
  const double tol2 = thin ? tolerance * tolerance : -1.0;
  std::vector<QPointF>& out = f.points;
  const size_t first = out.size();
  // The part's start is filed before its points and withdrawn below when no finite point is kept.
  f.partStarts.push_back(int(first));
  bool kept = false, lastDropped = false;
  double keptX = 0, keptY = 0, droppedX = 0, droppedY = 0;
  for (int i = 0; i < count; ++i) {
    const double x = xy[2 * i], y = xy[2 * i + 1];
    // Non-finite coordinates are skipped rather than drawn.
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    // QTransform maps a point as x' = m11·x + m21·y + dx and y' = m12·x + m22·y + dy.
    const double px = m11 * x + m21 * y + dx, py = m12 * x + m22 * y + dy;
    if (kept) {
      const double ddx = px - keptX, ddy = py - keptY;
      // With tolerance 0.5, a point 0.3 pixels from the last kept one is dropped but remembered as
      // the possible end of the part.
      if (ddx * ddx + ddy * ddy < tol2) {
        lastDropped = true;
        droppedX = px;
        droppedY = py;
        continue;
      }
    }
    out.emplace_back(px, py);
    keptX = px;
    keptY = py;
    kept = true;
    lastDropped = false;
  }
  // The part keeps its true end (a ring stays closed), unless it collapsed onto one pixel.
  if (lastDropped && out.size() - first >= 2) out.back() = QPointF(droppedX, droppedY);
  else if (lastDropped) out.emplace_back(droppedX, droppedY);
  if (out.size() == first) f.partStarts.pop_back();
}

double ringArea(const QPointF* p, int n) {
  double a = 0;
  // Shoelace sum; the sign follows the ring's direction, so callers take its absolute value.
  for (int i = 0, j = n - 1; i < n; j = i++) a += (p[j].x() * p[i].y() - p[i].x() * p[j].y());
  return a / 2;
}

QPointF ringCentroid(const QPointF* p, int n) {
  double a = 0, cx = 0, cy = 0;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const double cross = p[j].x() * p[i].y() - p[i].x() * p[j].y();
    a += cross;
    cx += (p[j].x() + p[i].x()) * cross;
    cy += (p[j].y() + p[i].y()) * cross;
  }
  // A ring of almost no area has no defined centroid, so the mean of its vertices is returned.
  if (std::abs(a) < 1e-12) {
    QPointF s;
    for (int i = 0; i < n; ++i) s += p[i];
    return n ? s / n : QPointF();
  }
  // Area-weighted centroid; a is twice the signed area, hence 3 · a rather than 6 · area.
  return QPointF(cx / (3 * a), cy / (3 * a));
}

// The middle of the widest run of a horizontal line through y inside the ring.
std::optional<QPointF> interiorOnLine(const QPointF* p, int n, double y) {
  std::vector<double> xs;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const QPointF a = p[j], b = p[i];
    // The half-open test counts a vertex lying exactly on the line once, not twice.
    if ((a.y() <= y && b.y() > y) || (b.y() <= y && a.y() > y))
      xs.push_back(a.x() + (y - a.y()) * (b.x() - a.x()) / (b.y() - a.y()));
  }
  std::sort(xs.begin(), xs.end());
  double best = -1, mid = 0;
  // Sorted crossings pair up into runs inside the ring under the even-odd rule: crossings 2, 5, 9,
  // 10 give runs of 3 and 1, so the middle is 3.5.
  for (size_t k = 0; k + 1 < xs.size(); k += 2) {
    if (xs[k + 1] - xs[k] > best) {
      best = xs[k + 1] - xs[k];
      mid = (xs[k] + xs[k + 1]) / 2;
    }
  }
  // No pair of crossings means the line misses the ring.
  if (best < 0) return std::nullopt;
  return QPointF(mid, y);
}

}  // namespace

int DeviceFeature::partSize(int part) const {
  const size_t start = size_t(partStarts[size_t(part)]);
  // The last part runs to the end of points.
  const size_t end = size_t(part) + 1 < partStarts.size() ? size_t(partStarts[size_t(part) + 1]) : points.size();
  return int(end - start);
}

const QPainterPath& DeviceFeature::path() const {
  // Built once per feature; clear() drops the cache when the object is reused.
  if (path_) return *path_;
  QPainterPath path;
  // Even-odd filling makes inner rings of a polygon show as holes.
  path.setFillRule(Qt::OddEvenFill);
  for (int part = 0; part < partCount(); ++part) {
    const QPointF* p = partPoints(part);
    const int n = partSize(part);
    if (n == 0) continue;
    path.moveTo(p[0]);
    for (int i = 1; i < n; ++i) path.lineTo(p[i]);
    // Only polygon parts are closed; lines stay open.
    if (type == shapePolygon) path.closeSubpath();
  }
  path_ = std::move(path);
  return *path_;
}

QPointF DeviceFeature::anchor(double* directionDegrees) const {
  if (directionDegrees) *directionDegrees = 0;
  if (points.empty()) return {};
  if (type == shapeLine) {
    int best = 0;
    double bestLength = -1;
    // The label goes on the longest part of a line.
    for (int part = 0; part < partCount(); ++part) {
      const QPointF* p = partPoints(part);
      double length = 0;
      for (int i = 1; i < partSize(part); ++i) length += std::hypot(p[i].x() - p[i - 1].x(), p[i].y() - p[i - 1].y());
      if (length > bestLength) {
        bestLength = length;
        best = part;
      }
    }
    const QPointF* p = partPoints(best);
    const int n = partSize(best);
    if (n == 1) return p[0];
    // Walks the segments until half the length is used up, then places the anchor within the
    // segment reached.
    double remaining = bestLength / 2;
    for (int i = 1; i < n; ++i) {
      const QPointF d = p[i] - p[i - 1];
      const double segment = std::hypot(d.x(), d.y());
      // The test i == n − 1 takes the last segment even when rounding leaves remaining just above
      // its length.
      if (segment >= remaining || i == n - 1) {
        // Device y grows downwards, so −dy gives the angle counterclockwise from east, in degrees.
        if (directionDegrees) *directionDegrees = std::atan2(-d.y(), d.x()) * 180.0 / std::numbers::pi;
        const double t = segment > 0 ? std::min(1.0, remaining / segment) : 0;
        return p[i - 1] + d * t;
      }
      remaining -= segment;
    }
    return p[0];
  }
  if (type == shapePolygon) {
    int best = 0;
    double bestArea = -1;
    for (int part = 0; part < partCount(); ++part) {
      // The label goes in the ring with the largest absolute area.
      const double a = std::abs(ringArea(partPoints(part), partSize(part)));
      if (a > bestArea) {
        bestArea = a;
        best = part;
      }
    }
    const QPointF* p = partPoints(best);
    const int n = partSize(best);
    const QPointF c = ringCentroid(p, n);
    // A concave ring, such as a C shape, can have its centroid outside; then the middle of the
    // widest run at the centroid's height is used.
    if (path().contains(c)) return c;
    if (auto inside = interiorOnLine(p, n, c.y())) return *inside;
    return c;
  }
  // Points and other types anchor at their first point.
  return points.front();
}

QRectF DeviceFeature::bounds() const {
  if (points.empty()) return {};
  double l = points[0].x(), r = l, t = points[0].y(), b = t;
  for (const QPointF& p : points) {
    l = std::min(l, p.x());
    r = std::max(r, p.x());
    t = std::min(t, p.y());
    b = std::max(b, p.y());
  }
  return QRectF(QPointF(l, t), QPointF(r, b));
}

namespace {

// One pass of Sutherland-Hodgman: the part of ring on the inner side of one edge of a rectangle.
template <typename Inside, typename Cross>
void clipRingAtEdge(const std::vector<QPointF>& ring, std::vector<QPointF>& out, Inside inside, Cross cross) {
  out.clear();
  if (ring.empty()) return;
  QPointF previous = ring.back();
  bool previousInside = inside(previous);
  for (const QPointF& p : ring) {
    const bool pInside = inside(p);
    // Passing from one side of the edge to the other adds the crossing point; an inside point is
    // then kept itself.
    if (pInside != previousInside) out.push_back(cross(previous, p));
    if (pInside) out.push_back(p);
    previous = p;
    previousInside = pInside;
  }
}

// The ring cut to rect, in ring (left empty when nothing is left).
void clipRing(std::vector<QPointF>& ring, const QRectF& r) {
  std::vector<QPointF> other;
  auto atX = [](double x) {
    return [x](const QPointF& a, const QPointF& b) { return QPointF(x, a.y() + (x - a.x()) * (b.y() - a.y()) / (b.x() - a.x())); };
  };
  auto atY = [](double y) {
    return [y](const QPointF& a, const QPointF& b) { return QPointF(a.x() + (y - a.y()) * (b.x() - a.x()) / (b.y() - a.y()), y); };
  };
  // The four passes alternate between the two buffers, so the result ends back in ring.
  clipRingAtEdge(ring, other, [&](const QPointF& p) { return p.x() >= r.left(); }, atX(r.left()));
  clipRingAtEdge(other, ring, [&](const QPointF& p) { return p.x() <= r.right(); }, atX(r.right()));
  clipRingAtEdge(ring, other, [&](const QPointF& p) { return p.y() >= r.top(); }, atY(r.top()));
  clipRingAtEdge(other, ring, [&](const QPointF& p) { return p.y() <= r.bottom(); }, atY(r.bottom()));
  // Fewer than three points enclose no area.
  if (ring.size() < 3) ring.clear();
}

// Liang-Barsky: the part of segment a-b inside r, in a and b; false when none is.
bool clipSegment(QPointF& a, QPointF& b, const QRectF& r) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  double t0 = 0, t1 = 1;
  // Each pair p, q tests one edge (left, right, top, bottom) of the segment a + t·(b − a) for t in
  // [0, 1].
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
  for (int i = 0; i < 4; ++i) {
    // A segment parallel to an edge is wholly outside when it starts outside that edge.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    // Where p is negative the segment enters through that edge, raising t0; otherwise it leaves,
    // lowering t1.
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  // Both ends are computed from the segment's original start.
  const QPointF start = a;
  if (t1 < 1) b = start + QPointF(dx, dy) * t1;
  if (t0 > 0) a = start + QPointF(dx, dy) * t0;
  return true;
}

// The runs of polyline p inside r.
void clipPolyline(const QPointF* p, int n, const QRectF& r, std::vector<QPolygonF>& out) {
  // A part of one point is kept only when inside.
  if (n == 1) {
    if (r.contains(p[0])) out.push_back(QPolygonF({p[0]}));
    return;
  }
  bool continuing = false;  // the last run ends at p[i - 1]
  for (int i = 1; i < n; ++i) {
    QPointF a = p[i - 1], b = p[i];
    if (!clipSegment(a, b, r)) {
      continuing = false;
      continue;
    }
    if (!continuing) out.push_back(QPolygonF({a}));
    out.back() << b;
    // A run continues only when this segment reached its true end; a clipped end makes the next
    // entering segment start a new run.
    continuing = b == p[i];
  }
}

}  // namespace

QPainterPath DeviceFeature::pathWithin(const QRectF& rect) const {
  // A feature wholly inside is not clipped.
  if (rect.contains(bounds())) return path();
  QPainterPath out;
  out.setFillRule(Qt::OddEvenFill);
  if (type == shapePolygon) {
    std::vector<QPointF> ring;
    for (int part = 0; part < partCount(); ++part) {
      const QPointF* p = partPoints(part);
      ring.assign(p, p + partSize(part));
      clipRing(ring, rect);
      if (ring.empty()) continue;
      out.moveTo(ring[0]);
      for (size_t i = 1; i < ring.size(); ++i) out.lineTo(ring[i]);
      out.closeSubpath();
    }
    return out;
  }
  for (const QPolygonF& line : linesWithin(rect)) {
    out.moveTo(line[0]);
    for (int i = 1; i < line.size(); ++i) out.lineTo(line[i]);
  }
  return out;
}

std::vector<QPolygonF> DeviceFeature::linesWithin(const QRectF& rect) const {
  std::vector<QPolygonF> out;
  const bool inside = rect.contains(bounds());
  for (int part = 0; part < partCount(); ++part) {
    // Parts of a feature wholly inside are copied unclipped.
    if (inside) out.emplace_back(QPolygonF(QList<QPointF>(partPoints(part), partPoints(part) + partSize(part))));
    else clipPolyline(partPoints(part), partSize(part), rect, out);
  }
  return out;
}

void DeviceFeature::clear() {
  // Resetting every field, the cached path included, lets forEachDeviceFeature reuse one object
  // for every feature.
  fid = -1;
  type = shapeNone;
  points.clear();
  partStarts.clear();
  path_.reset();
}

bool forEachDeviceFeature(const LayerDrawContext& ctx, const MapLayer& layer, const QStringList& fields,
                          const std::function<void(const DeviceFeature&, const QVariantList&)>& draw) {
  DeviceFeature feature;
  std::vector<double> buffer;
  const ViewTransform& t = ctx.transform();
  const double tolerance = ctx.map->thinningTolerance;
  // The visit stops reading at the drawing's cancel flag.
  return layer.visitFeatures(ctx.layerBox, fields, [&](const FeatureGeometry& g, const QVariantList& values) {
    const double* xy = g.xy;
    // Reprojection works on a copy, leaving the layer's coordinates as they are.
    if (ctx.toMap) {
      buffer.assign(g.xy, g.xy + 2 * size_t(g.pointCount));
      ctx.toMap->transform(buffer.data(), g.pointCount);
      xy = buffer.data();
    }
    feature.clear();
    feature.fid = g.fid;
    feature.type = g.type;
    feature.points.reserve(size_t(g.pointCount));
    // Only lines and polygons are thinned; every point of a point feature is kept.
    const bool thin = g.type == shapeLine || g.type == shapePolygon;
    // Geometry without a part table is taken as a single part.
    if (g.partCount <= 0 || !g.partStarts) {
      appendPart(feature, xy, g.pointCount, t, tolerance, thin);
    } else {
      for (int part = 0; part < g.partCount; ++part) {
        const int start = g.partStarts[part];
        const int end = part + 1 < g.partCount ? g.partStarts[part + 1] : g.pointCount;
        // Part ranges that are negative, reach past the point count or are empty are skipped.
        if (start < 0 || end > g.pointCount || end <= start) continue;
        appendPart(feature, xy + 2 * start, end - start, t, tolerance, thin);
      }
    }
    // A feature left without finite points is not drawn.
    if (!feature.points.empty()) draw(feature, values);
  }, ctx.map->cancelFlag);
}

void shapeToDevice(const Shape& shape, const ViewTransform& t, double tolerance, DeviceFeature& out) {
  out.clear();
  std::vector<double> xy;
  auto addPart = [&](const std::vector<Point>& part, bool thin) {
    xy.clear();
    for (const Point& p : part) {
      xy.push_back(p.x);
      xy.push_back(p.y);
    }
    appendPart(out, xy.data(), int(part.size()), t, tolerance, thin);
  };
  switch (shape.type()) {
    case shapePoint:
    case shapeMultiPoint:
    case shapeLine:
    case shapePolygon:
      out.type = shape.type();
      for (const auto& part : shape.parts()) addPart(part, shape.type() == shapeLine || shape.type() == shapePolygon);
      break;
    case shapeRectangle: {
      const Rect r = shape.rect();
      out.type = shapePolygon;
      // A closed five-point ring, not thinned, so its corners stay exact.
      addPart({{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}}, false);
      break;
    }
    case shapeEllipse: {
      const Rect r = shape.rect();
      const Point c = r.center();
      const double rx = std::abs(r.width()) / 2, ry = std::abs(r.height()) / 2;
      // About one vertex per two device pixels of the perimeter of the larger radius, kept between
      // 16 and 720: a radius of 100 pixels gives 628 / 2 = 314 vertices.
      const double devicePerimeter = 2 * std::numbers::pi * std::max(rx, ry) / t.pixelSize();
      const int n = std::clamp(int(devicePerimeter / 2), 16, 720);
      std::vector<Point> ring;
      for (int i = 0; i <= n; ++i) {
        // i % n makes the last point repeat the first exactly, closing the ring.
        const double a = 2 * std::numbers::pi * (i % n) / n;
        ring.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
      }
      out.type = shapePolygon;
      addPart(ring, false);
      break;
    }
    default:
      break;
  }
}

}  // namespace cv::mc
