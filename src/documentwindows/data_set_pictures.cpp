/*
 * Draws each data-set picture as a transparent 16 by 16 pixmap with QPainter and caches the icons
 * in a function-local list built on first use. Numbers 0 to pictureDataSetGroup are drawn, and the
 * list index is the picture number. Any other number gives a null icon through QList::value.
 */
#include "documentwindows/data_set_pictures.h"

#include <QList>
#include <QPainter>
#include <QPixmap>

namespace {

QIcon drawPicture(int picture) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor navy(0, 0, 128), green(0, 128, 0), brown(150, 90, 30);
  p.setPen(QPen(navy, 1.2));
  // A number that matches no case leaves the pixmap blank and transparent.
  switch (picture) {
    case pictureCoverage:  // a folder
    case pictureDrawing:
      // Coverages and drawings share the folder outline; only the fill colour tells them apart.
      p.setBrush(picture == pictureCoverage ? QColor(240, 200, 80) : QColor(180, 200, 240));
      p.drawRect(1, 4, 14, 10);
      p.drawRect(1, 2, 6, 2);
      break;
    case pictureSurveyProject:  // a theodolite's tripod
      p.drawLine(8, 3, 3, 14);
      p.drawLine(8, 3, 13, 14);
      p.drawLine(8, 3, 8, 14);
      break;
    case pictureShapefile:
      p.setBrush(QColor(120, 200, 120));
      p.drawPolygon(QPolygon({QPoint(2, 12), QPoint(6, 3), QPoint(14, 5), QPoint(12, 14)}));
      break;
    case pictureImage:
    case pictureImageCatalog:
      p.setBrush(QColor(150, 200, 255));
      p.drawRect(1, 2, 14, 12);
      p.setBrush(green);
      p.drawPolygon(QPolygon({QPoint(2, 13), QPoint(7, 7), QPoint(14, 13)}));
      // A catalog adds a vertical line that splits the frame into two sheets.
      if (picture == pictureImageCatalog) p.drawLine(8, 2, 8, 14);
      break;
    case picturePoint:
      p.setBrush(brown);
      p.drawEllipse(QPoint(8, 8), 3, 3);
      break;
    case pictureArc:
      p.drawPolyline(QPolygon({QPoint(2, 13), QPoint(6, 5), QPoint(10, 11), QPoint(14, 3)}));
      break;
    case picturePolygon:
      p.setBrush(QColor(200, 170, 120));
      p.drawPolygon(QPolygon({QPoint(2, 13), QPoint(4, 3), QPoint(14, 6), QPoint(11, 14)}));
      break;
    case pictureAnnotation:
      p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("A"));
      break;
    case pictureNode:
      p.drawLine(2, 8, 14, 8);
      p.setBrush(navy);
      p.drawEllipse(QPoint(8, 8), 2, 2);
      break;
    case pictureChosen:  // a tick
      p.setPen(QPen(green, 2.5));
      p.drawPolyline(QPolygon({QPoint(2, 8), QPoint(6, 13), QPoint(14, 3)}));
      break;
    case pictureDatabase:  // a drum of records
      p.setBrush(QColor(200, 210, 230));
      p.drawRect(QRectF(2.5, 4, 11, 9));
      p.drawEllipse(QRectF(2.5, 1.5, 11, 5));
      // Arc angles are given in sixteenths of a degree: starting at 180 degrees and sweeping 180
      // draws the drum's lower rim.
      p.drawArc(QRectF(2.5, 10.5, 11, 5), 180 * 16, 180 * 16);
      break;
    case pictureDataSetGroup:  // stacked sheets
      p.setBrush(QColor(240, 230, 180));
      p.drawRect(4, 1, 10, 10);
      p.drawRect(2, 5, 10, 10);
      break;
    case pictureThemeFile:
      p.setBrush(Qt::white);
      p.drawRect(3, 1, 10, 14);
      p.drawLine(5, 5, 11, 5);
      p.drawLine(5, 8, 11, 8);
      p.drawLine(5, 11, 9, 11);
      break;
  }
  return QIcon(pixmap);
}

}  // namespace

QIcon DataSetPicture(int picture) {
  static QList<QIcon> icons;
  // The list is filled once, on the first call, with the icon for number i at index i.
  if (icons.isEmpty())
    for (int i = 0; i <= pictureDataSetGroup; ++i) icons << drawPicture(i);
  // value returns an empty QIcon for a number outside the list instead of failing.
  return icons.value(picture);
}

