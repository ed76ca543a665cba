#pragma once
// The drawings of the library's custom symbols, one table per symbol type in the library's order.
// Every drawing works in device pixels with the sizes already scaled to the device.

#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <vector>

class QPainter;

namespace cv::mc {
class Symbol;
}

namespace cv::sym {

// A marker is drawn around the origin (the painter is moved to the point and turned by the
// marker's rotation); r is half the marker's size.
struct MarkerPaint {
  double r;
  double scale;
  QColor colour;
  QColor outlineColour;
  bool outline;
  // The marker's outline: the outline colour one screen pixel wide, or none.
  QPen outlinePen() const { return outline ? QPen(outlineColour, scale) : QPen(Qt::NoPen); }
  // Lines that make up the marker itself, in its colour.
  QPen strokePen(double width) const { return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }
};

// A line is drawn along one part of a feature; width is the line's size in device pixels and
// visible the painter's area that reaches the device (empty: unknown).
struct LinePaint {
  double width;
  double scale;
  QColor colour;
  QRectF visible;
  QPen pen(double penWidth) const { return QPen(colour, penWidth, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin); }
};

// A fill covers an area; index is the custom symbol's index.
struct FillPaint {
  double scale;
  QColor colour;
  QColor outlineColour;
  bool outline;
  int size;
  int index;
  QRectF visible;
};

struct MarkerDrawing {
  const char* name;
  const char* systemName;
  void (*draw)(QPainter&, const MarkerPaint&);
};

struct LineDrawing {
  const char* name;
  const char* systemName;
  void (*draw)(QPainter&, const QPolygonF&, const LinePaint&);
};

struct FillDrawing {
  const char* name;
  const char* systemName;
  void (*draw)(QPainter&, const QPainterPath&, const FillPaint&);
  // Pattern fills read their pattern from the symbol's size instead of an outline width.
  bool sizeIsPattern = false;
};

const std::vector<MarkerDrawing>& markerDrawings();
const std::vector<LineDrawing>& lineDrawings();
const std::vector<FillDrawing>& fillDrawings();

// The number of patterns of the pattern fill ("Windows Fill"): sizes 0 to this less one.
constexpr int kWindowsFillPatterns = 13;

}  // namespace cv::sym
