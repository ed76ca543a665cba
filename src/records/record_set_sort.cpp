/*
 * Turns one column's keys into a display order of record numbers, and sums a number column for the
 * table's footer. SortedRecordOrder first maps each key to a comparable value: a double for number
 * and date fields, and a string for every other type. It then hands that vector to orderBy, which
 * sorts the indexes 0..n-1 by those values. ColumnTotals counts every value as a row but adds only
 * the values that convert to a number.
 */
#include "records/record_set_sort.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// The sort is stable in both directions. Descending swaps the comparison's arguments instead of
// reversing the result, so ties keep record order. For example, keys {5, 3, 5} give {1, 0, 2}
// ascending and {0, 2, 1} descending.
template <typename Key, typename Less>
std::vector<qint32> orderBy(const std::vector<Key>& keys, Less less, bool descending) {
  std::vector<qint32> order(keys.size());
  std::iota(order.begin(), order.end(), 0);
  if (descending)
    std::stable_sort(order.begin(), order.end(), [&](qint32 a, qint32 b) { return less(keys[b], keys[a]); });
  else
    std::stable_sort(order.begin(), order.end(), [&](qint32 a, qint32 b) { return less(keys[a], keys[b]); });
  return order;
}

}  // namespace

std::vector<qint32> SortedRecordOrder(const std::vector<QVariant>& keys, TRecordSetFieldType type, bool descending) {
  if (type == fieldTypeNumber || type == fieldTypeDate) {
    // Empty values become -infinity so that they lead; dates sort by their day number.
    std::vector<double> numbers(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const QVariant& key = keys[i];
      bool ok = false;
      // A key that is null, invalid, an invalid date or not a number keeps -infinity. It sorts
      // first ascending and last descending. NaN is kept out because it would break the strict
      // ordering std::stable_sort needs.
      double value = -std::numeric_limits<double>::infinity();
      if (!key.isNull() && key.isValid()) {
        if (type == fieldTypeDate) {
          const QDate date = key.toDate();
          if (date.isValid()) value = double(date.toJulianDay());
        } else {
          const double read = key.toDouble(&ok);
          if (ok && !std::isnan(read)) value = read;
        }
      }
      numbers[i] = value;
    }
    return orderBy(numbers, std::less<double>(), descending);
  }
  std::vector<QString> texts(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Booleans sort as the words true and false. Every other type, including a null boolean, sorts
    // by its toString text.
    if (type == fieldTypeBoolean && keys[i].isValid() && !keys[i].isNull())
      texts[i] = keys[i].toBool() ? QStringLiteral("true") : QStringLiteral("false");
    else
      texts[i] = keys[i].toString();
  }
  // QString::compare defaults to case-sensitive comparison, so "B" comes before "a".
  return orderBy(texts, [](const QString& a, const QString& b) { return a.compare(b) < 0; }, descending);
}

TColumnTotals ColumnTotals(const std::vector<QVariant>& values) {
  TColumnTotals totals;
  totals.Rows = qint64(values.size());
  for (const QVariant& value : values) {
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Rows counts all values, but Sum takes only non-null values that convert. An average over
    // Rows therefore treats nulls as zero.
    if (ok && !value.isNull()) totals.Sum += number;
  }
  return totals;
}
