#include "component/map_layer.h"

#include <QFileInfo>
#include <algorithm>

#include "component/map_layer_impl.h"

namespace cv::mc {

const OgrLayerReads* ogrLayerReads = nullptr;

namespace {

constexpr int indexThreshold = 1000;  // layers with more features get an index on their first partial read

}  // namespace

QString MapLayer::Impl::effectiveFilter() const {
  if (baseFilter.isEmpty()) return filterExpression;
  if (filterExpression.isEmpty()) return baseFilter;
  return "(" + baseFilter + ") AND (" + filterExpression + ")";
}

bool MapLayer::Impl::ensureReader(QString& error) {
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

void MapLayer::Impl::ensureShapefileIndex() {
  LayerCache& c = *cache;
  QString error;
  if (c.indexBuilt || !ensureReader(error)) return;
  std::vector<SpatialIndex::Entry> entries;
  entries.reserve(c.reader.recordCount());
  c.reader.forEachRecordBox([&](int i, const Rect& box) { entries.push_back(SpatialIndex::entry(box, i)); });
  c.index.build(std::move(entries));
  c.indexBuilt = true;
}

bool MapLayer::Impl::visitShapefile(const Rect& area, const std::vector<qint64>* allowed, const FeatureValues& values,
                                    const FeatureVisitor& visit, QString& error, const std::atomic<bool>* cancel) {
  if (!ensureReader(error)) return false;
  LayerCache& c = *cache;
  const int n = c.reader.recordCount();
  const Rect bounds = c.reader.bounds();
  const bool whole = area.left <= bounds.left && area.right >= bounds.right && area.bottom <= bounds.bottom &&
                     area.top >= bounds.top;
  if (!whole && !c.indexBuilt && n > indexThreshold) ensureShapefileIndex();
  std::vector<std::int64_t> candidates;
  const bool useIndex = c.indexBuilt && !whole;
  if (useIndex) candidates = c.index.query(area);
  const qint64 total = useIndex ? qint64(candidates.size()) : n;

  std::vector<double> xy;
  std::vector<int> starts;
  QVariantList featureValues;
  Rect box;
  for (qint64 k = 0; k < total; ++k) {
    if (cancelRequested(cancel)) return false;
    const qint64 i = useIndex ? candidates[k] : k;
    if (allowed && !std::binary_search(allowed->begin(), allowed->end(), i)) continue;
    if (!c.reader.recordBox(int(i), box)) {
      if (!c.reader.error().isEmpty() && !c.reader.readRecord(int(i), xy, starts)) {
        error = c.reader.error();
        return false;
      }
      continue;  // null shape
    }
    if (!box.intersects(area)) continue;
    if (!c.reader.readRecord(int(i), xy, starts)) {
      error = c.reader.error();
      return false;
    }
    if (xy.empty()) continue;
    if (values) values(i, featureValues);
    FeatureGeometry g;
    g.fid = i;
    g.type = c.reader.shapeType();
    g.xy = xy.data();
    g.pointCount = int(xy.size() / 2);
    g.partStarts = starts.data();
    g.partCount = int(starts.size());
    visit(g, featureValues);
  }
  return true;
}

MapLayer::MapLayer() : impl_(std::make_unique<Impl>()) {}
MapLayer::~MapLayer() = default;

std::shared_ptr<MapLayer> MapLayer::openShapefile(const QString& shpPath, QString* error) {
  std::shared_ptr<MapLayer> layer(new MapLayer);
  Impl& d = *layer->impl_;
  if (!shpPath.endsWith(QLatin1String(".shp"), Qt::CaseInsensitive)) {
    if (error) *error = QStringLiteral("%1 is not a shapefile (.shp).").arg(shpPath);
    return nullptr;
  }
  d.path = d.shpPath = shpPath;
  QString why;
  if (!d.ensureReader(why)) {
    if (error) *error = why;
    return nullptr;
  }
  d.name = QFileInfo(shpPath).completeBaseName();
  d.shapeType = d.cache->reader.shapeType();
  layer->setName(d.name);
  return layer;
}

QString MapLayer::source() const { return impl_->path; }
QString MapLayer::layerName() const { return impl_->name; }

Rect MapLayer::extent() const {
  QString error;
  if (impl_->ensureReader(error)) return impl_->cache->reader.bounds();
  return ogrLayerReads && impl_->source ? ogrLayerReads->extent(*impl_) : Rect{};
}

ShapeType MapLayer::shapeType() const { return impl_->shapeType; }
quint64 MapLayer::dataRevision() const { return Layer::dataRevision() + impl_->cache->writes; }
std::shared_ptr<Symbol> MapLayer::symbol() const { return impl_->symbol; }
void MapLayer::setSymbol(std::shared_ptr<Symbol> s) { impl_->symbol = std::move(s); }
std::shared_ptr<Renderer> MapLayer::renderer() const { return impl_->renderer; }
void MapLayer::setRenderer(std::shared_ptr<Renderer> r) { impl_->renderer = std::move(r); }

QString MapLayer::filterExpression() const { return impl_->filterExpression; }
Rect MapLayer::filterRectangle() const { return impl_->filterRect; }
void MapLayer::setFilterRectangle(const Rect& r) { impl_->filterRect = r; }
QStringList MapLayer::filterFields() const { return impl_->filterFields; }
void MapLayer::setFilterFields(const QStringList& f) { impl_->filterFields = f; }

bool MapLayer::visitFeatures(const Rect& box, const QStringList& fieldNames, const FeatureVisitor& visit,
                             const std::atomic<bool>* cancel) const {
  Impl& d = *impl_;
  setLastError({});
  Rect area = box;
  if (!d.filterRect.isEmpty()) {
    if (!area.intersects(d.filterRect)) return true;
    area = {std::max(area.left, d.filterRect.left), std::min(area.top, d.filterRect.top),
            std::min(area.right, d.filterRect.right), std::max(area.bottom, d.filterRect.bottom)};
  }
  QString error;
  bool ok;
  if (d.isShapefile() && fieldNames.isEmpty() && d.effectiveFilter().isEmpty())
    ok = d.visitShapefile(area, nullptr, {}, visit, error, cancel);
  else if (ogrLayerReads)
    ok = ogrLayerReads->visitFeatures(d, area, fieldNames, visit, error, cancel);
  else {
    ok = false;
    error = QStringLiteral("The attributes of %1 cannot be read: this program reads shapefile geometry only.").arg(d.path);
  }
  if (!ok && !cancelRequested(cancel)) setLastError(error);
  return ok && !cancelRequested(cancel);
}

}  // namespace cv::mc
