/*
 * Marker behaviour: turning a shape type code into a marker kind, setting up the text symbol
 * together with its block fill, moving a marker by a line's displacement, and sizing the rectangle
 * that block text occupies. OutlineShape uses that rectangle for hit testing. BlockRectangle
 * relies on TextWidth and TextHeight, which must already have been measured.
 */
#include "editing/marker.h"

#include <cmath>

int TMarker::KindOfShape(int shapeType) {
  switch (shapeType) {
    // Points and multipoints both become markerPoint, so the kind cannot tell them apart.
    case cv::mc::shapePoint:
    case cv::mc::shapeMultiPoint: return markerPoint;
    case cv::mc::shapeLine: return markerLine;
    case cv::mc::shapePolygon: return markerPolygon;
    case cv::mc::shapeRectangle: return markerRectangle;
    case cv::mc::shapeEllipse: return markerEllipse;
    default: return markerNone;
  }
}

void TMarker::SetTextSymbol(const cv::mc::TextSymbol& textSymbol) {
  TextSymbol = textSymbol;
  // Any symbol set before this call is replaced, so a custom block fill has to be set afterwards.
  Symbol = cv::mc::Symbol(cv::mc::symbolFill);
  Symbol.setStyle(cv::mc::fillSolid);
  Symbol.setColour(QColor(255, 255, 255));
  Symbol.setOutlineColour(QColor(0, 0, 0));
  Symbol.setOutline(true);
}

void TMarker::SetFontSize(double points) {
  QFont font = TextSymbol.font();
  // A size of zero or less leaves the point size as it is, though the font is still written back.
  if (points > 0) font.setPointSizeF(points);
  TextSymbol.setFont(font);
}

void TMarker::MoveAlong(const cv::mc::Shape& line) {
  // Only the first and last vertices of the first part count: for (0,0)-(3,4)-(5,1) the marker
  // moves by (5,1).
  if (line.parts().empty() || line.parts().front().size() < 2) return;
  const auto& first = line.parts().front();
  const double dx = first.back().x - first.front().x, dy = first.back().y - first.front().y;
  // Every kind, multipoints among them, moves as a whole.
  Shape.offset(dx, dy);
}

cv::mc::Rect TMarker::BlockRectangle(double x, double y) const {
  if (Lines.isEmpty()) return {x, y, x, y};
  // L is the height of one line: a TextHeight of 30 over 3 lines gives L = 10, and m = 11.5 with
  // the default BufferFactor.
  const double L = TextHeight / Lines.size(), W = TextWidth, H = TextHeight;
  const double m = L * BufferFactor;
  double ax = x, ay = y;
  // ax becomes the block's horizontal centre, because left-aligned text extends to the right of x
  // and right-aligned text to its left.
  switch (TextSymbol.horizontalAlignment()) {
    case cv::mc::alignLeft: ax = x + W / 2; break;
    case cv::mc::alignRight: ax = x - W / 2; break;
    default: break;
  }
  switch (TextSymbol.verticalAlignment()) {
    case cv::mc::alignTop: ay = y - 0.1 * L; break;
    case cv::mc::alignBottom: ay = y + 0.8 * L; break;
    case cv::mc::alignMiddle: ay = y + L / 3; break;
    case cv::mc::alignBaseline: ay = y + L / 1.6; break;
    default: break;
  }
  // For W = 40, H = 30, m = 11.5, centred text and the default vertical case at (0,0): cy = -15, w
  // = 51.5 and h = 41.5, so x runs from -25.75 to 25.75 and y from -35.75 to 5.75.
  const double cy = ay - H / 2, w = W + m, h = H + m;
  return {ax - w / 2, cy + h / 2, ax + w / 2, cy - h / 2};
}

cv::mc::Shape TMarker::OutlineShape() const {
  // Only point-anchored block text that has lines gets the rectangle; line text and empty text are
  // measured on Shape itself.
  if (IsText && IsBlock && Shape.type() == cv::mc::shapePoint && !Lines.isEmpty())
    return cv::mc::Shape::rectangle(BlockRectangle(Shape.x(), Shape.y()));
  return Shape;
}

int FontSizeForScale(double height, double scale) {
  if (height <= 0 || scale <= 0) return 8;
  // For height 10 and scale 5000: 5000 / 10 = 500, then 2900 / 500 = 5.8, which rounds to 6.
  return int(std::nearbyint(2900.0 / (scale / height)));
}
