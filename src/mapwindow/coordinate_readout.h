#pragma once
// The mouse position as the status bar shows it: in the display coordinate system when the map
// has one, with the layer manager's negate and swap switches, as degrees, minutes and seconds
// for geographic coordinates and as grouped numbers with the manager's decimals otherwise.

#include <QString>
#include <memory>
#include <utility>

class TLayerManager;

namespace cv::mc {
class CoordinateSystem;
class CoordinateTransform;
}  // namespace cv::mc

// Whole degrees (without sign), the degree sign, two-digit minutes, an apostrophe, two-digit
// rounded seconds, a double quote and the hemisphere letter (N/S or E/W by the sign of the value,
// zero counting as N and E).
QString DegreesMinutesSeconds(double value, bool latitude);

class TCoordinateReadout {
public:
  explicit TCoordinateReadout(const TLayerManager& manager);
  ~TCoordinateReadout();

  // "(" + first + " ; " + second + ")": latitude first for a geographic display, x first otherwise.
  QString Text(double mapX, double mapY);
  // The two texts of Text, in the same order.
  std::pair<QString, QString> Texts(double mapX, double mapY);

private:
  const TLayerManager& manager_;
  // The transform from the map's into the display's system, rebuilt when either changes.
  std::shared_ptr<cv::mc::CoordinateSystem> from_, to_;
  std::unique_ptr<cv::mc::CoordinateTransform> transform_;
};
