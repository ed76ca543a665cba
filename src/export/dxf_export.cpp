/*
 * Builds a DXF drawing from the map layers of a layer manager and saves it in one pass. ExportDXF
 * runs one DxfExport over the chosen themes; exportTheme writes base features, rendered features
 * or both, depending on the mode bits, and exportRenderer dispatches on the renderer kind. Every
 * path fetches the features in the current view through viewFeatures, which converts them to the
 * target coordinate system, and then hands the shapes to addFeature or addLabel. These turn them
 * into circles, polylines and texts on layers named through DxfLayerName.
 */
#include "export/dxf_export.h"

#include "common/numberformat.h"
#include "component/class_breaks_renderer.h"
#include "component/coordinate_system.h"
#include "component/group_renderer.h"
#include "component/label_placer_renderer.h"
#include "component/label_renderer.h"
#include "component/map_layer.h"
#include "component/map_view.h"
#include "component/symbol.h"
#include "component/text_symbol.h"
#include "component/value_map_renderer.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "export/dxf_drawing.h"
#include "export/dxf_writer.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace {

using cv::dxf::Entity;
using cv::dxf::Vertex;

// DXF colour numbers of the entities made here.
enum { colourFeaturePoint = 1, colourFeatureLine = 2, colourPointLabel = 3, colourLineLabel = 4, colourAreaLabel = 5 };

// One feature in view, in the output coordinate system, with the values of the fields asked for.
struct ViewFeature {
  cv::mc::Shape shape;
  QVariantList values;
};

// Rebuilds a shape from interleaved x,y pairs: part p runs from partStarts[p] to the next start,
// or to pointCount for the last part or when there are no starts; partCount 2, starts {0,3} and 5
// points give points 0-2 and 3-4.
cv::mc::Shape shapeOf(const cv::mc::FeatureGeometry& g) {
  std::vector<std::vector<cv::mc::Point>> parts;
  for (int p = 0; p < g.partCount; ++p) {
    const int begin = g.partStarts ? g.partStarts[p] : 0;
    const int end = p + 1 < g.partCount && g.partStarts ? g.partStarts[p + 1] : g.pointCount;
    std::vector<cv::mc::Point> part;
    part.reserve(std::size_t(std::max(0, end - begin)));
    for (int i = begin; i < end; ++i) part.push_back({g.xy[2 * i], g.xy[2 * i + 1]});
    parts.push_back(std::move(part));
  }
  // Geometry that lists no parts but has points becomes one part of all its points.
  if (parts.empty() && g.pointCount > 0) {
    std::vector<cv::mc::Point> all;
    for (int i = 0; i < g.pointCount; ++i) all.push_back({g.xy[2 * i], g.xy[2 * i + 1]});
    parts.push_back(std::move(all));
  }
  switch (g.type) {
    // A point uses only the first point of the first part; an unknown type yields a null shape,
    // which viewFeatures drops.
    case cv::mc::shapePoint: return parts.empty() || parts[0].empty() ? cv::mc::Shape() : cv::mc::Shape::point(parts[0][0].x, parts[0][0].y);
    case cv::mc::shapeMultiPoint: return cv::mc::Shape::multiPoint(parts.empty() ? std::vector<cv::mc::Point>{} : parts[0]);
    case cv::mc::shapeLine: return cv::mc::Shape::line(std::move(parts));
    case cv::mc::shapePolygon: return cv::mc::Shape::polygon(std::move(parts));
    default: return {};
  }
}

std::vector<Vertex> verticesOf(const std::vector<cv::mc::Point>& part) {
  std::vector<Vertex> vertices;
  vertices.reserve(part.size());
  for (const cv::mc::Point& p : part) vertices.push_back({p.x, p.y, 0});
  return vertices;
}

// What an entity is drawn as: a rendered feature follows its symbol, a base feature its shape.
enum class FeatureKind { Point, Line, Polygon, None };

FeatureKind kindOfShape(const cv::mc::Shape& shape) {
  switch (shape.type()) {
    case cv::mc::shapePoint:
    case cv::mc::shapeMultiPoint: return FeatureKind::Point;
    case cv::mc::shapeLine: return FeatureKind::Line;
    case cv::mc::shapePolygon: return FeatureKind::Polygon;
    default: return FeatureKind::None;
  }
}

FeatureKind kindOfSymbol(const cv::mc::Symbol& symbol) {
  switch (symbol.symbolType()) {
    case cv::mc::symbolMarker: return FeatureKind::Point;
    case cv::mc::symbolLine: return FeatureKind::Line;
    // Any symbol that is neither a marker nor a line draws as a polygon.
    default: return FeatureKind::Polygon;
  }
}

class DxfExport {
public:
  // target may be null, and then features stay in their layer's coordinates; textHeight serves
  // only point labels whose symbol height is zero.
  DxfExport(TLayerManager& manager, const cv::mc::CoordinateSystem* target, double textHeight)
      : manager_(manager), target_(target), textHeight_(textHeight) {}

  void exportTheme(const TLayer& theme, int mode);
  const cv::dxf::Drawing& drawing() const { return drawing_; }

private:
  // The theme's features in the current view, converted, with the values of fields.
  std::vector<ViewFeature> viewFeatures(const TLayer& theme, const QStringList& fields) const;
  void exportRenderer(const TLayer& theme, const cv::mc::Renderer* renderer, int kind, const QString& layer);
  void exportValueMap(const TLayer& theme, const cv::mc::ValueMapRenderer& renderer, const QString& layer);
  void exportClassBreaks(const TLayer& theme, const cv::mc::ClassBreaksRenderer& renderer, const QString& layer);
  // Labels of the first of fields, each with the symbol symbolOf gives for the feature's values;
  // with background, the features themselves too, on the layer + " BKG".
  void exportLabels(const TLayer& theme, const QStringList& fields, bool background,
                    const std::function<cv::mc::TextSymbol(const QVariantList&)>& symbolOf, const QString& layer);
  void addFeature(const cv::mc::Shape& shape, FeatureKind kind, const QString& layer, const cv::mc::Symbol& symbol);
  void addLabel(const cv::mc::Shape& shape, const QString& text, const cv::mc::TextSymbol& symbol, const QString& layer);
  void addAll(const TLayer& theme, const QString& layer);

  TLayerManager& manager_;
  const cv::mc::CoordinateSystem* target_;
  double textHeight_;
  cv::dxf::Drawing drawing_;
};

std::vector<ViewFeature> DxfExport::viewFeatures(const TLayer& theme, const QStringList& fields) const {
  std::vector<ViewFeature> features;
  const cv::mc::MapLayer* source = theme.MapLayer();
  if (!source) return features;
  // A renderer without its field classifies nothing.
  const QStringList read = fields.contains(QString()) ? QStringList() : fields;
  const cv::mc::MapView* view = manager_.Map();
  // Without a map view, the whole theme extent is queried.
  const cv::mc::Rect viewExtent = view ? view->extent() : theme.Extent();
  // The view rectangle, given in the map coordinate system, is converted into the layer's own
  // system, and its bounding extent becomes the query box.
  const cv::mc::Rect box =
      theme.MapToLayer(cv::mc::Shape::rectangle(viewExtent), manager_.MapCoordinateSystem.get()).extent();
  std::unique_ptr<cv::mc::CoordinateTransform> transform;
  // The transform exists only when both systems are present and valid; otherwise shapes pass
  // through unchanged.
  if (theme.CoordinateSystem && target_ && theme.CoordinateSystem->isValid() && target_->isValid())
    transform = theme.CoordinateSystem->transformTo(*target_);
  source->visitFeatures(box, read, [&](const cv::mc::FeatureGeometry& geometry, const QVariantList& values) {
    cv::mc::Shape shape = shapeOf(geometry);
    if (shape.isNull()) return;
    if (transform) shape = transform->transform(shape);
    features.push_back({std::move(shape), values});
  });
  return features;
}

void DxfExport::addFeature(const cv::mc::Shape& shape, FeatureKind kind, const QString& layer,
                           const cv::mc::Symbol& symbol) {
  // The layer is made first, so it appears in the output even when this shape adds no entity.
  drawing_.findOrCreateLayer(layer);
  // The circle radius is a quarter of the symbol size: size 8 gives radius 2.
  const double radius = symbol.size() * 0.25;
  switch (kind) {
    case FeatureKind::Point:
      if (shape.type() == cv::mc::shapePoint || shape.type() == cv::mc::shapeMultiPoint) {
        for (const auto& part : shape.parts())
          for (const cv::mc::Point& p : part) drawing_.addEntity(Entity::makeCircle(p.x, p.y, radius, colourFeaturePoint), layer);
      } else {
        // A point symbol on a line or polygon shape yields one circle at the shape's centroid.
        const cv::mc::Point c = shape.centroid();
        drawing_.addEntity(Entity::makeCircle(c.x, c.y, radius, colourFeaturePoint), layer);
      }
      break;
    case FeatureKind::Line:
    case FeatureKind::Polygon:
      // A line or fill symbol on a point shape yields nothing.
      if (shape.type() != cv::mc::shapeLine && shape.type() != cv::mc::shapePolygon) break;
      for (const auto& part : shape.parts())
        drawing_.addEntity(Entity::makePolyline(verticesOf(part), kind == FeatureKind::Polygon, colourFeatureLine), layer);
      break;
    case FeatureKind::None: break;
  }
}

// Alignment 1..9 of a text symbol: columns right, centre, left; rows bottom, middle, top.
int textAlignment(const cv::mc::TextSymbol& symbol) {
  const int h = symbol.horizontalAlignment() == cv::mc::alignLeft ? 3 : symbol.horizontalAlignment() == cv::mc::alignRight ? 1 : 2;
  const int v = symbol.verticalAlignment() == cv::mc::alignTop                                          ? 2
                : symbol.verticalAlignment() == cv::mc::alignMiddle || symbol.verticalAlignment() == cv::mc::alignBaseline ? 1
                                                                                                        : 0;
  // Left and top give 3 + 3*2 = 9, centre and middle give 5, and right and bottom give 1; a
  // baseline aligns like middle, and any other vertical alignment counts as bottom.
  return h + 3 * v;
}

void DxfExport::addLabel(const cv::mc::Shape& shape, const QString& text, const cv::mc::TextSymbol& symbol,
                         const QString& layer) {
  drawing_.findOrCreateLayer(layer);
  switch (kindOfShape(shape)) {
    case FeatureKind::Point: {
      // Only point labels fall back to the export text height; line and area labels take the
      // symbol height as it is.
      const double height = symbol.height() != 0 ? symbol.height() : textHeight_;
      for (const auto& part : shape.parts())
        for (const cv::mc::Point& p : part) {
          Entity entity = Entity::makeText(p.x, p.y, height, text, colourPointLabel);
          entity.rotation = symbol.rotation();
          entity.alignment = textAlignment(symbol);
          drawing_.addEntity(std::move(entity), layer);
        }
      break;
    }
    case FeatureKind::Line:
      for (const auto& part : shape.parts()) {
        // The label sits on the segment around the middle vertex: 5 vertices give end 2 and the
        // segment from vertex 1 to vertex 2, while a part of one vertex gives 0 and is skipped.
        const std::size_t end = part.size() / 2;
        if (end == 0) continue;
        const cv::mc::Point& a = part[end - 1];
        const cv::mc::Point& b = part[end];
        double rotation = 0;
        // A vertical segment would divide by zero, so it gets 270 when it runs up or has zero
        // length, and 90 when it runs down.
        if (b.x == a.x)
          rotation = b.y >= a.y ? 270 : 90;
        else
          rotation = 360 + std::atan((b.y - a.y) / (b.x - a.x)) * 180 / std::numbers::pi;
        Entity entity = Entity::makeText((a.x + b.x) / 2, (a.y + b.y) / 2, symbol.height(), text, colourLineLabel);
        // Alignment 5 centres the text on the segment midpoint and ignores the symbol's own
        // alignment and rotation.
        entity.alignment = 5;
        entity.rotation = rotation;
        drawing_.addEntity(std::move(entity), layer);
      }
      break;
    case FeatureKind::Polygon: {
      // An area label goes at the centroid, one per shape rather than one per part.
      const cv::mc::Point c = shape.centroid();
      Entity entity = Entity::makeText(c.x, c.y, symbol.height(), text, colourAreaLabel);
      entity.rotation = symbol.rotation();
      entity.alignment = textAlignment(symbol);
      drawing_.addEntity(std::move(entity), layer);
      break;
    }
    case FeatureKind::None: break;
  }
}

void DxfExport::addAll(const TLayer& theme, const QString& layer) {
  const cv::mc::Symbol symbol = theme.DefaultSymbol();
  // The theme's default symbol decides the kind of every feature, whatever each shape is.
  for (const ViewFeature& feature : viewFeatures(theme, {})) addFeature(feature.shape, kindOfSymbol(symbol), layer, symbol);
}

void DxfExport::exportValueMap(const TLayer& theme, const cv::mc::ValueMapRenderer& renderer, const QString& layer) {
  // Every value's layer is made in value order first, so the layers come out in that order
  // whichever feature is met first.
  const int count = renderer.valueCount();
  for (int i = 0; i < count; ++i) drawing_.findOrCreateLayer(DxfLayerName(layer + u' ' + renderer.value(i)));
  const QString defaultLayer = DxfLayerName(layer + QStringLiteral(" DEF"));
  if (renderer.useDefault()) drawing_.findOrCreateLayer(defaultLayer);
  for (const ViewFeature& feature : viewFeatures(theme, {renderer.field()})) {
    const QVariant value = feature.values.value(0);
    if (value.isNull()) continue;  // neither equal nor unequal to any value
    const QString text = value.toString();
    bool matched = false;
    // The loop does not stop at a match, so a value listed twice adds the feature to each of its
    // layers, and names that DxfLayerName maps to the same text share one layer.
    for (int i = 0; i < count; ++i) {
      if (text != renderer.value(i)) continue;
      const cv::mc::Symbol symbol = renderer.symbol(i);
      addFeature(feature.shape, kindOfSymbol(symbol), DxfLayerName(layer + u' ' + renderer.value(i)), symbol);
      matched = true;
    }
    // Unmatched features go to the DEF layer only when the renderer uses a default; otherwise this
    // export leaves them out.
    if (!matched && renderer.useDefault())
      addFeature(feature.shape, kindOfSymbol(renderer.defaultSymbol()), defaultLayer, renderer.defaultSymbol());
  }
}

void DxfExport::exportClassBreaks(const TLayer& theme, const cv::mc::ClassBreaksRenderer& renderer,
                                  const QString& layer) {
  const int n = renderer.breakCount();
  // Without breaks, neither layers nor features are made.
  if (n == 0) return;
  const QString field = renderer.field();
  auto value = [&](int i) { return cv::formatFloat(QStringLiteral("0.00"), renderer.breakValue(i)); };
  QStringList classNames;
  // n breaks give n + 1 classes: breaks 10 and 20 on field POP give POP <= 10.00, POP 10.00-20.00
  // and POP > 20.00.
  classNames << field + QStringLiteral(" <= ") + value(0);
  for (int k = 1; k < n; ++k) classNames << field + u' ' + value(k - 1) + u'-' + value(k);
  classNames << field + QStringLiteral(" > ") + value(n - 1);
  for (const QString& name : classNames) drawing_.findOrCreateLayer(DxfLayerName(layer + u' ' + name));
  for (const ViewFeature& feature : viewFeatures(theme, {field})) {
    bool ok = false;
    const double number = feature.values.value(0).toDouble(&ok);
    // Values that are null or do not convert to a number are left out.
    if (!ok || feature.values.value(0).isNull()) continue;
    int k = 0;
    while (k < n && number > renderer.breakValue(k)) ++k;
    const cv::mc::Symbol symbol = renderer.symbol(k);
    addFeature(feature.shape, kindOfSymbol(symbol), DxfLayerName(layer + u' ' + classNames[k]), symbol);
  }
}

void DxfExport::exportLabels(const TLayer& theme, const QStringList& fields, bool background,
                             const std::function<cv::mc::TextSymbol(const QVariantList&)>& symbolOf,
                             const QString& layer) {
  const cv::mc::Symbol themeSymbol = theme.DefaultSymbol();
  const QString backgroundLayer = DxfLayerName(layer + QStringLiteral(" BKG"));
  // Each feature's background goes in before its label, and the label text is the first value
  // read, so fields must start with the label field.
  for (const ViewFeature& feature : viewFeatures(theme, fields)) {
    if (background) addFeature(feature.shape, kindOfSymbol(themeSymbol), backgroundLayer, themeSymbol);
    addLabel(feature.shape, feature.values.value(0).toString(), symbolOf(feature.values), DxfLayerName(layer));
  }
}

void DxfExport::exportRenderer(const TLayer& theme, const cv::mc::Renderer* renderer, int kind, const QString& layer) {
  switch (kind) {
    case rendererDotDensity:
    case rendererChart:
    case rendererSymbols:
      return;
    case rendererNone:
      addAll(theme, layer);
      return;
    case rendererValueMap:
      // A value map theme also gets all its features on the plain layer, beside the per-value
      // layers.
      addAll(theme, layer);
      if (auto valueMap = dynamic_cast<const cv::mc::ValueMapRenderer*>(renderer)) exportValueMap(theme, *valueMap, layer);
      return;
    case rendererClassBreaks:
      if (auto breaks = dynamic_cast<const cv::mc::ClassBreaksRenderer*>(renderer)) exportClassBreaks(theme, *breaks, layer);
      return;
    case rendererLabel:
      if (auto label = dynamic_cast<const cv::mc::LabelRenderer*>(renderer)) {
        // A label renderer without symbols labels with a default-constructed text symbol, and that
        // one symbol serves every feature.
        const cv::mc::TextSymbol symbol = label->symbolCount() > 0 ? label->symbol(0) : cv::mc::TextSymbol();
        exportLabels(theme, {label->field()}, label->drawBackground(), [&](const QVariantList&) { return symbol; }, layer);
      }
      return;
    case rendererLabelPlacer:
      if (auto placer = dynamic_cast<const cv::mc::LabelPlacerRenderer*>(renderer)) {
        // The placer's labels take the symbol of their value, or its default symbol.
        QStringList fields{placer->field()};
        if (!placer->valueField().isEmpty()) fields << placer->valueField();
        auto symbolOf = [&](const QVariantList& values) {
          // Without a value field each values list has one entry, so the loop never runs and the
          // default symbol is used.
          const QString value = values.value(1).toString();
          for (int i = 0; i < placer->valueCount() && values.size() > 1; ++i)
            if (placer->value(i) == value) return placer->symbol(i);
          return placer->defaultSymbol();
        };
        // A placer theme with a background renderer exports it too.
        exportLabels(theme, fields, !theme.BackgroundRenderers.empty(), symbolOf, layer);
      }
      return;
    case rendererGroup:
      if (auto group = dynamic_cast<const cv::mc::GroupRenderer*>(renderer))
        for (int i = 0; i < group->count(); ++i) {
          const std::shared_ptr<cv::mc::Renderer> member = group->renderer(i);
          if (!member) continue;
          // The member's kind indexes this table, which turns it into the renderer constants this
          // switch uses; the recursion handles nested groups, and all of them write to the same
          // layer name.
          static const int kinds[] = {rendererNone, rendererClassBreaks, rendererDotDensity, rendererLabel,
                                      rendererValueMap, rendererGroup, rendererLabelPlacer, rendererAccess2000};
          exportRenderer(theme, member.get(), kinds[int(member->kind())], layer);
        }
      return;
    default:  // the derived-geometry and database renderers draw the theme's features
      addAll(theme, layer);
      return;
  }
}

void DxfExport::exportTheme(const TLayer& theme, int mode) {
  const QString name = DxfLayerName(theme.Name());
  // mode is a bit set: base features take their kind from their own shape, and rendered features
  // take theirs from the renderer's symbols.
  if (mode & dxfBaseFeatures) {
    drawing_.findOrCreateLayer(name);
    for (const ViewFeature& feature : viewFeatures(theme, {}))
      addFeature(feature.shape, kindOfShape(feature.shape), name, theme.DefaultSymbol());
  }
  if (mode & dxfRenderedFeatures) {
    // With both bits set, the rendered layer gets the suffix REN to keep it apart from the base
    // layer: theme "Roads 2.1" gives ROADS_2_1 and ROADS_2_1_REN.
    const QString layer = DxfLayerName(mode & dxfBaseFeatures ? theme.Name() + QStringLiteral(" REN") : theme.Name());
    exportRenderer(theme, theme.MapRenderer().get(), theme.Renderer(), layer);
  }
}

}  // namespace

QString DxfLayerName(const QString& name) {
  QString cleaned = name;
  // Spaces, dots and commas become underscores before upper-casing: "Land use, 1.5" gives
  // LAND_USE__1_5.
  cleaned.replace(u' ', u'_').replace(u'.', u'_').replace(u',', u'_');
  return cleaned.toUpper();
}

bool ExportDXF(TLayerManager& manager, const QString& file, const std::optional<QStringList>& themeNames,
               const cv::mc::CoordinateSystem* target, double textHeight, int mode, QString* error) {
  DxfExport dxf(manager, target, textHeight);
  for (const auto& theme : manager.Layers()) {
    if (!theme->IsMapLayer()) continue;
    // Without a name list, every map layer is exported; names match case-insensitively, and an
    // empty list exports none.
    if (themeNames && !themeNames->contains(theme->Name(), Qt::CaseInsensitive)) continue;
    dxf.exportTheme(*theme, mode);
  }
  // The drawing is written only after all themes are collected, and both the result and the error
  // text come from the writer.
  return cv::dxf::Writer::saveToFile(dxf.drawing(), file, error);
}
