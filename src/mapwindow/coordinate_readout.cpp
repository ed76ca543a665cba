/*
 * Formats a map position for display. Texts converts it from the map's coordinate system into the
 * display's through a cached transform and applies the layer manager's display conversion. It then
 * writes the result either as degrees, minutes and seconds or as grouped decimals, and Text joins
 * the two parts in brackets. The manager is held by reference and must outlive the readout.
 */
#include "mapwindow/coordinate_readout.h"

#include <cmath>

#include "common/numberformat.h"
#include "component/coordinate_system.h"
#include "document/layer_manager.h"

QString DegreesMinutesSeconds(double value, bool latitude) {
  const double whole = std::trunc(value);
  int degrees = int(std::fabs(whole));
  const double minutesExact = std::fabs(value - whole) * 60.0;
  int minutes = int(std::floor(minutesExact));
  int seconds = int(std::lround((minutesExact - minutes) * 60.0));
  // Rounding can produce 60 seconds, and that carry can produce 60 minutes. For 10.99999, minutes
  // come out as 59 and seconds round to 60, so the result becomes 11°00'00" followed by the
  // hemisphere letter.
  if (seconds >= 60) {
    seconds -= 60;
    ++minutes;
  }
  if (minutes >= 60) {
    minutes -= 60;
    ++degrees;
  }
  // The sign of the value itself decides: 0.5 degrees west is "W" although its whole degrees are 0.
  const bool negative = value < 0;
  const QChar hemisphere = latitude ? (negative ? u'S' : u'N') : (negative ? u'W' : u'E');
  return QStringLiteral("%1%2%3'%4\"%5")
      .arg(degrees)
      .arg(QChar(0x00B0))
      .arg(minutes, 2, 10, QChar(u'0'))
      .arg(seconds, 2, 10, QChar(u'0'))
      .arg(hemisphere);
}

TCoordinateReadout::TCoordinateReadout(const TLayerManager& manager) : manager_(manager) {}
TCoordinateReadout::~TCoordinateReadout() = default;

QString TCoordinateReadout::Text(double mapX, double mapY) {
  const auto [first, second] = Texts(mapX, mapY);
  return u'(' + first + QStringLiteral(" ; ") + second + u')';
}

std::pair<QString, QString> TCoordinateReadout::Texts(double mapX, double mapY) {
  double x = mapX, y = mapY;
  const auto& mapSystem = manager_.MapCoordinateSystem;
  const auto& displaySystem = manager_.DisplayCoordinateSystem;
  if (mapSystem && displaySystem) {
    // The transform is keyed on the identity of the two shared system objects and is rebuilt only
    // when either pointer changes.
    if (mapSystem != from_ || displaySystem != to_) {
      from_ = mapSystem;
      to_ = displaySystem;
      transform_ = std::make_unique<cv::mc::CoordinateTransform>(*mapSystem, *displaySystem);
    }
    double xy[2] = {x, y};
    // When the transform is invalid or fails, the untransformed map coordinates go on to
    // ToDisplay.
    if (transform_->isValid() && transform_->transform(xy, 1)) {
      x = xy[0];
      y = xy[1];
    }
  }
  manager_.ToDisplay(x, y);
  TCoordinateSystemType type = manager_.DisplayCoordinateSystemType();
  // A display system of unknown type falls back to the map system's type to choose between the two
  // formats.
  if (type == csUnknown) type = manager_.MapCoordinateSystemType();
  QString first, second;
  if (type == csGeographic) {
    first = DegreesMinutesSeconds(y, true);
    second = DegreesMinutesSeconds(x, false);
  } else {
    // A negative Decimals counts as 0. With Decimals 2 the pattern is "#,##0.00".
    const QString pattern = QStringLiteral("#,##0.") + QString(qMax(0, manager_.Decimals), u'0');
    first = cv::formatFloat(pattern, x);
    second = cv::formatFloat(pattern, y);
  }
  return {first, second};
}
