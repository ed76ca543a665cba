// The library's custom markers. Each is drawn around the origin within a circle of radius r
// (half the symbol's size); y grows downwards, so "up" is negative y.

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <numbers>

#include "symbology/symbol_drawings.h"

namespace cv::sym {

namespace {

// A regular polygon or star: `points` corners on radius r, alternating with corners on radius
// inner when inner is above 0; the first corner straight up.
QPolygonF starPolygon(int points, double r, double inner) {
  QPolygonF polygon;
  const int corners = inner > 0 ? 2 * points : points;
  for (int i = 0; i < corners; ++i) {
    const double radius = inner > 0 && i % 2 ? inner : r;
    const double angle = -std::numbers::pi / 2 + i * 2 * std::numbers::pi / corners;
    polygon << QPointF(radius * std::cos(angle), radius * std::sin(angle));
  }
  return polygon;
}

void fillShape(QPainter& p, const MarkerPaint& m, const QPolygonF& shape) {
  p.setPen(m.outlinePen());
  p.setBrush(m.colour);
  p.drawPolygon(shape);
}

// A bold plus sign, its arms a third of the size wide.
QPolygonF plusShape(double r) {
  const double a = r * 0.3;
  return QPolygonF{{-a, -r}, {a, -r}, {a, -a}, {r, -a}, {r, a},  {a, a},
                   {a, r},   {-a, r}, {-a, a}, {-r, a}, {-r, -a}, {-a, -a}};
}

void drawCross(QPainter& p, const MarkerPaint& m) { fillShape(p, m, plusShape(m.r)); }

void drawDiagonalCross(QPainter& p, const MarkerPaint& m) {
  p.rotate(45);
  fillShape(p, m, plusShape(m.r));
}

// A check mark.
void drawTick(QPainter& p, const MarkerPaint& m) {
  const double r = m.r;
  QPainterPath tick;
  tick.moveTo(-0.8 * r, 0);
  tick.lineTo(-0.25 * r, 0.6 * r);
  tick.lineTo(0.85 * r, -0.7 * r);
  p.setPen(m.strokePen(std::max(m.scale, 0.35 * r)));
  p.setBrush(Qt::NoBrush);
  p.drawPath(tick);
}

// A round face in the colour; eyes and smile in the outline colour (black when the outline is
// off, so the face always shows).
void drawHappyFace(QPainter& p, const MarkerPaint& m) {
  const double r = m.r;
  p.setPen(m.outlinePen());
  p.setBrush(m.colour);
  p.drawEllipse(QPointF(0, 0), r, r);
  const QColor features = m.outline ? m.outlineColour : QColor(Qt::black);
  p.setPen(Qt::NoPen);
  p.setBrush(features);
  p.drawEllipse(QPointF(-0.35 * r, -0.25 * r), 0.13 * r, 0.16 * r);
  p.drawEllipse(QPointF(0.35 * r, -0.25 * r), 0.13 * r, 0.16 * r);
  p.setPen(QPen(features, std::max(m.scale, 0.12 * r), Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // The lower part of an ellipse: from 200 to 340 degrees, counter-clockwise.
  p.drawArc(QRectF(-0.55 * r, -0.45 * r, 1.1 * r, 1.0 * r), 200 * 16, 140 * 16);
}

void drawStar(QPainter& p, const MarkerPaint& m) { fillShape(p, m, starPolygon(5, m.r, 0.4 * m.r)); }

void drawDiamond(QPainter& p, const MarkerPaint& m) {
  fillShape(p, m, QPolygonF{{0, -m.r}, {0.7 * m.r, 0}, {0, m.r}, {-0.7 * m.r, 0}});
}

void drawHexagon(QPainter& p, const MarkerPaint& m) { fillShape(p, m, starPolygon(6, m.r, 0)); }

// An arrow pointing up, its left half in the colour and its right half white.
void drawNorthArrow(QPainter& p, const MarkerPaint& m) {
  const double r = m.r;
  const QPointF tip(0, -r), notch(0, 0.45 * r), left(-0.6 * r, r), right(0.6 * r, r);
  p.setPen(Qt::NoPen);
  p.setBrush(m.colour);
  p.drawPolygon(QPolygonF{tip, notch, left});
  p.setBrush(Qt::white);
  p.drawPolygon(QPolygonF{tip, right, notch});
  p.setPen(m.outline ? m.outlinePen() : QPen(m.colour, m.scale));
  p.setBrush(Qt::NoBrush);
  p.drawPolygon(QPolygonF{tip, right, notch, left});
}

// An arrow head pointing along the marker's rotation (east when not rotated).
void drawArrow(QPainter& p, const MarkerPaint& m) {
  const double r = m.r;
  fillShape(p, m, QPolygonF{{r, 0}, {-r, -0.75 * r}, {-0.45 * r, 0}, {-r, 0.75 * r}});
}

// A pennant on a pole.
void drawFlag(QPainter& p, const MarkerPaint& m) {
  const double r = m.r;
  fillShape(p, m, QPolygonF{{-0.55 * r, -r}, {0.85 * r, -0.5 * r}, {-0.55 * r, 0.05 * r}});
  p.setPen(QPen(m.outline ? m.outlineColour : m.colour, std::max(m.scale, 0.15 * r), Qt::SolidLine, Qt::FlatCap));
  p.drawLine(QPointF(-0.6 * r, -r), QPointF(-0.6 * r, r));
}

// A map pin: a drop with a white eye, its point at the bottom.
void drawPin(QPainter& p, const MarkerPaint& m) {
  const double r = m.r;
  const double head = 0.62 * r;
  const QPointF centre(0, -r + head);
  QPainterPath pin;
  pin.moveTo(0, r);
  // The tangents from the point to the head's circle meet it 30 degrees below its middle.
  pin.arcTo(QRectF(centre.x() - head, centre.y() - head, 2 * head, 2 * head), -30, 240);
  pin.closeSubpath();
  p.setPen(m.outlinePen());
  p.setBrush(m.colour);
  p.drawPath(pin);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(centre, 0.28 * r, 0.28 * r);
}

// Rings in the colour around a dot, with cross hairs.
void drawTarget(QPainter& p, const MarkerPaint& m) {
  const double r = m.r;
  p.setPen(m.outlinePen());
  p.setBrush(m.colour);
  p.drawEllipse(QPointF(0, 0), r, r);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(0, 0), 0.65 * r, 0.65 * r);
  p.setBrush(m.colour);
  p.drawEllipse(QPointF(0, 0), 0.3 * r, 0.3 * r);
  p.setPen(m.strokePen(std::max(m.scale, 0.08 * r)));
  p.drawLine(QPointF(-r, 0), QPointF(-0.3 * r, 0));
  p.drawLine(QPointF(0.3 * r, 0), QPointF(r, 0));
  p.drawLine(QPointF(0, -r), QPointF(0, -0.3 * r));
  p.drawLine(QPointF(0, 0.3 * r), QPointF(0, r));
}

}  // namespace

const std::vector<MarkerDrawing>& markerDrawings() {
  static const std::vector<MarkerDrawing> drawings = {
      {"Cross", "MS_Cross", drawCross},
      {"Tick Mark", "MS_Tick", drawTick},
      {"Happy Face", "MS_Creche", drawHappyFace},
      {"Star", "MS_Star", drawStar},
      {"Diamond", "MS_Diamond", drawDiamond},
      {"Hexagon", "MS_Hexagon", drawHexagon},
      {"Diagonal Cross", "MS_DiagonalCross", drawDiagonalCross},
      {"North Arrow", "MS_NorthArrow", drawNorthArrow},
      {"Arrow Head", "MS_ArrowHead", drawArrow},
      {"Flag", "MS_Flag", drawFlag},
      {"Pin", "MS_Pin", drawPin},
      {"Target", "MS_Target", drawTarget},
  };
  return drawings;
}

}  // namespace cv::sym
