#pragma once
// The state of a map layer, shared by its two halves (internal): map_layer.cpp reads shapefile
// geometry with the lean reader and needs nothing else; map_layer_ogr.cpp does everything that
// goes through OGR (other sources, attributes, filter expressions, record sets, searches).

#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

#include "background_index.h"
#include "file_identity.h"
#include "map_layer.h"
#include "shapefile_reader.h"
#include "spatial_index.h"
#include "spatial_index_file.h"

namespace cv::mc {

class DbfReader;
class LayerRelate;
class OpenDataSet;
struct OgrSource;

// What a read of the layer keeps between calls; dropped whenever the data changes.
struct LayerCache {
  ShapefileReader reader;  // shapefiles only
  bool readerOpen = false;
  FileIdentity files;      // the shapefile's files when the reader opened them
  // The shapefile's index file, while it is there, current and sound; one found damaged is not
  // opened again.
  SpatialIndexFile indexFile;
  bool indexFileDamaged = false;
  // Built in memory: for shapefiles in the background once searches of part of a large layer
  // repeat, for other sources at their first search.
  SpatialIndex index;
  bool indexBuilt = false;
  BackgroundIndex indexInBackground;
  int scans = 0;  // searches of part of the shapefile answered by reading every record's box
  std::vector<qint64> filterIds;  // ids passing the filter expression, sorted
  bool filterIdsValid = false;
  // A shapefile's attribute table, read without OGR when features are drawn by their attributes;
  // opened at the first such read (map_layer_ogr.cpp), not again once it could not be.
  std::shared_ptr<DbfReader> table;
  bool tableUnreadable = false;
  quint64 writes = 0;  // changes written to the data

  void invalidate() {
    ++writes;
    reader.close();
    readerOpen = false;
    indexFile.close();
    indexFileDamaged = false;
    indexInBackground.stop();
    index = {};
    indexBuilt = false;
    scans = 0;
    filterIdsValid = false;
    table.reset();
    tableUnreadable = false;
  }
};

// The records a visit passed over because they could not be read, and why the first could not.
struct SkippedRecords {
  qint64 count = 0;
  QString firstError;

  void add(const QString& error) {
    if (count++ == 0) firstError = error;
  }
};

using FeatureVisitor = std::function<void(const FeatureGeometry&, const QVariantList&)>;
// Fills the attribute values of feature id.
using FeatureValues = std::function<void(qint64 id, QVariantList& values)>;

struct MapLayer::Impl {
  QString path;       // as opened: a file or folder path, or an OGR connection string
  QString name;       // the source's name for the layer
  ShapeType shapeType = shapeNone;
  QString shpPath;    // set for shapefiles, whose geometry the lean reader reads
  std::shared_ptr<LayerCache> cache = std::make_shared<LayerCache>();
  // The layer through OGR. MapLayer::open opens it; a shapefile opened with openShapefile gets it
  // when an operation first needs it.
  std::shared_ptr<OgrSource> source;
  // The data set as every layer on it in the process shares it (open_data_set.h).
  std::shared_ptr<OpenDataSet> dataSet;
  quint64 seenRevision = 0;  // the data set's revision the caches and OGR's handle are of
  // Whether changes written through record sets are synced at once (see MapLayer::setSyncEachWrite).
  bool syncEachWrite = true;
  std::shared_ptr<Symbol> symbol;
  std::shared_ptr<Renderer> renderer;
  QString filterExpression;
  Rect filterRect;
  QStringList filterFields;
  std::vector<std::shared_ptr<const LayerRelate>> relates;

  SkippedRecords skipped;  // by the last visit
  std::shared_ptr<UnreadRecords> unread = std::make_shared<UnreadRecords>();
  // Which kinds of geometry the layer shows (drawings split by kind of entity); every kind when All.
  MapLayer::EntityKind entityKind = MapLayer::EntityKind::All;

  bool isShapefile() const { return !shpPath.isEmpty(); }
  // Joins the data set's shared object once the layer knows what it reads.
  void attachDataSet();
  // Opens the lean reader of a shapefile once; false (error set) for other sources or on failure.
  bool ensureReader(QString& error);
  // A shapefile rewritten or replaced on disk since the reader opened it is read anew from here
  // on: what was read and the OGR side are dropped, and the layer's data revision grows. Every
  // public read calls this first.
  void followFiles();
  // The shape of feature fid (a null shape when absent; error set when it cannot be read).
  Shape shapeOf(qint64 fid, QString& error);
  // Opens the shapefile's index file when it is there and not known to be damaged.
  bool ensureIndexFile();
  // Writes the shapefile's index file from its record boxes and opens it; false with error set.
  bool writeIndexFile(QString& error);
  // The records of the shapefile to read for area, ascending, when an index (the index file, or
  // one in memory once searches repeat) narrows them; false when every record is to be read.
  bool shapefileCandidates(const Rect& area, std::vector<qint64>& ids);
  // The shapefile records whose own boxes meet area, ascending; bad records are left out.
  std::vector<qint64> shapefileIdsMeeting(const Rect& area);
  // Visits the shapefile records whose box meets area, in file order, skipping ids not in allowed
  // (when given); values (when given) supplies each feature's attribute values. Records that cannot
  // be read are passed over and counted in skipped. False (error set) when the file cannot be read;
  // false without an error when *cancel is set.
  bool visitShapefile(const Rect& area, const std::vector<qint64>* allowed, const FeatureValues& values,
                      const FeatureVisitor& visit, QString& error, const std::atomic<bool>* cancel = nullptr);
};

// The reads of a map layer that go through OGR: features of other sources, and of shapefiles when
// attributes or a filter expression are involved; the extent of other sources.
struct OgrLayerReads {
  bool (*visitFeatures)(MapLayer::Impl& layer, const Rect& area, const QStringList& fieldNames,
                        const FeatureVisitor& visit, QString& error, const std::atomic<bool>* cancel);
  Rect (*extent)(MapLayer::Impl& layer);
};

// Reads features with fields of related tables among fieldNames (related_fields.cpp): the layer's
// own fields and the relates' keys are read for a batch of features, then the relates' rows of
// their keys. False (error set) when the layer cannot be read; relateError tells of a related
// table that could not be read (its values are then null).
struct RelatedReads {
  bool (*isRelated)(const MapLayer& layer, const QStringList& fieldNames);
  bool (*visitFeatures)(const MapLayer& layer, const Rect& box, const QStringList& fieldNames,
                        const FeatureVisitor& visit, const std::atomic<bool>* cancel, QString& relateError);
};

// Set by related_fields.cpp, which is part of every program that relates tables to layers.
extern const RelatedReads* relatedReads;

// Set by map_layer_ogr.cpp, which is part of every program that opens layers with MapLayer::open;
// null in a program that only draws shapefiles opened with MapLayer::openShapefile, which then
// never loads GDAL.
extern const OgrLayerReads* ogrLayerReads;

}  // namespace cv::mc
