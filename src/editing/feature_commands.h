#pragma once
// Feature changes that both the script's editing commands and the attribute window make: deleting
// features, calculating a field of the selected features, and undoing the last group of edits as
// the user asks for it. Each logs its changes and tells the theme's attribute window.

#include <QString>
#include <vector>

class TLayer;
class TLayerManager;
namespace cv::mc {
class CoordinateSystem;
class RecordSet;
class Shape;
}  // namespace cv::mc

// The question before one feature is deleted (naming its IDField value when the theme has one).
QString DeleteFeatureQuestion(const TLayer& layer, qint64 id);
// The question before the selected features are deleted.
QString DeleteSelectedQuestion();
// Deletes the features in one run, highest id first (a shapefile renumbers the records after a
// deleted one), written staged so that the data set loses all of them or none. False (the data
// set's error shown) when they could not be deleted. showProgress: the "Deleting Records..."
// window, whose Cancel deletes none of them.
bool DeleteFeatures(TLayer& layer, std::vector<qint64> ids, bool showProgress = false);

// The value calculate_selected_attribute stores for a record: [FIELD] references (in upper case)
// replaced by the record's values, then [FEATUREID], then the first shape token still there by
// that measure of mapShape (the record's shape in map coordinates).
QString CalculatedAttributeText(const QString& expression, const cv::mc::RecordSet& record, const cv::mc::Shape& mapShape);
// Stores the expression's value into field of every record of ids, in one run. False when the
// theme has no such field (message shown) or a record could not be written.
bool CalculateAttribute(TLayer& layer, const cv::mc::CoordinateSystem* mapSystem, const std::vector<qint64>& ids,
                        const QString& field, const QString& expression);

// The message of an undo that reversed nothing.
QString UndoFailedMessage();
// Undoes the theme's last group of edits with the hourglass, clears its selection and redraws the
// map; shows the data set's error when it could not be written, or with report the failure
// message when nothing was undone. True when something was undone.
bool UndoLastEdits(TLayer& layer, TLayerManager& manager, bool report);
