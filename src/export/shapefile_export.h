#pragma once
// Writing features into new shapefiles, one source record at a time, each turned into zero or more
// output shapes by an export kind (a copy, a buffer, its parts, its label points ...), and a theme's
// attribute values into comma-separated text.
//
// A new shapefile is written in the working folder of the output (cv::mc::NewShapefile) and put in
// place of an older file of that name only when complete and checked, so a failed export leaves the
// older file as it was; a write that fails is reported with its cause.

#include <QString>
#include <QStringList>
#include <optional>

#include "component/geometry_types.h"

class TLayer;
class TLayerManager;

namespace cv::mc {
class CoordinateSystem;
class RecordSet;
}

enum TExportKind {
  exportCopy,
  exportBuffer,
  exportExplode,
  exportLabelPoints,
  exportDissolve,
  exportContourMerge,
  exportSheetClip,
  exportNoDuplicates,
  exportDangles,
  exportIntersections,
  exportCleanLines,
  exportExtend
};

// What an export makes of each source shape, and what it needs for that.
struct GShapefileExport {
  TExportKind kind = exportCopy;
  // buffer: the default distance; with a field, the distances of its values (value, distance, ...);
  // dangles: how near another feature an end must come; contour merge: how near ends join
  double distance = 0;
  double secondTolerance = 0;  // contour merge: how near a spike's neighbours lie
  QString field;  // buffer, dissolve and contour merge
  QStringList valueDistances;
  bool bufferUnmatched = false;
  bool keepCase = false;
  bool perPart = false;  // label points
  cv::mc::Shape sheet;   // sheet clip, in the target coordinate system
  cv::mc::Shape outline;  // extend: what line ends move onto (within distance), in the target system
  int decimals = 0;      // no duplicates
  bool touching = false;  // intersections: search with "common point or line cross", else "line cross"
  double tolerance = 0;   // clean lines: how near a crossing must lie to cut, and how far from the last cut
  QString progressText = QStringLiteral("Exporting Cartoveris Records...");
  // The theme the records come from and its map: measure fields and dissolve read them.
  TLayer* theme = nullptr;
  const TLayerManager* manager = nullptr;
};

// Writes a new shapefile of shapeCode (21, 22, 23 ...) from every record of records. fieldList, when
// given and not empty, keeps only the source fields it names (any case) and adds a 30-wide text
// field per shape token it holds ("[SHAPE.AREA]" gives "AREA_"). Shapes are converted from source
// into target when both are given. False when the folder cannot be reached or the file not made.
bool ExportRecordsToShapefile(cv::mc::RecordSet& records, int shapeCode, const QString& file,
                              const QStringList& fieldList, const GShapefileExport& how, bool showProgress,
                              const cv::mc::CoordinateSystem* source, const cv::mc::CoordinateSystem* target);
// The same for the current record only, with every field, copied.
bool ExportRecordToShapefile(cv::mc::RecordSet& records, int shapeCode, const QString& file,
                             const cv::mc::CoordinateSystem* source, const cv::mc::CoordinateSystem* target);
// Positions records on the record whose shape is nearest to point (the first of equal distances);
// false when there are no records.
bool NearestRecord(const cv::mc::Point& point, cv::mc::RecordSet& records);

// Writes the theme's selected records (all of them when none is selected) as text: the field names
// in upper case, then one line of values per record. "SHAPE" gives the shape as shape text, in the
// map's coordinate system when coordinatesMode is "MAP" (any case). An empty list means every field.
bool ExportAttributeText(TLayer& theme, const TLayerManager& manager, const QString& file, bool showProgress,
                         const QStringList& fieldList, const QString& coordinatesMode);

// A point inside an area shape near its centroid (the centroid itself when it lies inside).
cv::mc::Point InnerPoint(const cv::mc::Shape& polygon);
