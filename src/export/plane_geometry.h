#pragma once
// Plane coordinate geometry for editing and topology checks. Angles are in radians, counter-clockwise
// from the positive x axis; a normalised angle lies in [0, 2π).

#include <optional>
#include <vector>

#include "component/geometry_types.h"

struct GDirection {
  double length = 0;
  double angle = 0;
  bool ok = false;  // false for a segment of zero length (angle 0)
};

double NormalisedAngle(double angle);
GDirection Direction(const cv::mc::Point& from, const cv::mc::Point& to);
cv::mc::Point PolarPoint(const cv::mc::Point& origin, double distance, double angle);
double Distance(const cv::mc::Point& p, const cv::mc::Point& q);
// Where the line through p1 at angle1 meets the line through p2 at angle2; none for parallel lines.
std::optional<cv::mc::Point> LineIntersection(const cv::mc::Point& p1, double angle1, const cv::mc::Point& p2,
                                              double angle2);
// The foot of the perpendicular from point onto the line a-b; none when the foot lies farther from a
// or from b than the segment is long (off the segment).
std::optional<cv::mc::Point> PerpendicularFoot(const cv::mc::Point& point, const cv::mc::Point& a,
                                               const cv::mc::Point& b);
// The shortest distance from point to the segment a-b (to a when the segment has no length).
double DistanceToSegment(const cv::mc::Point& point, const cv::mc::Point& a, const cv::mc::Point& b);
// Whether the perpendicular foot exists and lies nearer to point than tolerance.
bool IsNearSegment(double tolerance, const cv::mc::Point& point, const cv::mc::Point& a, const cv::mc::Point& b);

// A similarity transformation (scale, rotation, shift) fitted by least squares: a point p goes to
// targetCentroid + R (p - sourceCentroid), where R = [[b, -a], [a, b]].
struct GSimilarity {
  double a = 0, b = 0;
  cv::mc::Point sourceCentroid, targetCentroid;
  double rotation = 0;  // normalised, radians
  double scale = 0;
};
// Fails for empty or unequal lists and for source points that all coincide (no rotation or scale
// can be fitted to them).
std::optional<GSimilarity> FitSimilarity(const std::vector<cv::mc::Point>& source,
                                         const std::vector<cv::mc::Point>& target);
cv::mc::Point ApplySimilarity(const cv::mc::Point& point, const GSimilarity& transformation);
