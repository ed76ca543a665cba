#include "symbol_painter.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "custom_symbol.h"
#include "draw_features.h"

namespace cv::mc {

Qt::PenStyle lineStylePen(int style) {
  switch (style) {
    case lineDash: return Qt::DashLine;
    case lineDot: return Qt::DotLine;
    case lineDashDot: return Qt::DashDotLine;
    case lineDashDotDot: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
  }
}

QBrush fillStyleBrush(int style, const QColor& colour) {
  switch (style) {
    case fillTransparent: return QBrush(Qt::NoBrush);
    case fillHorizontal: return QBrush(colour, Qt::HorPattern);
    case fillVertical: return QBrush(colour, Qt::VerPattern);
    case fillUpwardDiagonal: return QBrush(colour, Qt::BDiagPattern);
    case fillDownwardDiagonal: return QBrush(colour, Qt::FDiagPattern);
    case fillCross: return QBrush(colour, Qt::CrossPattern);
    case fillDiagonalCross: return QBrush(colour, Qt::DiagCrossPattern);
    case fillLightGray: return QBrush(colour, Qt::Dense5Pattern);
    case fillGray: return QBrush(colour, Qt::Dense4Pattern);
    case fillDarkGray: return QBrush(colour, Qt::Dense3Pattern);
    default: return QBrush(colour, Qt::SolidPattern);
  }
}

namespace {

// The part of the painter's coordinates where a stroke of penWidth can show, on raster devices; an
// empty rectangle elsewhere (printers and vector formats get whole shapes).
QRectF drawableArea(const QPainter& painter, double penWidth) {
  const QPaintEngine* engine = painter.paintEngine();
  const QPaintDevice* device = painter.device();
  if (!engine || !device || engine->type() != QPaintEngine::Raster || device->width() <= 0 || device->height() <= 0)
    return {};
  bool invertible = false;
  const QTransform toLogical = painter.combinedTransform().inverted(&invertible);
  if (!invertible) return {};
  const QRectF area = toLogical.mapRect(QRectF(0, 0, device->width(), device->height()));
  // Wide enough that joins, caps and antialiasing at the cut edges stay off the device.
  const double margin = 4 * penWidth + 4 * area.width() / device->width();
  return area.adjusted(-margin, -margin, margin, margin);
}

// A symbol's size as it is drawn: at least a pixel, and no more than any screen or page shows. A
// size read from a map may be anything up to 2^31; a line or outline that wide covers every view
// many times over and costs seconds to stroke, so it is drawn at the largest size that can show.
double shownSize(const Symbol& symbol) {
  constexpr int kLargestShown = 1024;  // pixels of a 96 dpi screen: more than a page is wide
  return std::clamp(symbol.size(), 1, kLargestShown);
}

}  // namespace

SymbolPainter::SymbolPainter(const Symbol& symbol, double scale)
    : symbol_(symbol), scale_(scale > 0 ? scale : 1.0), custom_(drawingCustomSymbol(symbol_)) {
  const double size = shownSize(symbol) * scale_;
  linePen_ = QPen(symbol.colour(), size, symbol.symbolType() == symbolLine ? lineStylePen(symbol.style()) : Qt::SolidLine,
                  Qt::RoundCap, Qt::RoundJoin);
  if (symbol.symbolType() == symbolFill) {
    fillBrush_ = fillStyleBrush(symbol.style(), symbol.colour());
    // A fill's size is the width of its outline.
    outlinePen_ = symbol.outline() ? QPen(symbol.outlineColour(), size, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin)
                                   : QPen(Qt::NoPen);
  } else {
    fillBrush_ = QBrush(symbol.colour());
    outlinePen_ = symbol.outline() ? QPen(symbol.outlineColour(), scale_) : QPen(Qt::NoPen);
  }
}

void SymbolPainter::drawBuiltInMarker(QPainter& painter, const QPointF& at) const {
  const double d = shownSize(symbol_) * scale_;
  const double r = d / 2;
  painter.save();
  painter.translate(at);
  if (symbol_.rotation() != 0) painter.rotate(-symbol_.rotation());
  switch (symbol_.style()) {
    case markerSquare:
      painter.setPen(outlinePen_);
      painter.setBrush(fillBrush_);
      painter.drawRect(QRectF(-r, -r, d, d));
      break;
    case markerTriangle: {
      painter.setPen(outlinePen_);
      painter.setBrush(fillBrush_);
      const QPointF tri[3] = {QPointF(-r, r), QPointF(0, -r), QPointF(r, r)};
      painter.drawPolygon(tri, 3);
      break;
    }
    case markerCross:
      painter.setPen(QPen(symbol_.colour(), std::max(1.0, scale_)));
      painter.drawLine(QPointF(-r, 0), QPointF(r, 0));
      painter.drawLine(QPointF(0, -r), QPointF(0, r));
      break;
    case markerFont:
      if (symbol_.characterIndex() >= 0) {
        QFont font = symbol_.font();
        font.setPixelSize(std::max(1, int(std::lround(shownSize(symbol_) * scale_ * 96.0 / 72.0))));
        painter.setFont(font);
        const QString text(QChar(char16_t(symbol_.characterIndex())));
        const QFontMetricsF metrics(font, painter.device());
        const QRectF box = metrics.tightBoundingRect(text);
        const QPointF origin(-box.center().x(), -box.center().y());
        if (symbol_.outline()) {
          QPainterPath path;
          path.addText(origin, font, text);
          painter.setPen(QPen(symbol_.outlineColour(), scale_));
          painter.setBrush(symbol_.colour());
          painter.drawPath(path);
        } else {
          painter.setPen(symbol_.colour());
          painter.drawText(origin, text);
        }
        break;
      }
      [[fallthrough]];  // a font marker without a character draws a circle
    default:
      painter.setPen(outlinePen_);
      painter.setBrush(fillBrush_);
      painter.drawEllipse(QPointF(0, 0), r, r);
      break;
  }
  painter.restore();
}

void SymbolPainter::drawMarker(QPainter& painter, const QPointF& at) const {
  if (custom_) {
    painter.save();
    custom_->drawMarker(painter, at, symbol_, scale_);
    painter.restore();
    return;
  }
  drawBuiltInMarker(painter, at);
}

void SymbolPainter::drawPolyline(QPainter& painter, const QPointF* points, int count) const {
  if (count <= 0) return;
  if (custom_) {
    painter.save();
    QPolygonF line;
    line.reserve(count);
    for (int i = 0; i < count; ++i) line << points[i];
    custom_->drawLine(painter, line, symbol_, scale_);
    painter.restore();
    return;
  }
  painter.setPen(linePen_);
  painter.setBrush(Qt::NoBrush);
  if (count == 1) painter.drawPoint(points[0]);
  else painter.drawPolyline(points, count);
}

void SymbolPainter::drawArea(QPainter& painter, const QPainterPath& area) const {
  if (custom_) {
    painter.save();
    custom_->drawFill(painter, area, symbol_, scale_);
    painter.restore();
    return;
  }
  painter.setPen(outlinePen_);
  painter.setBrush(fillBrush_);
  painter.drawPath(area);
}

bool SymbolPainter::drawAsDot(QPainter& painter, const DeviceFeature& f) const {
  // The bounds, without building them for the common case of a feature wider than a pixel.
  const QPointF first = f.points.front();
  double left = first.x(), right = left, top = first.y(), bottom = top;
  for (const QPointF& p : f.points) {
    left = std::min(left, p.x());
    right = std::max(right, p.x());
    top = std::min(top, p.y());
    bottom = std::max(bottom, p.y());
    if (right - left >= 1 || bottom - top >= 1) return false;
  }
  // Areas show their outline colour, or their fill colour when they have no outline.
  QColor colour = symbol_.colour();
  if (f.type == shapePolygon && symbol_.symbolType() == symbolFill && !custom_) {
    if (outlinePen_.style() != Qt::NoPen) colour = symbol_.outlineColour();
    else if (fillBrush_.style() == Qt::NoBrush) return true;
  }
  // One device pixel on screen; as many as a screen pixel covers on finer devices.
  const int side = std::max(1, int(std::lround(scale_)));
  const QPointF centre((left + right) / 2, (top + bottom) / 2);
  painter.fillRect(QRect(int(std::floor(centre.x() - (side - 1) / 2.0)), int(std::floor(centre.y() - (side - 1) / 2.0)), side, side),
                   colour);
  return true;
}

void SymbolPainter::drawFeature(QPainter& painter, const DeviceFeature& f) const {
  const int type = symbol_.symbolType();
  if ((f.type == shapeLine || f.type == shapePolygon) && type != symbolMarker && !f.points.empty() &&
      drawAsDot(painter, f))
    return;
  switch (f.type) {
    case shapePoint:
    case shapeMultiPoint:
      if (type == symbolMarker) {
        for (const QPointF& p : f.points) drawMarker(painter, p);
      } else {
        // A line or fill symbol on points draws dots of its colour and size.
        Symbol dot(symbolMarker);
        dot.setColour(symbol_.colour());
        dot.setSize(symbol_.size());
        dot.setOutline(false);
        const SymbolPainter dotPainter(dot, scale_);
        for (const QPointF& p : f.points) dotPainter.drawMarker(painter, p);
      }
      break;
    case shapeLine:
      if (type == symbolMarker) {
        drawMarker(painter, f.anchor());
      } else if (type == symbolLine) {
        drawLines(painter, f);
      } else {
        const QPen pen(symbol_.colour(), shownSize(symbol_) * scale_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const QRectF area = drawableArea(painter, pen.widthF());
        painter.drawPath(area.isEmpty() ? f.path() : f.pathWithin(area));
      }
      break;
    case shapePolygon:
      if (type == symbolFill) {
        // Custom symbols get the whole area, as they get whole lines.
        const QRectF area = custom_ ? QRectF()
                                                   : drawableArea(painter, outlinePen_.style() == Qt::NoPen ? 0.0 : outlinePen_.widthF());
        drawArea(painter, area.isEmpty() ? f.path() : f.pathWithin(area));
      } else if (type == symbolLine) {
        drawLines(painter, f);
      } else {
        drawMarker(painter, f.anchor());
      }
      break;
    default:
      break;
  }
}

void SymbolPainter::drawLines(QPainter& painter, const DeviceFeature& f) const {
  // Dashes keep their phase only on whole lines, and custom symbols get them as they are.
  const QRectF area = custom_ || linePen_.style() != Qt::SolidLine ? QRectF() : drawableArea(painter, linePen_.widthF());
  if (area.isEmpty()) {
    for (int part = 0; part < f.partCount(); ++part) drawPolyline(painter, f.partPoints(part), f.partSize(part));
    return;
  }
  for (const QPolygonF& line : f.linesWithin(area)) drawPolyline(painter, line.constData(), int(line.size()));
}

}  // namespace cv::mc
