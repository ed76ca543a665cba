/*
 * Marks the points where lines of a theme cross, and with Touching also where they touch. derive
 * reads the features in the box and indexes their lines. For each pair of lines the index finds
 * near each other, it runs a prepared GEOS intersects test before computing the intersection. Each
 * meeting point becomes one round mark of Size, which the geometry renderer draws with the Symbol
 * property.
 */
#include "symbology/intersection_renderer.h"

#include <cmath>
#include <set>

#include "component/map_layer.h"
#include "symbology/feature_geometry.h"

namespace cv::sym {

// The schema is built once, on the first call. Size and Touching follow the shared properties in
// this order, which propSize and propTouching must match.
const RendererSchema& R_Intersection::Schema() {
  static const RendererSchema schema = [] {
    RendererSchema s{QStringLiteral("MSSymbol.R_Intersection"), sharedProperties(cv::mc::symbolFill), {}};
    s.properties.insert(s.properties.end(), {
        {QStringLiteral("Size"), PropertyType::Double},
        {QStringLiteral("Touching"), PropertyType::Boolean},
    });
    return s;
  }();
  return schema;
}

R_Intersection::R_Intersection() : LibraryRendererOf(Schema()) {}

bool R_Intersection::derive(const cv::mc::MapLayer& layer, const cv::mc::Rect& box, const std::atomic<bool>* cancel,
                            std::vector<DerivedShape>& out) const {
  std::vector<SourceFeature> features;
  if (!readFeatures(layer, box, {}, features, cancel)) return false;
  IndexedLines lines(features);
  GEOSContextHandle_t h = cv::mc::geos::context();

  // Points closer than this are one point: crossings of the same place found from several pairs.
  const double grid = 1e-9 * std::max(1.0, box.width() + box.height());
  // A point within grid of the first or last point of a line counts as its end, where it meets
  // another line without crossing it.
  auto isEnd = [&](std::size_t line, const cv::mc::Point& p) {
    for (const cv::mc::Point& end : {lines.part(line).first, lines.part(line).last})
      if (std::hypot(p.x - end.x, p.y - end.y) <= grid) return true;
    return false;
  };
  std::set<std::pair<long long, long long>> found;
  auto mark = [&](const cv::mc::Point& p) {
    // Points outside the box are dropped, as are points whose rounded grid cell was already
    // marked, so a crossing found through several pairs gives one mark.
    if (!box.contains(p) || !found.insert({std::llround(p.x / grid), std::llround(p.y / grid)}).second) return;
    out.push_back({cv::mc::Shape::point(p.x, p.y), DerivedShape::Role::Mark, {}});
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    for (std::size_t j : lines.near(envelopeOf(lines.line(i)))) {
      // Each pair is handled once, since j must exceed i. The prepared test avoids computing
      // intersections of lines that do not meet.
      if (j <= i || GEOSPreparedIntersects_r(h, lines.prepared(i), lines.line(j)) != 1) continue;
      const GeometryPtr meeting(GEOSIntersection_r(h, lines.line(i), lines.line(j)));
      for (const cv::mc::Shape& point : singleShapes(meeting.get(), 0)) {
        const cv::mc::Point p{point.x(), point.y()};
        // Without Touching, a point at the end of either line is not a crossing.
        if (touching() || (!isEnd(i, p) && !isEnd(j, p))) mark(p);
      }
      if (!touching()) continue;
      // A stretch both lines share: they touch where it begins and ends.
      for (const cv::mc::Shape& stretch : singleShapes(meeting.get(), 1)) {
        mark(stretch.parts().front().front());
        mark(stretch.parts().front().back());
      }
    }
  }
  return true;
}

}  // namespace cv::sym
