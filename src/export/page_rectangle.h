#pragma once
// The rectangle a page of width x height millimetres covers at a scale, centred on the view, and
// the map units of a metre on the ground that scales turn paper into.

#include "component/geometry_types.h"

class TLayerManager;

// Centred on the view's current extent; scale metres become map units at the centre through the
// map's metre-based system when the map has a geographic coordinate system (map units are taken
// as metres otherwise). An empty rectangle without a view.
cv::mc::Rect PageRectangle(const TLayerManager& manager, double widthMm, double heightMm, double scale);

// The map units of a metre on the ground at a point of the map: 1 unless the map has a geographic
// coordinate system, then the degrees of a metre along the meridian there (through the map's
// metre-based system).
double MapUnitsPerMetre(const TLayerManager& manager, const cv::mc::Point& at);
