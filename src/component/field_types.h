#pragma once
// Field descriptions shared by map layers, record sets, tables and table descriptions.

#include <QList>
#include <QString>

namespace cv::mc {

// Field type codes of the component. The geometry column "Shape" has the type of the layer's
// shapes (21 point, 22 line, 23 polygon, 24 multipoint).
enum FieldType {
  fieldUnknown = 0,
  fieldInteger = 3,
  fieldDouble = 5,
  fieldDate = 7,
  fieldString = 8,
  fieldBoolean = 11,
  fieldShapePoint = 21,
  fieldShapeLine = 22,
  fieldShapePolygon = 23,
  fieldShapeMultiPoint = 24
};

struct FieldInfo {
  QString name;
  FieldType type = fieldUnknown;
  int length = 0;     // width in characters (text, numbers)
  int precision = 0;  // decimals of a number
  bool operator==(const FieldInfo&) const = default;
};

// A table description: the fields of a shapefile or table to create.
using TableDescription = QList<FieldInfo>;

}  // namespace cv::mc
