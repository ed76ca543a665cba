// The library's custom fills. Repeating patterns are painted once into a tile at the device's
// resolution and filled with as a texture, so that neighbouring areas line up; the hatch, whose
// angle varies with the index, draws its lines clipped to the area.

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <cmath>
#include <functional>
#include <numbers>

#include "symbology/symbol_drawings.h"

namespace cv::sym {

namespace {

QPen outlinePen(const FillPaint& f, double width) {
  return f.outline ? QPen(f.outlineColour, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin) : QPen(Qt::NoPen);
}

// The outline of a fill whose size is its outline width.
void drawOutline(QPainter& p, const QPainterPath& area, const FillPaint& f) {
  if (!f.outline) return;
  p.setPen(outlinePen(f, std::max(1, f.size) * f.scale));
  p.setBrush(Qt::NoBrush);
  p.drawPath(area);
}

// A brush repeating a tile of width by height screen pixels, painted by paint in those units.
QBrush tileBrush(double width, double height, double scale, const std::function<void(QPainter&)>& paint) {
  const int w = std::max(1, int(std::lround(width * scale)));
  const int h = std::max(1, int(std::lround(height * scale)));
  QImage tile(w, h, QImage::Format_ARGB32_Premultiplied);
  tile.fill(Qt::transparent);
  QPainter painter(&tile);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(w / width, h / height);
  paint(painter);
  painter.end();
  return QBrush(tile);
}

void fillWithTile(QPainter& p, const QPainterPath& area, const FillPaint& f, const QBrush& tile) {
  p.setBrushOrigin(0, 0);
  p.fillPath(area, tile);
  drawOutline(p, area, f);
}

// Qt's pattern brushes are 8 device pixels wide; they are scaled so that the pattern keeps its
// look on finer devices.
void drawWindowsFill(QPainter& p, const QPainterPath& area, const FillPaint& f) {
  static const Qt::BrushStyle patterns[kWindowsFillPatterns] = {
      Qt::HorPattern,    Qt::VerPattern,    Qt::FDiagPattern,  Qt::BDiagPattern,  Qt::CrossPattern,
      Qt::DiagCrossPattern, Qt::Dense1Pattern, Qt::Dense2Pattern, Qt::Dense3Pattern, Qt::Dense4Pattern,
      Qt::Dense5Pattern, Qt::Dense6Pattern, Qt::Dense7Pattern};
  QBrush brush(f.colour, patterns[std::clamp(f.size, 0, kWindowsFillPatterns - 1)]);
  brush.setTransform(QTransform::fromScale(f.scale, f.scale));
  p.fillPath(area, brush);
  if (f.outline) {
    p.setPen(outlinePen(f, f.scale));
    p.setBrush(Qt::NoBrush);
    p.drawPath(area);
  }
}

// The area's outline with a square handle on every corner, as shapes under construction show.
void drawRectangles(QPainter& p, const QPainterPath& area, const FillPaint& f) {
  drawOutline(p, area, f);
  const double half = 2.5 * f.scale;
  p.setPen(QPen(f.outlineColour, f.scale));
  p.setBrush(f.colour);
  for (int i = 0; i < area.elementCount(); ++i) {
    const QPointF corner = area.elementAt(i);
    if (f.visible.isEmpty() || f.visible.contains(corner))
      p.drawRect(QRectF(corner.x() - half, corner.y() - half, 2 * half, 2 * half));
  }
}

void drawBricks(QPainter& p, const QPainterPath& area, const FillPaint& f) {
  fillWithTile(p, area, f, tileBrush(16, 8, f.scale, [&](QPainter& t) {
                 t.setPen(QPen(f.colour, 1));
                 t.drawLine(QPointF(0, 0.5), QPointF(16, 0.5));
                 t.drawLine(QPointF(0, 4.5), QPointF(16, 4.5));
                 t.drawLine(QPointF(0.5, 0.5), QPointF(0.5, 4.5));
                 t.drawLine(QPointF(8.5, 4.5), QPointF(8.5, 8));
               }));
}

void drawDots(QPainter& p, const QPainterPath& area, const FillPaint& f) {
  fillWithTile(p, area, f, tileBrush(8, 8, f.scale, [&](QPainter& t) {
                 t.setPen(Qt::NoPen);
                 t.setBrush(f.colour);
                 t.drawEllipse(QPointF(2, 2), 1.1, 1.1);
                 t.drawEllipse(QPointF(6, 6), 1.1, 1.1);
               }));
}

// Water lines with tufts of reed.
void drawMarsh(QPainter& p, const QPainterPath& area, const FillPaint& f) {
  fillWithTile(p, area, f, tileBrush(20, 12, f.scale, [&](QPainter& t) {
                 t.setPen(QPen(f.colour, 1, Qt::SolidLine, Qt::RoundCap));
                 t.drawLine(QPointF(2, 9), QPointF(12, 9));
                 t.drawLine(QPointF(7, 8), QPointF(7, 4));
                 t.drawLine(QPointF(5.5, 8), QPointF(4.5, 5));
                 t.drawLine(QPointF(8.5, 8), QPointF(9.5, 5));
                 t.drawLine(QPointF(13, 3), QPointF(19, 3));
               }));
}

void drawGrass(QPainter& p, const QPainterPath& area, const FillPaint& f) {
  fillWithTile(p, area, f, tileBrush(12, 12, f.scale, [&](QPainter& t) {
                 t.setPen(QPen(f.colour, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                 t.drawPolyline(QPolygonF{{2, 2}, {3.5, 5}, {5, 2}});
                 t.drawPolyline(QPolygonF{{7, 8}, {8.5, 11}, {10, 8}});
               }));
}

// Tree crowns in rows, each row shifted by half a tree.
void drawTrees(QPainter& p, const QPainterPath& area, const FillPaint& f) {
  fillWithTile(p, area, f, tileBrush(16, 16, f.scale, [&](QPainter& t) {
                 t.setPen(QPen(f.colour, 1));
                 t.setBrush(Qt::NoBrush);
                 t.drawEllipse(QPointF(4, 4), 2.8, 2.8);
                 t.drawEllipse(QPointF(12, 12), 2.8, 2.8);
               }));
}

void drawCheckerboard(QPainter& p, const QPainterPath& area, const FillPaint& f) {
  fillWithTile(p, area, f, tileBrush(16, 16, f.scale, [&](QPainter& t) {
                 t.fillRect(QRectF(0, 0, 8, 8), f.colour);
                 t.fillRect(QRectF(8, 8, 8, 8), f.colour);
               }));
}

// Parallel lines 8 screen pixels apart, turned by index × 6 degrees from the horizontal
// (counter-clockwise), clipped to the area.
void drawHatch(QPainter& p, const QPainterPath& area, const FillPaint& f) {
  QRectF box = area.boundingRect();
  if (!f.visible.isEmpty()) box = box.intersected(f.visible);
  if (!box.isEmpty()) {
    p.save();
    p.setClipPath(area, Qt::IntersectClip);
    // Lines half a turn apart are the same lines.
    const double angle = -(f.index * 6 % 180) * std::numbers::pi / 180;
    const QPointF along(std::cos(angle), std::sin(angle)), across(-along.y(), along.x());
    const QPointF centre = box.center();
    const double reach = std::hypot(box.width(), box.height()) / 2 + 1;
    const double spacing = 8 * f.scale;
    // Lines at whole multiples of the spacing from the device origin, so neighbours line up, moved
    // by half a pen so that level and upright lines cover whole pixels.
    const double offset = QPointF::dotProduct(centre, across);
    const double first = std::ceil((offset - reach) / spacing) * spacing + f.scale / 2;
    QPainterPath lines;
    for (double d = first; d <= offset + reach; d += spacing) {
      const QPointF foot = centre + across * (d - offset);
      lines.moveTo(foot - along * reach);
      lines.lineTo(foot + along * reach);
    }
    p.setPen(QPen(f.colour, f.scale));
    p.setBrush(Qt::NoBrush);
    p.drawPath(lines);
    p.restore();
  }
  drawOutline(p, area, f);
}

// From the colour at the top of the area to white at its bottom.
void drawGradient(QPainter& p, const QPainterPath& area, const FillPaint& f) {
  const QRectF box = area.boundingRect();
  QLinearGradient gradient(box.topLeft(), box.bottomLeft());
  gradient.setColorAt(0, f.colour);
  gradient.setColorAt(1, Qt::white);
  p.fillPath(area, gradient);
  drawOutline(p, area, f);
}

}  // namespace

const std::vector<FillDrawing>& fillDrawings() {
  static const std::vector<FillDrawing> drawings = {
      {"Windows Fill", "FS_WindowsFill", drawWindowsFill, true},
      {"Rectangles", "FS_Rectangles", drawRectangles},
      {"Bricks", "FS_Bricks", drawBricks},
      {"Dots", "FS_Dots", drawDots},
      {"Marsh", "FS_Marsh", drawMarsh},
      {"Grass", "FS_Grass", drawGrass},
      {"Trees", "FS_Trees", drawTrees},
      {"Hatch", "FS_Hatch", drawHatch},
      {"Checkerboard", "FS_Checkerboard", drawCheckerboard},
      {"Gradient", "FS_Gradient", drawGradient},
  };
  return drawings;
}

}  // namespace cv::sym
