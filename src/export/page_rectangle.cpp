#include "export/page_rectangle.h"

#include "component/coordinate_system.h"
#include "component/map_view.h"
#include "document/layer_manager.h"

#include <cmath>

cv::mc::Rect PageRectangle(const TLayerManager& manager, double widthMm, double heightMm, double scale) {
  const cv::mc::MapView* view = manager.Map();
  if (!view) return {};
  const cv::mc::Point c = view->extent().center();
  double d = scale;
  const cv::mc::CoordinateSystem* map = manager.MapCoordinateSystem.get();
  if (map && map->isValid() && map->isGeographic()) {
    const cv::mc::CoordinateSystem metres = cv::mc::CoordinateSystem::metreBasedFor(*map);
    const auto there = map->transformTo(metres);
    const auto back = metres.transformTo(*map);
    double xy[2] = {c.x, c.y};
    if (there && back && there->transform(xy, 1)) {
      xy[1] += scale;
      if (back->transform(xy, 1)) d = std::fabs(xy[1] - c.y);
    }
  }
  const double w = widthMm / 1000 * d, h = heightMm / 1000 * d;
  return {c.x - w / 2, c.y + h / 2, c.x + w / 2, c.y - h / 2};
}
