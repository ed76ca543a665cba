/*
 * Rect holds a box as left, top, right and bottom with y growing upward. Shape stores either such
 * a box, for rectangles and ellipses, or lists of points, for points, lines, polygons and
 * multipoints. The measures (extent, centroid, area, perimeter, length) switch on the type: boxes
 * use closed formulas and the other shapes walk their vertices. The factory functions set the type
 * and its storage, and polygon() closes its rings, which the polygon centroid relies on. Offset
 * and scaling move the box or else each vertex.
 */
#include "component/geometry_types.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cv::mc {

// ---- Rect ----

double Rect::width() const { return right - left; }
double Rect::height() const { return top - bottom; }
Point Rect::center() const { return {(left + right) / 2, (top + bottom) / 2}; }
// Zero or negative size on either side counts as empty, so a flat box or one with swapped sides is
// empty.
bool Rect::isEmpty() const { return width() <= 0 || height() <= 0; }

bool Rect::intersects(const Rect& o) const {
  // Edges count, so two boxes that only touch along a side or at a corner intersect.
  return left <= o.right && o.left <= right && bottom <= o.top && o.bottom <= top;
}

bool Rect::contains(const Point& p) const {
  return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top;
}

Rect Rect::united(const Rect& o) const {
  // The brace order is left, top, right, bottom, and each side takes the outer bound of the two
  // boxes.
  return {std::min(left, o.left), std::max(top, o.top), std::max(right, o.right), std::min(bottom, o.bottom)};
}

void Rect::offset(double dx, double dy) {
  left += dx;
  right += dx;
  top += dy;
  bottom += dy;
}

void Rect::scaleAboutCenter(double factor) {
  const Point c = center();
  // Half sizes are scaled, so factor 2 on a box from x 0 to 10 gives left -5 and right 15; a
  // negative factor swaps the sides.
  const double hw = width() / 2 * factor, hh = height() / 2 * factor;
  left = c.x - hw;
  right = c.x + hw;
  bottom = c.y - hh;
  top = c.y + hh;
}

Rect Rect::fromPoints(double x1, double y1, double x2, double y2) {
  // Any two opposite corners give ordered sides, e.g. (4,1) and (2,3) give left 2, top 3, right 4,
  // bottom 1.
  return {std::min(x1, x2), std::max(y1, y2), std::max(x1, x2), std::min(y1, y2)};
}

// ---- Shape ----

namespace {

double ringSignedArea(const std::vector<Point>& ring) {
  double sum = 0;
  // Shoelace sum, positive for a counterclockwise ring with y up: the square
  // (0,0),(1,0),(1,1),(0,1),(0,0) sums to 2, so its area is 1.
  for (size_t i = 0; i + 1 < ring.size(); ++i) sum += ring[i].x * ring[i + 1].y - ring[i + 1].x * ring[i].y;
  // An open ring of three or more points gets its closing edge here, so the result is the same
  // whether or not the ring repeats its first point.
  if (ring.size() > 2 && !(ring.front() == ring.back()))
    sum += ring.back().x * ring.front().y - ring.front().x * ring.back().y;
  return sum / 2;
}

double pathLength(const std::vector<Point>& path, bool closed) {
  double sum = 0;
  for (size_t i = 0; i + 1 < path.size(); ++i) sum += std::hypot(path[i + 1].x - path[i].x, path[i + 1].y - path[i].y);
  if (closed && path.size() > 2 && !(path.front() == path.back()))
    sum += std::hypot(path.front().x - path.back().x, path.front().y - path.back().y);
  return sum;
}

// Ramanujan's approximation of an ellipse's circumference.
double ellipsePerimeter(double a, double b) {
  // A zero half-axis makes the ellipse a segment traced both ways, e.g. a 3, b 0 gives 12.
  if (a <= 0 || b <= 0) return 4 * std::max(a, b);
  // h is 0 for a circle, which gives 2πa.
  const double h = (a - b) * (a - b) / ((a + b) * (a + b));
  return std::numbers::pi * (a + b) * (1 + 3 * h / (10 + std::sqrt(4 - 3 * h)));
}

}  // namespace

bool Shape::isNull() const {
  switch (type_) {
    case shapeNone: return true;
    case shapeRectangle:
    case shapeEllipse: return false;
    default:
      // A shape made of points with no parts, or with only empty parts, is null.
      for (const auto& part : parts_)
        if (!part.empty()) return false;
      return true;
  }
}

int Shape::vertexCount() const {
  int n = 0;
  for (const auto& part : parts_) n += int(part.size());
  return n;
}

// Gives 0 for shapes other than a point and for an empty point.
double Shape::x() const { return type_ == shapePoint && !isNull() ? parts_[0][0].x : 0; }
double Shape::y() const { return type_ == shapePoint && !isNull() ? parts_[0][0].y : 0; }

Rect Shape::extent() const {
  // For boxes, rect_ is returned as stored, without ordering its sides.
  if (type_ == shapeRectangle || type_ == shapeEllipse) return rect_;
  bool first = true;
  Rect r;
  for (const auto& part : parts_)
    for (const Point& p : part) {
      if (first) {
        // The first vertex seeds the box; a shape with no vertices gives a default Rect.
        r = {p.x, p.y, p.x, p.y};
        first = false;
      } else {
        r.left = std::min(r.left, p.x);
        r.right = std::max(r.right, p.x);
        r.bottom = std::min(r.bottom, p.y);
        r.top = std::max(r.top, p.y);
      }
    }
  return r;
}

Point Shape::centroid() const {
  switch (type_) {
    case shapeNone: return {};
    case shapeRectangle:
    case shapeEllipse: return rect_.center();
    case shapePolygon: {
      // Area-weighted centroid of all rings (holes, wound the other way, subtract).
      double a = 0, cx = 0, cy = 0;
      // Only the edges listed in each ring are summed, so rings must be closed, as polygon() makes
      // them.
      for (const auto& ring : parts_) {
        for (size_t i = 0; i + 1 < ring.size(); ++i) {
          const double cross = ring[i].x * ring[i + 1].y - ring[i + 1].x * ring[i].y;
          a += cross;
          cx += (ring[i].x + ring[i + 1].x) * cross;
          cy += (ring[i].y + ring[i + 1].y) * cross;
        }
      }
      // A zero total area (collapsed rings) falls through to the mean of the vertices.
      if (a != 0) return {cx / (3 * a), cy / (3 * a)};
      break;
    }
    case shapeLine: {
      // Length-weighted centre of the segments.
      double total = 0, cx = 0, cy = 0;
      for (const auto& part : parts_)
        for (size_t i = 0; i + 1 < part.size(); ++i) {
          const double l = std::hypot(part[i + 1].x - part[i].x, part[i + 1].y - part[i].y);
          total += l;
          cx += (part[i].x + part[i + 1].x) / 2 * l;
          cy += (part[i].y + part[i + 1].y) / 2 * l;
        }
      // Zero total length (all vertices equal) also falls through to the vertex mean.
      if (total > 0) return {cx / total, cy / total};
      break;
    }
    default: break;
  }
  // Points, multipoints and degenerate shapes: mean of the vertices.
  double sx = 0, sy = 0;
  int n = 0;
  for (const auto& part : parts_)
    for (const Point& p : part) {
      sx += p.x;
      sy += p.y;
      ++n;
    }
  // No vertices gives the default Point.
  return n ? Point{sx / n, sy / n} : Point{};
}

double Shape::area() const {
  switch (type_) {
    case shapeRectangle: return std::max(0.0, rect_.width()) * std::max(0.0, rect_.height());
    case shapeEllipse: return std::numbers::pi * std::max(0.0, rect_.width()) * std::max(0.0, rect_.height()) / 4;
    case shapePolygon: {
      // Rings of either winding: the outer ring's sign is taken as positive, rings wound the other way are holes.
      double sum = 0;
      for (const auto& ring : parts_) sum += ringSignedArea(ring);
      // The absolute value makes the result independent of the outer ring's winding; a ring wound
      // the same way as the outer one adds to the sum.
      return std::abs(sum);
    }
    default: return 0;
  }
}

double Shape::perimeter() const {
  switch (type_) {
    // abs lets a box with swapped sides give a positive perimeter, while area() gives such a box
    // 0.
    case shapeRectangle: return 2 * (std::abs(rect_.width()) + std::abs(rect_.height()));
    case shapeEllipse: return ellipsePerimeter(std::abs(rect_.width()) / 2, std::abs(rect_.height()) / 2);
    case shapePolygon: {
      double sum = 0;
      for (const auto& ring : parts_) sum += pathLength(ring, true);
      return sum;
    }
    default: return 0;
  }
}

double Shape::length() const {
  if (type_ == shapeLine) {
    double sum = 0;
    for (const auto& part : parts_) sum += pathLength(part, false);
    return sum;
  }
  // Every type other than a line gives its perimeter: outlines for boxes and polygons, 0 for
  // points.
  return perimeter();
}

Shape Shape::point(double x, double y) {
  Shape s;
  s.type_ = shapePoint;
  s.parts_ = {{Point{x, y}}};
  return s;
}

Shape Shape::line(std::vector<std::vector<Point>> parts) {
  Shape s;
  s.type_ = shapeLine;
  s.parts_ = std::move(parts);
  return s;
}

Shape Shape::polygon(std::vector<std::vector<Point>> rings) {
  Shape s;
  s.type_ = shapePolygon;
  for (auto& ring : rings)
    if (ring.size() > 2 && !(ring.front() == ring.back())) ring.push_back(ring.front());
  s.parts_ = std::move(rings);
  return s;
}

Shape Shape::multiPoint(std::vector<Point> points) {
  Shape s;
  s.type_ = shapeMultiPoint;
  s.parts_ = {std::move(points)};
  return s;
}

Shape Shape::rectangle(const Rect& r) {
  Shape s;
  s.type_ = shapeRectangle;
  s.rect_ = r;
  return s;
}

Shape Shape::ellipse(const Rect& r) {
  Shape s;
  s.type_ = shapeEllipse;
  s.rect_ = r;
  return s;
}

void Shape::offset(double dx, double dy) {
  // Only rectangles and ellipses keep their box in rect_; the others leave it empty, so that a
  // moved shape still equals the same shape made in place.
  if (type_ == shapeRectangle || type_ == shapeEllipse) rect_.offset(dx, dy);
  for (auto& part : parts_)
    for (Point& p : part) {
      p.x += dx;
      p.y += dy;
    }
}

void Shape::scaleAboutCenter(double factor) {
  if (type_ == shapeRectangle || type_ == shapeEllipse) {
    rect_.scaleAboutCenter(factor);
    return;
  }
  // Part shapes scale about the centre of their extent, which therefore stays in place.
  const Point c = extent().center();
  for (auto& part : parts_)
    for (Point& p : part) {
      p.x = c.x + (p.x - c.x) * factor;
      p.y = c.y + (p.y - c.y) * factor;
    }
}

}  // namespace cv::mc
