#pragma once
// The mapping between map coordinates and device pixels of one drawing: an extent shown on a
// device of a given size, optionally rotated about the device centre.

#include <QPointF>
#include <QSizeF>
#include <QTransform>

#include "geometry_types.h"

namespace cv::mc {

// The extent that shows all of wanted on a device of the given size without distortion: the
// narrower side of wanted grows about its centre to the device's aspect. A wanted rectangle with
// zero width and height keeps its centre and takes fallbackPixelSize map units per pixel.
Rect fitExtentToAspect(const Rect& wanted, const QSizeF& deviceSize, double fallbackPixelSize = 1.0);

class ViewTransform {
public:
  ViewTransform() = default;
  // extent should already have the device's aspect (see fitExtentToAspect); rotation is in degrees,
  // counter-clockwise, about the centre of the device.
  ViewTransform(const Rect& extent, const QSizeF& deviceSize, double rotationDegrees = 0);

  const Rect& extent() const { return extent_; }
  QSizeF deviceSize() const { return size_; }
  double rotation() const { return rotation_; }
  // Map units per device pixel (horizontal; equal to the vertical one for a fitted extent).
  double pixelSize() const { return pixelSize_; }

  QPointF toDevice(double x, double y) const { return QPointF(m11_ * x + m21_ * y + dx_, m12_ * x + m22_ * y + dy_); }
  QPointF toDevice(const Point& p) const { return toDevice(p.x, p.y); }
  Point toMap(const QPointF& device) const;
  // The map transform as a QTransform (map to device).
  QTransform toDeviceTransform() const { return QTransform(m11_, m12_, m21_, m22_, dx_, dy_); }
  // The map rectangle that covers the whole device (larger than extent() when rotated).
  Rect visibleExtent() const;

private:
  Rect extent_;
  QSizeF size_;
  double rotation_ = 0;
  double pixelSize_ = 1;
  double m11_ = 1, m12_ = 0, m21_ = 0, m22_ = -1, dx_ = 0, dy_ = 0;
};

}  // namespace cv::mc
