/*
 * R_Buffer adds the buffer settings to the shared fill properties, with RendererType defaulting to
 * 1 and Marker to a library marker. derive reads the features around the box, widening the read
 * margin to the widest field value when widths come from a field. On line themes it first places
 * end markers and cuts lines back, using the local helpers lengthOf, pointAlong and shortened.
 * Geometries are grouped by width and buffered per group, with positive-width area groups united
 * first. All zones are then united into the output shapes, and the markers are appended after
 * them.
 */
#include "symbology/buffer_renderer.h"

#include <cmath>
#include <map>

#include "component/map_layer.h"
#include "symbology/area_union.h"
#include "symbology/feature_geometry.h"
#include "symbology/library_symbols.h"

namespace cv::sym {

const RendererSchema& R_Buffer::Schema() {
  static const RendererSchema schema = [] {
    RendererSchema s{QStringLiteral("MSSymbol.R_Buffer"), sharedProperties(cv::mc::symbolFill), {}};
    s.properties.insert(s.properties.end(), {
        {QStringLiteral("RendererType"), PropertyType::Integer, 1},
        {QStringLiteral("Distance"), PropertyType::Double},
        {QStringLiteral("Field"), PropertyType::String},
        {QStringLiteral("ShortenLines"), PropertyType::Boolean},
        {QStringLiteral("UseMarker"), PropertyType::Boolean},
        {QStringLiteral("MarkerOffset"), PropertyType::Double},
        {QStringLiteral("Marker"), PropertyType::Symbol, QVariant::fromValue(librarySymbol(cv::mc::symbolMarker))},
    });
    return s;
  }();
  return schema;
}

R_Buffer::R_Buffer() : LibraryRendererOf(Schema()) {}

namespace {

using cv::mc::Point;
using cv::mc::Shape;

// Sums the segment lengths, so a line of fewer than two points has length 0.
double lengthOf(const std::vector<Point>& line) {
  double length = 0;
  for (std::size_t i = 1; i < line.size(); ++i) length += std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
  return length;
}

// The point distance along the line from its start (its end beyond its length).
Point pointAlong(const std::vector<Point>& line, double distance) {
  for (std::size_t i = 1; i < line.size(); ++i) {
    const Point a = line[i - 1], b = line[i];
    const double segment = std::hypot(b.x - a.x, b.y - a.y);
    // The segment > 0 test skips zero-length segments, so t never divides by zero. Example:
    // (0,0),(3,4),(3,10) at distance 7: the first segment is 5 < 7, so 2 is left; the second
    // segment is 6 ≥ 2, so t = 1/3 and the result is (3,6).
    if (segment >= distance && segment > 0) {
      const double t = distance / segment;
      return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    distance -= segment;
  }
  // Reached when distance exceeds the length; the line must not be empty, which the callers'
  // two-point minimum ensures.
  return line.back();
}

// The line without its first and last cut map units; empty when nothing is left.
std::vector<Point> shortened(const std::vector<Point>& line, double cut) {
  const double length = lengthOf(line);
  // Both ends are cut, so the line needs more than 2·cut of length; for example, length 10 with
  // cut 5 leaves nothing.
  if (length <= 2 * cut) return {};
  std::vector<Point> out{pointAlong(line, cut)};
  double travelled = 0;
  for (std::size_t i = 1; i < line.size(); ++i) {
    travelled += std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
    // Only vertices strictly between the two cut points are kept, and pointAlong supplies the cut
    // points. Example: (0,0),(4,0),(10,0) with cut 2 gives (2,0), then (4,0) at distance 4, then
    // (8,0).
    if (travelled > cut && travelled < length - cut) out.push_back(line[i]);
  }
  out.push_back(pointAlong(line, length - cut));
  return out;
}

}  // namespace

// Only field widths (RendererType 2) need an attribute read with the features.
QStringList R_Buffer::requiredFields() const { return rendererType() == 2 ? QStringList{field()} : QStringList(); }

std::optional<cv::mc::Symbol> R_Buffer::markerSymbol() const { return marker(); }

bool R_Buffer::derive(const cv::mc::MapLayer& layer, const cv::mc::Rect& box, const std::atomic<bool>* cancel,
                      std::vector<DerivedShape>& out) const {
  const bool byField = rendererType() == 2;
  const QStringList fields = byField ? QStringList{field()} : QStringList();
  // A field value that is not a finite number gives width 0, and width 0 later drops the feature's
  // zone.
  auto widthOf = [&](const SourceFeature& f) {
    bool ok = true;
    const double width = byField ? f.values.value(0).toDouble(&ok) : distance();
    return ok && std::isfinite(width) ? width : 0.0;
  };
  // A feature's zone reaches its width beyond its box. With widths from a field, the widest in the
  // box decides how far around it to read again.
  double reach = byField ? 0 : std::abs(distance());
  std::vector<SourceFeature> features;
  // There are at most two reads. With field widths the first read uses reach 0, and a second read
  // follows only if a wider width turns up. Example: widths 3 and 12 give reach 12 and one
  // re-read; widths found only by that second read are not checked again.
  for (int pass = 0; pass < 2; ++pass) {
    features.clear();
    if (!readFeatures(layer, grown(box, reach, reach), fields, features, cancel)) return false;
    double widest = 0;
    for (const SourceFeature& f : features) widest = std::max(widest, std::abs(widthOf(f)));
    if (!byField || widest <= reach) break;
    reach = widest;
  }

  const bool lines = layer.shapeType() == cv::mc::shapeLine;
  // Negative offsets count as 0, and offsets apply only on line themes.
  const double offset = lines ? std::max(0.0, markerOffset()) : 0.0;
  GEOSContextHandle_t h = cv::mc::geos::context();
  std::map<double, std::vector<GeometryPtr>> byWidth;
  std::vector<DerivedShape> markers;
  for (SourceFeature& f : features) {
    if (lines && (shortenLines() || useMarker())) {
      std::vector<std::vector<Point>> parts;
      for (const auto& part : f.shape.parts()) {
        if (part.size() < 2) continue;
        if (useMarker()) {
          const double length = lengthOf(part);
          // Each part gets two markers, one offset in from each end, both clamped into the part.
          // Length 10 with offset 3 gives points at 3 and 7; offset 20 gives 10 and 0.
          for (const double at : {std::min(offset, length), std::max(0.0, length - offset)}) {
            const Point p = pointAlong(part, at);
            markers.push_back({Shape::point(p.x, p.y), DerivedShape::Role::Marker, {}});
          }
        }
        // A part that shortening leaves with fewer than two points is dropped from the feature.
        if (!shortenLines()) parts.push_back(part);
        else if (auto cut = shortened(part, offset); cut.size() >= 2) parts.push_back(std::move(cut));
      }
      f.shape = Shape::line(std::move(parts));
    }
    const double width = widthOf(f);
    // Markers were already placed above, so a feature without a width keeps its end markers but
    // gets no zone.
    if (width == 0) continue;
    // std::map keeps the groups in ascending width, and equal widths share one group.
    if (GeometryPtr g = validGeometry(f.shape)) byWidth[width].push_back(std::move(g));
  }
  // Areas grown by one width have the zone of their union: uniting them first and growing each
  // part of the union is far quicker than merging a zone per area. Shrunk areas, lines and points
  // are zoned one by one.
  const bool areas = layer.shapeType() == cv::mc::shapePolygon;
  std::vector<GeometryPtr> zones;
  auto addZone = [&](const GEOSGeometry* g, double width) {
    // The 8 is GEOS's quadrant segment count for rounded parts; an empty result, such as an area
    // shrunk away, is dropped.
    GeometryPtr zone(GEOSBuffer_r(h, g, width, 8));
    if (zone && !GEOSisEmpty_r(h, zone.get())) zones.push_back(std::move(zone));
  };
  for (auto& [width, geometries] : byWidth) {
    // Negative widths on areas, and every line or point group, are buffered one geometry at a
    // time.
    if (areas && width > 0) {
      const GeometryPtr united = uniteAreas(std::move(geometries));
      for (const GEOSGeometry* part : singleGeometries(united.get(), 2)) addZone(part, width);
      continue;
    }
    for (const GeometryPtr& g : geometries) addZone(g.get(), width);
  }
  // A single zone is used as it is, without another union.
  const GeometryPtr merged = zones.size() == 1 ? std::move(zones.front()) : uniteAreas(std::move(zones));
  for (Shape& zone : singleShapes(merged.get())) out.push_back({std::move(zone), DerivedShape::Role::Shape, {}});
  // Markers follow all the zones in the output.
  out.insert(out.end(), std::make_move_iterator(markers.begin()), std::make_move_iterator(markers.end()));
  return true;
}

}  // namespace cv::sym
