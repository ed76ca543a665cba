#pragma once
// A map layer: a vector data set read through OGR (shapefiles through a lean reader of their own).

#include <QStringList>
#include <QVariantList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "field_types.h"
#include "layer.h"

namespace cv::mc {

class LayerRelate;
class OpenDataSet;
class RecordSet;
class Renderer;
class Symbol;

// The records the reads of a layer passed over because they could not be read, gathered until
// someone takes them to tell the user. A copy of the layer drawn on another thread shares its
// original's, so whatever thread draws, the original hears of it.
class UnreadRecords {
public:
  // Keeps the message of the first read that passed records over.
  void note(qint64 count, const QString& message);
  // The count and message gathered since the last take; false when there are none.
  bool take(qint64& count, QString& message);

private:
  std::mutex mutex_;
  qint64 count_ = 0;
  QString message_;
};

// A view of one feature's geometry, valid only inside the visit callback.
struct FeatureGeometry {
  qint64 fid = -1;
  ShapeType type = shapeNone;     // 21 point, 22 line, 23 polygon, 24 multipoint
  const double* xy = nullptr;     // interleaved x,y in the layer's coordinates
  int pointCount = 0;
  const int* partStarts = nullptr;  // index of each part's first point
  int partCount = 0;
};

class MapLayer : public Layer {
public:
  // Opens layer layerName (empty: the first one) of the data source at source (a file or folder
  // path, or an OGR connection string). Returns null and sets *error when it cannot be opened.
  // Opening reads the header only, never the features.
  static std::shared_ptr<MapLayer> open(const QString& source, const QString& layerName = {},
                                        QString* error = nullptr);
  // Opens the shapefile at shpPath (a .shp with its .shx) for drawing, reading only its geometry
  // and setting no coordinate system. Attributes, filter expressions and record sets come through
  // OGR, opened when first needed. A program that calls none of the operations needing OGR (open,
  // fields, records, searches...) is linked without GDAL and PROJ; there, visitFeatures with field
  // names fails with lastError set. Null (and *error set) when the file is missing or not a
  // readable shapefile.
  static std::shared_ptr<MapLayer> openShapefile(const QString& shpPath, QString* error = nullptr);
  ~MapLayer() override;

  LayerKind kind() const override { return LayerKind::Map; }
  Rect extent() const override;
  // Also grows with every change written through the layer's record sets.
  quint64 dataRevision() const override;
  ShapeType shapeType() const;
  QString source() const;
  QString layerName() const;

  // Calls visit for every feature (passing the layer's filter expression and filter rectangle) whose box
  // intersects box, in file order, reading geometry only; attribute values of the named fields are passed
  // in the same order when fieldNames is not empty (attributes are not read otherwise). Returns false
  // (lastError set) when the layer cannot be read. A damaged record is passed over and the rest are
  // visited: skippedRecords() then counts them and lastError() says why the first could not be read.
  // Setting *cancel (from any thread, or from visit) stops the reading at the next feature; the visit
  // then returns false with lastError empty.
  bool visitFeatures(const Rect& box, const QStringList& fieldNames,
                     const std::function<void(const FeatureGeometry&, const QVariantList& values)>& visit,
                     const std::atomic<bool>* cancel = nullptr) const;
  // Records the last visitFeatures passed over because they could not be read (0: none), with
  // lastError() saying why.
  qint64 skippedRecords() const;
  // Every read's passed-over records, for a theme to report once; shareUnreadRecords makes a copy
  // of the layer report into its original's.
  std::shared_ptr<UnreadRecords> unreadRecords() const;
  void shareUnreadRecords(std::shared_ptr<UnreadRecords> records);

  std::shared_ptr<Symbol> symbol() const;
  void setSymbol(std::shared_ptr<Symbol>);
  // Null means: draw with symbol().
  std::shared_ptr<Renderer> renderer() const;
  void setRenderer(std::shared_ptr<Renderer>);

  // Attribute fields (without the geometry column).
  QList<FieldInfo> fields() const;
  int fieldIndex(const QString& name) const;  // -1 when absent, case-insensitive

  // Related tables. Their fields, named "table.field", are passed by visitFeatures like the
  // layer's own (read a few hundred features at a time, so that a table is asked once per batch of
  // keys, never once per feature). Adding fails (lastError set) without a table, and with
  // checkFields when the layer lacks the theme field or its kind of values differs from the
  // table's key field (numbers against texts).
  bool addRelate(std::shared_ptr<const LayerRelate> relate, bool checkFields);
  void removeRelates();
  std::vector<std::shared_ptr<const LayerRelate>> relates() const;
  // The same relates on a copy of the layer (the drawing thread's); no checks.
  void setRelates(std::vector<std::shared_ptr<const LayerRelate>> relates);
  // The fields of every relate, named "table.field", in relate order.
  QList<FieldInfo> relatedFields() const;
  bool hasRelatedField(const QString& name) const;  // case-insensitive
  // The layer's field a relate's theme field names: itself, or for a dotted name its last part;
  // empty when the layer has neither.
  QString relateKeyField(const LayerRelate& relate) const;

  // Filter applied to every read: an OGR SQL where-clause, a rectangle (an empty one means none),
  // and the fields a record set carries (empty means all).
  QString filterExpression() const;
  bool setFilterExpression(const QString& expression);  // false (lastError set) when invalid
  Rect filterRectangle() const;
  void setFilterRectangle(const Rect&);
  QStringList filterFields() const;
  void setFilterFields(const QStringList&);

  // Record sets; null with lastError set on failure.
  std::unique_ptr<RecordSet> records() const;
  std::unique_ptr<RecordSet> searchExpression(const QString& expression) const;
  // The records among ids that exist and pass the layer's filter, as "FID IN (ids)" finds them,
  // for lists of any length (a where-clause cannot hold more than a few thousand values).
  std::unique_ptr<RecordSet> searchIds(std::vector<qint64> ids) const;
  // The records with the given ids, in that order, with every field (no filter applies); an empty
  // list gives a set to add new records with.
  std::unique_ptr<RecordSet> recordsWithIds(std::vector<qint64> ids) const;
  // Whether record sets write each change straight into the data set, under its writer's lock,
  // synced and checked (a shapefile's record journaled so that a failed write is rolled back: the
  // default), or leave it all to the close of the layer: for a copy of a data set that replaces the
  // original only when complete and checked.
  void setSyncEachWrite(bool sync);
  // The data set's object shared by every layer on it in the process: its revision, how its
  // records were numbered, its writer's lock.
  std::shared_ptr<OpenDataSet> openDataSet() const;
  // Features related to shape by relation code 0..14 (see relation.h), narrowed by expression.
  std::unique_ptr<RecordSet> searchShape(const Shape& shape, int relation, const QString& expression = {}) const;
  // Features within distance of shape, nearest first.
  std::unique_ptr<RecordSet> searchByDistance(const Shape& shape, double distance,
                                              const QString& expression = {}) const;

  // Shapefiles: whether an index file beside the shapefile (.qix) is there, current and readable;
  // building writes it (false, lastError set, when it cannot be written). Other sources: whether
  // the source has an index of its own or one was built in memory; building makes one in memory.
  // Searches do not need either: without an index they read the record boxes.
  bool hasSpatialIndex() const;
  bool buildSpatialIndex() const;

  // Closes the OGR side of the layer (it opens again when next needed), which writes what OGR
  // still holds (a shapefile's headers, its packing after deletes); false with error when OGR
  // reported a failure. No record set of the layer may be left.
  bool closeSource(QString* error = nullptr);

  // Reads the attribute table's structure again after fields were added or removed by another
  // handle; record sets made before keep the old one. False (lastError set) when the source
  // cannot be opened again, the layer then staying as it was.
  bool reopenTable();

  // Shape of one feature by id (null shape when absent).
  Shape shapeOf(qint64 fid) const;
  qint64 featureCount() const;  // -1 when unknown
  bool updatable() const;

  // The kinds of entity of a drawing (DXF, DWG, DGN) that make up a layer of its own: points
  // (without text), lines (arcs and circles among them), areas, and texts (points that carry a text).
  enum class EntityKind { All, Points, Lines, Areas, Texts };
  // Narrows the layer to the source's features of that kind, under any filter expression; the shape
  // type becomes the kind's. The geometry of each feature is tested as it is read.
  void restrictToEntities(EntityKind kind);

  struct Impl;
  Impl& impl() const { return *impl_; }

private:
  MapLayer();
  std::unique_ptr<Impl> impl_;
};

}  // namespace cv::mc
