/*
 * Finds the first shape token in an attribute text and formats the matching measure of a shape
 * with the map's decimals and factors. Areas and perimeters go with polygons, rectangles and
 * ellipses, coordinates with points, and length and directions with lines. Any other pairing gives
 * empty text.
 */
#include "export/shape_measures.h"

#include "common/numberformat.h"
#include "document/layer_manager.h"
#include "export/plane_geometry.h"

#include <cmath>
#include <numbers>

namespace {

// In the order they are tested.
const struct {
  const char* token;
  const char* measure;
} kTokens[] = {{"[SHAPE.AREA]", "AREA"},         {"[SHAPE.PERIMETER]", "PERIMETER"},
               {"[SHAPE.X]", "X"},               {"[SHAPE.Y]", "Y"},
               {"[SHAPE.LENGTH]", "LENGTH"},     {"[SHAPE.DIRECTION]", "DIRECTION"},
               {"[SHAPE.DEGREES]", "DEGREES"},   {"[SHAPE.DIRECTIONSOUTH]", "DIRSOUTH"},
               {"[SHAPE.DEGREESSOUTH]", "DEGSOUTH"}};

QString decimalsPattern(int decimals) {
  // Example: 3 gives "0.000"; 0 or less gives "0".
  return decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0");
}

bool isArea(const cv::mc::Shape& s) {
  return s.type() == cv::mc::shapePolygon || s.type() == cv::mc::shapeRectangle || s.type() == cv::mc::shapeEllipse;
}

// The angle of a line from its first vertex to its last, in degrees counter-clockwise from +x.
double lineDegrees(const cv::mc::Shape& line) {
  if (line.parts().empty() || line.parts().front().empty()) return 0;
  // The first part's first vertex and the last part's last span all parts; a zero-length line
  // gives angle 0.
  const GDirection d = Direction(line.parts().front().front(), line.parts().back().back());
  return d.angle * 180 / std::numbers::pi;
}

}  // namespace

std::optional<QString> ShapeTokenMeasure(const QString& text) {
  // A token counts as a substring in any case, anywhere in the text.
  for (const auto& token : kTokens)
    if (text.contains(QLatin1String(token.token), Qt::CaseInsensitive)) return QString::fromLatin1(token.measure);
  return std::nullopt;
}

QString ShapeMeasureText(const QString& measure, const cv::mc::Shape& shape, const TLayerManager& manager) {
  const QString distance = decimalsPattern(manager.DistanceDecimals);
  // The absolute value keeps the area positive whatever the ring's orientation.
  if (measure == QLatin1String("AREA") && isArea(shape))
    return cv::formatFloat(decimalsPattern(manager.AreaDecimals), std::fabs(shape.area()) * manager.AreaFactor);
  if (measure == QLatin1String("PERIMETER") && isArea(shape))
    return cv::formatFloat(distance, shape.perimeter() * manager.DistanceFactor);
  if ((measure == QLatin1String("X") || measure == QLatin1String("Y")) && shape.type() == cv::mc::shapePoint)
    return cv::formatFloat(decimalsPattern(manager.Decimals), measure == QLatin1String("X") ? shape.x() : shape.y());
  if (shape.type() != cv::mc::shapeLine) return {};
  if (measure == QLatin1String("LENGTH")) return cv::formatFloat(distance, std::fabs(shape.length()) * manager.DistanceFactor);
  const QString angle = QStringLiteral("0.000#######");
  // Subtracting 90 measures from +y: a line heading up (90°) gives 0; the south forms add 90 and
  // give 180.
  if (measure == QLatin1String("DIRECTION") || measure == QLatin1String("DEGREES"))
    return cv::formatFloat(angle, lineDegrees(shape) - 90);
  if (measure == QLatin1String("DIRSOUTH") || measure == QLatin1String("DEGSOUTH"))
    return cv::formatFloat(angle, lineDegrees(shape) + 90);
  return {};
}
