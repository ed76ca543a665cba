#pragma once
// Draws with a symbol on a QPainter in device pixels. Pens and brushes are prepared once per
// symbol, so one painter serves every feature of a class.

#include <QBrush>
#include <QPainterPath>
#include <QPen>
#include <QPointF>

#include "symbol.h"

class QPainter;

namespace cv::mc {

class CustomSymbol;
class DeviceFeature;

class SymbolPainter {
public:
  // scale: device pixels per 96 dpi pixel.
  SymbolPainter(const Symbol& symbol, double scale = 1.0);

  const Symbol& symbol() const { return symbol_; }

  void drawMarker(QPainter& painter, const QPointF& at) const;
  void drawPolyline(QPainter& painter, const QPointF* points, int count) const;
  void drawArea(QPainter& painter, const QPainterPath& area) const;
  // A feature of any kind with this symbol: markers on points (and at the anchor of lines and
  // areas), lines along lines (and along area outlines), fills inside areas (lines drawn with the
  // fill colour).
  void drawFeature(QPainter& painter, const DeviceFeature& feature) const;

  // The pen a line symbol draws with (also used for outlines of areas drawn with line symbols).
  const QPen& linePen() const { return linePen_; }
  const QBrush& fillBrush() const { return fillBrush_; }
  const QPen& outlinePen() const { return outlinePen_; }

private:
  void drawBuiltInMarker(QPainter& painter, const QPointF& at) const;
  // A line or an area that falls within one device pixel is drawn as that pixel, so that thinning
  // never loses a whole feature. False when the feature is larger than that.
  bool drawAsDot(QPainter& painter, const DeviceFeature& f) const;
  // Every part of a line, or every ring of a polygon, with the line symbol.
  void drawLines(QPainter& painter, const DeviceFeature& f) const;

  Symbol symbol_;
  double scale_;
  // The custom symbol that draws in place of the built-in style; null for the built-in style.
  const CustomSymbol* custom_;
  QPen linePen_;
  QPen outlinePen_;
  QBrush fillBrush_;
};

// The brush of a fill style code in a colour (Qt::NoBrush for the transparent style).
QBrush fillStyleBrush(int style, const QColor& colour);
// The pen style of a line style code.
Qt::PenStyle lineStylePen(int style);

}  // namespace cv::mc
