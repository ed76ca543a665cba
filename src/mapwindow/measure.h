#pragma once
// What the Measure tool reads from a sketch: a distance, an area or a perimeter in the map's
// measuring units, as the status bar shows it.

#include <QString>

#include "component/geometry_types.h"

class TLayerManager;

// The Measure tool's kinds (the tags of its menu items).
enum TMeasureKind { measureDistance = 1, measureArea = 2, measurePerimeter = 3 };

// "Distance = 1,234.50 mu.", "Area = 6 sqmu." or "Perimeter = 12.00 mu.": the sketch's length,
// area or perimeter times the manager's distance or area factor, as an absolute value with the
// manager's decimals and unit abbreviation. On a geographic map the sketch is measured in metres
// on the map's ellipsoid.
QString MeasureText(const cv::mc::Shape& sketch, int kind, const TLayerManager& manager);

// The shape's length, area or perimeter (by kind) in the map's measuring units, before the
// manager's factors: in metres on the ellipsoid of a geographic map.
double MeasuredValue(const cv::mc::Shape& shape, int kind, const TLayerManager& manager);

// A measured value times the manager's distance or area factor, as an absolute value grouped in
// thousands with the manager's distance or area decimals.
QString MeasureNumber(double value, bool area, const TLayerManager& manager);
