/*
 * Evaluates a TQueryPlan against a layer by recursing over its tree. Where leaves go to the
 * layer's own expression search, Keys leaves scan every record's key field against the plan's key
 * set, and And and Or nodes merge their children's id lists by set intersection or union. NOT is
 * never evaluated as a complement; it travels down as a flag that flips at each Not node. Every
 * leaf sorts its ids, because the std::set_ merges need sorted input.
 */
#include "document/query_plan.h"

#include <algorithm>
#include <iterator>

#include "component/map_layer.h"
#include "component/record_set.h"

namespace {

bool searchWhere(const cv::mc::MapLayer& layer, const QString& where, std::vector<qint64>& ids, QString& error) {
  const std::unique_ptr<cv::mc::RecordSet> records = layer.searchExpression(where);
  if (!records) {
    error = layer.lastError();
    return false;
  }
  ids = records->ids();
  std::sort(ids.begin(), ids.end());
  return true;
}

// The features for which the key test is true, or, negated, false; a NULL key is neither.
bool searchKeys(const cv::mc::MapLayer& layer, const TQueryPlan& plan, bool negated, std::vector<qint64>& ids,
                QString& error) {
  const std::unique_ptr<cv::mc::RecordSet> records = layer.records();
  if (!records) {
    error = layer.lastError();
    return false;
  }
  // A NULL key is skipped whatever the flag when withoutRow is false. With withoutRow true it
  // holds, so it is found only unnegated. A present key holds when it is in the set, or when it is
  // not in it with withoutRow.
  for (records->moveFirst(); !records->isEOF(); records->moveNext()) {
    const QVariant key = records->value(plan.keyField);
    bool holds = false;
    if (key.isNull() || !key.isValid()) {
      holds = plan.withoutRow;  // "IS NULL OR ...": true; otherwise unknown, never selected
      if (!holds) continue;
    } else {
      bool number = false;
      // A key that does not convert to a number counts as not in the set. Text keys are trimmed
      // before the lookup.
      const double value = plan.numericKey ? key.toDouble(&number) : 0;
      const bool in = plan.numericKey ? number && plan.numberKeys.contains(value)
                                      : plan.textKeys.contains(key.toString().trimmed());
      holds = plan.withoutRow ? !in : in;
    }
    if (holds != negated) ids.push_back(records->currentId());
  }
  std::sort(ids.begin(), ids.end());
  return true;
}

bool search(const cv::mc::MapLayer& layer, const TQueryPlan& plan, bool negated, std::vector<qint64>& ids,
            QString& error) {
  ids.clear();
  switch (plan.kind) {
    case TQueryPlan::Where:
      // A negated Where leaf is wrapped in NOT (...), so the source's own logic decides rows whose
      // tested values are NULL.
      return searchWhere(layer, negated ? QStringLiteral("NOT (") + plan.where + u')' : plan.where, ids, error);
    case TQueryPlan::Keys: return searchKeys(layer, plan, negated, ids, error);
    case TQueryPlan::Not: return !plan.parts.empty() && search(layer, plan.parts.front(), !negated, ids, error);
    case TQueryPlan::And:
    case TQueryPlan::Or: {
      // NOT moves inside as SQL's logic has it: NOT (a AND b) is NOT a OR NOT b.
      const bool intersect = (plan.kind == TQueryPlan::And) != negated;
      // Each part is searched under the same negation flag as its parent. With no parts the loop
      // never runs, and ids stays empty from the clear above.
      for (std::size_t i = 0; i < plan.parts.size(); ++i) {
        std::vector<qint64> part, combined;
        if (!search(layer, plan.parts[i], negated, part, error)) return false;
        // The first part seeds the result, and every later part is merged into it.
        if (i == 0) {
          ids = std::move(part);
          continue;
        }
        if (intersect)
          std::set_intersection(ids.begin(), ids.end(), part.begin(), part.end(), std::back_inserter(combined));
        else
          std::set_union(ids.begin(), ids.end(), part.begin(), part.end(), std::back_inserter(combined));
        ids = std::move(combined);
      }
      return true;
    }
  }
  return false;
}

}  // namespace

// The search starts unnegated, and ids is cleared before anything is found.
bool SearchPlan(const cv::mc::MapLayer& layer, const TQueryPlan& plan, std::vector<qint64>& ids, QString& error) {
  return search(layer, plan, false, ids, error);
}
