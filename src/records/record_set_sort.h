#pragma once
// The order of a table's records by one column: a permutation of record numbers computed from
// that column's keys alone. Numbers sort numerically, dates as dates, everything else as text;
// empty values come first. Equal keys keep their record order.

#include <QVariant>
#include <vector>

#include "records/record_set_field.h"

std::vector<qint32> SortedRecordOrder(const std::vector<QVariant>& keys, TRecordSetFieldType type, bool descending);

// Sum and average of a number column's values (nulls count as rows but add nothing).
struct TColumnTotals {
  double Sum = 0;
  qint64 Rows = 0;
};
TColumnTotals ColumnTotals(const std::vector<QVariant>& values);
