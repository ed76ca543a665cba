/*
 * Draws the parts of this theme's features that lie within buffer zones around another theme's
 * features. draw reads the buffer theme's features near the view, buffers each by a distance
 * chosen by the mode, and indexes the buffers in an STRtree. It then reads this theme's features,
 * unites the zones each one's envelope meets and keeps their intersection, with a label value, in
 * the shared Cache. A redraw whose key is unchanged only paints the cached results: shapes first,
 * then labels.
 */
#include "symbology/flu_renderer.h"

#include <QPainter>
#include <algorithm>

#include "component/coordinate_system.h"
#include "component/draw_features.h"
#include "component/draw_map.h"
#include "component/geos_convert.h"
#include "component/map_layer.h"
#include "component/map_view.h"
#include "component/symbol_painter.h"
#include "component/text_symbol_painter.h"
#include "component/value_map_renderer.h"

namespace cv::sym {

using namespace cv::mc;

const RendererSchema& R_FLU::Schema() {
  // Built once; the nine properties are appended after the shared ones in the order of the
  // header's Property enum, whose indices depend on it.
  static const RendererSchema schema = [] {
    RendererSchema s{QStringLiteral("MSSymbol.R_FLU"), sharedProperties(cv::mc::symbolFill), {}};
    s.properties.insert(s.properties.end(), {
        {QStringLiteral("Mode"), PropertyType::Integer},
        {QStringLiteral("TextSymbol"), PropertyType::TextSymbol},
        {QStringLiteral("Layer"), PropertyType::String},
        {QStringLiteral("Field"), PropertyType::String},
        {QStringLiteral("Matrix"), PropertyType::String},
        {QStringLiteral("TextField"), PropertyType::String},
        {QStringLiteral("Distance"), PropertyType::Double},
        {QStringLiteral("MaxDistance"), PropertyType::Double},
        {QStringLiteral("OnlyLabelMultiparts"), PropertyType::Boolean},
    });
    return s;
  }();
  return schema;
}

R_FLU::R_FLU() : LibraryRendererOf(Schema()) {}

// One drawn zone of the renderer's cache: the zone in map coordinates and its label.
struct FluResult {
  Shape shape;
  // The number of geometries in the intersection, so OnlyLabelMultiparts can skip one-part
  // results.
  int parts = 0;
  QString label;
};

namespace {

// The values the Mode property takes.
enum Mode { modeFixed = 0, modeField = 1, modeMatrix = 2 };

// A feature read from a layer as a shape in map coordinates.
Shape shapeOf(const FeatureGeometry& g, const CoordinateTransform* toMap) {
  std::vector<std::vector<Point>> parts;
  // Without part starts, the whole point list is one part.
  const int partCount = g.partCount > 0 && g.partStarts ? g.partCount : 1;
  for (int part = 0; part < partCount; ++part) {
    const int start = partCount > 1 || g.partStarts ? g.partStarts[part] : 0;
    // A part ends where the next starts, the last at pointCount: starts {0, 4} with 10 points give
    // [0, 4) and [4, 10).
    const int end = part + 1 < partCount ? g.partStarts[part + 1] : g.pointCount;
    // Parts with bounds outside the point list, or with no points, are dropped.
    if (start < 0 || end > g.pointCount || end <= start) continue;
    // Copied because the transform works in place.
    std::vector<double> xy(g.xy + 2 * start, g.xy + 2 * end);
    if (toMap) toMap->transform(xy.data(), end - start);
    std::vector<Point> points;
    for (size_t i = 0; i + 1 < xy.size(); i += 2) points.push_back({xy[i], xy[i + 1]});
    parts.push_back(std::move(points));
  }
  switch (g.type) {
    // A point takes only the first point of the first part; no points give a null shape.
    case shapePoint: return parts.empty() || parts[0].empty() ? Shape() : Shape::point(parts[0][0].x, parts[0][0].y);
    case shapeMultiPoint: {
      std::vector<Point> all;
      for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
      return Shape::multiPoint(std::move(all));
    }
    case shapeLine: return Shape::line(std::move(parts));
    case shapePolygon: return Shape::polygon(std::move(parts));
    default: return {};
  }
}

// Null when no transform is needed or when the one made is invalid or the identity; callers then
// use the coordinates as they are.
std::unique_ptr<CoordinateTransform> transformBetween(const Layer& layer, const MapView* view, bool toMap) {
  const CoordinateSystem* layerSystem = layer.coordinateSystem().get();
  const CoordinateSystem* mapSystem = view ? view->coordinateSystem().get() : nullptr;
  if (!needsTransform(layerSystem, mapSystem)) return nullptr;
  auto t = toMap ? layerSystem->transformTo(*mapSystem) : mapSystem->transformTo(*layerSystem);
  return t && t->isValid() && !t->isIdentity() ? std::move(t) : nullptr;
}

// Top grows upward: left 0, right 10, top 10, bottom 0 grown by 2 give -2, 12, 12, -2.
Rect expanded(Rect r, double by) {
  r.left -= by;
  r.right += by;
  r.top += by;
  r.bottom -= by;
  return r;
}

// Owns an STRtree with node capacity 10, destroyed through the same GEOS context.
struct GeosTree {
  GEOSContextHandle_t h = geos::context();
  GEOSSTRtree* tree = GEOSSTRtree_create_r(h, 10);
  ~GeosTree() { GEOSSTRtree_destroy_r(h, tree); }
};

}  // namespace

// Held through a shared pointer, so the const draw can still update it.
struct R_FLU::Cache {
  QString key;
  std::vector<FluResult> results;
  int computations = 0;
  // The largest field distance of a buffer theme (field mode without a maximum), by theme state.
  QString largestKey;
  double largest = 0;
};

std::shared_ptr<R_FLU::Cache> R_FLU::makeCache() { return std::make_shared<Cache>(); }

int R_FLU::computations() const { return cache_->computations; }

// Lines are split at "@" and at their first "="; the first entry for a value wins. "A=5@B=x@A=7@C"
// gives {A: 5}.
QHash<QString, double> R_FLU::matrixWidths() const {
  QHash<QString, double> widths;
  for (const QString& line : matrix().split(u'@', Qt::SkipEmptyParts)) {
    const int eq = int(line.indexOf(u'='));
    bool ok = false;
    const double width = eq >= 0 ? line.mid(eq + 1).trimmed().toDouble(&ok) : 0;
    if (ok && !widths.contains(line.left(eq).trimmed())) widths.insert(line.left(eq).trimmed(), width);
  }
  return widths;
}

bool R_FLU::draw(LayerDrawContext& context, const MapLayer& layer) const {
  // A failed background draw stops the whole draw.
  if (background() && !drawLayerWithSymbol(context, layer)) return false;
  const MapView* view = map();
  const std::shared_ptr<Layer> found = view ? view->layer(this->layer()) : nullptr;
  // A missing buffer theme, one that is not a map theme, or an empty name draws nothing beyond the
  // background, but still counts as success.
  if (!found || found->kind() != LayerKind::Map || this->layer().isEmpty()) {
    notices_.tell(QStringLiteral("The buffer theme \"%1\" of the theme %2 is not in the map.").arg(this->layer(), layer.name()));
    return true;
  }
  const auto& zones = static_cast<const MapLayer&>(*found);
  const int mode = this->mode();
  // Fixed mode ignores Field, so a stale Field neither warns nor enters the key.
  QString field = mode == modeFixed ? QString() : this->field();
  if (!field.isEmpty() && zones.fieldIndex(field) < 0) {
    notices_.tell(QStringLiteral("The buffer theme %1 has no field \"%2\": its zones take the default distance.")
                      .arg(zones.name(), field));
    field.clear();
  }
  QString textField = this->textField();
  if (!textField.isEmpty() && layer.fieldIndex(textField) < 0) {
    notices_.tell(QStringLiteral("The theme %1 has no field \"%2\": its zones are not labelled.").arg(layer.name(), textField));
    textField.clear();
  }
  const double cap = maxDistance();
  // A cap of 0 or less means no cap: cap 50 turns 80 into 50.
  auto capped = [cap](double d) { return cap > 0 ? std::min(d, cap) : d; };
  const QHash<QString, double> widths = matrixWidths();

  const Rect view_ = context.transform().visibleExtent();
  // Every input of the zones goes into the key; doubles are written with 17 digits so any change
  // in the view shows. OnlyLabelMultiparts and the text symbol are applied at paint time and stay
  // out.
  const QString key = QStringList{QString::number(layer.id()), QString::number(layer.dataRevision()),
                                  QString::number(zones.id()), QString::number(zones.dataRevision()),
                                  QString::number(view_.left, 'g', 17), QString::number(view_.top, 'g', 17),
                                  QString::number(view_.right, 'g', 17), QString::number(view_.bottom, 'g', 17),
                                  QString::number(mode), field, matrix(), textField,
                                  QString::number(distance(), 'g', 17), QString::number(cap, 'g', 17)}
                          .join(QChar(0x1F));
  Cache& cache = *cache_;
  if (cache.key != key) {
    // Cleared before computing, so an early return leaves a key that will not match next time.
    cache.key.clear();
    cache.results.clear();
    ++cache.computations;
    // How far a zone may reach into the view.
    double reach = capped(distance());
    // In matrix mode, any matrix width can reach into the view.
    if (mode == modeMatrix && !field.isEmpty())
      for (double w : widths) reach = std::max(reach, capped(w));
    if (mode == modeField && !field.isEmpty()) {
      if (cap > 0) {
        // A positive cap bounds every field distance.
        reach = std::max(reach, cap);
      } else {
        // The largest field value over the whole theme is cached by theme, revision and field, so
        // moving the view does not read the theme again.
        const QString largestKey = QStringLiteral("%1/%2/%3").arg(zones.id()).arg(zones.dataRevision()).arg(field);
        if (cache.largestKey != largestKey) {
          double largest = 0;
          zones.visitFeatures(zones.extent(), {field}, [&](const FeatureGeometry&, const QVariantList& v) {
            bool ok = false;
            const double d = v.value(0).toDouble(&ok);
            if (ok) largest = std::max(largest, d);
          });
          cache.largest = largest;
          cache.largestKey = largestKey;
        }
        reach = std::max(reach, cache.largest);
      }
    }

    // The zones of the buffer theme near the view, in map coordinates.
    GEOSContextHandle_t h = geos::context();
    std::vector<geos::GeometryPtr> buffers;
    const auto zonesToMap = transformBetween(zones, view, true);
    const auto mapToZones = transformBetween(zones, view, false);
    // The view grown by the farthest reach, so zones of features outside the view that stretch
    // into it are found.
    Rect zoneBox = expanded(view_, std::max(reach, 0.0));
    if (mapToZones) zoneBox = mapToZones->transform(zoneBox);
    const QStringList zoneFields = field.isEmpty() ? QStringList() : QStringList{field};
    const bool zonesRead = zones.visitFeatures(zoneBox, zoneFields, [&](const FeatureGeometry& g, const QVariantList& v) {
      double d = distance();
      // A field value that is no number keeps Distance; in matrix mode an unknown value also takes
      // Distance.
      if (mode == modeField && !v.isEmpty()) {
        bool ok = false;
        const double value = v[0].toDouble(&ok);
        if (ok) d = value;
      } else if (mode == modeMatrix && !v.isEmpty()) {
        d = widths.value(valueText(v[0]).trimmed(), distance());
      }
      d = capped(d);
      // A distance of zero or less makes no zone.
      if (d <= 0) return;
      geos::GeometryPtr shape = geos::toGeos(shapeOf(g, zonesToMap.get()));
      if (!shape) return;
      // 8 segments per quarter circle.
      if (GEOSGeometry* zone = GEOSBuffer_r(h, shape.get(), d, 8)) buffers.emplace_back(zone);
    }, context.map->cancelFlag);
    // A cancelled read returns false; any other failure is told, and the zones read so far are
    // still used.
    if (!zonesRead) {
      if (context.cancelled()) return false;
      notices_.tell(zones.lastError());
    }
    // Declared after buffers so it is destroyed first; its items point at the buffers.
    GeosTree tree;
    for (const auto& b : buffers) GEOSSTRtree_insert_r(h, tree.tree, b.get(), b.get());

    // This theme's features within the zones.
    const QStringList fields = textField.isEmpty() ? QStringList() : QStringList{textField};
    std::vector<const GEOSGeometry*> near;
    const bool read = layer.visitFeatures(context.layerBox, fields, [&](const FeatureGeometry& g, const QVariantList& v) {
      const Shape shape = shapeOf(g, context.toMap);
      geos::GeometryPtr feature = geos::toGeos(shape);
      if (!feature || buffers.empty()) return;
      near.clear();
      // The query matches envelopes only; the exact test is the intersection below.
      GEOSSTRtree_query_r(h, tree.tree, feature.get(), [](void* item, void* list) {
        static_cast<std::vector<const GEOSGeometry*>*>(list)->push_back(static_cast<const GEOSGeometry*>(item));
      }, &near);
      if (near.empty()) return;
      std::vector<GEOSGeometry*> copies;
      // Cloned because the collection takes ownership of its members, while the buffers serve
      // every feature.
      for (const GEOSGeometry* z : near) copies.push_back(GEOSGeom_clone_r(h, z));
      geos::GeometryPtr all(GEOSGeom_createCollection_r(h, GEOS_GEOMETRYCOLLECTION, copies.data(), unsigned(copies.size())));
      // Overlapping zones are merged so each area is counted once in the intersection.
      geos::GeometryPtr zone(all ? GEOSUnaryUnion_r(h, all.get()) : nullptr);
      geos::GeometryPtr inside(zone ? GEOSIntersection_r(h, feature.get(), zone.get()) : nullptr);
      if (!inside || GEOSisEmpty_r(h, inside.get())) return;
      FluResult r;
      // Converted at the feature's own dimension, so a line stays a line.
      r.shape = geos::fromGeos(inside.get(), geos::dimensionOf(shape));
      if (r.shape.isNull()) return;
      r.parts = GEOSGetNumGeometries_r(h, inside.get());
      r.label = v.isEmpty() ? QString() : valueText(v[0]).trimmed();
      cache.results.push_back(std::move(r));
    }, context.map->cancelFlag);
    // A failed or cancelled read drops partial results; the key stays empty so the next draw
    // recomputes.
    if (!read) {
      cache.results.clear();
      return false;
    }
    // Set only after both reads succeeded.
    cache.key = key;
  }

  QPainter& p = context.painter();
  // Without its own symbol the renderer uses the default for the theme's shape type.
  const SymbolPainter painter(symbol().value_or(defaultSymbolFor(layer.shapeType())), context.map->symbolScale);
  DeviceFeature device;
  for (const FluResult& r : cache.results) {
    shapeToDevice(r.shape, context.transform(), context.map->thinningTolerance, device);
    if (!device.points.empty()) painter.drawFeature(p, device);
  }
  const TextSymbol text = textSymbol();
  TextPlacement placement;
  placement.pixelHeight = context.map->textPixelHeight(text.height(), text.font().pointSizeF());
  // Labels follow all shapes so no zone is painted over a label.
  for (const FluResult& r : cache.results) {
    if (r.label.isEmpty() || (onlyLabelMultiparts() && r.parts < 2)) continue;
    shapeToDevice(r.shape, context.transform(), context.map->thinningTolerance, device);
    if (device.points.empty()) continue;
    placement.anchor = device.anchor();
    drawText(p, r.label, text, placement);
  }
  return true;
}

}  // namespace cv::sym
