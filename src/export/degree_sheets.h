#pragma once
// Map sheet names of the two degree sheet series and the rectangle, in degrees, that a sheet
// covers. x is the longitude (east positive), y the latitude, negative in the southern hemisphere.

#include <QString>
#include <optional>

#include "component/geometry_types.h"

enum TSheetSeries { sheetSurvey = 0, sheetMapping = 1 };

// The series named by a script word ("survey" or "mapping", any case); none for another word.
std::optional<TSheetSeries> SheetSeriesFromWord(const QString& word);

bool IsValidSheetName(int series, const QString& name);

// The sheet as a closed polygon through (xmin, y1), (xmax, y1), (xmax, y2), (xmin, y2), where y1 is
// the negated lower latitude and y2 the negated upper one; a null shape for a name that is not one.
cv::mc::Shape SheetShape(int series, const QString& name);
