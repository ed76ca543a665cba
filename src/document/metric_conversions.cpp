// The layer manager's conversions between the map's coordinate system and a metric working
// system, for distances and scales on maps whose units are not metres.
#include "component/coordinate_system.h"
#include "document/layer_manager.h"

#include <cmath>

namespace {

// Metres in one unit of an EPSG linear unit code; 0 for a code the conversions do not know.
double metresPerUnit(int unitCode) {
  switch (unitCode) {
    case 9001: return 1.0;
    case 9002: return 0.3048;
    case 9003: return 1200.0 / 3937.0;
    case 9030: return 1852.0;
    case 9035: return 1609.344;
    case 9036: return 1000.0;
    default: return 0.0;
  }
}

// The point through the transform, or nullopt when it fails.
std::optional<cv::mc::Point> transformed(const cv::mc::CoordinateSystem& from, const cv::mc::CoordinateSystem& to,
                                         const cv::mc::Point& point) {
  if (!from.isValid() || !to.isValid()) return std::nullopt;
  const auto transform = from.transformTo(to);
  double xy[2] = {point.x, point.y};
  if (!transform || !transform->isValid() || !transform->transform(xy, 1)) return std::nullopt;
  if (!std::isfinite(xy[0]) || !std::isfinite(xy[1])) return std::nullopt;
  return cv::mc::Point{xy[0], xy[1]};
}

}  // namespace

cv::mc::Point TLayerManager::ToMetres(const cv::mc::Point& value, int unitCode) const {
  const double unit = metresPerUnit(unitCode);
  if (!MapCoordinateSystem || unit == 0) return value;
  const cv::mc::CoordinateSystem metric = cv::mc::CoordinateSystem::metreBasedFor(*MapCoordinateSystem);
  const std::optional<cv::mc::Point> metres = transformed(*MapCoordinateSystem, metric, value);
  if (!metres) return value;
  return {metres->x / unit, metres->y / unit};
}

cv::mc::Point TLayerManager::FromMetres(const cv::mc::Point& value, int unitCode) const {
  const double unit = metresPerUnit(unitCode);
  if (!MapCoordinateSystem || unit == 0) return value;
  const cv::mc::CoordinateSystem metric = cv::mc::CoordinateSystem::metreBasedFor(*MapCoordinateSystem);
  return transformed(metric, *MapCoordinateSystem, {value.x * unit, value.y * unit}).value_or(value);
}

double TLayerManager::DistanceInMapUnits(const cv::mc::Point& point, int unitCode, double distance) const {
  if (!MapCoordinateSystem) return distance;
  // A projected map measures in its own linear unit everywhere; the working system, made for
  // geographic maps, would stretch the distance by the latitude there.
  const double unit = metresPerUnit(unitCode);
  const double mapUnit = MapCoordinateSystem->metresPerLinearUnit();
  if (unit > 0 && mapUnit > 0) return std::fabs(distance) * unit / mapUnit;
  cv::mc::Point moved = ToMetres(point, unitCode);
  moved.x += distance;
  return std::fabs(FromMetres(moved, unitCode).x - point.x);
}
