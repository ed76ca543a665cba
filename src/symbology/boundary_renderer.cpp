/*
 * R_Boundary adds Tolerance, CleanShapes and CleanTolerance to the shared line-symbol properties,
 * and derive turns the features near a box into edges to draw. derive reads a margin as wide as
 * the larger tolerance. It collects the boundary of each valid polygon, snapped first to the
 * CleanTolerance grid when CleanShapes is on, and the line strings of every other shape. It then
 * unites all of that linework at Tolerance and line-merges the union into single line shapes.
 */
#include "symbology/boundary_renderer.h"

#include <algorithm>

#include "symbology/feature_geometry.h"

namespace cv::sym {

const RendererSchema& R_Boundary::Schema() {
  // The lambda runs once, on the first call, and every later call returns the same object; the
  // appended properties must stay in the order of the Property enum.
  static const RendererSchema schema = [] {
    RendererSchema s{QStringLiteral("MSSymbol.R_Boundary"), sharedProperties(cv::mc::symbolLine), {}};
    s.properties.insert(s.properties.end(), {
        {QStringLiteral("Tolerance"), PropertyType::Double},
        {QStringLiteral("CleanShapes"), PropertyType::Boolean},
        {QStringLiteral("CleanTolerance"), PropertyType::Double},
    });
    return s;
  }();
  return schema;
}

R_Boundary::R_Boundary() : LibraryRendererOf(Schema()) {}

bool R_Boundary::derive(const cv::mc::MapLayer& layer, const cv::mc::Rect& box, const std::atomic<bool>* cancel,
                        std::vector<DerivedShape>& out) const {
  // Snapping may move an edge by up to the tolerances: read that much around the box.
  const double reach = std::max({tolerance(), cleanShapes() ? cleanTolerance() : 0.0, 0.0});
  std::vector<SourceFeature> features;
  if (!readFeatures(layer, grown(box, reach, reach), {}, features, cancel)) return false;

  GEOSContextHandle_t h = cv::mc::geos::context();
  std::vector<GeometryPtr> edges;
  for (const SourceFeature& f : features) {
    if (f.shape.type() != cv::mc::shapePolygon) {
      // Non-polygon shapes add their line strings as they are, so the linework of a line theme is
      // noded by the same union.
      for (GeometryPtr& line : lineStrings(f.shape)) edges.push_back(std::move(line));
      continue;
    }
    GeometryPtr area = validGeometry(f.shape);
    // Snapping with flag 0 also yields a valid result; a null result drops the area, and an area
    // that snaps away to nothing is skipped by the next line.
    if (area && cleanShapes() && cleanTolerance() > 0) area.reset(GEOSGeom_setPrecision_r(h, area.get(), cleanTolerance(), 0));
    if (area && !GEOSisEmpty_r(h, area.get())) edges.emplace_back(GEOSBoundary_r(h, area.get()));
  }
  // The union of the linework nodes it and keeps every shared edge once.
  const GeometryPtr noded = unite(std::move(edges), std::max(0.0, tolerance()));
  // A null union adds nothing and still counts as success.
  if (!noded) return true;
  // If line merging gives nothing, the noded union itself is split into shapes.
  GeometryPtr merged(GEOSLineMerge_r(h, noded.get()));
  for (cv::mc::Shape& line : singleShapes(merged ? merged.get() : noded.get()))
    out.push_back({std::move(line), DerivedShape::Role::Shape, {}});
  return true;
}

}  // namespace cv::sym
