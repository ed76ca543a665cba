/*
 * Reads a map layer's features: shapefile geometry comes straight from its files through a cached
 * reader, while attributes, filter expressions, other sources and related tables go through the
 * hooks ogrLayerReads and relatedReads. Before reading, followFiles drops the cache when the
 * shared data set's revision moved or the files changed on disk. Shapefile searches narrow records
 * to candidates from an in-memory index, the index file beside the shapefile, or a background
 * build, and otherwise read every record box. Records that cannot be read are counted per read and
 * added to an UnreadRecords that copies of the layer can share.
 */
#include "component/map_layer.h"

#include <QFileInfo>
#include <algorithm>
#include <utility>

#include "component/data_set_switch.h"
#include "component/map_layer_impl.h"
#include "component/open_data_set.h"

namespace cv::mc {

// While null, reads that need attributes or a non-shapefile source fail, and such a source's
// extent is an empty Rect.
const OgrLayerReads* ogrLayerReads = nullptr;
const RelatedReads* relatedReads = nullptr;

namespace {

// A search of part of a layer with more records than this starts building an index in memory (on
// another thread) once that many searches have each read every record's box: the index then pays
// for itself.
constexpr int indexThreshold = 1000;
// The background build starts on the unindexed search that takes scans above this.
constexpr int scansBeforeIndex = 2;

// True when area holds bounds entirely; top is the larger y and bottom the smaller.
bool covers(const Rect& area, const Rect& bounds) {
  return area.left <= bounds.left && area.right >= bounds.right && area.bottom <= bounds.bottom && area.top >= bounds.top;
}

void queryIndex(const SpatialIndex& index, const Rect& area, std::vector<qint64>& ids) {
  const std::vector<std::int64_t> found = index.query(area);
  ids.assign(found.begin(), found.end());
}

}  // namespace

// Opens the reader once per cache and records the files' identity at that moment for followFiles
// to compare against. Returns false with error unset for non-shapefile layers.
bool MapLayer::Impl::ensureReader(QString& error) {
  if (!isShapefile()) return false;
  if (!cache->readerOpen) {
    cache->files = FileIdentity::of(shpPath);
    if (!cache->reader.open(shpPath)) {
      error = cache->reader.error();
      return false;
    }
    cache->readerOpen = true;
  }
  return true;
}

// Layers of one multi-layer source get separate data sets by appending "|" and the layer name to
// the key. Taking the current revision keeps followFiles from resetting at once.
void MapLayer::Impl::attachDataSet() {
  if (dataSet) return;
  if (isShapefile())
    dataSet = OpenDataSet::of(OpenDataSet::keyOfFile(shpPath), QFileInfo(shpPath).absoluteFilePath());
  else
    dataSet = OpenDataSet::of((QFileInfo::exists(path) ? OpenDataSet::keyOfFile(path) : path) + u'|' + name);
  seenRevision = dataSet->revision();
}

void MapLayer::Impl::followFiles() {
  // A change written through any layer on the same data set in this process (a theme of another
  // map among them) may have replaced the files or changed what OGR's handle keeps of them (the
  // record count): both are read anew.
  const quint64 revision = dataSet ? dataSet->revision() : 0;
  if (revision != seenRevision) {
    seenRevision = revision;
    cache->invalidate();
    source.reset();
    // The cache was just dropped, so the disk check below is skipped.
    return;
  }
  // Revision unchanged: only an open shapefile reader is compared with the files on disk.
  if (!isShapefile() || !cache->readerOpen || FileIdentity::of(shpPath) == cache->files) return;
  // Files changed by another program: a switch it left half done is finished first.
  RecoverAbandonedWork(shpPath);
  cache->invalidate();
  source.reset();
  QString error;
  // A reopened reader reporting shapeNone leaves the shape type as it was.
  if (ensureReader(error) && cache->reader.shapeType() != shapeNone) shapeType = cache->reader.shapeType();
}

// An index file once found damaged is not opened again for this cache.
bool MapLayer::Impl::ensureIndexFile() {
  LayerCache& c = *cache;
  QString error;
  if (c.indexFile.isOpen()) return true;
  if (c.indexFileDamaged || !ensureReader(error)) return false;
  return c.indexFile.openFor(shpPath, c.reader.recordCount());
}

// Clears the damaged mark and closes the old file before rewriting, so a new file gets a fresh
// chance.
bool MapLayer::Impl::writeIndexFile(QString& error) {
  if (!ensureReader(error)) return false;
  LayerCache& c = *cache;
  c.indexFile.close();
  c.indexFileDamaged = false;
  c.reader.refresh();
  std::vector<SpatialIndex::Entry> entries = recordEntries(c.reader);
  if (!SpatialIndexFile::write(SpatialIndexFile::pathFor(shpPath), entries, c.reader.recordCount(), error)) {
    // The boxes are read: the searches of this layer get their index in memory at least.
    if (!c.indexBuilt) {
      c.indexInBackground.stop();
      c.index.build(std::move(entries));
      c.indexBuilt = true;
    }
    return false;
  }
  // Success requires the new file to open for queries as well.
  if (ensureIndexFile()) return true;
  error = QStringLiteral("The spatial index of %1 was written but cannot be read back.").arg(shpPath);
  return false;
}

// True with ids filled when an index narrowed the search; false tells the caller to read every
// record box. An area covering the layer's bounds skips the index, since every record would match.
// Then come the built in-memory index, the index file, and a finished background build; failing
// those, the scan is counted.
bool MapLayer::Impl::shapefileCandidates(const Rect& area, std::vector<qint64>& ids) {
  LayerCache& c = *cache;
  if (covers(area, c.reader.bounds())) return false;
  if (c.indexBuilt) {
    queryIndex(c.index, area, ids);
    return true;
  }
  if (ensureIndexFile()) {
    if (c.indexFile.query(area, ids)) return true;
    c.indexFile.close();  // damaged: never trusted again
    c.indexFileDamaged = true;
  }
  if (c.indexInBackground.take(c.index)) {
    c.indexBuilt = true;
    queryIndex(c.index, area, ids);
    return true;
  }
  if (c.reader.recordCount() > indexThreshold && ++c.scans > scansBeforeIndex) c.indexInBackground.start(shpPath);
  return false;
}

// Ids of shape records whose boxes meet area; null and unreadable records are left out silently,
// and a reader that cannot open gives an empty list.
std::vector<qint64> MapLayer::Impl::shapefileIdsMeeting(const Rect& area) {
  std::vector<qint64> ids, candidates;
  QString error;
  if (!ensureReader(error)) return ids;
  ShapefileReader& reader = cache->reader;
  reader.refresh();
  const bool indexed = shapefileCandidates(area, candidates);
  const qint64 total = indexed ? qint64(candidates.size()) : reader.recordCount();
  Rect box;
  for (qint64 k = 0; k < total; ++k) {
    const qint64 i = indexed ? candidates[size_t(k)] : k;
    if (reader.recordBox(int(i), box) == ShapefileReader::Record::Shape && box.intersects(area)) ids.push_back(i);
  }
  return ids;
}

// allowed must be sorted ascending because it is binary-searched. The box is checked before the
// geometry is read. Null records and those without points are skipped silently, and unreadable
// ones are counted in skipped. xy and starts are reused, so the geometry pointers hold only during
// visit.
bool MapLayer::Impl::visitShapefile(const Rect& area, const std::vector<qint64>* allowed, const FeatureValues& values,
                                    const FeatureVisitor& visit, QString& error, const std::atomic<bool>* cancel) {
  if (!ensureReader(error)) return false;
  ShapefileReader& reader = cache->reader;
  reader.refresh();
  std::vector<qint64> candidates;
  const bool indexed = shapefileCandidates(area, candidates);
  const qint64 total = indexed ? qint64(candidates.size()) : reader.recordCount();

  std::vector<double> xy;
  std::vector<int> starts;
  QVariantList featureValues;
  Rect box;
  for (qint64 k = 0; k < total; ++k) {
    // A cancel returns false with no further visits.
    if (cancelRequested(cancel)) return false;
    const qint64 i = indexed ? candidates[size_t(k)] : k;
    if (allowed && !std::binary_search(allowed->begin(), allowed->end(), i)) continue;
    const ShapefileReader::Record record = reader.recordBox(int(i), box);
    if (record == ShapefileReader::Record::Null) continue;
    if (record == ShapefileReader::Record::Bad) {
      skipped.add(reader.error());
      continue;
    }
    if (!box.intersects(area)) continue;
    if (!reader.readRecord(int(i), xy, starts)) {
      skipped.add(reader.error());
      continue;
    }
    if (xy.empty()) continue;
    // Without a values callback, featureValues stays empty.
    if (values) values(i, featureValues);
    FeatureGeometry g;
    g.fid = i;
    g.type = reader.shapeType();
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

// Only the extension is checked before touching files; "roads.v2.shp" is named "roads.v2". A
// switch left half done is finished before the reader opens.
std::shared_ptr<MapLayer> MapLayer::openShapefile(const QString& shpPath, QString* error) {
  std::shared_ptr<MapLayer> layer(new MapLayer);
  Impl& d = *layer->impl_;
  if (!shpPath.endsWith(QLatin1String(".shp"), Qt::CaseInsensitive)) {
    if (error) *error = QStringLiteral("%1 is not a shapefile (.shp).").arg(shpPath);
    return nullptr;
  }
  d.path = d.shpPath = shpPath;
  d.name = QFileInfo(shpPath).completeBaseName();
  RecoverAbandonedWork(shpPath);
  d.attachDataSet();
  QString why;
  if (!d.ensureReader(why)) {
    if (error) *error = why;
    return nullptr;
  }
  d.shapeType = d.cache->reader.shapeType();
  layer->setName(d.name);
  return layer;
}

QString MapLayer::source() const { return impl_->path; }
std::shared_ptr<OpenDataSet> MapLayer::openDataSet() const { return impl_->dataSet; }
QString MapLayer::layerName() const { return impl_->name; }

// followFiles runs first so bounds of replaced files are not returned.
Rect MapLayer::extent() const {
  impl_->followFiles();
  QString error;
  if (impl_->ensureReader(error)) return impl_->cache->reader.bounds();
  return ogrLayerReads && impl_->source ? ogrLayerReads->extent(*impl_) : Rect{};
}

ShapeType MapLayer::shapeType() const { return impl_->shapeType; }
// Edits through the base class and writes counted in the cache both raise it.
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
  // A read touching related fields goes wholly through relatedReads; on success its message still
  // lands in lastError.
  if (!d.relates.empty() && relatedReads && relatedReads->isRelated(*this, fieldNames)) {
    QString relateError;
    const bool ok = relatedReads->visitFeatures(*this, box, fieldNames, visit, cancel, relateError);
    if (ok && !relateError.isEmpty()) setLastError(relateError);
    return ok;
  }
  d.followFiles();
  setLastError({});
  d.skipped = {};
  Rect area = box;
  // The read area is box clipped to the filter rectangle: x 0..10 with a filter of 5..20 gives
  // 5..10; disjoint rectangles visit nothing and succeed.
  if (!d.filterRect.isEmpty()) {
    if (!area.intersects(d.filterRect)) return true;
    area = {std::max(area.left, d.filterRect.left), std::min(area.top, d.filterRect.top),
            std::min(area.right, d.filterRect.right), std::max(area.bottom, d.filterRect.bottom)};
  }
  QString error;
  bool ok;
  // The fast shapefile path is taken only when no fields and no filter expression are wanted.
  if (d.isShapefile() && fieldNames.isEmpty() && d.filterExpression.isEmpty())
    ok = d.visitShapefile(area, nullptr, {}, visit, error, cancel);
  else if (ogrLayerReads)
    ok = ogrLayerReads->visitFeatures(d, area, fieldNames, visit, error, cancel);
  else {
    ok = false;
    error = QStringLiteral("The attributes of %1 cannot be read: this program reads shapefile geometry only.").arg(d.path);
  }
  // Cancelling overrides the result, with lastError left as cleared above.
  if (cancelRequested(cancel)) return false;
  if (!ok)
    setLastError(error);
  else if (d.skipped.count > 0) {
    // The count and first error are also added to the shared record for a later report.
    setLastError(QStringLiteral("%1 of the records of %2 could not be read and were left out. %3")
                     .arg(d.skipped.count)
                     .arg(d.path, d.skipped.firstError));
    d.unread->note(d.skipped.count, lastError());
  }
  return ok;
}

qint64 MapLayer::skippedRecords() const { return impl_->skipped.count; }
std::shared_ptr<UnreadRecords> MapLayer::unreadRecords() const { return impl_->unread; }
void MapLayer::shareUnreadRecords(std::shared_ptr<UnreadRecords> records) {
  // A null argument keeps the layer's own record.
  if (records) impl_->unread = std::move(records);
}

// The message is only taken when nothing is gathered: note(3, "A") then note(2, "B") holds 5 and
// "A".
void UnreadRecords::note(qint64 count, const QString& message) {
  std::lock_guard lock(mutex_);
  if (count_ == 0) message_ = message;
  count_ += count;
}

// Both are reset, so the next note's message becomes the one kept.
bool UnreadRecords::take(qint64& count, QString& message) {
  std::lock_guard lock(mutex_);
  count = std::exchange(count_, 0);
  message = std::exchange(message_, {});
  return count > 0;
}

}  // namespace cv::mc
