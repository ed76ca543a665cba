#pragma once
// Attribute queries over a theme: selecting the features a query finds, combined with the
// selection as the query builder says, and the features a script's expression finds. Queries are
// checked and translated by TranslateQuery.

#include <QString>
#include <memory>

class TLayer;
namespace cv::mc {
class RecordSet;
}

// How a query's result combines with the selection (the "Selection Mode" radio buttons); none
// means the query is wanted as an expression only.
enum TQuerySelectionMode {
  queryNewSelection = 0,
  queryAddToSelection = 1,
  querySelectFromSelection = 2,
  queryRemoveFromSelection = 3,
  queryToggleSelection = 4,
  queryNoSelectionMode = 5
};

// Selects the features of a feature theme that meet the query, combined by mode. A query that
// cannot be translated or evaluated leaves the selection as it was: false with the reason.
bool SelectByQuery(TLayer& theme, const QString& query, int mode, QString& error);

// The features a script's expression finds. One that names a related field ("table.field") is
// translated as queries are; any other, or one that cannot be translated, goes to the source as
// written, in the source's own syntax. Null, with the source's message in error, when the source
// refuses it.
std::unique_ptr<cv::mc::RecordSet> SearchExpression(const TLayer& theme, const QString& expression,
                                                    QString* error = nullptr);
