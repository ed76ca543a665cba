/*
 * Collects the attributes of the feature nearest a clicked point into a GIdentity. It gathers the
 * theme's fields, the rows of its related tables and, when asked, leading measure entries such as
 * the feature ID, coordinates, length or area. GIdentityList holds such results in order and can
 * find a result again by theme name and identical shape. IdentifyFeature searches the theme's map
 * layer, picks the nearest candidate, moves the record cursor to it and fills the parallel Names,
 * Values and Kinds lists, adding one entry to each list at every step.
 */
#include "mapwindow/identify_feature.h"

#include "component/geometry.h"
#include "component/map_layer.h"
#include "component/record_set.h"
#include "component/value_map_renderer.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/layer_types.h"
#include "document/relate_table.h"
#include "mapwindow/coordinate_readout.h"
#include "mapwindow/measure.h"

void GIdentityList::Delete(int index) {
  // Out-of-range indexes are ignored.
  if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
}

int GIdentityList::Insert(int index, GIdentity identity) {
  // Any index outside 0..Count(), negative ones included, appends. The return is where the entry
  // landed, so with 3 entries Insert(7, e) and Insert(3, e) both return 3.
  if (index < 0 || index > Count()) {
    items_.push_back(std::move(identity));
    return Count() - 1;
  }
  items_.insert(items_.begin() + index, std::move(identity));
  return index;
}

int GIdentityList::Find(const QString& themeName, const cv::mc::Shape& shape) const {
  for (int i = 0; i < Count(); ++i) {
    const GIdentity& entry = items_[size_t(i)];
    // Returns the first entry of the same theme whose shape has the same type and identical
    // geometry, or -1 when none does.
    if (entry.ThemeName == themeName && entry.Shape.type() == shape.type() &&
        cv::mc::geometry::relates(entry.Shape, shape, cv::mc::relationIdentical))
      return i;
  }
  return -1;
}

namespace {

// The rows of the theme's related tables ("table.field"), read by the feature's keys; a relate
// that cannot be read adds no rows.
void appendRelated(const TLayer& theme, const cv::mc::RecordSet& records, GIdentity& out) {
  if (theme.RelateList.empty()) return;
  TRelatedColumns related;
  related.Open(theme.RelateList);
  const QVariantList values = related.ValuesOfRecord(records);
  // The values come as one flat list across all related tables, so column keeps counting from one
  // table to the next; a missing value reads as an empty QVariant.
  int column = 0;
  for (const auto& table : related.Tables) {
    const QStringList names = table->QualifiedFields();
    for (int i = 0; i < names.size(); ++i, ++column) {
      out.Names << names[i];
      out.Values << cv::mc::valueText(values.value(column));
      out.Kinds << (table->IsNumeric(i) ? identityNumber : identityText);
    }
  }
}

bool isArea(cv::mc::ShapeType type) {
  return type == cv::mc::shapePolygon || type == cv::mc::shapeRectangle || type == cv::mc::shapeEllipse;
}

// The identifier, then the measures of the feature's shape code, all of the measure kind.
void insertMeasures(const TIdentifyRequest& r, cv::mc::ShapeType code, const cv::mc::Shape& shape, qint64 featureId,
                    GIdentity& out) {
  const TLayerManager& m = r.manager;
  QStringList names{QStringLiteral("FEATURE ID")};
  // Without a readable FEATUREID the identifier shows as "n/a".
  QStringList values{featureId == -1 ? QStringLiteral("n/a") : QString::number(featureId)};
  const QString partsAndVertices =
      QString::number(shape.parts().size()) + QStringLiteral(" / ") + QString::number(shape.vertexCount());
  auto measured = [&](int kind) {
    const bool area = kind == measureArea;
    return MeasureNumber(MeasuredValue(shape, kind, m), area, m) + u' ' + (area ? m.AreaUnitName : m.DistanceUnitName);
  };
  if (code == cv::mc::shapePoint) {
    const cv::mc::Point p = shape.extent().center();
    names << QStringLiteral("X") << QStringLiteral("Y");
    if (r.readout) {
      // Through the readout the point reads as the status bar shows it, with the display system,
      // the switches and the format. Without one it is shown as plain numbers in map coordinates.
      const auto [x, y] = r.readout->Texts(p.x, p.y);
      values << x << y;
    } else {
      values << QString::number(p.x) << QString::number(p.y);
    }
  } else if (code == cv::mc::shapeLine) {
    names << QStringLiteral("LENGTH") << QStringLiteral("PARTS/VERTICES");
    values << measured(measureDistance) << partsAndVertices;
  } else if (code == cv::mc::shapeMultiPoint) {
    names << QStringLiteral("VERTICES");
    values << QString::number(shape.vertexCount());
  } else if (isArea(code)) {
    names << QStringLiteral("AREA") << QStringLiteral("PERIMETER") << QStringLiteral("PARTS/VERTICES");
    values << measured(measureArea) << measured(measurePerimeter) << partsAndVertices;
  }
  // Prepending in reverse keeps the measures in their built order ahead of the fields, so a line's
  // list starts FEATURE ID, LENGTH, PARTS/VERTICES. A shape code with no case of its own gets only
  // FEATURE ID.
  for (int i = int(names.size()) - 1; i >= 0; --i) {
    out.Names.prepend(names[i]);
    out.Values.prepend(values[i]);
    out.Kinds.prepend(identityMeasure);
  }
}

}  // namespace

bool IdentifyFeature(const TIdentifyRequest& r, GIdentity& out) {
  const cv::mc::MapLayer* source = r.theme.IsMapLayer() ? r.theme.MapLayer() : nullptr;
  if (!source) return false;
  const cv::mc::ShapeType code = source->shapeType();
  const cv::mc::Shape point = cv::mc::Shape::point(r.point.x, r.point.y);
  // Both searches read only the candidates the spatial index gives for the point's box.
  const std::unique_ptr<cv::mc::RecordSet> records =
      isArea(code) ? source->searchShape(point, cv::mc::relationContainedBy)
                   : source->searchByDistance(point, std::max(0.0, r.tolerance));
  if (!records || records->count() == 0) return false;

  // The nearest record; the first of equally near ones.
  const std::vector<qint64>& ids = records->ids();
  std::size_t nearest = ids.size();
  double best = 0;
  cv::mc::Shape shape;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const cv::mc::Shape candidate = source->shapeOf(ids[i]);
    const double d = cv::mc::geometry::distance(candidate, point);
    // Negative distances are skipped, and strict less-than keeps the first of equally near
    // records; when every distance is negative, nothing is chosen.
    if (d >= 0 && (nearest == ids.size() || d < best)) {
      nearest = i;
      best = d;
      shape = candidate;
    }
  }
  if (nearest == ids.size()) return false;
  records->moveFirst();
  // The cursor is stepped to the chosen position, so the record set must visit its records in the
  // order of ids().
  for (std::size_t i = 0; i < nearest; ++i) records->moveNext();

  bool readable = false;
  const qint64 featureId = records->hasField(QStringLiteral("FEATUREID"))
                               ? records->value(QStringLiteral("FEATUREID")).toLongLong(&readable)
                               : -1;
  // Reset so that entries from a previous identify do not remain.
  out = GIdentity();
  out.ThemeName = r.theme.Name();
  out.ThemeType = TypeOfLayerDesc(r.theme.TypeOfLayer);
  out.IDField = r.theme.IDField;
  // Shape holds the feature in map coordinates and ThemeShape the same feature in the theme's own
  // coordinates.
  out.Shape = r.theme.LayerToMap(shape, r.manager.MapCoordinateSystem.get());
  out.ThemeShape = shape;
  for (const cv::mc::FieldInfo& field : records->fields()) {
    if (field.type >= cv::mc::fieldShapePoint) continue;  // the geometry column
    out.Names << field.name;
    out.Values << records->text(field.name);
    out.Kinds << (field.type == cv::mc::fieldInteger || field.type == cv::mc::fieldDouble ? identityNumber
                                                                                           : identityText);
  }
  appendRelated(r.theme, *records, out);
  // Measures are computed on the map-coordinate shape. They are added after the fields and related
  // rows, yet end up first.
  if (r.measures) insertMeasures(r, code, out.Shape, readable ? featureId : -1, out);
  return true;
}
