#pragma once
// The coordinate grid drawn over an exported map: full lines, edge ticks, crosses or crosses with
// circles at the grid points, and labels in map units or in degrees, minutes and seconds.

#include <QString>

#include "component/geometry_types.h"

class QPainter;
class TLayerManager;

struct TGridOptions {
  bool draw = false;
  int interval = 1000;  // map units; below 1 draws no grid
  int labelSize = 0;    // font size of the labels before output scaling
  int style = 0;        // 0 full lines, 1 edge ticks, 2 edge ticks and crosses, 3 also circles
  int placement = 0;    // 0 bottom and left labels, 1 all four edges, 2 or more none
  double tickSize = 20.0;  // millimetres
  int colour = 0;          // colour value of lines, ticks and crosses
  QString font = QStringLiteral("Courier New");
  int labelColour = 0;
  bool bold = false;
  int labelKind = 0;  // 1 degrees, minutes and seconds of the display coordinate system
};

// Draws the grid of rectangle (map units) over a picture of width x height pixels. labelFontSize is
// the labels' size in points of a 96 dpi device. The manager gives the display negation switches
// and the coordinate systems of degree labels.
void DrawCoordinateGrid(QPainter& painter, const cv::mc::Rect& rectangle, const TGridOptions& options,
                        double pixelsPerMillimetre, int labelFontSize, int width, int height,
                        const TLayerManager& manager);
