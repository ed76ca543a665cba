// The library's custom lines. Decorations along a line (ties, ticks, chevrons) are spaced by the
// line's width, so that a thicker line gets larger and wider-spaced decorations, and only those
// that reach the device are drawn.

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

#include "symbology/line_walker.h"
#include "symbology/symbol_drawings.h"

namespace cv::sym {

namespace {

// An arrow head whose tip is at the station, pointing along its direction.
void drawArrowHead(QPainter& p, const LineStation& s, double length, double halfWidth, const QColor& colour) {
  const QPointF base = s.at - s.direction * length;
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPolygon(QPolygonF{s.at, base + s.left() * halfWidth, base - s.left() * halfWidth});
}

double headLength(const LinePaint& l) { return 2 * l.width + 5 * l.scale; }
double headHalfWidth(const LinePaint& l) { return l.width + 2.5 * l.scale; }

void drawArrowLine(QPainter& p, const QPolygonF& line, const LinePaint& l, bool atStart) {
  LineStation end, start;
  if (!endStation(line, end)) return;
  const double head = headLength(l);
  // The line stops inside the head, so its square end does not show beside the tip.
  const double trim = head * 0.5;
  p.setPen(l.pen(l.width));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(trimmedLine(line, atStart ? trim : 0, trim));
  drawArrowHead(p, end, head, headHalfWidth(l), l.colour);
  if (atStart && startStation(line, start))
    drawArrowHead(p, LineStation{start.at, -start.direction}, head, headHalfWidth(l), l.colour);
}

void drawArrows(QPainter& p, const QPolygonF& line, const LinePaint& l) { drawArrowLine(p, line, l, false); }
void drawDoubleArrows(QPainter& p, const QPolygonF& line, const LinePaint& l) { drawArrowLine(p, line, l, true); }

// The line with small arrow heads along it, pointing the way the line runs.
void drawDirectionArrows(QPainter& p, const QPolygonF& line, const LinePaint& l) {
  p.setPen(l.pen(l.width));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(line);
  const double length = 1.5 * l.width + 5 * l.scale;
  const double step = std::max(30 * l.scale, 10 * l.width);
  forEachStation(line, step / 2 + length / 2, step, l.visible,
                 [&](const LineStation& s) { drawArrowHead(p, s, length, 0.75 * l.width + 2.5 * l.scale, l.colour); });
}

// Short strokes across the line (ties) or to one side (ticks), every `step`.
QPainterPath crossStrokes(const QPolygonF& line, const LinePaint& l, double step, double leftLength,
                          double rightLength) {
  QPainterPath strokes;
  forEachStation(line, step / 2, step, l.visible, [&](const LineStation& s) {
    strokes.moveTo(s.at + s.left() * leftLength);
    strokes.lineTo(s.at - s.left() * rightLength);
  });
  return strokes;
}

void drawRailway(QPainter& p, const QPolygonF& line, const LinePaint& l) {
  p.setPen(l.pen(l.width));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(line);
  const double half = l.width + 2 * l.scale;
  p.setPen(l.pen(std::max(l.scale, l.width * 0.5)));
  p.drawPath(crossStrokes(line, l, 3 * l.width + 6 * l.scale, half, half));
}

// Ticks on the left of the line's direction, as on an embankment or a cliff edge.
void drawTicks(QPainter& p, const QPolygonF& line, const LinePaint& l) {
  p.setPen(l.pen(l.width));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(line);
  p.setPen(l.pen(std::max(l.scale, l.width * 0.6)));
  p.drawPath(crossStrokes(line, l, 3 * l.width + 5 * l.scale, 1.5 * l.width + 3 * l.scale, 0));
}

// A thin line with small crosses along it.
void drawFence(QPainter& p, const QPolygonF& line, const LinePaint& l) {
  p.setPen(l.pen(std::max(l.scale, l.width * 0.5)));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(line);
  const double arm = l.width + 2.5 * l.scale;
  QPainterPath crosses;
  forEachStation(line, 0, 5 * l.width + 10 * l.scale, l.visible, [&](const LineStation& s) {
    const QPointF a = (s.direction + s.left()) * arm * std::numbers::sqrt2 / 2;
    const QPointF b = (s.direction - s.left()) * arm * std::numbers::sqrt2 / 2;
    crosses.moveTo(s.at - a);
    crosses.lineTo(s.at + a);
    crosses.moveTo(s.at - b);
    crosses.lineTo(s.at + b);
  });
  p.setPen(QPen(l.colour, std::max(l.scale, l.width * 0.5), Qt::SolidLine, Qt::RoundCap));
  p.drawPath(crosses);
}

// A road: two edges in the colour around a white core of the line's width.
void drawRoad(QPainter& p, const QPolygonF& line, const LinePaint& l) {
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(l.colour, 2 * l.width + 2 * l.scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(line);
  p.setPen(QPen(Qt::white, l.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPolyline(line);
}

// The line as a wave on both sides of its course. Stretches off the device are left out, so the
// wave is drawn in pieces.
void drawWave(QPainter& p, const QPolygonF& line, const LinePaint& l) {
  const double amplitude = l.width + 2 * l.scale;
  const double wavelength = 4 * l.width + 10 * l.scale;
  const double step = std::max(0.5, wavelength / 12);
  QPainterPath wave;
  double previous = -2 * step;
  forEachStation(line, 0, step, l.visible, [&](const LineStation& s) {
    const QPointF at = s.at + s.left() * (amplitude * std::sin(2 * std::numbers::pi * s.distance / wavelength));
    if (s.distance - previous > 1.5 * step) wave.moveTo(at);
    else wave.lineTo(at);
    previous = s.distance;
  });
  p.setPen(l.pen(std::max(l.scale, l.width * 0.6)));
  p.setBrush(Qt::NoBrush);
  p.drawPath(wave);
}

// Round dots of the line's width, one and a half widths apart.
void drawRoundDots(QPainter& p, const QPolygonF& line, const LinePaint& l) {
  const double diameter = std::max(2 * l.scale, l.width);
  p.setPen(QPen(l.colour, diameter, Qt::SolidLine, Qt::RoundCap));
  QPainterPath dots;
  forEachStation(line, 0, 2.5 * diameter, l.visible, [&](const LineStation& s) {
    dots.moveTo(s.at);
    dots.lineTo(s.at + s.direction * 0.01);
  });
  p.drawPath(dots);
}

}  // namespace

const std::vector<LineDrawing>& lineDrawings() {
  static const std::vector<LineDrawing> drawings = {
      {"Arrows", "LS_Arrows", drawArrows},
      {"Double Arrows", "LS_DoubleArrows", drawDoubleArrows},
      {"Direction Arrows", "LS_DirectionArrows", drawDirectionArrows},
      {"Railway", "LS_Railway", drawRailway},
      {"Road", "LS_Road", drawRoad},
      {"Fence", "LS_Fence", drawFence},
      {"Ticks", "LS_Ticks", drawTicks},
      {"Wave", "LS_Wave", drawWave},
      {"Round Dots", "LS_RoundDots", drawRoundDots},
  };
  return drawings;
}

}  // namespace cv::sym
