#pragma once
// Helpers of the drawing tests: blank images, pixel checks and small generated shapefiles.

#include <QColor>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <vector>

#include "component/geometry_types.h"

namespace cv::mc::testing {

inline QImage blankImage(int w = 100, int h = 100) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  return image;
}

inline bool isColour(const QImage& image, int x, int y, const QColor& colour, int tolerance = 40) {
  const QColor c = image.pixelColor(x, y);
  return std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
         std::abs(c.blue() - colour.blue()) <= tolerance;
}

// Pixels of a colour inside a rectangle of the image.
inline int countColour(const QImage& image, const QColor& colour, QRect area = {}, int tolerance = 40) {
  if (area.isNull()) area = image.rect();
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (isColour(image, x, y, colour, tolerance)) ++n;
  return n;
}

// Pixels that are not white.
inline int countInk(const QImage& image, QRect area = {}) {
  if (area.isNull()) area = image.rect();
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixelColor(x, y) != QColor(Qt::white)) ++n;
  return n;
}

// A square polygon with its lower left corner at (x, y).
inline Shape squareAt(double x, double y, double side = 8) {
  return Shape::polygon({{{x, y}, {x, y + side}, {x + side, y + side}, {x + side, y}, {x, y}}});
}

struct FixtureFeature {
  Shape shape;
  QString name;
  double value = 0;
};

// Writes a shapefile with the fields NAME (text) and VALUE (number) into dir and returns its path.
// epsg > 0 writes a projection file too.
QString writeShapefile(const QTemporaryDir& dir, const QString& base, ShapeType type,
                       const std::vector<FixtureFeature>& features, int epsg = 0);

}  // namespace cv::mc::testing
