#include "component/coordinate_system.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <cmath>
#include <limits>
#include <cpl_error.h>
#include <mutex>
#include <ogr_spatialref.h>
#include <vector>

namespace cv::mc {

// A system read from text is parsed when first asked something only PROJ can answer: reading a
// projection file, telling whether two systems read from the same text are the same, and writing
// the text back need neither PROJ nor GDAL.
struct CoordinateSystem::Impl {
  QString text;   // as read, exported unchanged
  QString file;   // the projection file the text came from (for the message when it is garbage)
  std::mutex mutex;
  bool parsed = true;  // false while text waits to be parsed
  std::unique_ptr<OGRSpatialReference> srs;  // set when valid
  QString error;
  bool valid = false;

  // Parses the text on first need; true when the system is valid.
  bool ensureParsed();
  void setSpatialReference(std::unique_ptr<OGRSpatialReference> reference) {
    srs = std::move(reference);
    srs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    valid = parsed = true;
    error.clear();
  }
};

namespace {

// A system built from text: WKT (plain or ESRI flavour), "EPSG:n", a PROJ string.
std::unique_ptr<OGRSpatialReference> parse(const QString& text, QString& error) {
  const QByteArray utf8 = text.trimmed().toUtf8();
  if (utf8.isEmpty()) {
    error = QStringLiteral("The coordinate system definition is empty.");
    return nullptr;
  }
  auto srs = std::make_unique<OGRSpatialReference>();
  OGRErr err = srs->importFromWkt(utf8.constData());
  // Other definitions must name a system, never a file to read or an address to fetch one from.
  if (err != OGRERR_NONE)
    err = srs->SetFromUserInput(utf8.constData(), OGRSpatialReference::SET_FROM_USER_INPUT_LIMITATIONS_get());
  if (err != OGRERR_NONE || (!srs->IsGeographic() && !srs->IsProjected() && !srs->IsLocal())) {
    error = QStringLiteral("The coordinate system definition cannot be read: %1").arg(QString::fromUtf8(utf8.left(80)));
    return nullptr;
  }
  return srs;
}

// The semi-major axis of the ellipsoid of a plain geographic WKT in degrees, as most projection
// files of geographic data are: GEOGCS["name", DATUM["name", SPHEROID["name", a, rf]],
// PRIMEM["Greenwich", 0], UNIT["Degree", 0.0174532925199433]] (authorities and axes allowed). 0
// for any other text, which only PROJ can read.
double plainGeographicSemiMajorAxis(const QString& text) {
  static const QRegularExpression plain(
      QStringLiteral(R"(^\s*GEOGCS\[\s*"[^"]*"\s*,\s*DATUM\[\s*"[^"]*"\s*,\s*SPHEROID\[\s*"[^"]*"\s*,\s*)"
                     R"(([0-9]+(?:\.[0-9]*)?)\s*,\s*[0-9]+(?:\.[0-9]*)?\s*(?:,\s*AUTHORITY\[[^\]]*\]\s*)?\]\s*)"
                     R"((?:,\s*(?:TOWGS84|AUTHORITY)\[[^\]]*\]\s*)*\]\s*,\s*PRIMEM\[\s*"[^"]*"\s*,\s*0(?:\.0*)?\s*)"
                     R"((?:,\s*AUTHORITY\[[^\]]*\]\s*)?\]\s*,\s*UNIT\[\s*"degree"\s*,\s*0\.0174532925199\d*\s*)"
                     R"((?:,\s*AUTHORITY\[[^\]]*\]\s*)?\]\s*(?:,\s*(?:AXIS|AUTHORITY)\[[^\]]*\]\s*)*\]\s*$)"),
      QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = plain.match(text);
  return match.hasMatch() ? match.captured(1).toDouble() : 0;
}

}  // namespace

bool CoordinateSystem::Impl::ensureParsed() {
  std::lock_guard lock(mutex);
  if (parsed) return valid;
  parsed = true;
  if (auto reference = parse(text, error)) {
    setSpatialReference(std::move(reference));
  } else if (!file.isEmpty()) {
    error = QStringLiteral("The projection file %1 does not hold a coordinate system.").arg(file);
  }
  return valid;
}

CoordinateSystem::CoordinateSystem() : impl_(std::make_unique<Impl>()) {
  impl_->error = QStringLiteral("No coordinate system.");
}
CoordinateSystem::~CoordinateSystem() = default;

CoordinateSystem::CoordinateSystem(const CoordinateSystem& other) : impl_(std::make_unique<Impl>()) {
  *this = other;
}

CoordinateSystem& CoordinateSystem::operator=(const CoordinateSystem& other) {
  if (this == &other) return *this;
  Impl& o = *other.impl_;
  std::lock_guard lock(o.mutex);
  impl_->text = o.text;
  impl_->file = o.file;
  impl_->parsed = o.parsed;
  impl_->error = o.error;
  impl_->valid = o.valid;
  impl_->srs.reset();
  if (o.srs) {
    impl_->srs = std::make_unique<OGRSpatialReference>(*o.srs);
    impl_->srs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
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
  cs.impl_->text = QString::fromUtf8(file.read(1 << 20));
  cs.impl_->file = prjFile;
  cs.impl_->parsed = false;
  return cs;
}

CoordinateSystem CoordinateSystem::fromProjectionText(const QString& text) {
  CoordinateSystem cs;
  const QString trimmed = text.trimmed();
  if (!trimmed.startsWith(QLatin1String("GEOGCS")) && !trimmed.startsWith(QLatin1String("PROJCS"))) {
    cs.impl_->error = QStringLiteral("A projection file begins with GEOGCS or PROJCS.");
    return cs;
  }
  cs.impl_->text = trimmed;
  cs.impl_->parsed = false;
  return cs;
}

CoordinateSystem CoordinateSystem::fromProjectionFile(const QString& prjFile) {
  QFile file(prjFile);
  if (!file.open(QIODevice::ReadOnly)) {
    CoordinateSystem cs;
    cs.impl_->error = QStringLiteral("Cannot open the projection file %1: %2").arg(prjFile, file.errorString());
    return cs;
  }
  // One line, however long the file; a byte-order mark is no part of it.
  QString line = QString::fromUtf8(file.readLine(1 << 20));
  if (line.startsWith(QChar(0xFEFF))) line.remove(0, 1);
  line = line.section(QLatin1Char('\r'), 0, 0);
  CoordinateSystem cs = fromProjectionText(line);
  cs.impl_->file = prjFile;
  if (!cs.impl_->error.isEmpty())
    cs.impl_->error = QStringLiteral("The projection file %1 does not begin with GEOGCS or PROJCS.").arg(prjFile);
  return cs;
}

std::shared_ptr<CoordinateSystem> CoordinateSystem::ofShapefile(const QString& shpPath) {
  const QString base = shpPath.left(shpPath.size() - 4);
  for (const QString& prj : {base + QStringLiteral(".prj"), base + QStringLiteral(".PRJ")})
    if (QFile::exists(prj)) return std::make_shared<CoordinateSystem>(fromFile(prj));
  return nullptr;
}

CoordinateSystem CoordinateSystem::fromDefinition(const QString& definition) {
  CoordinateSystem cs;
  cs.impl_->text = definition;
  cs.impl_->parsed = false;
  return cs;
}

CoordinateSystem CoordinateSystem::fromEpsg(int code) {
  CoordinateSystem cs;
  auto srs = std::make_unique<OGRSpatialReference>();
  if (srs->importFromEPSG(code) != OGRERR_NONE) {
    cs.impl_->error = QStringLiteral("Unknown EPSG code %1.").arg(code);
    return cs;
  }
  cs.impl_->setSpatialReference(std::move(srs));
  return cs;
}

CoordinateSystem CoordinateSystem::metreBasedFor(const CoordinateSystem& geographic) {
  CoordinateSystem cs;
  auto srs = std::make_unique<OGRSpatialReference>();
  if (geographic.isValid() && srs->CopyGeogCSFrom(geographic.impl_->srs.get()) != OGRERR_NONE) return cs;
  if (!geographic.isValid()) srs->SetWellKnownGeogCS("WGS84");
  srs->SetProjCS("World Equidistant Cylindrical (metres)");
  srs->SetEquirectangular2(0, 0, 0, 0, 0);
  srs->SetLinearUnits(SRS_UL_METER, 1.0);
  cs.impl_->setSpatialReference(std::move(srs));
  return cs;
}

bool CoordinateSystem::isValid() const { return impl_->ensureParsed(); }

bool CoordinateSystem::isPlausible() const {
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->parsed) return impl_->valid;
    if (!impl_->file.isEmpty()) {
      // A keyword, then brackets around the rest: GEOGCS[...], PROJCS[...], PROJCRS[...] ...
      static const QRegularExpression wkt(QStringLiteral("^\\s*[A-Za-z_][A-Za-z0-9_]*\\s*\\[.*\\]\\s*$"),
                                          QRegularExpression::DotMatchesEverythingOption);
      return wkt.match(impl_->text).hasMatch();
    }
  }
  return isValid();
}
bool CoordinateSystem::isProjected() const {
  return plainGeographicSemiMajorAxis(impl_->text) == 0 && isValid() && impl_->srs->IsProjected();
}
double CoordinateSystem::metresPerLinearUnit() const { return isProjected() ? impl_->srs->GetLinearUnits() : 0.0; }
bool CoordinateSystem::isGeographic() const {
  if (plainGeographicSemiMajorAxis(impl_->text) > 0) return true;
  // A projected system's text says so at its start: no need to parse it (and load PROJ) to know.
  static const QRegularExpression projected(QStringLiteral(R"(^\s*PROJ(CS|CRS)\[)"), QRegularExpression::CaseInsensitiveOption);
  if (projected.match(impl_->text).hasMatch()) return false;
  return isValid() && impl_->srs->IsGeographic();
}

Point CoordinateSystem::metresPerUnit() const {
  // The metre-based system is an equidistant cylindrical projection on the sphere of the
  // ellipsoid's semi-major axis: a degree is the same length along both axes.
  if (const double a = plainGeographicSemiMajorAxis(impl_->text); a > 0) return {a * M_PI / 180, a * M_PI / 180};
  if (!isGeographic()) return {0, 0};
  const CoordinateTransform toMetres(*this, metreBasedFor(*this));
  double xy[] = {0, 0, 1, 0, 0, 1};
  if (!toMetres.isValid() || !toMetres.transform(xy, 3)) return {0, 0};
  return {xy[2] - xy[0], xy[5] - xy[1]};
}
QString CoordinateSystem::name() const {
  return isValid() ? QString::fromUtf8(impl_->srs->GetName() ? impl_->srs->GetName() : "") : QString();
}
QString CoordinateSystem::declaredName() const {
  static const QRegularExpression named(QStringLiteral("^\\s*[A-Za-z_][A-Za-z0-9_]*\\s*\\[\\s*\"([^\"]*)\""));
  const QRegularExpressionMatch match = named.match(impl_->text);
  return match.hasMatch() ? match.captured(1) : name();
}
QString CoordinateSystem::error() const { return isValid() ? QString() : impl_->error; }

QString CoordinateSystem::exportText() const {
  if (!impl_->text.isEmpty()) return impl_->text;
  if (!isValid()) return {};
  char* wkt = nullptr;
  const char* options[] = {"FORMAT=WKT1_ESRI", nullptr};
  if (impl_->srs->exportToWkt(&wkt, options) != OGRERR_NONE || !wkt) {
    CPLFree(wkt);
    wkt = nullptr;
    impl_->srs->exportToWkt(&wkt);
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
  // The same text is the same system (or the same garbage), without asking PROJ.
  if (!impl_->text.isEmpty() && impl_->text.trimmed() == other.impl_->text.trimmed()) return true;
  const bool valid = isValid(), otherValid = other.isValid();
  if (!valid || !otherValid) return valid == otherValid;
  const char* options[] = {"IGNORE_DATA_AXIS_TO_SRS_AXIS_MAPPING=YES", "CRITERION=EQUIVALENT_EXCEPT_AXIS_ORDER_GEOGCRS", nullptr};
  return impl_->srs->IsSame(other.impl_->srs.get(), options);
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
  impl_->ct.reset(OGRCreateCoordinateTransformation(from.impl()->srs.get(), to.impl()->srs.get()));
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
