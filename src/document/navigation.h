#pragma once
// Navigation of a map's view: scales, zooms, pans and the extents of themes. Every move ends in
// the layer manager's SetExtent; pushing the previous extent is the caller's business.

#include <QString>
#include <optional>

#include "component/geometry_types.h"

class TLayer;
class TLayerManager;

// Scale denominator of a view W pixels wide showing E map units across: |E * 3657.6 / W|.
constexpr double kScaleConstant = 3657.6;
double ScaleOfExtent(double extentWidth, double viewWidthPixels);

// The scale box's text for a scale: rounded to an integer, then to the hundred (ties to even at
// each step), without decimals.
QString ScaleBoxText(double scale);
// The scale box read for Enter: an integer, 1000 for anything else.
int ScaleBoxValue(const QString& text);
// The scales of the scale menu by tag 1..10; an unknown tag gives 1000.
double ScaleMenuValue(int tag);

class TMapNavigator {
public:
  explicit TMapNavigator(TLayerManager& manager) : manager_(manager) {}

  // PrintScale while printing; otherwise the scale of the view (a geographic map measured in
  // metres); 0 without a view or for a view 0 pixels wide.
  double CurrentScale() const;
  cv::mc::Point ExtentCentre() const;
  cv::mc::Rect Extent() const;

  // Moves the extent's centre onto (x, y) and scales it about its centre; below 1 zooms in.
  void ZoomByFactor(bool growFullExtent, double x, double y, double factor);
  // A scale of 0 or less means 1000.
  void ZoomToScale(double scale, double x, double y);
  void ZoomToFull();
  void ZoomToRectangle(const cv::mc::Rect& rectangle, bool growFullExtent);
  // Moves the extent by a fraction (the manager's PanningOffset) of its width and height:
  // columns and rows are -1, 0 or 1 (1 east, 1 north).
  void PanByOffset(int columns, int rows);

  // A theme's extent in the map's coordinate system.
  cv::mc::Rect ThemeExtent(const TLayer& layer) const;
  // The extent of a theme's selected features in the map's coordinate system; none without any.
  std::optional<cv::mc::Rect> SelectedExtent(const TLayer& layer) const;

private:
  TLayerManager& manager_;
};
