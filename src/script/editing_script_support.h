#pragma once
// Steps the editing command families of the script share: the theme a command may change, the
// records it works on, and the correction of a shape before it is stored.

#include <QString>
#include <optional>
#include <vector>

#include "component/geometry_types.h"
#include "editing/editing_command.h"
#include "editing/topology_geometry.h"

class TLayer;
class TScriptInterpreter;

// The theme named by the first argument when the command may change it; null (with the refusal
// shown for a theme that does not allow editing) otherwise.
TLayer* EditableTheme(TScriptInterpreter& interpreter, const QString& arguments);
// The same for a command that changes only line themes, polygon themes, or both; a theme of
// another kind gets the wrong-kind message.
TLayer* EditableThemeOfKind(TScriptInterpreter& interpreter, const QString& arguments, bool lines, bool polygons);

// A shape text of a command read into a shape; none (message shown) when it holds no shape.
std::optional<cv::mc::Shape> ShapeArgument(const TLayer& layer, const QString& text);

// The theme's extent, as the clip rectangle of its overlays (none when the extent is empty).
topology::Clip ThemeClip(const TLayer& layer);

// Every field value of the current record that is not null, to copy into a new record (its
// "Shape" aside).
TFieldValues RecordValues(const cv::mc::RecordSet& record);
// Deletes the records, highest id first: a shapefile packs its records after a delete, which
// renumbers those after the deleted one. False when one fails (the run is then cancelled).
bool DeleteRecords(TEditRun& run, std::vector<qint64> ids);

// Publishes shapes (in the theme's coordinates) as the variables "result_count" and "result_1",
// "result_2"... in map coordinates.
void PublishResults(TScriptInterpreter& interpreter, const TLayer& layer, const std::vector<cv::mc::Shape>& shapes);

// The ids of the theme's selection, in id order.
std::vector<qint64> SelectedIds(const TLayer& layer);
// The selection's ids, or every record's when nothing is selected.
std::vector<qint64> SelectedOrAllIds(const TLayer& layer);

// Corrects shape against the theme's other features (all but ownId) when asked; false (message
// shown) when nothing of it would be left.
bool CorrectWhenAsked(const TLayer& layer, bool correct, cv::mc::Shape& shape, qint64 ownId);

// The feature at a point of the theme: for area themes the one containing it, for the others the
// nearest within the theme's identification tolerance. -1 when there is none.
qint64 FeatureAtPoint(const TLayer& layer, const cv::mc::Point& point);
// A point of the script in the theme's coordinates (from the map's in map mode).
cv::mc::Point ThemePoint(TScriptInterpreter& interpreter, const TLayer& layer, double x, double y, bool mapMode);
// Flashes the feature's shape on the map the given number of times.
void FlashFeature(TScriptInterpreter& interpreter, const TLayer& layer, qint64 id, int times);
