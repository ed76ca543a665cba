/*
 * Renders the map view to raster pictures and to PDF or SVG documents, and writes the world files
 * that place a picture in map coordinates. ExportViewBitmap ties the steps together:
 * ExportPictureSize fits the requested size under kMaxPictureSide, PageRectangle gives the map
 * extent, and a ThemeKindFilter hides the themes not asked for while RenderViewPicture draws.
 * SavePicture then writes the result. Every writer goes through QSaveFile, so a failed write
 * leaves any existing file under that name untouched.
 */
#include "export/view_picture.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

#include "component/layer.h"
#include "component/map_view.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "export/output_errors.h"
#include "export/page_rectangle.h"

namespace {

// Shows only the component layers of the themes asked for while it lives; restores every
// layer's visibility afterwards. Dynamic layers (not themes of the manager) are left alone.
class ThemeKindFilter {
public:
  // All means no change at all, so nothing is saved and the destructor has nothing to restore. For
  // the other two choices, each theme's visibility is set outright from its kind, whatever it was
  // before. ImagesOnly shows image and image-catalog themes and hides the rest; FeaturesOnly does
  // the opposite.
  ThemeKindFilter(TLayerManager& manager, TPictureThemes themes) {
    if (themes == TPictureThemes::All) return;
    for (int i = 0; i < manager.LayerCount(); ++i) {
      TLayer* theme = manager.GetLayer(i);
      std::shared_ptr<cv::mc::Layer> layer = manager.ComponentLayer(i);
      // Indices without both a theme and a component layer are skipped, so only the layers
      // recorded in saved_ are touched or restored.
      if (!theme || !layer) continue;
      saved_.push_back({layer, layer->visible()});
      const bool image = theme->TypeOfLayer == layerImage || theme->TypeOfLayer == layerImageCatalog;
      layer->setVisible(image == (themes == TPictureThemes::ImagesOnly));
    }
  }
  ~ThemeKindFilter() {
    for (auto& [layer, visible] : saved_) layer->setVisible(visible);
  }
  // Copying is disabled so each saved visibility is restored once, by a single destructor.
  ThemeKindFilter(const ThemeKindFilter&) = delete;
  ThemeKindFilter& operator=(const ThemeKindFilter&) = delete;

private:
  std::vector<std::pair<std::shared_ptr<cv::mc::Layer>, bool>> saved_;
};

}  // namespace

// When size is empty the QImage is null and is returned unpainted; SavePicture reports that case
// as a picture that could not be drawn.
QImage RenderViewPicture(cv::mc::MapView& view, const cv::mc::Rect& extent, QSize size, double factor) {
  QImage picture(size, QImage::Format_RGB32);
  if (picture.isNull()) return picture;
  const QColor background = view.backgroundColour();
  // An invalid background colour from the view falls back to white, so the RGB32 picture never
  // keeps uninitialised pixels.
  picture.fill(background.isValid() ? background : QColor(Qt::white));
  QPainter painter(&picture);
  view.drawTo(painter, QSizeF(size), kScreenDpi * factor, extent);
  return picture;
}

// Any format other than "SVG" is written as PDF.
bool SaveViewDocument(cv::mc::MapView& view, const QString& file, const char* format, QString* error) {
  const QSize size = view.size();
  if (size.isEmpty()) {
    setError(error, QStringLiteral("The view has no size to draw."));
    return false;
  }
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly)) {
    setError(error, out.errorString());
    return false;
  }
  const QColor background = view.backgroundColour().isValid() ? view.backgroundColour() : QColor(Qt::white);
  const QRectF area(QPointF(0, 0), QSizeF(size));
  auto draw = [&](QPaintDevice& device) {
    QPainter painter(&device);
    // A painter that cannot start on the device counts as a failed drawing; the temporary file is
    // then discarded through cancelWriting.
    if (!painter.isActive()) return false;
    painter.fillRect(area, background);
    view.drawTo(painter, QSizeF(size), kScreenDpi, view.extent());
    return painter.end();
  };
  bool drawn = false;
  if (qstrcmp(format, "SVG") == 0) {
    QSvgGenerator svg;
    svg.setOutputDevice(&out);
    svg.setSize(size);
    svg.setViewBox(area);
    svg.setResolution(int(kScreenDpi));
    svg.setTitle(QStringLiteral("Map view"));
    drawn = draw(svg);
  } else {
    QPdfWriter pdf(&out);
    pdf.setResolution(int(kScreenDpi));
    pdf.setPageMargins(QMarginsF());
    // The page is the pixel size divided by kScreenDpi, in inches. At the writer's resolution of
    // kScreenDpi, one view pixel is therefore one device unit, which matches the area filled
    // above.
    pdf.setPageSize(QPageSize(QSizeF(size) / kScreenDpi, QPageSize::Inch));
    pdf.setTitle(QStringLiteral("Map view"));
    drawn = draw(pdf);
  }
  if (!drawn) {
    out.cancelWriting();
    setError(error, QStringLiteral("The view could not be drawn."));
    return false;
  }
  if (!out.commit()) {
    setError(error, out.errorString());
    return false;
  }
  return true;
}

// Worked example: 10000 x 5000 at factor 2 gives 20000 x 10000. shrink is 16384 / 20000 = 0.8192,
// so the result is 16384 x 8192. A factor that is NaN fails the check !(factor > 0) and yields an
// empty size.
QSize ExportPictureSize(QSize size, double factor) {
  if (size.width() <= 0 || size.height() <= 0 || !(factor > 0)) return {};
  double w = size.width() * factor, h = size.height() * factor;
  const double shrink = std::min(1.0, kMaxPictureSide / std::max(w, h));
  w *= shrink;
  h *= shrink;
  // Each side is at least 1 pixel, so a very thin view still gives a usable picture after
  // shrinking.
  return {std::max(1, int(std::lround(w))), std::max(1, int(std::lround(h)))};
}

bool SavePicture(const QImage& picture, const QString& file, const char* format, int quality, QString* error) {
  if (picture.isNull()) {
    setError(error, QStringLiteral("The picture could not be drawn."));
    return false;
  }
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly)) {
    setError(error, out.errorString());
    return false;
  }
  QImageWriter writer(&out, format);
  writer.setQuality(quality);
  if (!writer.write(picture)) {
    setError(error, writer.errorString());
    out.cancelWriting();
    return false;
  }
  if (!out.commit()) {
    setError(error, out.errorString());
    return false;
  }
  return true;
}

// Worked example: an extent 1000 wide and 500 high on a 500 x 250 picture gives 2 and -2. Values
// carry 14 decimals and each line ends in CRLF, including the last.
QString WorldFileText(const cv::mc::Rect& extent, double pixelWidth, double pixelHeight) {
  auto number = [](double value) { return QString::number(value, 'f', 14); };
  const QStringList lines = {number(extent.width() / pixelWidth), number(0.0), number(0.0),
                             number(-extent.height() / pixelHeight), number(extent.left), number(extent.top)};
  return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

bool WriteWorldFile(const QString& pictureFile, const QString& extension, const cv::mc::Rect& extent,
                    double pixelWidth, double pixelHeight, QString* error) {
  const QFileInfo info(pictureFile);
  // completeBaseName drops only the last suffix, so "a.b.bmp" with ".bpw" becomes "a.b.bpw" in the
  // same folder.
  const QString file = info.path() + u'/' + info.completeBaseName() + extension;
  QSaveFile out(file);
  // The checks short-circuit: a failed open skips the write and the commit, and whichever step
  // failed supplies the error text.
  if (!out.open(QIODevice::WriteOnly) || out.write(WorldFileText(extent, pixelWidth, pixelHeight).toLatin1()) < 0 ||
      !out.commit()) {
    setError(error, out.errorString());
    return false;
  }
  return true;
}

bool ExportViewBitmap(TLayerManager& manager, const QString& file, double scale, double width, double height,
                      double factor, TPictureThemes themes, QString* error) {
  cv::mc::MapView* view = manager.Map();
  if (!view) {
    setError(error, QStringLiteral("The map has no view."));
    return false;
  }
  const QSize size = ExportPictureSize(QSize(int(std::lround(width)), int(std::lround(height))), factor);
  if (size.isEmpty() || !(scale > 0)) {
    setError(error, QStringLiteral("The size, scale and factor of a bitmap must be greater than 0."));
    return false;
  }
  // The page rectangle takes the pixel counts as millimetres: each pixel covers scale / 1000 metres.
  const cv::mc::Rect shown = PageRectangle(manager, width, height, scale);
  // A picture shrunk to the size limit keeps its extent; its symbols shrink with it.
  const double symbolFactor = factor * size.width() / (width * factor);
  QImage picture;
  {
    ThemeKindFilter filter(manager, themes);
    picture = RenderViewPicture(*view, shown, size, symbolFactor);
  }
  return SavePicture(picture, file, "BMP", -1, error);
}
