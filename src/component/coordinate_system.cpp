#include "component/coordinate_system.h"

#include <QFile>
#include <QSaveFile>
#include <cmath>
#include <limits>
#include <cpl_error.h>
#include <ogr_spatialref.h>
#include <vector>

namespace cv::mc {

struct CoordinateSystem::Impl {
  OGRSpatialReference srs;
  QString text;   // as read, exported unchanged
  QString error;
  bool valid = false;
};

namespace {

// A system built from text: WKT (plain or ESRI flavour), "EPSG:n", a PROJ string.
std::unique_ptr<CoordinateSystem::Impl> parse(const QString& text) {
  auto impl = std::make_unique<CoordinateSystem::Impl>();
  impl->srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  impl->text = text;
  const QByteArray utf8 = text.trimmed().toUtf8();
  if (utf8.isEmpty()) {
    impl->error = QStringLiteral("The coordinate system definition is empty.");
    return impl;
  }
  OGRErr err = impl->srs.importFromWkt(utf8.constData());
  // Other definitions must name a system, never a file to read or an address to fetch one from.
  if (err != OGRERR_NONE)
    err = impl->srs.SetFromUserInput(utf8.constData(), OGRSpatialReference::SET_FROM_USER_INPUT_LIMITATIONS_get());
  if (err != OGRERR_NONE || (!impl->srs.IsGeographic() && !impl->srs.IsProjected() && !impl->srs.IsLocal())) {
    impl->error = QStringLiteral("The coordinate system definition cannot be read: %1").arg(QString::fromUtf8(utf8.left(80)));
    impl->srs.Clear();
    return impl;
  }
  impl->valid = true;
  return impl;
}

}  // namespace

CoordinateSystem::CoordinateSystem() : impl_(std::make_unique<Impl>()) {
  impl_->error = QStringLiteral("No coordinate system.");
}
CoordinateSystem::~CoordinateSystem() = default;

CoordinateSystem::CoordinateSystem(const CoordinateSystem& other) : impl_(std::make_unique<Impl>()) {
  *this = other;
}

CoordinateSystem& CoordinateSystem::operator=(const CoordinateSystem& other) {
  if (this != &other) {
    impl_->srs = other.impl_->srs;
    impl_->srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    impl_->text = other.impl_->text;
    impl_->error = other.impl_->error;
    impl_->valid = other.impl_->valid;
  }
  return *this;
}

CoordinateSystem CoordinateSystem::fromFile(const QString& prjFile) {
  CoordinateSystem cs;
  QFile file(prjFile);
  if (!file.open(QIODevice::ReadOnly)) {
    cs.impl_->error = QStringLiteral("Cannot open the projection file %1: %2").arg(prjFile, file.errorString());
    return cs;
  }
  const QByteArray bytes = file.read(1 << 20);
  cs.impl_ = parse(QString::fromUtf8(bytes));
  if (!cs.impl_->valid)
    cs.impl_->error = QStringLiteral("The projection file %1 does not hold a coordinate system.").arg(prjFile);
  cs.impl_->text = QString::fromUtf8(bytes);
  return cs;
}

CoordinateSystem CoordinateSystem::fromDefinition(const QString& definition) {
  CoordinateSystem cs;
  cs.impl_ = parse(definition);
  return cs;
}

CoordinateSystem CoordinateSystem::fromEpsg(int code) {
  CoordinateSystem cs;
  cs.impl_->srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  if (cs.impl_->srs.importFromEPSG(code) != OGRERR_NONE) {
    cs.impl_->error = QStringLiteral("Unknown EPSG code %1.").arg(code);
    return cs;
  }
  cs.impl_->valid = true;
  cs.impl_->error.clear();
  return cs;
}

CoordinateSystem CoordinateSystem::metreBasedFor(const CoordinateSystem& geographic) {
  CoordinateSystem cs;
  OGRSpatialReference& srs = cs.impl_->srs;
  srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  if (geographic.isValid() && srs.CopyGeogCSFrom(&geographic.impl_->srs) != OGRERR_NONE) return cs;
  if (!geographic.isValid()) srs.SetWellKnownGeogCS("WGS84");
  srs.SetProjCS("World Equidistant Cylindrical (metres)");
  srs.SetEquirectangular2(0, 0, 0, 0, 0);
  srs.SetLinearUnits(SRS_UL_METER, 1.0);
  cs.impl_->valid = true;
  cs.impl_->error.clear();
  return cs;
}

bool CoordinateSystem::isValid() const { return impl_->valid; }
bool CoordinateSystem::isProjected() const { return impl_->valid && impl_->srs.IsProjected(); }
bool CoordinateSystem::isGeographic() const { return impl_->valid && impl_->srs.IsGeographic(); }
QString CoordinateSystem::name() const {
  return impl_->valid ? QString::fromUtf8(impl_->srs.GetName() ? impl_->srs.GetName() : "") : QString();
}
QString CoordinateSystem::error() const { return impl_->valid ? QString() : impl_->error; }

QString CoordinateSystem::exportText() const {
  if (!impl_->text.isEmpty()) return impl_->text;
  if (!impl_->valid) return {};
  char* wkt = nullptr;
  const char* options[] = {"FORMAT=WKT1_ESRI", nullptr};
  if (impl_->srs.exportToWkt(&wkt, options) != OGRERR_NONE || !wkt) {
    CPLFree(wkt);
    wkt = nullptr;
    impl_->srs.exportToWkt(&wkt);
  }
  QString result = QString::fromUtf8(wkt ? wkt : "");
  CPLFree(wkt);
  return result;
}

bool CoordinateSystem::exportToFile(const QString& prjFile, QString* error) const {
  const QString text = exportText();
  if (text.isEmpty()) {
    if (error) *error = QStringLiteral("No coordinate system to export.");
    return false;
  }
  QSaveFile file(prjFile);
  if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
    if (error) *error = QStringLiteral("Cannot write %1: %2").arg(prjFile, file.errorString());
    return false;
  }
  return true;
}

bool CoordinateSystem::isSame(const CoordinateSystem& other) const {
  if (!impl_->valid || !other.impl_->valid) return impl_->valid == other.impl_->valid;
  const char* options[] = {"IGNORE_DATA_AXIS_TO_SRS_AXIS_MAPPING=YES", "CRITERION=EQUIVALENT_EXCEPT_AXIS_ORDER_GEOGCRS", nullptr};
  return impl_->srs.IsSame(&other.impl_->srs, options);
}

std::unique_ptr<CoordinateTransform> CoordinateSystem::transformTo(const CoordinateSystem& to) const {
  return std::make_unique<CoordinateTransform>(*this, to);
}

// ---- CoordinateTransform ----

struct CoordinateTransform::Impl {
  std::unique_ptr<OGRCoordinateTransformation> ct;
  bool identity = false;
  bool valid = false;
  bool toGeographic = false;
};

CoordinateTransform::CoordinateTransform(const CoordinateSystem& from, const CoordinateSystem& to)
    : impl_(std::make_unique<Impl>()) {
  if (!from.isValid() || !to.isValid()) return;
  if (from.isSame(to)) {
    impl_->identity = impl_->valid = true;
    return;
  }
  impl_->ct.reset(OGRCreateCoordinateTransformation(&from.impl()->srs, &to.impl()->srs));
  impl_->valid = impl_->ct != nullptr;
  impl_->toGeographic = to.isGeographic();
}

CoordinateTransform::~CoordinateTransform() = default;

bool CoordinateTransform::isValid() const { return impl_->valid; }
bool CoordinateTransform::isIdentity() const { return impl_->identity; }

bool CoordinateTransform::transform(double* xy, int pointCount) const {
  if (!impl_->valid) return false;
  if (impl_->identity || pointCount <= 0) return true;
  std::vector<double> x(pointCount), y(pointCount);
  for (int i = 0; i < pointCount; ++i) {
    x[i] = xy[2 * i];
    y[i] = xy[2 * i + 1];
  }
  std::vector<int> ok(pointCount, 0);
  impl_->ct->Transform(pointCount, x.data(), y.data(), nullptr, ok.data());
  bool all = true;
  for (int i = 0; i < pointCount; ++i) {
    if (!ok[i] || !std::isfinite(x[i]) || !std::isfinite(y[i])) {
      all = false;
      x[i] = y[i] = std::numeric_limits<double>::infinity();
    }
    xy[2 * i] = x[i];
    xy[2 * i + 1] = y[i];
  }
  return all;
}

Rect CoordinateTransform::transform(const Rect& r) const {
  constexpr double none = std::numeric_limits<double>::quiet_NaN();
  if (!impl_->valid) return {none, none, none, none};
  if (impl_->identity) return r;
  // Each edge densified, so that curved edges of the target are covered.
  constexpr int edgePoints = 21;
  double left, bottom, right, top;
  CPLPushErrorHandler(CPLQuietErrorHandler);
  const bool bounded = impl_->ct->TransformBounds(r.left, r.bottom, r.right, r.top, &left, &bottom, &right, &top, edgePoints);
  CPLPopErrorHandler();
  if (bounded && std::isfinite(left) && std::isfinite(right) && std::isfinite(bottom) && std::isfinite(top)) {
    // Across the antimeridian the box comes as two pieces, east end first: together they span every longitude.
    if (right < left && impl_->toGeographic) left = -180, right = 180;
    return {left, top, right, bottom};
  }
  // Some points fail (outside the target's area of use): the box of those that do not.
  std::vector<double> xy;
  for (int i = 0; i <= edgePoints; ++i) {
    const double f = double(i) / edgePoints;
    const double x = r.left + f * (r.right - r.left), y = r.bottom + f * (r.top - r.bottom);
    xy.insert(xy.end(), {x, r.bottom, x, r.top, r.left, y, r.right, y});
  }
  transform(xy.data(), int(xy.size() / 2));
  Rect out{none, none, none, none};
  for (size_t i = 0; i + 1 < xy.size(); i += 2) {
    const double x = xy[i], y = xy[i + 1];
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    out = std::isnan(out.left) ? Rect{x, y, x, y} : out.united({x, y, x, y});
  }
  return out;
}

Shape CoordinateTransform::transform(const Shape& shape) const {
  if (!impl_->valid) return {};
  if (impl_->identity) return shape;
  if (shape.type() == shapeRectangle || shape.type() == shapeEllipse) {
    const Rect r = transform(shape.rect());
    if (std::isnan(r.left)) return {};
    return shape.type() == shapeRectangle ? Shape::rectangle(r) : Shape::ellipse(r);
  }
  Shape out = shape;
  for (auto& part : out.parts()) {
    std::vector<double> xy;
    xy.reserve(part.size() * 2);
    for (const Point& p : part) {
      xy.push_back(p.x);
      xy.push_back(p.y);
    }
    if (!transform(xy.data(), int(part.size()))) return {};
    for (size_t i = 0; i < part.size(); ++i) part[i] = {xy[2 * i], xy[2 * i + 1]};
  }
  return out;
}

}  // namespace cv::mc
