/*
 * R_Dangles reads the line features around the box and indexes their parts. For each line end
 * inside the box that lies farther than the reach from every other indexed part, it emits a
 * Mark-role point, drawn at Size through markSize. Reading a margin as wide as the reach lets
 * lines just outside the box connect ends inside it.
 */
#include "symbology/dangles_renderer.h"

#include <cmath>

#include "component/map_layer.h"
#include "symbology/feature_geometry.h"

namespace cv::sym {

const RendererSchema& R_Dangles::Schema() {
  static const RendererSchema schema = [] {
    RendererSchema s{QStringLiteral("MSSymbol.R_Dangles"), sharedProperties(cv::mc::symbolFill), {}};
    s.properties.insert(s.properties.end(), {
        {QStringLiteral("Tolerance"), PropertyType::Double},
        {QStringLiteral("Size"), PropertyType::Double},
    });
    return s;
  }();
  return schema;
}

R_Dangles::R_Dangles() : LibraryRendererOf(Schema()) {}

bool R_Dangles::derive(const cv::mc::MapLayer& layer, const cv::mc::Rect& box, const std::atomic<bool>* cancel,
                       std::vector<DerivedShape>& out) const {
  if (layer.shapeType() != cv::mc::shapeLine) return true;
  // Ends that coincide up to rounding are connected even at a tolerance of 0.
  const double reach = std::max(tolerance(), 1e-9 * std::max(1.0, box.width() + box.height()));
  std::vector<SourceFeature> features;
  if (!readFeatures(layer, grown(box, reach, reach), {}, features, cancel)) return false;

  IndexedLines lines(features);
  GEOSContextHandle_t h = cv::mc::geos::context();
  auto connected = [&](std::size_t line, const cv::mc::Point& end) {
    const GeometryPtr point(GEOSGeom_createPointFromXY_r(h, end.x, end.y));
    // The index narrows the candidates to parts whose boxes come near the end; the prepared
    // distance test then decides, and the end's own part is skipped.
    for (std::size_t other : lines.near(grown(cv::mc::Rect{end.x, end.y, end.x, end.y}, reach, reach)))
      if (other != line && GEOSPreparedDistanceWithin_r(h, lines.prepared(other), point.get(), reach) == 1) return true;
    return false;
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const cv::mc::Point first = lines.part(i).first, last = lines.part(i).last;
    // A part whose ends lie within reach of each other counts as closed, and both its ends are
    // skipped.
    if (std::hypot(first.x - last.x, first.y - last.y) <= reach) continue;
    for (const cv::mc::Point& end : {first, last})
      if (box.contains(end) && !connected(i, end))
        out.push_back({cv::mc::Shape::point(end.x, end.y), DerivedShape::Role::Mark, {}});
  }
  return true;
}

}  // namespace cv::sym
