#include "script/feature_lookup.h"

#include <cmath>

#include "common/dialogs.h"
#include "common/numberformat.h"
#include "component/field_types.h"
#include "component/geometry.h"
#include "component/map_layer.h"
#include "component/record_set.h"
#include "document/field_index.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/query_selection.h"

std::optional<TLayerPoint> PointInLayer(const TLayerManager& manager, const TLayer& layer, const cv::mc::Point& mapPoint,
                                        double mapTolerance) {
  const cv::mc::CoordinateSystem* mapSystem = manager.MapCoordinateSystem.get();
  const cv::mc::Shape point = layer.MapToLayer(cv::mc::Shape::point(mapPoint.x, mapPoint.y), mapSystem);
  const cv::mc::Shape east = layer.MapToLayer(cv::mc::Shape::point(mapPoint.x + mapTolerance, mapPoint.y), mapSystem);
  if (point.isNull() || east.isNull()) return std::nullopt;
  return TLayerPoint{{point.x(), point.y()}, std::hypot(east.x() - point.x(), east.y() - point.y())};
}

namespace {

std::optional<QString> equalsExpression(const cv::mc::FieldInfo& field, const QString& value) {
  const QString quotedName = u'"' + QString(field.name).replace(u'"', QStringLiteral("\"\"")) + u'"';
  if (field.type == cv::mc::fieldInteger || field.type == cv::mc::fieldDouble) {
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    if (!ok) return std::nullopt;
    return quotedName + QStringLiteral(" = ") + cv::formatPrintf("%.17g", number);
  }
  return quotedName + QStringLiteral(" = '") + QString(value).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// The expression that finds the features whose field equals value: of the theme's own field, or
// of a related field ("table.field"), which SearchExpression translates.
std::optional<QString> equalsExpression(const cv::mc::MapLayer& source, const QString& field, const QString& value) {
  const int index = source.fieldIndex(field);
  if (index >= 0) return equalsExpression(source.fields().at(index), value);
  for (const cv::mc::FieldInfo& related : source.relatedFields())
    if (related.name.compare(field, Qt::CaseInsensitive) == 0) return equalsExpression(related, value);
  return std::nullopt;
}

// The feature an attribute index placed in box: a box of no size is a point feature's point;
// otherwise, of the features whose box meets it and whose field has the value, the one whose box it
// is (a neighbour with the same value can meet it too), else the first.
cv::mc::Shape shapeInBox(const cv::mc::MapLayer& source, const cv::mc::Rect& box, const QString& expression) {
  if (box.width() == 0 && box.height() == 0) return cv::mc::Shape::point(box.left, box.bottom);
  std::unique_ptr<cv::mc::RecordSet> records =
      source.searchShape(cv::mc::Shape::rectangle(box), cv::mc::relationExtentOverlap, expression);
  if (!records || records->count() == 0) return {};
  records->moveFirst();
  const cv::mc::Shape first = records->shape();
  for (; !records->isEOF(); records->moveNext()) {
    const cv::mc::Shape shape = records->shape();
    if (shape.extent() == box) return shape;
  }
  return first;
}

// The value as the index stores it: a number in the field's text form, so that "5.0" finds the
// integer 5 as the attribute filter does.
QString indexKey(const cv::mc::FieldInfo& field, const QString& value) {
  if (field.type != cv::mc::fieldInteger && field.type != cv::mc::fieldDouble) return value;
  const double number = value.trimmed().toDouble();
  const bool integral = field.type == cv::mc::fieldInteger && number == std::trunc(number) && std::abs(number) < 9e18;
  return FieldIndexKeyText(integral ? QVariant(qint64(number)) : QVariant(number), field);
}

// The occurrence-th feature (from 0) whose key is value, by the index: equal keys lie together in
// feature order, so it is that many records after the first.
GFieldIndex::Result lookUpOccurrence(GFieldIndex& index, const QString& value, qint64 occurrence, cv::mc::Rect& box,
                                     QString& error) {
  qint32 position = 0;
  GFieldIndex::Result result = index.LookUp(value, position, box, error);
  if (result != GFieldIndex::Result::Found || occurrence == 0) return result;
  if (occurrence >= qint64(index.RecordCount) - position) return GFieldIndex::Result::NotFound;
  position += qint32(occurrence);
  const qint32 wanted = position;
  result = index.LookUp(value, position, box, error);
  // A match further on would mean the file is not sorted; it is not the feature asked for.
  return result == GFieldIndex::Result::Found && position != wanted ? GFieldIndex::Result::NotFound : result;
}

}  // namespace

cv::mc::Shape FindAttributeShape(const TLayer& layer, const QString& field, const QString& value, qint64 occurrence) {
  const cv::mc::MapLayer* source = layer.MapLayer();
  if (!source) return {};
  const std::optional<QString> expression = equalsExpression(*source, field, value);
  if (!expression || occurrence < 0) return {};
  GFieldIndex* index = source->fieldIndex(field) >= 0 ? layer.AttributeIndices.Find(field) : nullptr;
  if (index) {
    cv::mc::Rect box;
    QString error;
    const cv::mc::FieldInfo info = source->fields().at(source->fieldIndex(field));
    switch (lookUpOccurrence(*index, indexKey(info, value), occurrence, box, error)) {
      case GFieldIndex::Result::Found: return shapeInBox(*source, box, *expression);
      case GFieldIndex::Result::NotFound: return {};
      case GFieldIndex::Result::Failed:
        // The table still answers; the user learns why the index did not.
        cv::dialogs().error(QStringLiteral("The attribute index of the field ") + field +
                            QStringLiteral(" cannot be used:\r") + index->FileName + u'\r' + error);
        break;
    }
  }
  std::unique_ptr<cv::mc::RecordSet> records = SearchExpression(layer, *expression);
  if (!records || records->count() <= occurrence) return {};
  records->moveFirst();
  for (qint64 i = 0; i < occurrence; ++i) records->moveNext();
  return records->shape();
}
