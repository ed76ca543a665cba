#include "component/ellipsoid_measures.h"

#include <ogr_spatialref.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "component/coordinate_system.h"

namespace cv::mc {

namespace {

constexpr double kWgs84SemiMajor = 6378137.0;
constexpr double kWgs84InverseFlattening = 298.257223563;
constexpr double kLongestPieceDegrees = 0.1;
// A segment is cut into at most as many pieces as a whole turn of the earth needs: a longer one is
// no edge of a geographic map (coordinates in metres under a geographic system give such edges),
// and more pieces would only take time.
constexpr double kMostPieces = 360 / kLongestPieceDegrees;
constexpr int kEllipseVertices = 360;

// The closed ring of a rectangle or an ellipse shape.
std::vector<Point> outline(const Shape& shape) {
  const Rect r = shape.rect();
  if (shape.type() == shapeRectangle)
    return {{r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top}, {r.left, r.top}, {r.left, r.bottom}};
  std::vector<Point> ring;
  const Point c = r.center();
  for (int i = 0; i <= kEllipseVertices; ++i) {
    const double angle = 2 * std::numbers::pi * i / kEllipseVertices;
    ring.push_back({c.x + r.width() / 2 * std::cos(angle), c.y + r.height() / 2 * std::sin(angle)});
  }
  return ring;
}

}  // namespace

std::optional<EllipsoidMeasures> EllipsoidMeasures::forSystem(const CoordinateSystem* system) {
  if (!system || !system->isGeographic()) return std::nullopt;
  OGRSpatialReference reference;
  const QByteArray wkt = system->exportText().toUtf8();
  double semiMajor = kWgs84SemiMajor, inverseFlattening = kWgs84InverseFlattening, radiansPerUnit = 0;
  if (reference.importFromWkt(wkt.constData()) == OGRERR_NONE) {
    OGRErr error = OGRERR_NONE;
    const double a = reference.GetSemiMajor(&error);
    if (error == OGRERR_NONE && a > 0) {
      semiMajor = a;
      inverseFlattening = reference.GetInvFlattening(&error);
      if (error != OGRERR_NONE) inverseFlattening = 0;
    }
    radiansPerUnit = reference.GetAngularUnits(nullptr);
  }
  EllipsoidMeasures measures(semiMajor, inverseFlattening > 0 ? 1 / inverseFlattening : 0);
  if (radiansPerUnit > 0) measures.radiansPerUnit_ = radiansPerUnit;
  return measures;
}

EllipsoidMeasures::EllipsoidMeasures(double semiMajor, double flattening)
    : a_(semiMajor), e2_(flattening * (2 - flattening)), e_(std::sqrt(flattening * (2 - flattening))),
      radiansPerUnit_(std::numbers::pi / 180) {}

double EllipsoidMeasures::segmentLength(const Point& from, const Point& to) const {
  const double dx = (to.x - from.x) * radiansPerUnit_, dy = (to.y - from.y) * radiansPerUnit_;
  const double longest = std::max(std::abs(dx), std::abs(dy));
  const double wanted = std::ceil(longest / (kLongestPieceDegrees * std::numbers::pi / 180));
  const int pieces = std::isfinite(wanted) ? int(std::clamp(wanted, 1.0, kMostPieces)) : 1;
  const double stepX = dx / pieces, stepY = dy / pieces;
  double sum = 0;
  for (int i = 0; i < pieces; ++i) {
    const double latitude = from.y * radiansPerUnit_ + (i + 0.5) * stepY;
    const double s = std::sin(latitude);
    const double w = 1 - e2_ * s * s;
    const double meridian = a_ * (1 - e2_) / (w * std::sqrt(w));  // radius along the meridian
    const double normal = a_ / std::sqrt(w);                          // radius along the parallel's normal
    sum += std::hypot(meridian * stepY, normal * std::cos(latitude) * stepX);
  }
  return sum;
}

double EllipsoidMeasures::pathLength(const std::vector<Point>& path) const {
  double sum = 0;
  for (std::size_t i = 1; i < path.size(); ++i) sum += segmentLength(path[i - 1], path[i]);
  return sum;
}

// y of the cylindrical equal-area projection (true scale at the equator), in metres.
double EllipsoidMeasures::authalicY(double latitude) const {
  const double s = std::sin(latitude * radiansPerUnit_);
  if (e_ == 0) return a_ * s;
  const double es = e_ * s;
  const double q = (1 - e2_) * (s / (1 - es * es) - std::log((1 - es) / (1 + es)) / (2 * e_));
  return a_ * q / 2;
}

double EllipsoidMeasures::ringArea(const std::vector<Point>& ring) const {
  double twice = 0;
  for (std::size_t i = 1; i < ring.size(); ++i) {
    const double x0 = a_ * ring[i - 1].x * radiansPerUnit_, x1 = a_ * ring[i].x * radiansPerUnit_;
    twice += (x1 - x0) * (authalicY(ring[i].y) + authalicY(ring[i - 1].y));
  }
  return -twice / 2;
}

double EllipsoidMeasures::area(const Shape& shape) const {
  switch (shape.type()) {
    case shapeRectangle:
    case shapeEllipse: return std::abs(ringArea(outline(shape)));
    case shapePolygon: {
      // As in map units: the outer ring's winding counts positive, rings wound the other way are holes.
      double sum = 0;
      for (const auto& ring : shape.parts()) sum += ringArea(ring);
      return std::abs(sum);
    }
    default: return 0;
  }
}

double EllipsoidMeasures::perimeter(const Shape& shape) const {
  switch (shape.type()) {
    case shapeRectangle:
    case shapeEllipse: return pathLength(outline(shape));
    case shapePolygon: {
      double sum = 0;
      for (const auto& ring : shape.parts()) sum += pathLength(ring);
      return sum;
    }
    default: return 0;
  }
}

double EllipsoidMeasures::length(const Shape& shape) const {
  if (shape.type() != shapeLine) return perimeter(shape);
  double sum = 0;
  for (const auto& part : shape.parts()) sum += pathLength(part);
  return sum;
}

}  // namespace cv::mc
