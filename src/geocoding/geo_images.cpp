/*
 * Draws the 16 x 16 pictures of geocode trees with QPainter, one switch case per image number,
 * each a few shapes on a transparent pixmap. geocodeItemIcon builds each number's icon once and
 * keeps it in a static array; each icon pairs the number's picture with the selected picture, used
 * in the selected mode. geocodeKeyImage draws a separate key picture that is not numbered.
 */
#include "geocoding/geo_images.h"

#include <QPainter>
#include <QPainterPath>
#include <array>
#include <functional>

namespace {

constexpr int kSize = 16;

// The pixmap is filled transparent first, so only the shapes the callback draws are visible.
// Antialiasing smooths the half-pixel coordinates the callers use.
QPixmap drawn(const std::function<void(QPainter&)>& draw) {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  draw(painter);
  return pixmap;
}

// The house is 7 units wide and 7 high from its top-left (x, y): a roof triangle 3 high, then a
// body 5 wide and 4 high, inset by 1 on each side.
void house(QPainter& p, double x, double y, const QColor& colour) {
  QPainterPath roof;
  roof.moveTo(x, y + 3);
  roof.lineTo(x + 3.5, y);
  roof.lineTo(x + 7, y + 3);
  roof.closeSubpath();
  p.setPen(QPen(Qt::black, 0.8));
  p.setBrush(QColor(170, 40, 30));
  p.drawPath(roof);
  p.setBrush(colour);
  p.drawRect(QRectF(x + 1, y + 3, 5, 4));
}

}  // namespace

QPixmap geocodeImage(int number) {
  switch (number) {
    case geoImageSelected:
      return drawn([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 90, 200));
        p.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(13, 8), QPointF(4, 14)}));
      });
    case geoImageLocalAuthority:
      return drawn([](QPainter& p) {
        p.setPen(QPen(Qt::black, 0.8));
        p.setBrush(QColor(220, 210, 180));
        p.drawRect(QRectF(2.5, 6.5, 11, 7));
        p.drawPolygon(QPolygonF({QPointF(1.5, 6.5), QPointF(8, 1.5), QPointF(14.5, 6.5)}));
        for (double x : {4.5, 7.5, 10.5}) p.drawLine(QPointF(x, 8), QPointF(x, 13));
      });
    case geoImageSuburb:
      // The two houses, at (1, 2) and (8, 7), fill opposite corners of the 16 x 16 square.
      return drawn([](QPainter& p) {
        house(p, 1, 2, QColor(240, 230, 200));
        house(p, 8, 7, QColor(240, 230, 200));
      });
    case geoImageStreet:
      // A wide grey stroke with a thin white dashed stroke drawn over the same diagonal reads as a
      // road with a centre line.
      return drawn([](QPainter& p) {
        p.setPen(QPen(QColor(90, 90, 90), 5));
        p.drawLine(QPointF(2, 14), QPointF(14, 2));
        p.setPen(QPen(Qt::white, 1, Qt::DashLine));
        p.drawLine(QPointF(2, 14), QPointF(14, 2));
      });
    case geoImageNumber:
      return drawn([](QPainter& p) {
        p.setPen(QPen(Qt::black, 1.4));
        // The vertical strokes lean by 1.5 units from top to bottom, forming a slanted hash sign.
        for (double x : {6.0, 10.0}) p.drawLine(QPointF(x, 2), QPointF(x - 1.5, 14));
        for (double y : {6.0, 10.0}) p.drawLine(QPointF(2, y), QPointF(14, y));
      });
    case geoImageErf:
      return drawn([](QPainter& p) {
        p.setPen(QPen(QColor(0, 110, 0), 1.2));
        p.setBrush(QColor(200, 235, 190));
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
      });
    case geoImagePortion:
      return drawn([](QPainter& p) {
        p.setPen(QPen(QColor(0, 110, 0), 1.2));
        p.setBrush(QColor(200, 235, 190));
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        p.setBrush(QColor(120, 190, 100));
        // The darker triangle over the erf's square marks a part of the plot.
        p.drawPolygon(QPolygonF({QPointF(2.5, 13.5), QPointF(13.5, 2.5), QPointF(13.5, 13.5)}));
      });
    case geoImagePlantation:
      return drawn([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(110, 70, 30));
        p.drawRect(QRectF(7, 10, 2, 5));
        p.setBrush(QColor(30, 130, 40));
        p.drawEllipse(QPointF(8, 7), 5.5, 5.5);
      });
    case geoImageProvince:
      return drawn([](QPainter& p) {
        p.setPen(QPen(Qt::black, 1.2));
        p.drawLine(QPointF(3, 1.5), QPointF(3, 15));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 40, 40));
        p.drawRect(QRectF(3.5, 2, 10, 7));
      });
    // This case covers both number 0 and any number without a case of its own.
    default:
      return drawn([](QPainter& p) {
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(QColor(250, 220, 90));
        p.drawEllipse(QPointF(8, 8), 5, 5);
      });
  }
}

QIcon geocodeItemIcon(int number) {
  // Slot 0 serves both the default number and every out-of-range number. Slot 1 gets the selected
  // picture in both modes.
  static std::array<QIcon, geoImageProvince + 1> icons;  // made once: a level may hold many items
  const size_t i = number >= 0 && number <= geoImageProvince ? size_t(number) : size_t(geoImageDefault);
  if (icons[i].isNull()) {
    icons[i].addPixmap(geocodeImage(int(i)));
    icons[i].addPixmap(geocodeImage(geoImageSelected), QIcon::Selected);
  }
  return icons[i];
}

QPixmap geocodeKeyImage() {
  return drawn([](QPainter& p) {
    p.setPen(QPen(QColor(120, 90, 0), 1.2));
    p.setBrush(QColor(240, 200, 40));
    p.drawEllipse(QPointF(5, 8), 3.5, 3.5);
    p.drawLine(QPointF(8.5, 8), QPointF(15, 8));
    p.drawLine(QPointF(12, 8), QPointF(12, 11));
    p.drawLine(QPointF(14.5, 8), QPointF(14.5, 11));
  });
}
