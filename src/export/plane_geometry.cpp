/*
 * Works plane geometry on map points, with angles turned into directions and back. Direction feeds
 * the angle-based LineIntersection, which PerpendicularFoot uses to drop a right angle onto a
 * segment. FitSimilarity finds the a and b that ApplySimilarity then uses.
 */
#include "export/plane_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Radians below which two directions count as parallel.
constexpr double kParallel = 1e-10;

}  // namespace

double NormalisedAngle(double angle) {
  while (angle < 0) angle += kTwoPi;
  while (angle >= kTwoPi) angle -= kTwoPi;
  return angle;
}

GDirection Direction(const cv::mc::Point& from, const cv::mc::Point& to) {
  GDirection result;
  const double dx = to.x - from.x, dy = to.y - from.y;
  result.length = std::hypot(dx, dy);
  if (result.length == 0) return result;
  // acos of the cosine gives [0, π], with clamping against rounding just past ±1; a negative dy
  // mirrors the angle into (π, 2π). Example: dx = 0, dy = -1 gives π/2, then 3π/2.
  double angle = std::acos(std::clamp(dx / result.length, -1.0, 1.0));
  if (dy < 0) angle = kTwoPi - angle;
  result.angle = NormalisedAngle(angle);
  result.ok = true;
  return result;
}

cv::mc::Point PolarPoint(const cv::mc::Point& origin, double distance, double angle) {
  return {origin.x + distance * std::cos(angle), origin.y + distance * std::sin(angle)};
}

double Distance(const cv::mc::Point& p, const cv::mc::Point& q) { return std::hypot(p.x - q.x, p.y - q.y); }

std::optional<cv::mc::Point> LineIntersection(const cv::mc::Point& p1, double angle1, const cv::mc::Point& p2,
                                              double angle2) {
  angle1 = NormalisedAngle(angle1);
  angle2 = NormalisedAngle(angle2);
  // Folding into [0, π) makes both directions of a line equal, so the lines are parallel when the
  // difference is near 0 or π.
  if (angle1 >= std::numbers::pi) angle1 -= std::numbers::pi;
  if (angle2 >= std::numbers::pi) angle2 -= std::numbers::pi;
  const double difference = std::fabs(angle1 - angle2);
  if (difference < kParallel || std::fabs(difference - std::numbers::pi) < kParallel ||
      std::fabs(difference - kTwoPi) < kParallel)
    return std::nullopt;
  const double c1 = std::cos(angle1), s1 = std::sin(angle1);
  const double c2 = std::cos(angle2), s2 = std::sin(angle2);
  const double denominator = c1 * s2 - s1 * c2;
  // Cramer's rule solves p1 + t(c1, s1) = p2 + u(c2, s2). Example: p1 = (0,0) at 0 and p2 = (2,5)
  // at π/2 give denominator 1, t = 2 and the point (2,0).
  const double t = ((p2.x - p1.x) * s2 - (p2.y - p1.y) * c2) / denominator;
  return cv::mc::Point{p1.x + t * c1, p1.y + t * s1};
}

std::optional<cv::mc::Point> PerpendicularFoot(const cv::mc::Point& point, const cv::mc::Point& a,
                                               const cv::mc::Point& b) {
  const GDirection segment = Direction(a, b);
  if (!segment.ok) return std::nullopt;
  const auto foot = LineIntersection(a, segment.angle, point, segment.angle + std::numbers::pi / 2);
  // Lying no farther from either end than the segment is long puts the foot between a and b.
  if (!foot || Distance(*foot, a) > segment.length || Distance(*foot, b) > segment.length) return std::nullopt;
  return foot;
}

double DistanceToSegment(const cv::mc::Point& p, const cv::mc::Point& a, const cv::mc::Point& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double lengthSquared = dx * dx + dy * dy;
  // t is the projection of p as a fraction of a-b, clamped to [0, 1] so the nearest point stays on
  // the segment.
  const double t = lengthSquared == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared, 0.0, 1.0);
  return Distance(p, {a.x + t * dx, a.y + t * dy});
}

bool IsNearSegment(double tolerance, const cv::mc::Point& point, const cv::mc::Point& a, const cv::mc::Point& b) {
  const auto foot = PerpendicularFoot(point, a, b);
  return foot && Distance(*foot, point) < tolerance;
}

std::optional<GSimilarity> FitSimilarity(const std::vector<cv::mc::Point>& source,
                                         const std::vector<cv::mc::Point>& target) {
  if (source.empty() || source.size() != target.size()) return std::nullopt;
  GSimilarity fit;
  const double n = double(source.size());
  for (std::size_t i = 0; i < source.size(); ++i) {
    fit.sourceCentroid.x += source[i].x / n, fit.sourceCentroid.y += source[i].y / n;
    fit.targetCentroid.x += target[i].x / n, fit.targetCentroid.y += target[i].y / n;
  }
  double spread = 0, sumA = 0, sumB = 0;
  for (std::size_t i = 0; i < source.size(); ++i) {
    const double x = source[i].x - fit.sourceCentroid.x, y = source[i].y - fit.sourceCentroid.y;
    const double u = target[i].x - fit.targetCentroid.x, v = target[i].y - fit.targetCentroid.y;
    spread += x * x + y * y;
    sumB += x * u + y * v;
    // Over centred pairs, sumB sums dot products and sumA cross products; divided by the source
    // spread they give b = s·cos θ and a = s·sin θ.
    sumA += x * v - y * u;
  }
  if (spread == 0) return std::nullopt;
  fit.a = sumA / spread;
  fit.b = sumB / spread;
  fit.scale = std::hypot(fit.a, fit.b);
  if (fit.scale > 0) {
    double rotation = std::acos(std::clamp(fit.b / fit.scale, -1.0, 1.0));
    // A negative sine moves the acos angle to the lower half. Example: a = -1, b = 0 gives π/2,
    // then 3π/2.
    if (std::asin(std::clamp(fit.a / fit.scale, -1.0, 1.0)) < 0) rotation = kTwoPi - rotation;
    fit.rotation = NormalisedAngle(rotation);
  }
  return fit;
}

cv::mc::Point ApplySimilarity(const cv::mc::Point& point, const GSimilarity& t) {
  const double x = point.x - t.sourceCentroid.x, y = point.y - t.sourceCentroid.y;
  return {t.targetCentroid.x + t.b * x - t.a * y, t.targetCentroid.y + t.a * x + t.b * y};
}
