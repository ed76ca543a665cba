/*
 * Paints the program's logo into a transparent pixmap. On the left, in a square as tall as the
 * pixmap, is an emblem: a shaded globe with land, a graticule and a pin. The program's name sits
 * to its right, optionally with a subtitle line beneath. Every size derives from the pixmap's
 * height, so the drawing scales with it.
 */
#include "widgets/cartoveris_logo.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// A globe with a graticule and a map pin: the emblem, drawn in a square.
void drawEmblem(QPainter& painter, const QRectF& square) {
  const QPointF centre = square.center();
  // The radius is 0.42 of the square's width; a 90-pixel square gives 37.8.
  const double radius = square.width() * 0.42;
  // The gradient's centre is moved up and to the left of the globe's centre.
  QRadialGradient sea(centre - QPointF(radius * 0.3, radius * 0.3), radius * 1.4);
  sea.setColorAt(0, QColor(0x6f, 0xb7, 0xe8));
  sea.setColorAt(1, QColor(0x1d, 0x5f, 0x9e));
  // Pen widths are floored at one pixel so that the outlines stay visible at small sizes.
  painter.setPen(QPen(QColor(0x16, 0x4a, 0x7c), qMax(1.0, radius / 18)));
  painter.setBrush(sea);
  painter.drawEllipse(centre, radius, radius);

  // Land masses as soft blobs clipped to the globe.
  painter.save();
  QPainterPath globe;
  globe.addEllipse(centre, radius, radius);
  painter.setClipPath(globe);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x7c, 0xb3, 0x42));
  painter.drawEllipse(QPointF(centre.x() - radius * 0.35, centre.y() - radius * 0.2), radius * 0.45, radius * 0.32);
  painter.drawEllipse(QPointF(centre.x() + radius * 0.35, centre.y() + radius * 0.35), radius * 0.38, radius * 0.25);
  // Graticule.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(255, 255, 255, 120), qMax(1.0, radius / 30)));
  // Horizontal lines are drawn at the equator and half a radius above and below it, clipped to the
  // globe. The meridians are ellipses with half-widths of r and 0.5·r; the 0.5·r ellipse is drawn
  // twice.
  for (double f : {-0.5, 0.0, 0.5}) {
    painter.drawLine(QPointF(square.left(), centre.y() + f * radius), QPointF(square.right(), centre.y() + f * radius));
    painter.drawEllipse(centre, radius * (1 - qAbs(f)) + 0.01, radius);
  }
  painter.restore();

  // The pin.
  const double pin = radius * 0.42;
  const QPointF tip(centre.x() + radius * 0.05, centre.y() + radius * 0.25);
  QPainterPath marker;
  marker.moveTo(tip);
  // Two cubic curves form a teardrop that rises 2.2·pin from the tip and returns to it. The white
  // dot sits 1.45·pin above the tip.
  marker.cubicTo(tip + QPointF(-pin * 0.9, -pin * 1.1), tip + QPointF(-pin * 0.9, -pin * 2.2), tip + QPointF(0, -pin * 2.2));
  marker.cubicTo(tip + QPointF(pin * 0.9, -pin * 2.2), tip + QPointF(pin * 0.9, -pin * 1.1), tip);
  painter.setPen(QPen(QColor(0x7a, 0x12, 0x12), qMax(1.0, radius / 25)));
  painter.setBrush(QColor(0xd9, 0x3a, 0x2b));
  painter.drawPath(marker);
  painter.setBrush(Qt::white);
  painter.drawEllipse(tip + QPointF(0, -pin * 1.45), pin * 0.32, pin * 0.32);
}

}  // namespace

QPixmap CartoverisLogo(const QSize& size, bool withSubtitle) {
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);

  const double side = size.height();
  const QRectF emblem(0, 0, side, side);
  // The emblem is inset by 5% of the height on each side, and the text starts at 1.1 times the
  // height.
  drawEmblem(painter, emblem.adjusted(side * 0.05, side * 0.05, -side * 0.05, -side * 0.05));

  QRectF text(side * 1.1, 0, size.width() - side * 1.1, side);
  QFont title(QStringLiteral("Liberation Sans"));
  title.setBold(true);
  // The title is 0.38 of the height with a subtitle and 0.5 without, never below 8 pixels. A
  // height of 100 gives 38 or 50.
  title.setPixelSize(qMax(8, int(side * (withSubtitle ? 0.38 : 0.5))));
  painter.setFont(title);
  painter.setPen(QColor(0x1d, 0x3f, 0x66));
  // Without a subtitle, the title is centred vertically.
  if (!withSubtitle) {
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Cartoveris"));
    return pixmap;
  }
  QRectF titleBox = text;
  // The title's box ends at 0.6 of the height and the subtitle's starts at 0.64, leaving a gap of
  // 0.04 of the height.
  titleBox.setBottom(side * 0.6);
  painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Cartoveris"));
  QFont subtitle(QStringLiteral("Liberation Sans"));
  // The subtitle is 0.13 of the height, with a floor of 7 pixels.
  subtitle.setPixelSize(qMax(7, int(side * 0.13)));
  painter.setFont(subtitle);
  painter.setPen(QColor(0x4a, 0x5a, 0x6a));
  QRectF subtitleBox = text;
  subtitleBox.setTop(side * 0.64);
  painter.drawText(subtitleBox, Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("Desktop geographic information system"));
  return pixmap;
}
