/*
 * Keeps an attribute table's rows over a record set whose ids are kept in ascending order. There
 * are three numberings: the displayed row, the record (index into the subset when only some ids
 * show, otherwise into all ids) and the position in the record set's ids. RecordAt maps rows to
 * records through order_ and PositionOf maps records to positions through subset_. Row values are
 * read on demand into a cache keyed by feature id. The data set's revision is noted so Behind can
 * tell when the rows are stale and ApplyEdits can rebuild them. Whole-column reads walk every
 * feature instead of the cache.
 */
#include "records/record_set_rows.h"

#include <algorithm>
#include <limits>

#include "component/map_layer.h"
#include "component/open_data_set.h"
#include "component/record_set.h"

namespace {

// The rows whose values stay cached: a few screens of a table and more.
constexpr int kCachedRows = 4096;

// xy holds x, y pairs, and partStarts gives each part's first point. With partStarts {0, 3} and
// pointCount 5, part 0 has points 0 to 2 and part 1 points 3 and 4. A point takes only the first
// pair, and a multipoint joins all its parts.
cv::mc::Shape shapeOfGeometry(const cv::mc::FeatureGeometry& g) {
  if (g.pointCount <= 0 || !g.xy) return {};
  std::vector<std::vector<cv::mc::Point>> parts;
  for (int p = 0; p < g.partCount; ++p) {
    const int first = g.partStarts[p];
    const int last = p + 1 < g.partCount ? g.partStarts[p + 1] : g.pointCount;
    std::vector<cv::mc::Point> points;
    points.reserve(std::max(0, last - first));
    for (int i = first; i < last; ++i) points.push_back({g.xy[2 * i], g.xy[2 * i + 1]});
    parts.push_back(std::move(points));
  }
  switch (g.type) {
    case cv::mc::shapePoint: return cv::mc::Shape::point(g.xy[0], g.xy[1]);
    case cv::mc::shapeLine: return cv::mc::Shape::line(std::move(parts));
    case cv::mc::shapePolygon: return cv::mc::Shape::polygon(std::move(parts));
    case cv::mc::shapeMultiPoint: {
      std::vector<cv::mc::Point> points;
      for (auto& part : parts) points.insert(points.end(), part.begin(), part.end());
      return cv::mc::Shape::multiPoint(std::move(points));
    }
    default: return {};
  }
}

}  // namespace

// The cache holds at most kCachedRows entries.
TRecordSetRows::TRecordSetRows() : cache_(kCachedRows) {}
TRecordSetRows::~TRecordSetRows() = default;

bool TRecordSetRows::Load(const cv::mc::MapLayer& layer, const std::set<qint64>* selectedIds,
                          const QStringList& fieldNames, QString& error) {
  cache_.clear();
  order_.clear();
  subset_.clear();
  layer_ = &layer;
  fieldNames_ = fieldNames;
  // The revision is noted before the records are read, so Behind and CurrentId compare against the
  // state this load saw.
  revision_ = Revision();
  records_ = layer.records();
  if (!records_) {
    error = layer.lastError();
    return false;
  }
  // The selected features among the layer's records (its filter still applies), in record order.
  onlySome_ = selectedIds != nullptr;
  if (onlySome_) {
    const auto& all = records_->ids();
    // Each selected id is binary-searched among the record set's ids. Ids missing there, filtered
    // out or deleted, are skipped. The set yields ids in ascending order, so subset_ comes out
    // ascending too.
    for (qint64 id : *selectedIds) {
      const auto at = std::lower_bound(all.begin(), all.end(), id);
      if (at != all.end() && *at == id) subset_.push_back(qint64(at - all.begin()));
    }
  }
  return true;
}

qint64 TRecordSetRows::Count() const {
  if (onlySome_) return qint64(subset_.size());
  return records_ ? qint64(records_->ids().size()) : 0;
}

qint64 TRecordSetRows::RecordAt(qint64 row) const {
  if (row < 0 || row >= Count()) return -1;
  // An empty order_ means rows are in record order.
  return order_.empty() ? row : order_[std::size_t(row)];
}

qint64 TRecordSetRows::PositionOf(qint64 record) const {
  // No bounds check: record must come from RecordAt.
  return onlySome_ ? subset_[std::size_t(record)] : record;
}

qint64 TRecordSetRows::IdAt(qint64 row) const {
  const qint64 record = RecordAt(row);
  return record < 0 ? -1 : records_->ids()[std::size_t(PositionOf(record))];
}

// The inverse of IdAt without the sort order: -1 when the id is not in the record set, or not in
// the subset while only some are shown.
qint64 TRecordSetRows::RecordOf(qint64 id) const {
  if (!records_) return -1;
  const auto& all = records_->ids();
  const auto at = std::lower_bound(all.begin(), all.end(), id);
  if (at == all.end() || *at != id) return -1;
  const qint64 position = qint64(at - all.begin());
  if (!onlySome_) return position;
  const auto in = std::lower_bound(subset_.begin(), subset_.end(), position);
  return in != subset_.end() && *in == position ? qint64(in - subset_.begin()) : -1;
}

qint64 TRecordSetRows::RowOf(qint64 id) const {
  const qint64 record = RecordOf(id);
  if (record < 0 || order_.empty()) return record;
  // A linear search, because order_ maps rows to records and not the reverse.
  const auto at = std::find(order_.begin(), order_.end(), qint32(record));
  return at == order_.end() ? -1 : qint64(at - order_.begin());
}

TRecordSetRows::CachedRow& TRecordSetRows::cached(qint64 row) {
  const qint64 id = IdAt(row);
  if (CachedRow* hit = cache_.object(id)) return *hit;
  auto* entry = new CachedRow;
  // On a miss, the record cursor moves to the row and each name in fieldNames_ is read in order,
  // so value slots match the model's attributeNames_.
  records_->moveTo(PositionOf(RecordAt(row)));
  for (const QString& name : fieldNames_) entry->values.append(records_->value(name));
  // The cache owns the entry from here on; the returned reference comes from the cache itself.
  cache_.insert(id, entry);
  return *cache_.object(id);
}

const QVariantList& TRecordSetRows::Values(qint64 row) {
  if (RecordAt(row) < 0) return empty_;
  return cached(row).values;
}

cv::mc::Shape TRecordSetRows::ShapeAt(qint64 row) {
  if (RecordAt(row) < 0) return {};
  CachedRow& entry = cached(row);
  // A shape is read on its first request only and kept with the row's values. A row dropped from
  // the cache reads it again.
  if (!entry.shapeRead) {
    entry.shape = layer_->shapeOf(IdAt(row));
    entry.shapeRead = true;
  }
  return entry.shape;
}

// The next request for the feature's values reads them from the data set again.
void TRecordSetRows::Forget(qint64 id) { cache_.remove(id); }

quint64 TRecordSetRows::Revision() const {
  const auto dataSet = layer_ ? layer_->openDataSet() : nullptr;
  // 0 when there is no layer or no open data set.
  return dataSet ? dataSet->revision() : 0;
}

bool TRecordSetRows::Behind() const { return layer_ && Revision() != revision_; }

qint64 TRecordSetRows::CurrentId(qint64 row) const {
  const qint64 id = IdAt(row);
  const auto dataSet = layer_ && id >= 0 ? layer_->openDataSet() : nullptr;
  // Without an open data set, the id is returned unchanged.
  return dataSet ? dataSet->follow(id, revision_) : id;
}

bool TRecordSetRows::ApplyEdits(const std::vector<GEditFeature>& edits, const std::function<bool(qint64)>& shown,
                                QString& error) {
  if (!layer_) return false;
  std::vector<qint64> ids;  // the features shown, in row order
  ids.reserve(std::size_t(Count()));
  // Collects the shown features' ids in row order before the record set is replaced.
  for (qint64 row = 0; row < Count(); ++row) ids.push_back(IdAt(row));
  const std::size_t added = std::size_t(std::count_if(edits.begin(), edits.end(), [](const GEditFeature& edit) {
    return edit.Action == editAdd;
  }));
  if (const auto dataSet = layer_->openDataSet()) {
    // Ids are mapped to the data set's current revision; features deleted meanwhile become -1 and
    // are dropped.
    ids = dataSet->follow(ids, revision_);
    std::erase(ids, -1);
  }
  revision_ = Revision();
  std::unique_ptr<cv::mc::RecordSet> fresh = layer_->records();
  if (!fresh) {
    error = layer_->lastError();
    return false;
  }
  const std::vector<qint64>& all = fresh->ids();
  auto exists = [&all](qint64 id) { return std::binary_search(all.begin(), all.end(), id); };
  // Changes this table cannot follow (made by another program): its rows are read afresh.
  if (!std::all_of(ids.begin(), ids.end(), exists)) {
    if (onlySome_) std::erase_if(ids, [&](qint64 id) { return !exists(id); });
    else ids.clear();
  }
  std::vector<qint64> sorted = ids;
  std::sort(sorted.begin(), sorted.end());
  std::vector<qint64> missing;  // features of the data set without a row, highest first
  for (auto at = all.rbegin(); at != all.rend(); ++at)
    if (!std::binary_search(sorted.begin(), sorted.end(), *at)) missing.push_back(*at);
  // Every record has a row unless only some are shown; then the added ones (a data set gives a
  // new record a number above the others) join when they pass.
  if (onlySome_) missing.resize(std::min(missing.size(), added));
  std::reverse(missing.begin(), missing.end());
  for (qint64 id : missing)
    if (!onlySome_ || shown(id)) ids.push_back(id);
  ShowIds(std::move(fresh), ids);
  return true;
}

// Replaces the record set and rebuilds subset_ and order_ so rows appear in the order of ids. For
// ids {30, 10} with only some shown, subset_ holds the positions of 10 and 30 and order_ is {1,
// 0}. An order equal to record order is dropped again.
void TRecordSetRows::ShowIds(std::unique_ptr<cv::mc::RecordSet> records, const std::vector<qint64>& ids) {
  records_ = std::move(records);
  cache_.clear();
  const std::vector<qint64>& all = records_->ids();
  auto positionOf = [&all](qint64 id) { return qint64(std::lower_bound(all.begin(), all.end(), id) - all.begin()); };
  subset_.clear();
  if (onlySome_) {
    for (qint64 id : ids) subset_.push_back(positionOf(id));
    std::sort(subset_.begin(), subset_.end());
  }
  order_.clear();
  bool inOrder = true;
  for (std::size_t row = 0; row < ids.size(); ++row) {
    const qint64 position = positionOf(ids[row]);
    const qint64 record =
        onlySome_ ? qint64(std::lower_bound(subset_.begin(), subset_.end(), position) - subset_.begin()) : position;
    order_.push_back(qint32(record));
    inOrder = inOrder && record == qint64(row);
  }
  if (inOrder) order_.clear();
}

void TRecordSetRows::visitRecords(
    const QStringList& fields, const std::function<void(qint64, const cv::mc::Shape*, const QVariantList&)>& visit,
    bool withShapes) const {
  if (!layer_ || !records_) return;
  constexpr double huge = std::numeric_limits<double>::max();
  const cv::mc::Rect everywhere{-huge, huge, huge, -huge};
  // Walks every feature of the layer and skips any that is not one of this table's records.
  layer_->visitFeatures(everywhere, fields, [&](const cv::mc::FeatureGeometry& g, const QVariantList& values) {
    const qint64 record = RecordOf(g.fid);
    if (record < 0) return;
    if (withShapes) {
      const cv::mc::Shape shape = shapeOfGeometry(g);
      visit(record, &shape, values);
    } else {
      visit(record, nullptr, values);
    }
  });
}

std::vector<QVariant> TRecordSetRows::AttributeColumn(const QString& fieldName) const {
  // Indexed by record number; records the walk never reaches keep an invalid value.
  std::vector<QVariant> column(static_cast<std::size_t>(Count()));
  visitRecords({fieldName}, [&](qint64 record, const cv::mc::Shape*, const QVariantList& values) {
    if (!values.isEmpty()) column[std::size_t(record)] = values.first();
  }, false);
  return column;
}

std::vector<QVariant> TRecordSetRows::ShapeColumn(const std::function<QVariant(const cv::mc::Shape&)>& compute) const {
  std::vector<QVariant> column(static_cast<std::size_t>(Count()));
  visitRecords({}, [&](qint64 record, const cv::mc::Shape* shape, const QVariantList&) {
    // The shape is always there, because the walk reads shapes.
    column[std::size_t(record)] = compute(*shape);
  }, true);
  return column;
}
