/*
 * Connects the query translator to a theme's map layer. The tables of opened relates are gathered
 * and the text is translated. The result then runs either as one expression on the source or, for
 * a plan, as the plan's ids handed to searchIds. SelectByQuery turns the dialog's mode into a
 * selection combination and passes the records to the theme. SearchExpression translates only when
 * the expression mentions a related field's qualified name.
 */
#include "document/query_selection.h"

#include <algorithm>

#include "component/map_layer.h"
#include "component/record_set.h"
#include "document/layer.h"
#include "document/map_selection.h"
#include "document/query_expression.h"
#include "document/query_plan.h"
#include "document/relate_table.h"

namespace {

// The features a translated query finds: by its statement, or by its plan.
std::unique_ptr<cv::mc::RecordSet> searchTranslated(const cv::mc::MapLayer& source, const TQueryTranslation& query,
                                                    QString& error) {
  std::unique_ptr<cv::mc::RecordSet> records;
  if (query.plan) {
    std::vector<qint64> ids;
    // An error set by SearchPlan is kept; the source's lastError fills error only when nothing has
    // set it yet.
    if (SearchPlan(source, *query.plan, ids, error)) records = source.searchIds(std::move(ids));
  } else {
    records = source.searchExpression(query.sql);
  }
  if (!records && error.isEmpty()) error = source.lastError();
  return records;
}

// Only relates whose table is opened are offered to the translator, so a field of an unopened
// relate is not known to it.
std::vector<std::shared_ptr<TRelateTable>> openedRelates(const TLayer& theme) {
  std::vector<std::shared_ptr<TRelateTable>> related;
  for (const auto& relate : theme.RelateList)
    if (relate->Opened) related.push_back(relate->Opened);
  return related;
}

}  // namespace

bool SelectByQuery(TLayer& theme, const QString& query, int mode, QString& error) {
  const cv::mc::MapLayer* source = theme.IsMapLayer() ? theme.MapLayer() : nullptr;
  if (!source) {
    error = QStringLiteral("The theme has no features to select.");
    return false;
  }
  const TQueryTranslation translated = TranslateQuery(query, source->fields(), openedRelates(theme));
  if (!translated.ok()) {
    error = translated.error;
    return false;
  }
  // Modes 0 and 1 both map to selectionAdd. A mode below 0 or above 4 also adds. For example, mode
  // 2 gives selectionKeepCommon. The last argument of SelectRecords is true only for mode 0 and
  // for modes of 5 and above.
  static const int combinations[] = {selectionAdd, selectionAdd, selectionKeepCommon, selectionRemove, selectionToggle};
  const int combination = mode >= 0 && mode < 5 ? combinations[mode] : selectionAdd;
  const auto records = searchTranslated(*source, translated, error);
  return records && theme.SelectRecords(records.get(), combination, &error, mode == queryNewSelection || mode >= 5);
}

std::unique_ptr<cv::mc::RecordSet> SearchExpression(const TLayer& theme, const QString& expression, QString* error) {
  const cv::mc::MapLayer* source = theme.IsMapLayer() ? theme.MapLayer() : nullptr;
  if (!source) return nullptr;
  const auto related = openedRelates(theme);
  // This is a case-insensitive substring test, so a qualified name appearing anywhere in the text,
  // even inside a quoted value, sends the expression through the translator.
  const bool namesRelated = std::any_of(related.begin(), related.end(), [&expression](const auto& table) {
    const QStringList names = table->QualifiedFields();
    return std::any_of(names.begin(), names.end(),
                       [&expression](const QString& name) { return expression.contains(name, Qt::CaseInsensitive); });
  });
  const TQueryTranslation translated =
      namesRelated ? TranslateQuery(expression, source->fields(), related) : TQueryTranslation{expression, {}, {}};
  QString reason;
  // A query that names related fields and cannot be translated may still be one the source reads
  // as it is written; when it is not, the translator says what is wrong with it.
  auto records = translated.ok() ? searchTranslated(*source, translated, reason) : source->searchExpression(expression);
  // The translator's message comes first. Otherwise the reason from searchTranslated is used, and
  // failing that the source's lastError.
  if (!records && error) *error = !translated.ok() ? translated.error : reason.isEmpty() ? source->lastError() : reason;
  return records;
}
