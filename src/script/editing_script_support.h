#pragma once
// Steps the editing command families of the script share: the theme a command may change, the
// records it works on, and the correction of a shape before it is stored.

#include <QString>
#include <vector>

#include "component/geometry_types.h"

class TLayer;
class TScriptInterpreter;

// The theme named by the first argument when the command may change it; null (with the refusal
// shown for a theme that does not allow editing) otherwise.
TLayer* EditableTheme(TScriptInterpreter& interpreter, const QString& arguments);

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
