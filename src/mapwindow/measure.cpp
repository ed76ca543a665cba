#include "mapwindow/measure.h"

#include <cmath>

#include "common/numberformat.h"
#include "component/coordinate_system.h"
#include "document/layer_manager.h"

namespace {

// The sketch in metres when the map is geographic: distances are true on an equidistant system
// centred on the sketch, areas on an equal-area one. A null shape when it cannot be transformed.
cv::mc::Shape inMeasuringUnits(const cv::mc::Shape& sketch, const cv::mc::CoordinateSystem* map, bool area) {
  if (!map || !map->isGeographic()) return sketch;
  const cv::mc::CoordinateSystem metres =
      cv::mc::CoordinateSystem::metreBasedAround(*map, sketch.extent().center(), area);
  const cv::mc::CoordinateTransform toMetres(*map, metres);
  return toMetres.isValid() ? toMetres.transform(sketch) : cv::mc::Shape();
}

}  // namespace

std::optional<double> MeasuredValue(const cv::mc::Shape& shape, int kind, const TLayerManager& m) {
  const bool area = kind == measureArea;
  const cv::mc::Shape measured = inMeasuringUnits(shape, m.MapCoordinateSystem.get(), area);
  if (measured.isNull()) return std::nullopt;
  return area ? measured.area() : (kind == measurePerimeter ? measured.perimeter() : measured.length());
}

QString MeasureNumber(double value, bool area, const TLayerManager& m) {
  const int decimals = std::max(0, area ? m.AreaDecimals : m.DistanceDecimals);
  const double factor = area ? m.AreaFactor : m.DistanceFactor;
  return cv::formatFloat(QStringLiteral("#,##0.") + QString(decimals, u'0'), std::fabs(value * factor));
}

QString MeasureText(const cv::mc::Shape& sketch, int kind, const TLayerManager& m) {
  const bool area = kind == measureArea;
  const std::optional<double> value = MeasuredValue(sketch, kind, m);
  if (!value) return {};
  const QString caption = area ? QStringLiteral("Area = ")
                               : (kind == measurePerimeter ? QStringLiteral("Perimeter = ") : QStringLiteral("Distance = "));
  return caption + MeasureNumber(*value, area, m) + u' ' + (area ? m.AreaUnitAbbreviation : m.DistanceUnitAbbreviation) + u'.';
}
