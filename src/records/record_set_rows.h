#pragma once
// The rows of a theme's attribute table: the ids of its records (all, or the selected ones) and
// the order they are shown in. Values are read from the data set only for the rows asked for and
// kept in a small cache, so a table of a million rows opens without reading them; sorting and
// footers read just the one column they need.

#include <QCache>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "component/geometry_types.h"
#include "document/theme_parts.h"

namespace cv::mc {
class MapLayer;
class RecordSet;
}  // namespace cv::mc

class TRecordSetRows {
public:
  TRecordSetRows();
  ~TRecordSetRows();

  // The theme's records, or with onlySelected those of the selection (given as ids of the layer).
  // False, with error set, when the layer gives no record set.
  bool Load(const cv::mc::MapLayer& layer, const std::set<qint64>* selectedIds, const QStringList& fieldNames,
            QString& error);

  qint64 Count() const;
  // The record shown in row, and its feature id; -1 outside the rows.
  qint64 RecordAt(qint64 row) const;
  qint64 IdAt(qint64 row) const;
  // The row that shows feature id; -1 when it is not in the table.
  qint64 RowOf(qint64 id) const;

  // The values of the named fields for the record shown in row (null when unreadable).
  const QVariantList& Values(qint64 row);
  cv::mc::Shape ShapeAt(qint64 row);
  // Drops what is cached of feature id (after it changed).
  void Forget(qint64 id);
  // Brings the rows up to the data set after changes written through any layer on it (this
  // theme's logged edits, or another theme's or map window's): each row follows its record through
  // the data set's numbering (cv::mc::OpenDataSet), a deleted record's row goes, the records added
  // by edits join at the end when shown(id) says so, every other row keeps its place and reads its
  // values anew. False (error set) when the layer gives no record set.
  bool ApplyEdits(const std::vector<GEditFeature>& edits, const std::function<bool(qint64)>& shown, QString& error);
  // Whether the data set changed since the rows were last brought up to it.
  bool Behind() const;
  // The feature shown in row as the data set numbers its records now; -1 when it is gone.
  qint64 CurrentId(qint64 row) const;

  // Every record's value of one attribute field, in record order (not row order).
  std::vector<QVariant> AttributeColumn(const QString& fieldName) const;
  // Every record's shape passed through compute, in record order.
  std::vector<QVariant> ShapeColumn(const std::function<QVariant(const cv::mc::Shape&)>& compute) const;

  // Shows the records in the given order of record numbers.
  void SetOrder(std::vector<qint32> order) { order_ = std::move(order); }

private:
  // Shows exactly the features ids (of records), in that order.
  void ShowIds(std::unique_ptr<cv::mc::RecordSet> records, const std::vector<qint64>& ids);
  struct CachedRow {
    QVariantList values;
    cv::mc::Shape shape;
    bool shapeRead = false;
  };
  CachedRow& cached(qint64 row);
  // The place in the layer's record set of a table record.
  qint64 PositionOf(qint64 record) const;
  // The table record of feature id; -1 when absent.
  qint64 RecordOf(qint64 id) const;
  // Calls visit(record, geometry, values) for every record of the table.
  void visitRecords(const QStringList& fields,
                    const std::function<void(qint64 record, const cv::mc::Shape*, const QVariantList&)>& visit,
                    bool withShapes) const;

  // The data set's revision the ids are of.
  quint64 Revision() const;

  const cv::mc::MapLayer* layer_ = nullptr;
  quint64 revision_ = 0;
  std::unique_ptr<cv::mc::RecordSet> records_;
  bool onlySome_ = false;
  std::vector<qint64> subset_;  // with onlySome_: the places of the shown records, ascending
  std::vector<qint32> order_;   // empty: record order
  QStringList fieldNames_;
  QCache<qint64, CachedRow> cache_;
  QVariantList empty_;
};
