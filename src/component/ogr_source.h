#pragma once
// One OGR layer shared by a map layer or a table and the record sets made from it (internal).

#include <QString>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>
#include <ogrsf_frmts.h>
#include <vector>

#include "field_types.h"
#include "geometry_types.h"

namespace cv::mc {

class OpenDataSet;

struct OgrSource {
  QString path;       // file, folder or connection string
  QString layerName;  // as OGR names it
  GDALDatasetUniquePtr dataset;
  OGRLayer* layer = nullptr;
  bool openedForUpdate = false;
  bool hasGeometry = true;
  ShapeType shapeType = shapeNone;
  QString error;
  // Whether each written change goes straight into the data set, under its writer's lock, synced
  // and checked (a shapefile's record journaled); a writer of a copy that replaces the files only
  // when done and checked leaves it all to the close.
  bool syncEachWrite = true;
  // The first failure OGR reported while writing a source that is written whole later (a copy):
  // the copy is then never put in place. noteWriteFailure keeps OGR's last failure, if any.
  mutable QString writeFailure;
  void noteWriteFailure() const;
  // The data set's shared object (its revision and writer's lock), and the .shp of a shapefile.
  std::shared_ptr<OpenDataSet> dataSet;
  QString shpPath;
  // Called before the source is reopened for writing, and after a change is written.
  std::function<void()> beforeWrite, afterWrite;

  // Opens path (read-only); false with error set.
  bool open(const QString& source, const QString& name, bool forUpdate = false);
  // Reopens for writing when needed; false with error set when the data cannot be changed.
  bool makeWritable();
  bool canUpdate() const;

  QList<FieldInfo> fields() const;
  std::unique_ptr<OGRFeature> feature(qint64 fid) const;
  // Ids of all features matching expression (empty: all), optionally meeting a box and passing
  // accept (which sees every field and the geometry); false with error set, or without an error when
  // *cancel was set.
  bool matchingIds(const QString& expression, const Rect* box, std::vector<qint64>& ids,
                   const std::function<bool(const OGRFeature&)>& accept = {},
                   const std::atomic<bool>* cancel = nullptr);
};

// Registers GDAL's drivers once per process.
void ensureGdalRegistered();
// GDAL is only ever used through these (or the component's own sources), which register its
// drivers first: a fresh process finds them whatever it did before. A data set opened by path or
// connection string (GDALDataset::Open's flags), null when it cannot be; a driver by name, null
// when GDAL has none.
GDALDatasetUniquePtr openGdalDataset(const QString& source, unsigned flags);
GDALDriver* gdalDriver(const char* name);

// Conversions between OGR values and geometries and the component's.
QVariant fieldValue(const OGRFeature& feature, int field);
FieldType fieldTypeOf(const OGRFieldDefn& defn);
// Stores value into the field as given: a text is read as the field's kind of value (a dot for
// decimals), a real keeps the field's decimals. A value that cannot be stored as given (a text that
// is not a number, a fraction for whole numbers, a number out of the field's range or width, a
// text longer than the field) is refused: false with error naming the field and the value. Null,
// and an empty text for a field that is not text, store a null. widthInBytes: the field's width
// counts the text's bytes in UTF-8, not its characters.
bool setFieldValue(OGRFeature& feature, int field, const QVariant& value, QString* error = nullptr,
                   bool widthInBytes = false);
Shape shapeFromOgr(const OGRGeometry* geometry);
std::unique_ptr<OGRGeometry> ogrFromShape(const Shape& shape, OGRwkbGeometryType layerType);
ShapeType shapeTypeOfOgr(OGRwkbGeometryType type);
// Appends g's coordinates to xy/partStarts in the layout of FeatureGeometry.
void flattenOgr(const OGRGeometry* g, std::vector<double>& xy, std::vector<int>& partStarts);

}  // namespace cv::mc
