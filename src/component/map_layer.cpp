#include "component/map_layer.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "component/coordinate_system.h"
#include "component/geometry.h"
#include "component/ogr_source.h"
#include "component/record_set.h"
#include "component/shapefile_reader.h"
#include "component/spatial_index.h"

namespace cv::mc {

// What a read of the layer keeps between calls; dropped whenever the data changes.
struct LayerCache {
  ShapefileReader reader;  // shapefiles only
  bool readerOpen = false;
  SpatialIndex index;
  bool indexBuilt = false;
  std::vector<qint64> filterIds;  // ids passing the filter expression, sorted
  bool filterIdsValid = false;

  void invalidate() {
    reader.close();
    readerOpen = false;
    index = {};
    indexBuilt = false;
    filterIdsValid = false;
  }
};

struct MapLayer::Impl {
  std::shared_ptr<OgrSource> source = std::make_shared<OgrSource>();
  std::shared_ptr<LayerCache> cache = std::make_shared<LayerCache>();
  QString shpPath;  // set for shapefiles, which are read by the lean reader
  std::shared_ptr<Symbol> symbol;
  std::shared_ptr<Renderer> renderer;
  QString filterExpression;
  QString baseFilter;  // set by the data connection: which features of the source make up this layer
  Rect filterRect;
  QStringList filterFields;

  bool isShapefile() const { return !shpPath.isEmpty(); }
  QString effectiveFilter() const {
    if (baseFilter.isEmpty()) return filterExpression;
    if (filterExpression.isEmpty()) return baseFilter;
    return "(" + baseFilter + ") AND (" + filterExpression + ")";
  }
  bool ensureReader(QString& error) {
    if (!isShapefile()) return false;
    if (!cache->readerOpen) {
      if (!cache->reader.open(shpPath)) {
        error = cache->reader.error();
        return false;
      }
      cache->readerOpen = true;
    }
    return true;
  }
};

namespace {

constexpr int indexThreshold = 1000;  // layers with more features get an index on their first partial read

bool shouldSkip(const std::vector<qint64>* allowed, qint64 id) {
  return allowed && !std::binary_search(allowed->begin(), allowed->end(), id);
}

Shape shapeFromBuffers(ShapeType type, const std::vector<double>& xy, const std::vector<int>& starts) {
  const int n = int(xy.size() / 2);
  if (n == 0) return {};
  if (type == shapePoint) return Shape::point(xy[0], xy[1]);
  std::vector<std::vector<Point>> parts;
  for (size_t p = 0; p < starts.size(); ++p) {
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

}  // namespace

MapLayer::MapLayer() : impl_(std::make_unique<Impl>()) {}
MapLayer::~MapLayer() = default;

std::shared_ptr<MapLayer> MapLayer::open(const QString& source, const QString& layerName, QString* error) {
  std::shared_ptr<MapLayer> layer(new MapLayer);
  Impl& d = *layer->impl_;
  if (!d.source->open(source, layerName)) {
    if (error) *error = d.source->error;
    return nullptr;
  }
  if (!d.source->hasGeometry) {
    if (error) *error = QStringLiteral("%1 has no shapes; open it as a table.").arg(source);
    return nullptr;
  }
  const QString driver = QString::fromUtf8(d.source->dataset->GetDriverName());
  if (driver == QLatin1String("ESRI Shapefile")) {
    QString shp = source;
    if (QFileInfo(source).isDir()) shp = QFileInfo(source).absoluteFilePath() + '/' + d.source->layerName + ".shp";
    if (shp.endsWith(".shp", Qt::CaseInsensitive) && QFileInfo::exists(shp)) {
      d.shpPath = shp;
      QString readerError;
      if (!d.ensureReader(readerError)) {
        if (error) *error = readerError;
        return nullptr;
      }
      // The lean reader knows the shape type better than OGR for multipoint files.
      if (d.cache->reader.shapeType() != shapeNone) d.source->shapeType = d.cache->reader.shapeType();
    }
  }
  std::weak_ptr<LayerCache> weakCache = d.cache;
  d.source->beforeWrite = [weakCache] {
    if (auto c = weakCache.lock()) c->invalidate();
  };
  d.source->afterWrite = d.source->beforeWrite;
  layer->setName(d.source->layerName);

  // The coordinate system: a shapefile's projection file as written, otherwise the source's own.
  QString prj;
  if (d.isShapefile()) {
    const QString base = d.shpPath.left(d.shpPath.size() - 4);
    prj = QFileInfo::exists(base + ".prj") ? base + ".prj" : QFileInfo::exists(base + ".PRJ") ? base + ".PRJ" : QString();
  }
  if (!prj.isEmpty()) {
    auto cs = std::make_shared<CoordinateSystem>(CoordinateSystem::fromFile(prj));
    if (cs->isValid())
      layer->setCoordinateSystem(cs);
    else
      layer->setLastError(cs->error());
  } else if (const OGRSpatialReference* srs = d.source->layer->GetSpatialRef()) {
    char* wkt = nullptr;
    srs->exportToWkt(&wkt);
    auto cs = std::make_shared<CoordinateSystem>(CoordinateSystem::fromDefinition(QString::fromUtf8(wkt ? wkt : "")));
    CPLFree(wkt);
    if (cs->isValid()) layer->setCoordinateSystem(cs);
  }
  return layer;
}

QString MapLayer::source() const { return impl_->source->path; }
QString MapLayer::layerName() const { return impl_->source->layerName; }

Rect MapLayer::extent() const {
  QString err;
  if (impl_->ensureReader(err)) return impl_->cache->reader.bounds();
  OGREnvelope env;
  if (!impl_->source->layer || impl_->source->layer->GetExtent(&env, TRUE) != OGRERR_NONE) return {};
  return {env.MinX, env.MaxY, env.MaxX, env.MinY};
}

ShapeType MapLayer::shapeType() const { return impl_->source->shapeType; }
std::shared_ptr<Symbol> MapLayer::symbol() const { return impl_->symbol; }
void MapLayer::setSymbol(std::shared_ptr<Symbol> s) { impl_->symbol = std::move(s); }
std::shared_ptr<Renderer> MapLayer::renderer() const { return impl_->renderer; }
void MapLayer::setRenderer(std::shared_ptr<Renderer> r) { impl_->renderer = std::move(r); }

QList<FieldInfo> MapLayer::fields() const { return impl_->source->fields(); }

int MapLayer::fieldIndex(const QString& name) const {
  const auto all = fields();
  for (int i = 0; i < all.size(); ++i)
    if (all[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

QString MapLayer::filterExpression() const { return impl_->filterExpression; }

bool MapLayer::setFilterExpression(const QString& expression) {
  OGRLayer* l = impl_->source->layer;
  CPLErrorReset();
  if (!expression.trimmed().isEmpty() && l->SetAttributeFilter(expression.toUtf8().constData()) != OGRERR_NONE) {
    setLastError(QStringLiteral("Invalid filter expression \"%1\": %2").arg(expression, QString::fromUtf8(CPLGetLastErrorMsg())));
    l->SetAttributeFilter(nullptr);
    return false;
  }
  l->SetAttributeFilter(nullptr);
  impl_->filterExpression = expression.trimmed();
  impl_->cache->filterIdsValid = false;
  setLastError({});
  return true;
}

Rect MapLayer::filterRectangle() const { return impl_->filterRect; }
void MapLayer::setFilterRectangle(const Rect& r) { impl_->filterRect = r; }
QStringList MapLayer::filterFields() const { return impl_->filterFields; }
void MapLayer::setFilterFields(const QStringList& f) { impl_->filterFields = f; }

qint64 MapLayer::featureCount() const {
  QString err;
  if (impl_->ensureReader(err)) return impl_->cache->reader.recordCount();
  return impl_->source->layer ? qint64(impl_->source->layer->GetFeatureCount(TRUE)) : -1;
}

bool MapLayer::updatable() const { return impl_->source->canUpdate(); }

bool MapLayer::hasSpatialIndex() const {
  if (impl_->cache->indexBuilt) return true;
  return !impl_->isShapefile() && impl_->source->layer && impl_->source->layer->TestCapability(OLCFastSpatialFilter);
}

bool MapLayer::buildSpatialIndex() const {
  LayerCache& c = *impl_->cache;
  if (c.indexBuilt) return true;
  std::vector<SpatialIndex::Entry> entries;
  QString err;
  if (impl_->ensureReader(err)) {
    const int n = c.reader.recordCount();
    entries.reserve(n);
    Rect box;
    for (int i = 0; i < n; ++i)
      if (c.reader.recordBox(i, box)) entries.push_back(SpatialIndex::entry(box, i));
  } else {
    OGRLayer* l = impl_->source->layer;
    if (!l) return false;
    std::vector<const char*> ignored;
    std::vector<QByteArray> names;
    for (const FieldInfo& f : fields()) names.push_back(f.name.toUtf8());
    for (auto& n : names) ignored.push_back(n.constData());
    ignored.push_back(nullptr);
    l->SetIgnoredFields(ignored.data());
    l->ResetReading();
    while (OGRFeature* f = l->GetNextFeature()) {
      if (const OGRGeometry* g = f->GetGeometryRef(); g && !g->IsEmpty()) {
        OGREnvelope env;
        g->getEnvelope(&env);
        entries.push_back(SpatialIndex::entry({env.MinX, env.MaxY, env.MaxX, env.MinY}, f->GetFID()));
      }
      OGRFeature::DestroyFeature(f);
    }
    l->SetIgnoredFields(nullptr);
  }
  c.index.build(std::move(entries));
  c.indexBuilt = true;
  return true;
}

// Ids passing the filter expression, or null when there is no expression; false on a read error.
static bool filterIds(MapLayer::Impl& d, const std::vector<qint64>*& allowed, QString& error) {
  allowed = nullptr;
  if (d.effectiveFilter().isEmpty()) return true;
  LayerCache& c = *d.cache;
  if (!c.filterIdsValid) {
    if (!d.source->matchingIds(d.effectiveFilter(), nullptr, c.filterIds)) {
      error = d.source->error;
      return false;
    }
    std::sort(c.filterIds.begin(), c.filterIds.end());
    c.filterIdsValid = true;
  }
  allowed = &c.filterIds;
  return true;
}

bool MapLayer::visitFeatures(const Rect& box, const QStringList& fieldNames,
                             const std::function<void(const FeatureGeometry&, const QVariantList&)>& visit) const {
  Impl& d = *impl_;
  setLastError({});
  Rect area = box;
  if (!d.filterRect.isEmpty()) {
    if (!area.intersects(d.filterRect)) return true;
    area = {std::max(area.left, d.filterRect.left), std::min(area.top, d.filterRect.top),
            std::min(area.right, d.filterRect.right), std::max(area.bottom, d.filterRect.bottom)};
  }
  const std::vector<qint64>* allowed = nullptr;
  QString error;
  if (!filterIds(d, allowed, error)) {
    setLastError(error);
    return false;
  }

  // Attributes come through OGR, one feature at a time, reading only the named fields.
  OGRLayer* l = d.source->layer;
  std::vector<int> fieldIndexes;
  for (const QString& name : fieldNames) fieldIndexes.push_back(l->GetLayerDefn()->GetFieldIndex(name.toUtf8().constData()));
  std::vector<QByteArray> ignoredNames;
  for (const FieldInfo& f : fields())
    if (!fieldNames.contains(f.name, Qt::CaseInsensitive)) ignoredNames.push_back(f.name.toUtf8());
  std::vector<const char*> ignored;
  for (auto& n : ignoredNames) ignored.push_back(n.constData());
  if (d.isShapefile()) ignored.push_back("OGR_GEOMETRY");
  ignored.push_back(nullptr);
  l->SetIgnoredFields(ignored.data());
  struct Restore {
    OGRLayer* l;
    ~Restore() {
      l->SetIgnoredFields(nullptr);
      l->SetSpatialFilter(nullptr);
    }
  } restore{l};

  QVariantList values;
  auto readValues = [&](OGRFeature* f) {
    values.clear();
    for (int i : fieldIndexes) values.append(f && i >= 0 ? fieldValue(*f, i) : QVariant());
  };

  std::vector<double> xy;
  std::vector<int> starts;
  auto deliver = [&](qint64 fid, ShapeType type) {
    FeatureGeometry g;
    g.fid = fid;
    g.type = type;
    g.xy = xy.data();
    g.pointCount = int(xy.size() / 2);
    g.partStarts = starts.data();
    g.partCount = int(starts.size());
    visit(g, values);
  };

  if (d.ensureReader(error)) {
    LayerCache& c = *d.cache;
    const int n = c.reader.recordCount();
    const Rect bounds = c.reader.bounds();
    const bool whole = area.left <= bounds.left && area.right >= bounds.right && area.bottom <= bounds.bottom &&
                       area.top >= bounds.top;
    if (!whole && !c.indexBuilt && n > indexThreshold) buildSpatialIndex();
    std::vector<std::int64_t> candidates;
    const bool useIndex = c.indexBuilt && !whole;
    if (useIndex) candidates = c.index.query(area);
    const qint64 total = useIndex ? qint64(candidates.size()) : n;
    Rect rbox;
    for (qint64 k = 0; k < total; ++k) {
      const qint64 i = useIndex ? candidates[k] : k;
      if (shouldSkip(allowed, i)) continue;
      if (!c.reader.recordBox(int(i), rbox)) {
        if (!c.reader.error().isEmpty() && !c.reader.readRecord(int(i), xy, starts)) {
          setLastError(c.reader.error());
          return false;
        }
        continue;  // null shape
      }
      if (!rbox.intersects(area)) continue;
      if (!c.reader.readRecord(int(i), xy, starts)) {
        setLastError(c.reader.error());
        return false;
      }
      if (xy.empty()) continue;
      if (!fieldIndexes.empty()) {
        std::unique_ptr<OGRFeature> f(l->GetFeature(i));
        readValues(f.get());
      }
      deliver(i, c.reader.shapeType());
    }
    return true;
  }
  if (d.isShapefile()) {
    setLastError(error);
    return false;
  }

  // Other sources: OGR's spatial filter (its own index where the format has one).
  CPLErrorReset();
  l->SetSpatialFilterRect(area.left, area.bottom, area.right, area.top);
  l->ResetReading();
  while (OGRFeature* raw = l->GetNextFeature()) {
    std::unique_ptr<OGRFeature> f(raw);
    if (shouldSkip(allowed, f->GetFID())) continue;
    const OGRGeometry* g = f->GetGeometryRef();
    if (!g || g->IsEmpty()) continue;
    xy.clear();
    starts.clear();
    flattenOgr(g, xy, starts);
    if (xy.empty()) continue;
    readValues(f.get());
    ShapeType type = shapeTypeOfOgr(g->getGeometryType());
    if (type == shapeNone) type = d.source->shapeType;
    deliver(f->GetFID(), type);
  }
  if (CPLGetLastErrorType() >= CE_Failure) {
    setLastError(QString::fromUtf8(CPLGetLastErrorMsg()));
    return false;
  }
  return true;
}

Shape MapLayer::shapeOf(qint64 fid) const {
  QString err;
  if (impl_->ensureReader(err)) {
    std::vector<double> xy;
    std::vector<int> starts;
    if (!impl_->cache->reader.readRecord(int(fid), xy, starts)) {
      setLastError(impl_->cache->reader.error());
      return {};
    }
    return shapeFromBuffers(impl_->cache->reader.shapeType(), xy, starts);
  }
  std::unique_ptr<OGRFeature> f = impl_->source->feature(fid);
  return f ? shapeFromOgr(f->GetGeometryRef()) : Shape();
}

namespace {

// Ids whose box meets box, passing the layer's filters, in ascending order.
std::vector<qint64> candidatesIn(const MapLayer& layer, MapLayer::Impl& d, const Rect& box, bool& ok, QString& error) {
  ok = true;
  std::vector<qint64> out;
  layer.buildSpatialIndex();
  Rect area = box;
  if (!d.filterRect.isEmpty()) {
    if (!area.intersects(d.filterRect)) return out;
  }
  const std::vector<qint64>* allowed = nullptr;
  if (!filterIds(d, allowed, error)) {
    ok = false;
    return out;
  }
  for (std::int64_t id : d.cache->index.query(area))
    if (!shouldSkip(allowed, id)) out.push_back(id);
  return out;
}

template <typename Id>
std::vector<qint64> intersectSorted(const std::vector<qint64>& a, std::vector<Id> b) {
  std::sort(b.begin(), b.end());
  std::vector<qint64> out;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

}  // namespace

// Ids matching expression (empty: all) within the layer's filters, in ascending order; the filter
// rectangle, like every read of the layer, is met by a feature whose box meets it.
static bool filteredIds(const MapLayer& layer, MapLayer::Impl& d, const QString& expression, std::vector<qint64>& ids,
                        QString& error) {
  QString combined = expression.trimmed();
  const QString filter = d.effectiveFilter();
  if (!filter.isEmpty()) combined = combined.isEmpty() ? filter : "(" + filter + ") AND (" + combined + ")";
  if (combined.isEmpty() && d.isShapefile()) {
    const qint64 n = layer.featureCount();
    ids.resize(std::max<qint64>(0, n));
    for (qint64 i = 0; i < n; ++i) ids[i] = i;
  } else if (!d.source->matchingIds(combined, nullptr, ids)) {
    error = d.source->error;
    return false;
  }
  std::sort(ids.begin(), ids.end());
  if (!d.filterRect.isEmpty()) {
    layer.buildSpatialIndex();
    ids = intersectSorted(ids, d.cache->index.query(d.filterRect));
  }
  return true;
}

std::unique_ptr<RecordSet> MapLayer::records() const { return searchExpression({}); }

std::unique_ptr<RecordSet> MapLayer::searchExpression(const QString& expression) const {
  std::vector<qint64> ids;
  QString error;
  if (!filteredIds(*this, *impl_, expression, ids, error)) {
    setLastError(error);
    return nullptr;
  }
  return std::make_unique<RecordSet>(impl_->source, std::move(ids), impl_->filterFields);
}

std::unique_ptr<RecordSet> MapLayer::searchShape(const Shape& shape, int relation, const QString& expression) const {
  Impl& d = *impl_;
  if (shape.isNull()) {
    setLastError(QStringLiteral("The search shape is empty."));
    return nullptr;
  }
  bool ok;
  QString error;
  std::vector<qint64> candidates = candidatesIn(*this, d, shape.extent(), ok, error);
  if (!ok) {
    setLastError(error);
    return nullptr;
  }
  if (!expression.trimmed().isEmpty()) {
    std::vector<qint64> matching;
    if (!d.source->matchingIds(expression, nullptr, matching)) {
      setLastError(d.source->error);
      return nullptr;
    }
    candidates = intersectSorted(candidates, std::move(matching));
  }
  std::vector<qint64> ids;
  for (qint64 id : candidates) {
    const Shape feature = shapeOf(id);
    if (relation == relationExtentOverlap ? feature.extent().intersects(shape.extent())
                                          : geometry::relates(feature, shape, relation))
      ids.push_back(id);
  }
  return std::make_unique<RecordSet>(d.source, std::move(ids), d.filterFields);
}

std::unique_ptr<RecordSet> MapLayer::searchByDistance(const Shape& shape, double distance, const QString& expression) const {
  Impl& d = *impl_;
  if (shape.isNull() || distance < 0) {
    setLastError(QStringLiteral("The search needs a shape and a distance of 0 or more."));
    return nullptr;
  }
  Rect box = shape.extent();
  box = {box.left - distance, box.top + distance, box.right + distance, box.bottom - distance};
  bool ok;
  QString error;
  std::vector<qint64> candidates = candidatesIn(*this, d, box, ok, error);
  if (!ok) {
    setLastError(error);
    return nullptr;
  }
  if (!expression.trimmed().isEmpty()) {
    std::vector<qint64> matching;
    if (!d.source->matchingIds(expression, nullptr, matching)) {
      setLastError(d.source->error);
      return nullptr;
    }
    candidates = intersectSorted(candidates, std::move(matching));
  }
  std::vector<std::pair<double, qint64>> found;
  for (qint64 id : candidates) {
    const double dist = geometry::distance(shapeOf(id), shape);
    if (dist >= 0 && dist <= distance) found.push_back({dist, id});
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<qint64> ids;
  for (const auto& f : found) ids.push_back(f.second);
  return std::make_unique<RecordSet>(d.source, std::move(ids), d.filterFields);
}

}  // namespace cv::mc

namespace cv::mc {

void MapLayer::restrictSource(const QString& expression, ShapeType type) {
  impl_->baseFilter = expression;
  impl_->source->shapeType = type;
  impl_->cache->filterIdsValid = false;
}

}  // namespace cv::mc
