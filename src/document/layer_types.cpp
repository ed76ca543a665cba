/*
 * Turns layer enumerations and component codes into descriptions, system codes and theme shapes,
 * each giving an empty or zero-like value outside its known range.
 */
#include "document/layer_types.h"

#include <QStringList>
#include <iterator>

QString TypeOfLayerDesc(TLayerType type) {
  static const char* const descriptions[] = {"shapefile", "image", "coverage", "dxf", "sde", "image catalog", "dynamic"};
  const int index = int(type);
  // Indexed by the enumeration's value, e.g. layerDXF is 3 and gives "dxf"; a value outside 0..6
  // gives an empty string.
  if (index < 0 || index >= int(std::size(descriptions))) return {};
  return QString::fromLatin1(descriptions[index]);
}

int SystemFieldTypeCode(int componentFieldType) {
  switch (componentFieldType) {
    case 3: return 1;
    case 5: return 2;
    case 7: return 3;
    case 8: return 4;
    case 11: return 5;
    case 21: return 6;
    case 22: return 7;
    case 23: return 8;
    default: return 0;
  }
}

QString DefaultDataSetThemeName(const QString& dataSetName) {
  const QStringList parts = dataSetName.split(u'.');
  if (parts.size() < 3) return dataSetName;
  // For "a.b.c.d" the parts are a, b, c, d, giving "b.d".
  return parts[parts.size() - 3] + u'.' + parts.last();
}

TLayerShape LayerShapeFromComponent(int componentShapeCode) {
  switch (componentShapeCode) {
    case 21: return shapePoint;
    case 22: return shapeArc;
    case 23: return shapePolygon;
    case 24: return shapeMultiPoint;
    case 25: return shapeRectangle;
    case 26: return shapeEllipse;
    default: return shapeUnknown;
  }
}
