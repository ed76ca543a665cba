#pragma once
// Lines whose ends stop short of (or run past) an outline, such as a boundary, moved onto it.

#include "component/geometry_types.h"

// The outline is a line of one part, a polygon of one part (its closed ring) or a rectangle (its
// four sides); any other shape leaves the line as it is. Each end of each part that lies farther
// than 1e-10 but within distance of the outline moves along the straight line from the part's
// first vertex inwards that lies farther than distance from the end, to where that line first
// meets a segment of the outline (in outline order) within distance of the end.
cv::mc::Shape ExtendLineToOutline(const cv::mc::Shape& line, const cv::mc::Shape& outline, double distance);
