#pragma once
// Lengths and areas of shapes in geographic coordinates, in metres and square metres on the
// ellipsoid of their coordinate system.
//
// Areas are exact for rings whose edges run straight in longitude and latitude, as a geographic
// map draws them: every vertex goes onto the cylindrical equal-area projection of the ellipsoid,
// where the plane area is the area on the ellipsoid. Lengths follow the same edges, each cut into
// pieces of at most a tenth of a degree (an edge longer than a whole turn in at most 3,600 pieces),
// measured with the ellipsoid's radii of curvature at the piece's middle latitude (the error is
// below a millimetre a kilometre).

#include <optional>

#include "component/geometry_types.h"

namespace cv::mc {

class CoordinateSystem;

class EllipsoidMeasures {
public:
  // The measures on the ellipsoid of a geographic system (WGS 84 when its own cannot be read);
  // none for a projected system or no system at all, whose units are measured as they are.
  static std::optional<EllipsoidMeasures> forSystem(const CoordinateSystem* system);
  // The measures on an ellipsoid given by its semi-major axis (metres) and flattening, for
  // coordinates in degrees.
  EllipsoidMeasures(double semiMajor, double flattening);

  double length(const Shape& shape) const;     // a line's length, or an area shape's boundary
  double perimeter(const Shape& shape) const;  // an area shape's boundary; 0 for points and lines
  double area(const Shape& shape) const;       // polygons and rectangles; 0 for the others

private:
  double pathLength(const std::vector<Point>& path) const;
  double segmentLength(const Point& from, const Point& to) const;
  double ringArea(const std::vector<Point>& ring) const;  // signed: counter-clockwise positive
  double authalicY(double latitudeDegrees) const;

  double a_ = 0;        // semi-major axis, metres
  double e2_ = 0;       // first eccentricity squared
  double e_ = 0;
  double radiansPerUnit_ = 0;
};

}  // namespace cv::mc
