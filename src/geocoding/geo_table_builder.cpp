/*
 * Opens the shapefile when asked, then the dBASE table, and maps the fields that the levels' key
 * expressions name onto one shared column list. For each record it reads those columns and
 * evaluates every level's key. At located levels it adds the location of the shape with the same
 * record number. It then hands the entry levels to the index and reports progress. Any failure to
 * open or read sets error_ and stops the build.
 */
#include "geocoding/geo_table_builder.h"

#include <memory>

#include "common/paths.h"
#include "common/textcodec.h"
#include "component/dbf_reader.h"
#include "component/shapefile_reader.h"
#include "geocoding/geo_index.h"
#include "geocoding/geo_key_expression.h"

using cv::mc::DbfReader;
using cv::mc::ShapefileReader;

bool TGeoTableBuilder::build(bool withShapes) {
  const QString tablePath = cv::resolvePath(index_.TableName);
  ShapefileReader shapes;
  // The shapefile is the table's path with the .shp extension.
  if (withShapes && !shapes.open(cv::resolvePath(cv::changeFileExt(tablePath, QStringLiteral(".shp"))))) {
    error_ = QStringLiteral("Unable to read the shapefile of the geocode table %1: %2").arg(tablePath, shapes.error());
    return false;
  }
  DbfReader table;
  QString tableError;
  if (!table.open(tablePath, tableError)) {
    error_ = QStringLiteral("Unable to read the geocode table %1: %2").arg(tablePath, tableError);
    return false;
  }
  // Text fields are decoded with the same codec that keys are encoded with below.
  table.setTextDecoder([](const char* bytes, int length) { return cv::decodeText(QByteArray(bytes, length)); });

  // The fields the expressions name, each read once per record.
  std::vector<DbfReader::Column> columns;
  // Returns a position in columns, not a field number; a field named by several expressions is
  // read once; an unknown name gives -1.
  const auto fieldColumn = [&](const QString& name) {
    const int field = table.fieldIndex(name);
    if (field < 0) return -1;
    for (size_t i = 0; i < columns.size(); ++i)
      if (columns[i].field == field) return int(i);
    columns.push_back({field, DbfReader::ValueKind::Text});
    return int(columns.size()) - 1;
  };
  std::vector<TGeoKeyExpression> keys;
  for (int level = 0; level < index_.LevelCount(); ++level) keys.emplace_back(index_.LevelExpression(level), fieldColumn);

  // Without shapes the type is none, so no record is located.
  const cv::mc::ShapeType shapeType = withShapes ? shapes.shapeType() : cv::mc::shapeNone;
  const bool pointShapes = shapeType == cv::mc::shapePoint;
  const bool boxShapes = shapeType == cv::mc::shapeLine || shapeType == cv::mc::shapePolygon;
  const qint64 count = table.recordCount();
  static const QString information = QStringLiteral("Building Geocode...");
  QVariantList values;
  std::vector<TGeoEntryLevel> entry(size_t(index_.LevelCount()));
  for (qint64 record = 0; record < count; ++record) {
    table.readValues(record, columns, values);
    // The table's records and the shapes are paired by their order.
    bool located = false;
    cv::mc::Rect box;
    // Records past the end of the shapefile stay unlocated rather than failing.
    if ((pointShapes || boxShapes) && record < shapes.recordCount()) {
      const ShapefileReader::Record shape = shapes.recordBox(int(record), box);
      if (shape == ShapefileReader::Record::Bad) {
        error_ = QStringLiteral("Unable to read the shapefile of the geocode table %1: %2").arg(tablePath, shapes.error());
        return false;
      }
      // Any result other than Bad or Shape leaves the record unlocated.
      located = shape == ShapefileReader::Record::Shape;
    }
    for (size_t level = 0; level < entry.size(); ++level) {
      TGeoEntryLevel& item = entry[level];
      item.Key = cv::encodeText(keys[level].evaluate(values));
      // entry is reused for every record, so each level's type is reset; a level left at 0 carries
      // no location.
      item.LocationType = 0;
      if (!located || !index_.LevelLocated(int(level))) continue;
      if (pointShapes) {
        // High precision picks the double types (3, 4), otherwise the int32 types (1, 2), the same
        // type numbers as the node file.
        item.LocationType = index_.HighPrecision ? 3 : 1;
        item.Coordinates[0] = box.left;
        item.Coordinates[1] = box.bottom;
      } else {
        item.LocationType = index_.HighPrecision ? 4 : 2;
        item.Coordinates[0] = box.left;
        item.Coordinates[1] = box.bottom;
        item.Coordinates[2] = box.right;
        item.Coordinates[3] = box.top;
      }
    }
    index_.AddEntryLevels(entry);
    index_.ReportProgress(record + 1, count, information);
  }
  return true;
}
