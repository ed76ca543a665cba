#include "draw_transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cv::mc {

Rect fitExtentToAspect(const Rect& wanted, const QSizeF& deviceSize, double fallbackPixelSize) {
  if (deviceSize.width() <= 0 || deviceSize.height() <= 0) return wanted;
  const Point c = wanted.center();
  double w = std::abs(wanted.width()), h = std::abs(wanted.height());
  const double aspect = deviceSize.width() / deviceSize.height();
  if (w <= 0 && h <= 0) {
    const double ps = fallbackPixelSize > 0 ? fallbackPixelSize : 1.0;
    w = deviceSize.width() * ps;
    h = deviceSize.height() * ps;
  } else if (w / aspect > h) {
    h = w / aspect;
  } else {
    w = h * aspect;
  }
  return Rect{c.x - w / 2, c.y + h / 2, c.x + w / 2, c.y - h / 2};
}

ViewTransform::ViewTransform(const Rect& extent, const QSizeF& deviceSize, double rotationDegrees)
    : extent_(extent), size_(deviceSize), rotation_(rotationDegrees) {
  const double w = extent.width();
  pixelSize_ = (deviceSize.width() > 0 && w > 0) ? w / deviceSize.width() : 1.0;
  const double sx = 1.0 / pixelSize_;
  const double sy = (deviceSize.height() > 0 && extent.height() > 0) ? deviceSize.height() / extent.height() : sx;
  // Unrotated: device x = (x - left) * sx, device y = (top - y) * sy. Rotation turns the map
  // counter-clockwise on screen about the device centre (device y points down, hence the signs).
  const double a = rotationDegrees * std::numbers::pi / 180.0;
  const double cs = std::cos(a), sn = std::sin(a);
  const double cx = deviceSize.width() / 2, cy = deviceSize.height() / 2;
  const Point c = extent.center();
  // u = (x - c.x) * sx, v = (c.y - y) * sy relative to the centre; then rotate (u, v) by -a in device space.
  // device = (cx + u*cs + v*sn, cy - u*sn + v*cs)
  m11_ = sx * cs;
  m21_ = -sy * sn;
  m12_ = -sx * sn;
  m22_ = -sy * cs;
  dx_ = cx - m11_ * c.x - m21_ * c.y;
  dy_ = cy - m12_ * c.x - m22_ * c.y;
}

Point ViewTransform::toMap(const QPointF& d) const {
  const double det = m11_ * m22_ - m21_ * m12_;
  if (det == 0) return {};
  const double px = d.x() - dx_, py = d.y() - dy_;
  return Point{(m22_ * px - m21_ * py) / det, (-m12_ * px + m11_ * py) / det};
}

Rect ViewTransform::visibleExtent() const {
  if (rotation_ == 0) return extent_;
  const Point corners[4] = {toMap(QPointF(0, 0)), toMap(QPointF(size_.width(), 0)),
                            toMap(QPointF(0, size_.height())), toMap(QPointF(size_.width(), size_.height()))};
  Rect r{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const Point& p : corners) {
    r.left = std::min(r.left, p.x);
    r.right = std::max(r.right, p.x);
    r.bottom = std::min(r.bottom, p.y);
    r.top = std::max(r.top, p.y);
  }
  return r;
}

}  // namespace cv::mc
