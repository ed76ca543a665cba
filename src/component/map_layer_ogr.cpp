// The operations of map layers that go through OGR: opening any source, fields, filter
// expressions, record sets, searches, and reads that involve attributes.
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "component/coordinate_system.h"
#include "component/data_set_switch.h"
#include "component/dbf_reader.h"
#include "component/geometry.h"
#include "component/map_layer.h"
#include "component/map_layer_impl.h"
#include "component/ogr_source.h"
#include "component/record_set.h"

namespace cv::mc {

namespace {

// Opens d's layer through OGR; the lean reader takes over the geometry of shapefiles.
bool openSource(MapLayer::Impl& d, const QString& source, const QString& layerName, QString& error) {
  // The new source is moved into d only at the end, so a failed open never replaces d.source;
  // reopenTable relies on this to put the old source back.
  auto s = std::make_shared<OgrSource>();
  if (!s->open(source, layerName)) {
    error = s->error;
    return false;
  }
  // A source without geometry is refused before any of d's fields are changed.
  if (!s->hasGeometry) {
    error = QStringLiteral("%1 has no shapes; open it as a table.").arg(source);
    return false;
  }
  d.path = source;
  d.name = s->layerName;
  d.shapeType = s->shapeType;
  // Only the shapefile driver gets the lean reader. For a folder source, the .shp path is the
  // folder plus the layer name; for example, folder /data and layer roads give /data/roads.shp.
  if (QString::fromUtf8(s->dataset->GetDriverName()) == QLatin1String("ESRI Shapefile")) {
    QString shp = source;
    if (QFileInfo(source).isDir()) shp = QFileInfo(source).absoluteFilePath() + '/' + s->layerName + ".shp";
    // When no such .shp file exists, shpPath stays empty, isShapefile() is false, and the layer
    // reads its geometry through OGR.
    if (shp.endsWith(".shp", Qt::CaseInsensitive) && QFileInfo::exists(shp)) {
      d.shpPath = shp;
      if (!d.ensureReader(error)) return false;
      // The lean reader knows the shape type better than OGR for multipoint files.
      if (d.cache->reader.shapeType() != shapeNone) d.shapeType = s->shapeType = d.cache->reader.shapeType();
    }
  }
  // The hooks hold the cache weakly, so the source never keeps a dropped cache alive. Invalidating
  // both before and after a write drops anything read before the change and anything read while it
  // was under way.
  std::weak_ptr<LayerCache> weakCache = d.cache;
  s->beforeWrite = [weakCache] {
    if (auto c = weakCache.lock()) c->invalidate();
  };
  s->afterWrite = s->beforeWrite;
  // The data set is joined only now that path and shpPath are known, and the source shares the
  // same object.
  d.attachDataSet();
  s->dataSet = d.dataSet;
  s->shpPath = d.shpPath;
  // The source starts with the layer's current sync setting; setSyncEachWrite keeps the two in
  // step afterwards.
  s->syncEachWrite = d.syncEachWrite;
  d.source = std::move(s);
  return true;
}

// The OGR side of a layer, opened on first need for a shapefile opened with openShapefile.
bool ensureSource(MapLayer::Impl& d, QString& error) {
  if (d.source) return true;
  // openSource overwrites shapeType with OGR's or the reader's type. The type held before, for
  // example one set by restrictToEntities, is put back when it was known.
  const ShapeType type = d.shapeType;
  if (!openSource(d, d.shpPath, {}, error)) return false;
  if (type != shapeNone) d.shapeType = d.source->shapeType = type;
  return true;
}

// Builds a Shape from xy, which holds flat x,y pairs, and starts, which holds the first point
// index of each part. For example, five points with starts {0,3} give parts of points 0–2 and 3–4.
// No points give a null shape, a point uses only the first pair, and a multipoint uses only the
// first part.
Shape shapeFromBuffers(ShapeType type, const std::vector<double>& xy, const std::vector<int>& starts) {
  const int n = int(xy.size() / 2);
  if (n == 0) return {};
  if (type == shapePoint) return Shape::point(xy[0], xy[1]);
  std::vector<std::vector<Point>> parts;
  for (size_t p = 0; p < starts.size(); ++p) {
    // The last part runs to the final point n.
    const int begin = starts[p], end = p + 1 < starts.size() ? starts[p + 1] : n;
    std::vector<Point> part;
    part.reserve(end - begin);
    for (int i = begin; i < end; ++i) part.push_back({xy[2 * i], xy[2 * i + 1]});
    parts.push_back(std::move(part));
  }
  if (type == shapeMultiPoint) return Shape::multiPoint(parts.empty() ? std::vector<Point>{} : parts[0]);
  if (type == shapeLine) return Shape::line(std::move(parts));
  return Shape::polygon(std::move(parts));
}

// Ids passing the filter expression, or null when there is no expression; false on a read error
// or when cancelled.
bool filterIds(MapLayer::Impl& d, const std::vector<qint64>*& allowed, QString& error,
               const std::atomic<bool>* cancel = nullptr) {
  // allowed is null on every early return, so callers treat failure or a missing expression as no
  // id restriction.
  allowed = nullptr;
  if (d.filterExpression.isEmpty()) return true;
  LayerCache& c = *d.cache;
  // The id list is reused until invalidate or setFilterExpression clears filterIdsValid.
  if (!c.filterIdsValid) {
    if (!ensureSource(d, error)) return false;
    if (!d.source->matchingIds(d.filterExpression, nullptr, c.filterIds, {}, cancel)) {
      error = d.source->error;
      return false;
    }
    // Sorting lets shouldSkip use binary search.
    std::sort(c.filterIds.begin(), c.filterIds.end());
    c.filterIdsValid = true;
  }
  allowed = &c.filterIds;
  return true;
}

// A null list lets every id through; otherwise the id must be found in the sorted list.
bool shouldSkip(const std::vector<qint64>* allowed, qint64 id) {
  return allowed && !std::binary_search(allowed->begin(), allowed->end(), id);
}

// Whether feature f is of the kind of entity the layer shows. Drawings are told apart by the
// dimension of their geometry (arcs and circles are lines, whatever curve type they come as) and
// by the text a point carries. Tested here rather than by an attribute filter on the source: some
// drivers stop reading at the first feature such a filter rejects.
bool ofEntityKind(MapLayer::EntityKind kind, const OGRFeature& f) {
  using Kind = MapLayer::EntityKind;
  // Features without geometry match no kind except All. For dimension 0, a point whose Text field
  // holds a non-empty string counts as text; an empty, null or missing Text makes it a point.
  // Dimension 2 or more counts as an area.
  if (kind == Kind::All) return true;
  const OGRGeometry* g = f.GetGeometryRef();
  if (!g || g->IsEmpty()) return false;
  switch (g->getDimension()) {
    case 0: {
      const int text = f.GetFieldIndex("Text");
      const bool hasText = text >= 0 && f.IsFieldSetAndNotNull(text) && *f.GetFieldAsString(text) != '\0';
      return kind == (hasText ? Kind::Texts : Kind::Points);
    }
    case 1: return kind == Kind::Lines;
    default: return kind == Kind::Areas;
  }
}

// The test of ofEntityKind for the layer, or none when it shows every kind.
std::function<bool(const OGRFeature&)> entityTest(const MapLayer::Impl& d) {
  // Returns an empty function for All, so no per-feature test is handed on.
  if (d.entityKind == MapLayer::EntityKind::All) return {};
  return [kind = d.entityKind](const OGRFeature& f) { return ofEntityKind(kind, f); };
}

// Texts of a table in encoding (OGR's name for it) as OGR decodes them; empty: taken as UTF-8.
DbfReader::TextDecoder textDecoder(const QByteArray& encoding) {
  // UTF-8 and an unnamed encoding get an empty decoder, and ISO-8859-1 maps bytes straight to
  // characters. Any other encoding decodes pure ASCII with the cheap Latin-1 path and recodes
  // everything else to UTF-8 through CPLRecode.
  if (encoding.isEmpty() || encoding.compare("UTF-8", Qt::CaseInsensitive) == 0) return {};
  if (encoding.compare("ISO-8859-1", Qt::CaseInsensitive) == 0)
    return [](const char* bytes, int length) { return QString::fromLatin1(bytes, length); };
  return [encoding](const char* bytes, int length) {
    bool ascii = true;
    for (int i = 0; i < length && ascii; ++i) ascii = uchar(bytes[i]) < 0x80;
    if (ascii) return QString::fromLatin1(bytes, length);
    // The std::string copy gives CPLRecode a null-terminated string of exactly length bytes; the
    // result is freed with CPLFree after it is converted.
    char* utf8 = CPLRecode(std::string(bytes, size_t(length)).c_str(), encoding.constData(), CPL_ENC_UTF8);
    const QString text = QString::fromUtf8(utf8);
    CPLFree(utf8);
    return text;
  };
}

// The shapefile's attribute table, up to date with the file; null when it cannot be read (the
// features' values then come through OGR).
DbfReader* shapefileTable(MapLayer::Impl& d) {
  // Once a table is marked unreadable, it is not tried again until invalidate clears the flag.
  LayerCache& c = *d.cache;
  if (c.tableUnreadable) return nullptr;
  QString error;
  if (c.table) {
    // An open table is refreshed to follow the file; if the refresh fails, the table is dropped
    // below.
    if (c.table->refresh(error)) return c.table.get();
  } else {
    // Strips ".shp" (four characters) and prefers a lowercase .dbf, falling back to .DBF.
    const QString base = d.shpPath.left(d.shpPath.size() - 4);
    const QString path = QFileInfo::exists(base + ".dbf") ? base + ".dbf" : base + ".DBF";
    auto table = std::make_shared<DbfReader>();
    if (table->open(path, error)) {
      // Reads d.source, so the OGR side must already be open, as visitThroughOgr ensures. The
      // decoder follows OGR's SOURCE_ENCODING metadata, so texts match what OGR would return.
      table->setTextDecoder(textDecoder(QByteArray(d.source->layer->GetMetadataItem("SOURCE_ENCODING", "SHAPEFILE"))));
      c.table = std::move(table);
      return c.table.get();
    }
  }
  // A failed open or refresh marks the table unreadable; the caller then reads values through OGR.
  c.table.reset();
  c.tableUnreadable = true;
  return nullptr;
}

// The column of the table that holds OGR's field ogrIndex, with the kind of value OGR gives it.
DbfReader::Column tableColumn(const DbfReader& table, OGRFeatureDefn* defn, int ogrIndex) {
  DbfReader::Column column;
  // An index outside OGR's fields, such as -1 for an unknown name, gives a default Column.
  const OGRFieldDefn* field = ogrIndex >= 0 && ogrIndex < defn->GetFieldCount() ? defn->GetFieldDefn(ogrIndex) : nullptr;
  if (!field) return column;
  // The DBF column is found by OGR's field name, and its kind copies OGR's type: an integer with
  // the boolean subtype is read as Boolean, and any unlisted type as Text.
  column.field = table.fieldIndex(QString::fromUtf8(field->GetNameRef()));
  switch (field->GetType()) {
    case OFTInteger:
      column.kind = field->GetSubType() == OFSTBoolean ? DbfReader::ValueKind::Boolean : DbfReader::ValueKind::Integer;
      break;
    case OFTInteger64: column.kind = DbfReader::ValueKind::Integer64; break;
    case OFTReal: column.kind = DbfReader::ValueKind::Real; break;
    case OFTDate: column.kind = DbfReader::ValueKind::Date; break;
    default: column.kind = DbfReader::ValueKind::Text; break;
  }
  return column;
}

// Reads the features meeting area with the named fields; installed as ogrLayerReads->visitFeatures
// below.
bool visitThroughOgr(MapLayer::Impl& d, const Rect& area, const QStringList& fieldNames, const FeatureVisitor& visit,
                     QString& error, const std::atomic<bool>* cancel) {
  if (!ensureSource(d, error)) return false;
  const std::vector<qint64>* allowed = nullptr;
  if (!filterIds(d, allowed, error, cancel)) return false;

  // Attributes come one feature at a time, reading only the named fields.
  OGRLayer* l = d.source->layer;
  std::vector<int> fieldIndexes;
  // An unknown name gives index -1, which readValues turns into a null value, so values always has
  // one entry per name.
  for (const QString& name : fieldNames) fieldIndexes.push_back(l->GetLayerDefn()->GetFieldIndex(name.toUtf8().constData()));
  std::vector<QByteArray> ignoredNames;
  const bool kindNeedsText = d.entityKind == MapLayer::EntityKind::Points || d.entityKind == MapLayer::EntityKind::Texts;
  // Every field not asked for is ignored, so OGR skips decoding it. Text is kept when the layer
  // shows points or texts because ofEntityKind reads it.
  for (const FieldInfo& f : d.source->fields())
    if (!fieldNames.contains(f.name, Qt::CaseInsensitive) && !(kindNeedsText && f.name == QLatin1String("Text")))
      ignoredNames.push_back(f.name.toUtf8());
  std::vector<const char*> ignored;
  for (auto& n : ignoredNames) ignored.push_back(n.constData());
  // For shapefiles, OGR also skips geometry, since the lean reader supplies it.
  if (d.isShapefile()) ignored.push_back("OGR_GEOMETRY");
  ignored.push_back(nullptr);
  l->SetIgnoredFields(ignored.data());
  // On every return, the ignored fields and spatial filter are cleared so that later reads of the
  // OGR layer see everything.
  struct Restore {
    OGRLayer* l;
    ~Restore() {
      l->SetIgnoredFields(nullptr);
      l->SetSpatialFilter(nullptr);
    }
  } restore{l};

  auto readValues = [&](OGRFeature* f, QVariantList& values) {
    values.clear();
    for (int i : fieldIndexes) values.append(f && i >= 0 ? fieldValue(*f, i) : QVariant());
  };

  // For shapefiles, geometry comes from visitShapefile in file order. Attributes come from the DBF
  // reader when it can be read, otherwise from one GetFeature per record; with no field names,
  // values stays empty.
  if (d.isShapefile()) {
    FeatureValues values;
    std::vector<DbfReader::Column> columns;
    DbfReader* table = fieldIndexes.empty() ? nullptr : shapefileTable(d);
    if (table) {
      for (int i : fieldIndexes) columns.push_back(tableColumn(*table, l->GetLayerDefn(), i));
      // Capturing by reference is sound because visitShapefile finishes before this function
      // returns.
      values = [&](qint64 id, QVariantList& out) { table->readValues(id, columns, out); };
    } else if (!fieldIndexes.empty()) {
      values = [&](qint64 id, QVariantList& out) {
        std::unique_ptr<OGRFeature> f(l->GetFeature(id));
        readValues(f.get(), out);
      };
    }
    return d.visitShapefile(area, allowed, values, visit, error, cancel);
  }

  // Other sources: OGR's spatial filter (its own index where the format has one).
  CPLErrorReset();
  // OGR takes minX, minY, maxX, maxY, which are the rectangle's left, bottom, right and top.
  l->SetSpatialFilterRect(area.left, area.bottom, area.right, area.top);
  l->ResetReading();
  std::vector<double> xy;
  std::vector<int> starts;
  QVariantList values;
  while (OGRFeature* raw = l->GetNextFeature()) {
    std::unique_ptr<OGRFeature> f(raw);
    // Cancelling returns false with no error; the unique_ptr frees the fetched feature.
    if (cancelRequested(cancel)) return false;
    if (shouldSkip(allowed, f->GetFID()) || !ofEntityKind(d.entityKind, *f)) continue;
    const OGRGeometry* g = f->GetGeometryRef();
    if (!g || g->IsEmpty()) continue;
    // The buffers are reused across features, and geometry points into them, so the visitor may
    // use them only during its call.
    xy.clear();
    starts.clear();
    flattenOgr(g, xy, starts);
    if (xy.empty()) continue;
    readValues(f.get(), values);
    FeatureGeometry geometry;
    geometry.fid = f->GetFID();
    geometry.type = shapeTypeOfOgr(g->getGeometryType());
    // A geometry type with no shape equivalent falls back to the layer's type.
    if (geometry.type == shapeNone) geometry.type = d.shapeType;
    geometry.xy = xy.data();
    geometry.pointCount = int(xy.size() / 2);
    geometry.partStarts = starts.data();
    geometry.partCount = int(starts.size());
    visit(geometry, values);
  }
  // GetNextFeature returns null both at the end and on failure; the last error type tells the two
  // apart.
  if (CPLGetLastErrorType() >= CE_Failure) {
    error = QString::fromUtf8(CPLGetLastErrorMsg());
    return false;
  }
  return true;
}

Rect extentThroughOgr(MapLayer::Impl& d) {
  OGREnvelope env;
  // Gives an empty Rect when there is no layer or the forced extent computation fails.
  if (!d.source || !d.source->layer || d.source->layer->GetExtent(&env, TRUE) != OGRERR_NONE) return {};
  return {env.MinX, env.MaxY, env.MaxX, env.MinY};
}

// The in-memory index of a source other than a shapefile, from the box of every feature the layer shows.
void ensureOgrIndex(MapLayer::Impl& d) {
  LayerCache& c = *d.cache;
  // Built once per cache, until invalidate or restrictToEntities clears indexBuilt.
  if (c.indexBuilt || !d.source || !d.source->layer) return;
  OGRLayer* l = d.source->layer;
  // With every kind shown, all fields are ignored and only geometry and FIDs are read. A
  // restricted kind keeps the fields because ofEntityKind reads Text.
  const bool needsFields = d.entityKind != MapLayer::EntityKind::All;
  std::vector<QByteArray> names;
  if (!needsFields)
    for (const FieldInfo& f : d.source->fields()) names.push_back(f.name.toUtf8());
  std::vector<const char*> ignored;
  for (auto& n : names) ignored.push_back(n.constData());
  ignored.push_back(nullptr);
  l->SetIgnoredFields(ignored.data());
  l->ResetReading();
  std::vector<SpatialIndex::Entry> entries;
  while (OGRFeature* raw = l->GetNextFeature()) {
    std::unique_ptr<OGRFeature> f(raw);
    const OGRGeometry* g = f->GetGeometryRef();
    // Only features of the shown kind are indexed, which is why restrictToEntities drops the
    // index.
    if (!g || g->IsEmpty() || !ofEntityKind(d.entityKind, *f)) continue;
    OGREnvelope env;
    g->getEnvelope(&env);
    entries.push_back(SpatialIndex::entry({env.MinX, env.MaxY, env.MaxX, env.MinY}, f->GetFID()));
  }
  l->SetIgnoredFields(nullptr);
  c.index.build(std::move(entries));
  c.indexBuilt = true;
}

// Ids of the features whose boxes meet area, ascending: a shapefile's through its index file or its
// record boxes, another source's through an index in memory.
std::vector<qint64> idsMeeting(MapLayer::Impl& d, const Rect& area) {
  // Shapefiles answer from their index file or record boxes; other sources build their in-memory
  // index on first use.
  if (d.isShapefile()) return d.shapefileIdsMeeting(area);
  ensureOgrIndex(d);
  const std::vector<std::int64_t> found = d.cache->index.query(area);
  return {found.begin(), found.end()};
}

// Initialising readsInstalled at static start-up stores the table's address in ogrLayerReads.
const OgrLayerReads reads{&visitThroughOgr, &extentThroughOgr};
// Runs when this file is part of the program, before main.
const bool readsInstalled = (ogrLayerReads = &reads, true);

}  // namespace

bool MapLayer::closeSource(QString* error) {
  Impl& d = *impl_;
  if (!d.source) return true;
  // Clearing errors first means only what closing the data set reports can be taken for a write
  // failure.
  CPLErrorReset();
  d.source->dataset.reset();
  d.source->layer = nullptr;
  d.source->noteWriteFailure();
  const bool closed = d.source->writeFailure.isEmpty();
  if (!closed && error) *error = d.source->writeFailure;
  // The source and every cached read are dropped, so the next read opens afresh; the result is
  // true when there was no source.
  d.source.reset();
  d.cache->invalidate();
  return closed;
}

bool MapLayer::reopenTable() {
  Impl& d = *impl_;
  if (!d.source) return true;  // a shapefile whose table has not been read yet reads the new one
  const std::shared_ptr<OgrSource> old = d.source;
  const ShapeType type = d.shapeType;
  QString error;
  // Reopens with the old path and layer name. On failure, the old source and type are put back and
  // the error is recorded. On success, the previous shape type is kept and caches are dropped.
  if (!openSource(d, old->path, old->layerName, error)) {
    d.source = old;
    d.shapeType = type;
    setLastError(error);
    return false;
  }
  d.shapeType = d.source->shapeType = type;
  d.cache->invalidate();
  return true;
}

std::shared_ptr<MapLayer> MapLayer::open(const QString& source, const QString& layerName, QString* error) {
  std::shared_ptr<MapLayer> layer(new MapLayer);
  Impl& d = *layer->impl_;
  if (source.endsWith(QLatin1String(".shp"), Qt::CaseInsensitive)) RecoverAbandonedWork(source);
  QString why;
  if (!openSource(d, source, layerName, why)) {
    if (error) *error = why;
    return nullptr;
  }
  layer->setName(d.name);

  // The coordinate system: a shapefile's projection file as written, otherwise the source's own.
  const auto prj = d.isShapefile() ? CoordinateSystem::ofShapefile(d.shpPath) : nullptr;
  if (prj) {
    if (prj->isValid())
      layer->setCoordinateSystem(prj);
    else
      layer->setLastError(prj->error());
  } else if (const OGRSpatialReference* srs = d.source->layer->GetSpatialRef()) {
    char* wkt = nullptr;
    srs->exportToWkt(&wkt);
    // A null WKT becomes an empty definition, and an invalid result is left unset without an
    // error.
    auto cs = std::make_shared<CoordinateSystem>(CoordinateSystem::fromDefinition(QString::fromUtf8(wkt ? wkt : "")));
    CPLFree(wkt);
    if (cs->isValid()) layer->setCoordinateSystem(cs);
  }
  return layer;
}

QList<FieldInfo> MapLayer::fields() const {
  impl_->followFiles();
  QString error;
  // Opens the OGR side on demand; failure gives an empty list with the last error set.
  if (!ensureSource(*impl_, error)) {
    setLastError(error);
    return {};
  }
  return impl_->source->fields();
}

int MapLayer::fieldIndex(const QString& name) const {
  const auto all = fields();
  // Name matching ignores case and returns the first match; -1 when the name is absent or fields
  // cannot be read.
  for (int i = 0; i < all.size(); ++i)
    if (all[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool MapLayer::setFilterExpression(const QString& expression) {
  impl_->followFiles();
  QString error;
  if (!ensureSource(*impl_, error)) {
    setLastError(error);
    return false;
  }
  OGRLayer* l = impl_->source->layer;
  CPLErrorReset();
  // The expression is only validated by OGR, then cleared from the OGR layer on both paths;
  // filtering is done through filterIds instead. An expression of only whitespace removes the
  // filter.
  if (!expression.trimmed().isEmpty() && l->SetAttributeFilter(expression.toUtf8().constData()) != OGRERR_NONE) {
    setLastError(QStringLiteral("Invalid filter expression \"%1\": %2").arg(expression, QString::fromUtf8(CPLGetLastErrorMsg())));
    l->SetAttributeFilter(nullptr);
    return false;
  }
  l->SetAttributeFilter(nullptr);
  impl_->filterExpression = expression.trimmed();
  // Marks the cached ids stale so the next read recomputes them.
  impl_->cache->filterIdsValid = false;
  setLastError({});
  return true;
}

qint64 MapLayer::featureCount() const {
  impl_->followFiles();
  QString error;
  // Shapefiles count records with the lean reader; other sources use OGR's forced count, and -1 is
  // returned when neither is available.
  if (impl_->ensureReader(error)) return impl_->cache->reader.recordCount();
  return impl_->source && impl_->source->layer ? qint64(impl_->source->layer->GetFeatureCount(TRUE)) : -1;
}

bool MapLayer::updatable() const {
  impl_->followFiles();
  QString error;
  return ensureSource(*impl_, error) && impl_->source->canUpdate();
}

bool MapLayer::hasSpatialIndex() const {
  Impl& d = *impl_;
  d.followFiles();
  // A shapefile counts as indexed only through its index file. Other sources count as indexed
  // through a built in-memory index or OGR's fast spatial filter.
  if (d.isShapefile()) return d.ensureIndexFile();
  return d.cache->indexBuilt || (d.source && d.source->layer && d.source->layer->TestCapability(OLCFastSpatialFilter));
}

bool MapLayer::buildSpatialIndex() const {
  Impl& d = *impl_;
  d.followFiles();
  if (d.isShapefile()) {
    QString error;
    // The last error is set even on success, where an empty error clears it.
    const bool written = d.writeIndexFile(error);
    setLastError(error);
    return written;
  }
  if (!d.source || !d.source->layer) return false;
  // Other sources build the in-memory index and report true whenever a layer is open.
  ensureOgrIndex(d);
  return true;
}

Shape MapLayer::Impl::shapeOf(qint64 fid, QString& error) {
  // Shapefiles read the record with the lean reader; otherwise OGR's feature is used, and an
  // absent one gives a null shape with no error.
  if (ensureReader(error)) {
    std::vector<double> xy;
    std::vector<int> starts;
    if (!cache->reader.readRecord(int(fid), xy, starts)) {
      error = cache->reader.error();
      return {};
    }
    return shapeFromBuffers(cache->reader.shapeType(), xy, starts);
  }
  // ensureReader sets an error for any source that is not a shapefile, which is not a failure
  // here.
  error.clear();
  if (!source) return {};
  std::unique_ptr<OGRFeature> f = source->feature(fid);
  return f ? shapeFromOgr(f->GetGeometryRef()) : Shape();
}

Shape MapLayer::shapeOf(qint64 fid) const {
  impl_->followFiles();
  QString error;
  const Shape shape = impl_->shapeOf(fid, error);
  // Only a failure sets the last error, so a good read leaves an earlier error in place.
  if (!error.isEmpty()) setLastError(error);
  return shape;
}

namespace {

// Ids whose box meets box, passing the layer's filters, in ascending order.
std::vector<qint64> candidatesIn(MapLayer::Impl& d, const Rect& box, bool& ok, QString& error) {
  ok = true;
  std::vector<qint64> out;
  // A box missing a non-empty filter rectangle gives no ids without reading anything.
  if (!d.filterRect.isEmpty() && !box.intersects(d.filterRect)) return out;
  const std::vector<qint64>* allowed = nullptr;
  if (!filterIds(d, allowed, error)) {
    ok = false;
    return out;
  }
  for (qint64 id : idsMeeting(d, box))
    if (!shouldSkip(allowed, id)) out.push_back(id);
  return out;
}

// b is taken by value so it can be sorted; a must already be ascending. For example, a {1,3,5} and
// b {5,1,2} give {1,5}.
template <typename Id>
std::vector<qint64> intersectSorted(const std::vector<qint64>& a, std::vector<Id> b) {
  std::sort(b.begin(), b.end());
  std::vector<qint64> out;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

// The candidates in box that also match expression (when there is one); false with the error when
// the layer's filters or the expression cannot be read.
bool candidatesMatching(MapLayer::Impl& d, const Rect& box, const QString& expression,
                        std::vector<qint64>& candidates, QString& error) {
  bool ok;
  candidates = candidatesIn(d, box, ok, error);
  if (!ok) return false;
  // An expression that is empty after trimming narrows nothing further.
  if (expression.trimmed().isEmpty()) return true;
  std::vector<qint64> matching;
  if (!d.source->matchingIds(expression, nullptr, matching)) {
    error = d.source->error;
    return false;
  }
  candidates = intersectSorted(candidates, std::move(matching));
  return true;
}

// Ids matching expression (empty: all) within the layer's filters, in ascending order; the filter
// rectangle, like every read of the layer, is met by a feature whose box meets it.
bool filteredIds(const MapLayer& layer, MapLayer::Impl& d, const QString& expression, std::vector<qint64>& ids,
                 QString& error) {
  QString combined = expression.trimmed();
  const QString filter = d.filterExpression;
  // Both are parenthesised so an OR in either cannot bind across the other; for example, "POP >
  // 10" and "NAME = 'A'" give "(POP > 10) AND (NAME = 'A')".
  if (!filter.isEmpty()) combined = combined.isEmpty() ? filter : "(" + filter + ") AND (" + combined + ")";
  // An unfiltered shapefile lists ids 0 to n-1 without OGR; a count of -1 gives an empty list.
  if (combined.isEmpty() && d.isShapefile()) {
    const qint64 n = layer.featureCount();
    ids.resize(std::max<qint64>(0, n));
    for (qint64 i = 0; i < n; ++i) ids[i] = i;
  } else if (!d.source->matchingIds(combined, nullptr, ids, entityTest(d))) {
    error = d.source->error;
    return false;
  }
  std::sort(ids.begin(), ids.end());
  if (!d.filterRect.isEmpty()) {
    // The filter rectangle keeps only ids whose boxes meet it.
    ids = intersectSorted(ids, idsMeeting(d, d.filterRect));
  }
  return true;
}

}  // namespace

std::unique_ptr<RecordSet> MapLayer::records() const { return searchExpression({}); }

std::unique_ptr<RecordSet> MapLayer::searchExpression(const QString& expression) const {
  impl_->followFiles();
  std::vector<qint64> ids;
  QString error;
  // filteredIds reads d.source, so the OGR side is opened first.
  if (!ensureSource(*impl_, error) || !filteredIds(*this, *impl_, expression, ids, error)) {
    setLastError(error);
    return nullptr;
  }
  return std::make_unique<RecordSet>(impl_->source, std::move(ids), impl_->filterFields);
}

std::unique_ptr<RecordSet> MapLayer::searchIds(std::vector<qint64> ids) const {
  Impl& d = *impl_;
  d.followFiles();
  QString error;
  if (!ensureSource(d, error)) {
    setLastError(error);
    return nullptr;
  }
  std::sort(ids.begin(), ids.end());
  // Sorted and made unique before the bounds and the intersection; for example, {7,2,2,-1} becomes
  // {-1,2,7}.
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  if (d.isShapefile() && d.filterExpression.isEmpty() && d.filterRect.isEmpty()) {
    // Every record number of an unfiltered shapefile passes: only those past its end are dropped,
    // without listing the whole file for a few ids.
    const qint64 count = std::max<qint64>(0, featureCount());
    // With a count of 5, {-1,2,7} loses 7 here and -1 on the next line, leaving {2}.
    ids.erase(std::lower_bound(ids.begin(), ids.end(), count), ids.end());
    ids.erase(ids.begin(), std::lower_bound(ids.begin(), ids.end(), 0));
    return std::make_unique<RecordSet>(d.source, std::move(ids), d.filterFields);
  }
  std::vector<qint64> passing;
  if (!filteredIds(*this, d, QString(), passing, error)) {
    setLastError(error);
    return nullptr;
  }
  // Any other case keeps only requested ids that pass every filter.
  return std::make_unique<RecordSet>(d.source, intersectSorted(passing, std::move(ids)), d.filterFields);
}

void MapLayer::setSyncEachWrite(bool sync) {
  // Stored on the layer too, so an OGR side opened later picks it up.
  impl_->syncEachWrite = sync;
  if (impl_->source) impl_->source->syncEachWrite = sync;
}

std::unique_ptr<RecordSet> MapLayer::recordsWithIds(std::vector<qint64> ids) const {
  impl_->followFiles();
  QString error;
  if (!ensureSource(*impl_, error)) {
    setLastError(error);
    return nullptr;
  }
  // The ids go to the record set unchanged, with no filter applied and no filter fields.
  return std::make_unique<RecordSet>(impl_->source, std::move(ids));
}

std::unique_ptr<RecordSet> MapLayer::searchShape(const Shape& shape, int relation, const QString& expression) const {
  Impl& d = *impl_;
  d.followFiles();
  if (shape.isNull()) {
    setLastError(QStringLiteral("The search shape is empty."));
    return nullptr;
  }
  QString error;
  std::vector<qint64> candidates;
  // Candidates come from the shape's box, the layer's filters and the expression; each is then
  // tested exactly.
  if (!ensureSource(d, error) || !candidatesMatching(d, shape.extent(), expression, candidates, error)) {
    setLastError(error);
    return nullptr;
  }
  std::vector<qint64> ids;
  for (qint64 id : candidates) {
    const Shape feature = d.shapeOf(id, error);
    // relationExtentOverlap compares boxes only; every other relation goes to geometry::relates.
    if (relation == relationExtentOverlap ? feature.extent().intersects(shape.extent())
                                          : geometry::relates(feature, shape, relation))
      ids.push_back(id);
  }
  return std::make_unique<RecordSet>(d.source, std::move(ids), d.filterFields);
}

std::unique_ptr<RecordSet> MapLayer::searchByDistance(const Shape& shape, double distance, const QString& expression) const {
  Impl& d = *impl_;
  d.followFiles();
  if (shape.isNull() || distance < 0) {
    setLastError(QStringLiteral("The search needs a shape and a distance of 0 or more."));
    return nullptr;
  }
  QString error;
  if (!ensureSource(d, error)) {
    setLastError(error);
    return nullptr;
  }
  Rect box = shape.extent();
  // Grows the box by distance on every side; for example, {0,10,10,0} with distance 2 becomes
  // {-2,12,12,-2}.
  box = {box.left - distance, box.top + distance, box.right + distance, box.bottom - distance};
  std::vector<qint64> candidates;
  if (!candidatesMatching(d, box, expression, candidates, error)) {
    setLastError(error);
    return nullptr;
  }
  std::vector<std::pair<double, qint64>> found;
  for (qint64 id : candidates) {
    const double dist = geometry::distance(d.shapeOf(id, error), shape);
    // A negative distance is left out. The stable sort puts the nearest first and keeps ascending
    // id order among ties.
    if (dist >= 0 && dist <= distance) found.push_back({dist, id});
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<qint64> ids;
  for (const auto& f : found) ids.push_back(f.second);
  return std::make_unique<RecordSet>(d.source, std::move(ids), d.filterFields);
}

void MapLayer::restrictToEntities(EntityKind kind) {
  Impl& d = *impl_;
  d.entityKind = kind;
  // Lines map to line, Areas to polygon, and Points and Texts to point; All keeps whatever type
  // the layer currently has.
  const ShapeType type = kind == EntityKind::Lines   ? shapeLine
                         : kind == EntityKind::Areas ? shapePolygon
                         : kind == EntityKind::All   ? d.shapeType
                                                     : shapePoint;
  d.shapeType = type;
  if (d.source) d.source->shapeType = type;
  // The in-memory index holds only the shown kind, so it is dropped to be rebuilt for the new
  // kind.
  d.cache->index = {};
  d.cache->indexBuilt = false;
}

}  // namespace cv::mc
