/*
 * Provides a QPaintDevice whose paint engine turns QPainter calls into WMF or EMF records, chosen
 * by the device's format. Paths, polygons, images and text are mapped through the painter's
 * transform onto whole device pixels. They are then handed to a TMetafileRecorder together with
 * the pen, brush, font and clip they need. begin opens a temporary file beside the target and
 * starts the recorder there. end finishes the recorder and renames the temporary file over the
 * target, so the target changes only after a complete write.
 */
#include "export/metafile_device.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryFile>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include <sys/stat.h>

#include "export/emf_recorder.h"
#include "export/wmf_recorder.h"

namespace {

// Coordinates are rounded to whole pixels and repeated points in a row are dropped: (0.4, 0),
// (0.2, 0.1), (1.6, 0) become (0, 0), (2, 0).
QPolygon rounded(const QPolygonF& polygon) {
  QPolygon points;
  points.reserve(polygon.size());
  for (const QPointF& p : polygon) {
    const QPoint q(int(std::lround(p.x())), int(std::lround(p.y())));
    if (points.isEmpty() || points.last() != q) points.append(q);
  }
  return points;
}

// The length a unit of the painter's coordinates has on the device.
double linearScale(const QTransform& transform) { return std::sqrt(std::fabs(transform.determinant())); }

QColor brushColour(const QBrush& brush) {
  // A gradient is drawn in the colour of its first stop.
  if (brush.gradient() && !brush.gradient()->stops().isEmpty()) return brush.gradient()->stops().first().second;
  return brush.color();
}

mode_t permissionsFor(const QString& file) {
  struct stat old;
  // An existing target keeps its permission bits. Otherwise the umask, which can only be read by
  // setting it, is set to 0 and put straight back; with a umask of 022 a new file gets 0644.
  if (::stat(QFile::encodeName(file).constData(), &old) == 0) return old.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Only these six styles are passed on as hatches; draw fills every other style solid.
bool isHatch(Qt::BrushStyle style) {
  return style == Qt::HorPattern || style == Qt::VerPattern || style == Qt::CrossPattern ||
         style == Qt::BDiagPattern || style == Qt::FDiagPattern || style == Qt::DiagCrossPattern;
}

}  // namespace

class TMetafileEngine final : public QPaintEngine {
public:
  explicit TMetafileEngine(TMetafileDevice& device) : QPaintEngine(AllFeatures), device_(device) {}

  bool begin(QPaintDevice*) override {
    written_ = false;
    error_.clear();
    const QSize size = device_.Size();
    // !(dpi > 0) also rejects a NaN resolution.
    if (size.width() <= 0 || size.height() <= 0 || !(device_.Dpi() > 0)) {
      error_ = QStringLiteral("The picture has no size.");
      return false;
    }
    const QFileInfo target(device_.FileName());
    // The temporary file is hidden and lies in the target's own folder, so the final rename stays
    // within one file system.
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    temporary.setAutoRemove(false);
    if (!temporary.open()) {
      error_ = QStringLiteral("The folder ") + QDir::toNativeSeparators(target.absolutePath()) +
               QStringLiteral(" cannot be written: ") + temporary.errorString();
      return false;
    }
    temporaryName_ = temporary.fileName();
    // autoRemove is off and the file is closed, so the recorder can write it by name; only discard
    // or the rename disposes of it.
    temporary.close();
    recorder_ = device_.FileFormat() == TMetafileDevice::Windows ? MakeWmfRecorder() : MakeEmfRecorder();
    if (!recorder_->Start(temporaryName_, size, device_.Dpi(), &error_)) {
      discard();
      return false;
    }
    return true;
  }

  bool end() override {
    // Without a recorder (begin failed, or end already ran) there is nothing to write.
    if (!recorder_) return false;
    const bool finished = recorder_->Finish(&error_);
    // The recorder is destroyed before the rename, whether or not it finished.
    recorder_.reset();
    if (!finished) {
      discard();
      return false;
    }
    // The temporary file is private to its writer; the metafile gets the permissions of the file
    // it replaces, or those a new file gets.
    ::chmod(QFile::encodeName(temporaryName_).constData(), permissionsFor(device_.FileName()));
    // On POSIX, rename replaces an existing target in one step. On failure the temporary file is
    // removed and the target is left untouched.
    if (std::rename(QFile::encodeName(temporaryName_).constData(), QFile::encodeName(device_.FileName()).constData())) {
      error_ = QStringLiteral("The file cannot replace ") + QDir::toNativeSeparators(device_.FileName()) +
               QStringLiteral(".");
      discard();
      return false;
    }
    written_ = true;
    return true;
  }

  void updateState(const QPaintEngineState& changed) override {
    if (!recorder_) return;
    // Only clip changes are handled here; pen, brush and font are read from state at each draw
    // call.
    if (changed.state() & (DirtyClipPath | DirtyClipRegion | DirtyClipEnabled)) {
      // The clip is kept as its bounding rectangle on the device, which is all a map's drawing
      // asks for.
      QPainter* p = painter();
      std::optional<QRect> clip;
      if (p && p->hasClipping()) {
        const QRect bounds = p->deviceTransform().mapRect(p->clipBoundingRect()).toAlignedRect();
        // The clip is limited to the picture. When no clipping is set, no rectangle is passed,
        // which lifts the clip.
        clip = bounds.intersected(QRect(QPoint(0, 0), device_.Size()));
      }
      recorder_->SetClip(clip);
    }
  }

  void drawPath(const QPainterPath& path) override {
    std::vector<QPolygon> polygons;
    for (const QPolygonF& polygon : path.toSubpathPolygons(state->transform())) {
      QPolygon points = rounded(polygon);
      if (points.size() >= 2) polygons.push_back(std::move(points));
    }
    // Subpaths with fewer than two distinct pixels are dropped. Any brush other than NoBrush
    // fills, using the path's own fill rule.
    draw(polygons, state->brush().style() != Qt::NoBrush, path.fillRule() == Qt::WindingFill);
  }

  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    QPolygon polygon = rounded(state->transform().map(QPolygonF(QList<QPointF>(points, points + count))));
    if (polygon.size() < 2) return;
    // PolylineMode never fills. Only WindingMode asks for a winding fill; the other modes use
    // alternate.
    draw({polygon}, mode != PolylineMode && state->brush().style() != Qt::NoBrush, mode == WindingMode);
  }

  void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override {
    drawImage(target, pixmap.toImage(), source, Qt::AutoColor);
  }

  void drawImage(const QRectF& target, const QImage& image, const QRectF& source, Qt::ImageConversionFlags) override {
    if (!recorder_) return;
    // Only the target's bounding rectangle on the device is kept, so a rotated image is drawn
    // upright in that box. The source is cropped to the image and copied only when it covers just
    // part of it.
    const QRect onDevice = state->transform().mapRect(target).toAlignedRect();
    const QRect part = source.toAlignedRect().intersected(image.rect());
    recorder_->Image(onDevice, part == image.rect() ? image : image.copy(part));
  }

  void drawTextItem(const QPointF& position, const QTextItem& item) override {
    if (!recorder_) return;
    const QString text = item.text();
    if (text.isEmpty()) return;
    const QTransform& transform = state->transform();
    const QFont& font = item.font();
    const double size = (font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * device_.Dpi() / 72.0) *
                        linearScale(transform);
    TMetafileFont recorded;
    recorded.family = font.family();
    recorded.pixelHeight = std::max(1, int(std::lround(size)));
    recorded.weight = std::clamp(int(font.weight()), 1, 1000);
    recorded.italic = font.italic();
    recorded.underline = font.underline();
    recorded.strikeOut = font.strikeOut();
    // Qt turns clockwise on the device, the metafile counter-clockwise.
    const double degrees = std::atan2(transform.m12(), transform.m11()) * 180 / M_PI;
    // Example: a transform turned 90° clockwise has m11 0 and m12 1, so degrees is 90 and the
    // escapement is -900 tenths.
    recorded.escapement = int(std::lround(-degrees * 10));
    recorder_->SetFont(recorded);

    // Each UTF-16 unit's advance on the device, rounded so that the sum does not drift.
    QFont measured = font;
    measured.setPixelSize(recorded.pixelHeight);
    const QFontMetricsF metrics(measured);
    QVector<int> advances;
    double reached = 0;
    int placed = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
      const bool pair = text[i].isHighSurrogate() && i + 1 < text.size();
      reached += metrics.horizontalAdvance(pair ? text.mid(i, 2) : QString(text[i]));
      // Each advance is the change in the rounded running total. Three units of 6.4 reach 6.4,
      // 12.8 and 19.2, which round to 6, 13 and 19, giving advances 6, 7 and 6 that sum to 19.
      const int next = int(std::lround(reached));
      advances.append(next - placed);
      placed = next;
      // A surrogate pair is measured as one character. Its low half gets an advance of 0, so there
      // is still one advance per UTF-16 unit.
      if (pair) {
        advances.append(0);
        ++i;
      }
    }
    const QPointF at = transform.map(position);
    // The text takes the pen's colour, as QPainter draws text with the pen.
    recorder_->Text(QPoint(int(std::lround(at.x())), int(std::lround(at.y()))), text, advances, state->pen().color());
  }

  Type type() const override { return User; }

  bool Written() const { return written_; }
  const QString& Error() const { return error_; }

private:
  void draw(const std::vector<QPolygon>& polygons, bool filled, bool winding) {
    if (!recorder_ || polygons.empty()) return;
    // The pen is set for fills too, so a filled polygon gets its outline from the current pen.
    recorder_->SetPen(recordedPen());
    if (filled) {
      const QBrush& brush = state->brush();
      recorder_->SetBrush({isHatch(brush.style()) ? brush.style() : Qt::SolidPattern, brushColour(brush)});
      recorder_->SetWindingFill(winding);
      recorder_->Polygons(polygons);
    } else {
      // An unfilled shape with no pen records nothing.
      if (state->pen().style() == Qt::NoPen) return;
      recorder_->Polylines(polygons);
    }
  }

  TMetafilePen recordedPen() const {
    const QPen& pen = state->pen();
    TMetafilePen recorded;
    // A pen with no brush draws nothing either, so it is recorded as invisible.
    recorded.visible = pen.style() != Qt::NoPen && pen.brush().style() != Qt::NoBrush;
    recorded.colour = brushColour(pen.brush());
    // Cosmetic pens keep their width on the device; other pens scale with the transform. Every
    // width rounds to at least 1.
    const double width = pen.isCosmetic() ? pen.widthF() : pen.widthF() * linearScale(state->transform());
    recorded.width = std::max(1, int(std::lround(width)));
    recorded.cap = pen.capStyle();
    recorded.join = pen.joinStyle();
    if (recorded.visible && pen.style() != Qt::SolidLine)
      for (qreal dash : pen.dashPattern()) recorded.dashes.append(std::max(1, int(std::lround(dash * recorded.width))));
    return recorded;
  }

  void discard() {
    recorder_.reset();
    // The recorder goes first, then the temporary file, so no half-written file is left beside the
    // target.
    if (!temporaryName_.isEmpty()) QFile::remove(temporaryName_);
  }

  TMetafileDevice& device_;
  std::unique_ptr<TMetafileRecorder> recorder_;
  bool written_ = false;
  QString error_;
  QString temporaryName_;
};

TMetafileDevice::TMetafileDevice(const QString& file, QSize size, double dpi, Format format)
    : file_(file), size_(size), dpi_(dpi), format_(format), engine_(std::make_unique<TMetafileEngine>(*this)) {}

TMetafileDevice::~TMetafileDevice() = default;

QPaintEngine* TMetafileDevice::paintEngine() const { return engine_.get(); }

bool TMetafileDevice::Written() const { return engine_->Written(); }

QString TMetafileDevice::ErrorString() const { return engine_->Error(); }

int TMetafileDevice::metric(PaintDeviceMetric metric) const {
  switch (metric) {
    case PdmWidth: return size_.width();
    case PdmHeight: return size_.height();
    // Millimetres come from the pixel size and the dpi: 200 pixels at 96 dpi are 52.9 mm, reported
    // as 53.
    case PdmWidthMM: return int(std::lround(size_.width() * 25.4 / dpi_));
    case PdmHeightMM: return int(std::lround(size_.height() * 25.4 / dpi_));
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return int(std::lround(dpi_));
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    default: return 0;
  }
}
