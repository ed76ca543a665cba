#pragma once
// One drawing object of a map (a "marker"): a point, line, rectangle, polygon or ellipse drawn with
// its own symbol, or text at a point, in a white block or along a line. Markers sit over the themes
// and never reach the map file.

#include <QStringList>

#include "component/geometry_types.h"
#include "component/symbol.h"
#include "component/text_symbol.h"

// Kind codes of a marker.
enum TMarkerKind { markerNone = 0, markerPoint = 1, markerLine = 2, markerRectangle = 3, markerPolygon = 4, markerEllipse = 5 };

class TMarker {
public:
  cv::mc::Shape Shape;             // for text, the anchor point or the reference line
  cv::mc::Symbol Symbol;           // for block text, the fill of the block rectangle
  cv::mc::TextSymbol TextSymbol;
  int Kind = markerNone;
  QString Group;                   // empty for objects made with the mouse
  QStringList Lines;
  double SavedSymbolSize = 0;
  double SavedTextHeight = 0;
  double SavedFontSize = 0;
  bool IsText = false;
  bool LayoutDirty = true;         // the text must be measured before it is drawn
  double TextWidth = 0;            // widest line, map units
  double TextHeight = 0;           // all lines together, map units
  double BufferFactor = 1.15;      // line spacing and block margin
  bool IsBlock = false;

  // The kind of a marker made from a shape of this type code: points and multipoints 1, lines 2,
  // polygons 4, rectangles 3, ellipses 5; 0 for anything else.
  static int KindOfShape(int shapeType);

  void SetSymbol(const cv::mc::Symbol& symbol) { Symbol = symbol; }
  // Copies the text symbol and turns Symbol into the white, black-outlined block fill.
  void SetTextSymbol(const cv::mc::TextSymbol& textSymbol);
  void SetFontSize(double points);
  // Moves by the vector from the first to the last vertex of the line's first part.
  void MoveAlong(const cv::mc::Shape& line);
  // The rectangle around block text anchored at (x, y); empty while the text has no lines.
  cv::mc::Rect BlockRectangle(double x, double y) const;
  // The shape FindNearest measures and a flash shows: the block rectangle of block text, else Shape.
  cv::mc::Shape OutlineShape() const;
};

// The point size that shows text of height h map units at scale s: round(2900 / (s / h)), halves to
// even; 8 when either is 0 or less.
int FontSizeForScale(double height, double scale);
