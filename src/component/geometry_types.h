#pragma once
// Value types of the mapping component: points, rectangles and shapes.

#include <vector>

namespace cv::mc {

struct Point {
  double x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

// A rectangle in map coordinates: top >= bottom (y grows upwards).
struct Rect {
  double left = 0, top = 0, right = 0, bottom = 0;

  double width() const;
  double height() const;
  Point center() const;
  // True when the width or the height is zero or negative; a click rectangle is empty.
  bool isEmpty() const;
  // Closed-interval tests: touching edges intersect, a point on the edge is contained.
  bool intersects(const Rect&) const;
  bool contains(const Point&) const;
  Rect united(const Rect&) const;
  void offset(double dx, double dy);
  void scaleAboutCenter(double factor);
  // The rectangle spanned by two corners in any order.
  static Rect fromPoints(double x1, double y1, double x2, double y2);
  bool operator==(const Rect&) const = default;
};

// Shape type codes shared with the rest of the system (map files, scripts).
enum ShapeType {
  shapeNone = 0,
  shapePoint = 21,
  shapeLine = 22,
  shapePolygon = 23,
  shapeMultiPoint = 24,
  shapeRectangle = 25,
  shapeEllipse = 26
};

class Shape {
public:
  Shape() = default;

  ShapeType type() const { return type_; }
  // A point has one part of one point; a multipoint one part; lines and polygons one vector per
  // part (polygon rings closed, first point repeated last). Rectangles and ellipses have no parts: see rect().
  const std::vector<std::vector<Point>>& parts() const { return parts_; }
  std::vector<std::vector<Point>>& parts() { return parts_; }
  // Bounding rectangle of a rectangle or an ellipse shape.
  Rect rect() const { return rect_; }

  Rect extent() const;
  Point centroid() const;
  double area() const;       // polygon, rectangle, ellipse; 0 for the others
  double length() const;     // line length, or the boundary length of an area shape
  double perimeter() const;  // boundary length of an area shape; 0 for points and lines
  bool isNull() const;       // no type or no coordinates
  int vertexCount() const;
  // x and y of a point shape (0 for others).
  double x() const;
  double y() const;

  static Shape point(double x, double y);
  static Shape line(std::vector<std::vector<Point>> parts);
  static Shape polygon(std::vector<std::vector<Point>> rings);
  static Shape multiPoint(std::vector<Point> points);
  static Shape rectangle(const Rect& r);
  static Shape ellipse(const Rect& r);

  void offset(double dx, double dy);
  void scaleAboutCenter(double factor);

  bool operator==(const Shape&) const = default;

private:
  ShapeType type_ = shapeNone;
  std::vector<std::vector<Point>> parts_;
  Rect rect_;
};

}  // namespace cv::mc
