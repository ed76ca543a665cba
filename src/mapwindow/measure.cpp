/*
 * Measures a sketch on the map's ellipsoid when the map's coordinate system yields one, and
 * otherwise in planar map units. It then scales the value by the manager's factors and formats it
 * for the Measure tool's status text.
 */
#include "mapwindow/measure.h"

#include <cmath>

#include "common/numberformat.h"
#include "component/ellipsoid_measures.h"
#include "document/layer_manager.h"

double MeasuredValue(const cv::mc::Shape& shape, int kind, const TLayerManager& m) {
  if (const auto ellipsoid = cv::mc::EllipsoidMeasures::forSystem(m.MapCoordinateSystem.get())) {
    if (kind == measureArea) return ellipsoid->area(shape);
    // Any kind other than area or perimeter is measured as a length, so an unknown kind reads as a
    // distance; the planar branch below does the same.
    return kind == measurePerimeter ? ellipsoid->perimeter(shape) : ellipsoid->length(shape);
  }
  if (kind == measureArea) return shape.area();
  return kind == measurePerimeter ? shape.perimeter() : shape.length();
}

QString MeasureNumber(double value, bool area, const TLayerManager& m) {
  // Negative decimals count as zero. With 2 decimals the pattern becomes #,##0.00.
  const int decimals = std::max(0, area ? m.AreaDecimals : m.DistanceDecimals);
  const double factor = area ? m.AreaFactor : m.DistanceFactor;
  return cv::formatFloat(QStringLiteral("#,##0.") + QString(decimals, u'0'), std::fabs(value * factor));
}

QString MeasureText(const cv::mc::Shape& sketch, int kind, const TLayerManager& m) {
  const bool area = kind == measureArea;
  const double value = MeasuredValue(sketch, kind, m);
  const QString caption = area ? QStringLiteral("Area = ")
                               : (kind == measurePerimeter ? QStringLiteral("Perimeter = ") : QStringLiteral("Distance = "));
  return caption + MeasureNumber(value, area, m) + u' ' + (area ? m.AreaUnitAbbreviation : m.DistanceUnitAbbreviation) + u'.';
}
