#pragma once
// The enumerations of the layer model. Their numeric values are written into map files, so the
// order of every enumeration is fixed.

#include <QString>

enum TLayerType {
  layerShapefile,
  layerImage,
  layerCoverage,
  layerDXF,
  layerSDE,
  layerImageCatalog,
  layerDynamic
};

enum TLayerShape {
  shapeUnknown,
  shapePoint,
  shapeArc,
  shapePolygon,
  shapeText,
  shapeImage,
  shapeRectangle,
  shapeEllipse,
  shapeMultiPoint
};

enum TLayerRendererType {
  rendererNone,
  rendererClassBreaks,
  rendererDotDensity,
  rendererLabel,
  rendererValueMap,
  rendererChart,
  rendererGroup,
  rendererLabelPlacer,
  rendererAccess2000,
  rendererBuffer,
  rendererSQLValueMap,
  rendererBoundary,
  rendererDissolve,
  rendererDangles,
  rendererIntersection,
  rendererSymbols,
  rendererSQLClassBreaks,
  rendererFLU
};

enum TCoordinateSystemType { csUnknown, csGeographic, csProjected };

enum THotlinkType { hlDefaultApplication, hlUserDefinedApplication };

enum GSnappingType { snapCoordinate, snapMidPoint, snapCentroid, snapLine };

// A set of snapping types: bit (1 << type) per member, so 1 coordinate, 2 mid point, 4 centroid,
// 8 line, as map files write it.
using GSnappingTypes = int;
constexpr GSnappingTypes SnappingTypeBit(GSnappingType type) { return 1 << int(type); }

// What OnError reports; every load failure reports the first value.
enum TMapRoutineError { mapRoutineLoadFailed };

// "shapefile", "image", "coverage", "dxf", "sde", "image catalog", "dynamic"; empty outside the range.
QString TypeOfLayerDesc(TLayerType type);

// The system's attribute field type code (1..8) of a component field type; 0 for any other.
int SystemFieldTypeCode(int componentFieldType);

// The default theme name of a spatial-database theme's dotted data-set name: its third-from-last
// and last part joined by a dot; a name of fewer parts is its own default.
QString DefaultDataSetThemeName(const QString& dataSetName);

// The theme shape of a component shape code (21..26); shapeUnknown for any other.
TLayerShape LayerShapeFromComponent(int componentShapeCode);
