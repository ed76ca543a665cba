#pragma once
// One column of a theme's attribute table: an attribute of the record set, a system field or a
// value computed from the feature's shape, with how its values are shown.

#include <QList>
#include <QString>
#include <QVariant>

#include "component/field_types.h"
#include "component/ellipsoid_measures.h"
#include "component/geometry_types.h"

class TLayerManager;
struct TRecordSetSettings;

enum TRecordSetFieldType { fieldTypeUnknown = 0, fieldTypeText, fieldTypeNumber, fieldTypeDate, fieldTypeBoolean,
                           fieldTypeCoordinate };
// sourceRelated: a field of a table related to the theme, read by the feature's key.
enum TRecordSetFieldSource { sourceRecordSet = 0, sourceSystem = 1, sourceSpatial = 2, sourceRelated = 3 };

struct TRecordSetField {
  QString FieldName;  // attribute name, or SHAPE.X, SHAPE.Y, SHAPE.LENGTH, SHAPE.AREA, SHAPE.PERIMETER
  QString DisplayName;
  TRecordSetFieldType FieldType = fieldTypeUnknown;
  bool Editable = true;
  TRecordSetFieldSource Source = sourceRecordSet;
  int Size = 0;
  int Precision = 0;
  int Decimals = 3;
  int Width = 100;
  double Factor = 1.0;

  bool IsNumeric() const { return FieldType == fieldTypeNumber; }
};

// The columns of a theme's table: its attribute fields of a type the table shows, then the
// computed columns its shape type has, each adjusted by the saved column of the same name.
// decimals and factors come from the map (DistanceDecimals, DistanceFactor, AreaFactor).
QList<TRecordSetField> RecordSetFields(const QList<cv::mc::FieldInfo>& attributes, cv::mc::ShapeType shapeType,
                                       const TLayerManager& manager, const TRecordSetSettings& settings,
                                       bool readOnly);

// The value of a computed column for a shape given in the map's coordinates (SHAPE.X and SHAPE.Y
// give the coordinates after the map's display adjustments). Lengths and areas are in map units,
// or, with the ellipsoid of a geographic map, in metres and square metres on it, as the Measure
// tool and the Feature Identity window give them.
QVariant SpatialValue(const TRecordSetField& field, const cv::mc::Shape& mapShape, const TLayerManager& manager,
                      const cv::mc::EllipsoidMeasures* ellipsoid);

// A value as its column shows it: numbers times the column's factor with exactly its decimals,
// booleans as "true"/"false", nulls empty.
QString FormatRecordSetValue(const TRecordSetField& field, const QVariant& value);

// Whether text is an acceptable new value for a column: numbers must read as real numbers,
// booleans must be TRUE or FALSE in any case.
bool ValidRecordSetValue(const TRecordSetField& field, const QString& text);
