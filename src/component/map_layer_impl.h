#pragma once
// The state of a map layer, shared by its two halves (internal): map_layer.cpp reads shapefile
// geometry with the lean reader and needs nothing else; map_layer_ogr.cpp does everything that
// goes through OGR (other sources, attributes, filter expressions, record sets, searches).

#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

#include "map_layer.h"
#include "shapefile_reader.h"
#include "spatial_index.h"

namespace cv::mc {

struct OgrSource;

// What a read of the layer keeps between calls; dropped whenever the data changes.
struct LayerCache {
  ShapefileReader reader;  // shapefiles only
  bool readerOpen = false;
  SpatialIndex index;
  bool indexBuilt = false;
  std::vector<qint64> filterIds;  // ids passing the filter expression, sorted
  bool filterIdsValid = false;
  quint64 writes = 0;  // changes written to the data

  void invalidate() {
    ++writes;
    reader.close();
    readerOpen = false;
    index = {};
    indexBuilt = false;
    filterIdsValid = false;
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
  std::shared_ptr<Symbol> symbol;
  std::shared_ptr<Renderer> renderer;
  QString filterExpression;
  QString baseFilter;  // set by the data connection: which features of the source make up this layer
  Rect filterRect;
  QStringList filterFields;

  bool isShapefile() const { return !shpPath.isEmpty(); }
  QString effectiveFilter() const;
  // Opens the lean reader of a shapefile once; false (error set) for other sources or on failure.
  bool ensureReader(QString& error);
  void ensureShapefileIndex();
  // Visits the shapefile records whose box meets area, in file order, skipping ids not in allowed
  // (when given); values (when given) supplies each feature's attribute values. Stops (false, no
  // error) when *cancel is set.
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

// Set by map_layer_ogr.cpp, which is part of every program that opens layers with MapLayer::open;
// null in a program that only draws shapefiles opened with MapLayer::openShapefile, which then
// never loads GDAL.
extern const OgrLayerReads* ogrLayerReads;

}  // namespace cv::mc
