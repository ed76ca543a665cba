/*
 * Builds the column list of a theme's attribute table, and formats, computes and checks the values
 * of those columns. RecordSetFields turns the record set's attributes into fields, appends the
 * shape columns for the shape type and applies any saved column settings. SpatialValue supplies
 * the values of those shape columns. FormatRecordSetValue turns any column's value into its shown
 * text using the field's Factor and Decimals, and ValidRecordSetValue checks typed text before it
 * is stored.
 */
#include "records/record_set_field.h"

#include <cmath>

#include "common/numberformat.h"
#include "document/layer_manager.h"
#include "document/theme_parts.h"

namespace {

// Integers and doubles both become number columns. Any other attribute type gives unknown, which
// RecordSetFields leaves out.
TRecordSetFieldType typeOf(cv::mc::FieldType type) {
  switch (type) {
    case cv::mc::fieldInteger:
    case cv::mc::fieldDouble: return fieldTypeNumber;
    case cv::mc::fieldDate: return fieldTypeDate;
    case cv::mc::fieldString: return fieldTypeText;
    case cv::mc::fieldBoolean: return fieldTypeBoolean;
    default: return fieldTypeUnknown;
  }
}

// OBJECTID and OID, in any letter case, are marked as system fields.
bool isSystemField(const QString& name) {
  return name.compare(QLatin1String("OBJECTID"), Qt::CaseInsensitive) == 0 ||
         name.compare(QLatin1String("OID"), Qt::CaseInsensitive) == 0;
}

// Shape columns share their name and display name and are always spatial.
TRecordSetField computed(const char* name, TRecordSetFieldType type, int decimals, double factor, int width) {
  TRecordSetField field;
  field.FieldName = field.DisplayName = QLatin1String(name);
  field.FieldType = type;
  field.Source = sourceSpatial;
  field.Decimals = decimals;
  field.Factor = factor;
  field.Width = width;
  return field;
}

// Only the first saved column with the same name (in any case) applies. An empty saved display
// name keeps the current one, while decimals and width are always taken from the saved column.
void applySaved(TRecordSetField& field, const TRecordSetSettings& settings) {
  for (const TRecordSetColumn& column : settings.Columns) {
    if (column.FieldName.compare(field.FieldName, Qt::CaseInsensitive) != 0) continue;
    if (!column.DisplayName.isEmpty()) field.DisplayName = column.DisplayName;
    field.Decimals = column.Decimals;
    field.Width = column.Width;
    return;
  }
}

}  // namespace

QList<TRecordSetField> RecordSetFields(const QList<cv::mc::FieldInfo>& attributes, cv::mc::ShapeType shapeType,
                                       const TLayerManager& manager, const TRecordSetSettings& settings,
                                       bool readOnly) {
  QList<TRecordSetField> fields;
  for (const cv::mc::FieldInfo& info : attributes) {
    const TRecordSetFieldType type = typeOf(info.type);
    if (type == fieldTypeUnknown) continue;
    TRecordSetField field;
    field.FieldName = field.DisplayName = info.name;
    field.FieldType = type;
    field.Source = isSystemField(info.name) ? sourceSystem : sourceRecordSet;
    field.Size = info.length;
    field.Precision = info.precision;
    // Until a saved column says otherwise, numbers show the decimals the field itself keeps.
    field.Decimals = info.precision;
    fields.append(field);
  }
  const int dp = manager.DistanceDecimals;
  switch (shapeType) {
    case cv::mc::shapePoint:
      // Coordinates keep 0 decimals and factor 1 here; SpatialValue formats them with the map's
      // own decimals instead.
      fields.append(computed("SHAPE.X", fieldTypeCoordinate, 0, 1.0, 100));
      fields.append(computed("SHAPE.Y", fieldTypeCoordinate, 0, 1.0, 100));
      break;
    case cv::mc::shapeLine: fields.append(computed("SHAPE.LENGTH", fieldTypeNumber, dp, manager.DistanceFactor, 100)); break;
    case cv::mc::shapePolygon:
      fields.append(computed("SHAPE.AREA", fieldTypeNumber, dp, manager.AreaFactor, 100));
      fields.append(computed("SHAPE.PERIMETER", fieldTypeNumber, dp, manager.DistanceFactor, 100));
      break;
    default: break;
  }
  // Every field, the computed ones included, gets the same editability before the saved settings
  // are applied.
  for (TRecordSetField& field : fields) {
    field.Editable = !readOnly;
    applySaved(field, settings);
  }
  return fields;
}

QVariant SpatialValue(const TRecordSetField& field, const cv::mc::Shape& mapShape, const TLayerManager& manager,
                      const cv::mc::EllipsoidMeasures* ellipsoid) {
  if (mapShape.isNull()) return {};
  const QString& name = field.FieldName;
  // std::abs keeps these measures non-negative. When an ellipsoid is given, it measures the shape
  // in place of the shape's own planar measures.
  if (name == QLatin1String("SHAPE.AREA")) return std::abs(ellipsoid ? ellipsoid->area(mapShape) : mapShape.area());
  if (name == QLatin1String("SHAPE.PERIMETER"))
    return std::abs(ellipsoid ? ellipsoid->perimeter(mapShape) : mapShape.perimeter());
  if (name == QLatin1String("SHAPE.LENGTH")) return std::abs(ellipsoid ? ellipsoid->length(mapShape) : mapShape.length());
  // Only the coordinate columns get past this point. They are converted to display coordinates and
  // returned as text; for example, Decimals 2 gives the pattern 0.00. Any other name gives an
  // invalid value.
  double x = mapShape.x(), y = mapShape.y();
  manager.ToDisplay(x, y);
  const QString pattern = manager.Decimals > 0 ? QStringLiteral("0.") + QString(manager.Decimals, u'0') : "0";
  if (name == QLatin1String("SHAPE.X")) return cv::formatFloat(pattern, x);
  if (name == QLatin1String("SHAPE.Y")) return cv::formatFloat(pattern, y);
  return {};
}

QString FormatRecordSetValue(const TRecordSetField& field, const QVariant& value) {
  // An invalid or null value, such as the one a null shape yields, shows as empty.
  if (!value.isValid() || value.isNull()) return {};
  switch (field.FieldType) {
    case fieldTypeText:
    case fieldTypeCoordinate:
    case fieldTypeDate: return value.toString();
    case fieldTypeBoolean: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case fieldTypeNumber: {
      bool ok = false;
      // The factor is applied before formatting: 2500 with factor 0.001 and 2 decimals is
      // formatted from 2.5 with the pattern 0.00.
      const double number = value.toDouble(&ok) * field.Factor;
      if (!ok) return {};
      if (field.Decimals <= 0) return cv::formatFloat(QStringLiteral("0"), number);
      return cv::formatFloat(QStringLiteral("0.") + QString(field.Decimals, u'0'), number);
    }
    default: return {};
  }
}

bool ValidRecordSetValue(const TRecordSetField& field, const QString& text) {
  if (field.FieldType == fieldTypeNumber) {
    bool ok = false;
    // Trimmed text is read as a C-locale double, so 1,5 fails. Booleans are compared untrimmed,
    // and every other type accepts any text.
    text.trimmed().toDouble(&ok);
    return ok;
  }
  if (field.FieldType == fieldTypeBoolean)
    return text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
           text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0;
  return true;
}
