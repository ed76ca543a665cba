/*
 * Turns a page size in millimetres and a scale into a map rectangle about the view's centre,
 * measuring the map units of a metre along the meridian when the map is geographic.
 */
#include "export/page_rectangle.h"

#include "component/coordinate_system.h"
#include "component/map_view.h"
#include "document/layer_manager.h"

#include <cmath>

double MapUnitsPerMetre(const TLayerManager& manager, const cv::mc::Point& at) {
  const cv::mc::CoordinateSystem* map = manager.MapCoordinateSystem.get();
  if (!map || !map->isValid() || !map->isGeographic()) return 1;
  const cv::mc::CoordinateSystem metres = cv::mc::CoordinateSystem::metreBasedFor(*map);
  const auto there = map->transformTo(metres);
  const auto back = metres.transformTo(*map);
  constexpr double kStep = 1000;  // metres: long enough to measure, short enough to stay straight
  double xy[2] = {at.x, at.y};
  if (!there || !back || !there->transform(xy, 1)) return 1;
  // The step points towards the equator so it never crosses a pole; at y = 0 it goes north.
  xy[1] += at.y > 0 ? -kStep : kStep;  // towards the equator, never past a pole
  if (!back->transform(xy, 1)) return 1;
  const double units = std::fabs(xy[1] - at.y) / kStep;
  return units > 0 && std::isfinite(units) ? units : 1;
}

cv::mc::Rect PageRectangle(const TLayerManager& manager, double widthMm, double heightMm, double scale) {
  const cv::mc::MapView* view = manager.Map();
  if (!view) return {};
  const cv::mc::Point c = view->extent().center();
  const double d = scale * MapUnitsPerMetre(manager, c);
  // Example: a 210 mm width at scale 50000 with 1 unit per metre gives w = 0.21 × 50000 = 10500
  // map units.
  const double w = widthMm / 1000 * d, h = heightMm / 1000 * d;
  return {c.x - w / 2, c.y + h / 2, c.x + w / 2, c.y - h / 2};
}
