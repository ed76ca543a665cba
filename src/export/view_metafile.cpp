/*
 * Draws the map into metafiles, either a map rectangle or the printed page at a print scale, or
 * the view as it shows on screen. ExportRectangleMetafile keeps the manager in printing mode for
 * the whole export through PrintingScope. It sizes the picture with MetafilePixelSize, draws the
 * view and, when asked, the coordinate grid, and tries again at lower resolutions while the file
 * is not written. ExportPageMetafile finds the page's rectangle and hands it over. The printer
 * resolution callable is empty until SetPrinterResolution sets one.
 */
#include "export/view_metafile.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "component/draw_transform.h"
#include "component/map_view.h"
#include "document/layer_manager.h"
#include "export/metafile_device.h"
#include "export/output_errors.h"
#include "export/page_rectangle.h"
#include "export/view_picture.h"

namespace {

// Each try uses 0.75 of the resolution before it: from 600 the tries run 600, 450, 337.5 and
// 253.125 pixels per inch.
constexpr int kAttempts = 4;

// The manager prints at a scale while it lives: themes show as their print visibility asks.
class PrintingScope {
public:
  // The destructor undoes these settings, so every return path of an export leaves the manager out
  // of printing mode, with its visible themes refreshed again.
  PrintingScope(TLayerManager& manager, double scale) : manager_(manager) {
    manager_.Printing = true;
    manager_.PrintScale = scale;
    refreshVisibility();
  }
  ~PrintingScope() {
    manager_.Printing = false;
    manager_.PrintScale = 0;
    refreshVisibility();
  }
  PrintingScope(const PrintingScope&) = delete;
  PrintingScope& operator=(const PrintingScope&) = delete;

private:
  void refreshVisibility() {
    for (int i = 0; i < manager_.LayerCount(); ++i)
      if (manager_.GetLayer(i)->IsVisible) manager_.RefreshLayerVisibility(i, false);
  }
  TLayerManager& manager_;
};

// A function-local static, so the callable exists at first use; it is empty until
// SetPrinterResolution sets one, and referencePrinterResolution tests it before calling it.
TPrinterResolution& printerResolution() {
  static TPrinterResolution resolution;
  return resolution;
}

// The resolution of the map's reference printer when it uses one that is installed; 0 otherwise.
double referencePrinterResolution(const TLayerManager& manager) {
  if (!manager.UseNamedPrinter || manager.PrinterName.isEmpty() || !printerResolution()) return 0;
  return printerResolution()(manager.PrinterName);
}

}  // namespace

// When a size or the resolution is not above 0, it returns without setting a size, and NaN counts
// as not above 0. 210 mm at 300 pixels per inch gives 2480 pixels. With noSizeLimit, a side above
// kMaxUnlimitedSide is refused rather than shrunk. Otherwise a side above kMaxMetafileSide lowers
// the resolution until the longer side lands on that limit, and the lowered resolution is the one
// returned.
TMetafileSize MetafilePixelSize(double widthMm, double heightMm, double resolution, bool noSizeLimit) {
  TMetafileSize size;
  if (!(widthMm > 0) || !(heightMm > 0) || !(resolution > 0)) return size;
  double r = resolution;
  const double unroundedWidth = widthMm * r / 25.4;
  if (noSizeLimit && std::max(unroundedWidth, heightMm * r / 25.4) > kMaxUnlimitedSide) return size;
  size.height = int(std::lround(heightMm * r / 25.4));
  size.width = int(std::lround(unroundedWidth));
  if (!noSizeLimit && (size.width > kMaxMetafileSide || size.height > kMaxMetafileSide)) {
    r = std::min(kMaxMetafileSide / heightMm * 25.4, kMaxMetafileSide / widthMm * 25.4);
    size.height = int(std::lround(r * heightMm / 25.4));
    size.width = int(std::lround(r * widthMm / 25.4));
  }
  // A side that rounds to 0 becomes 1 pixel.
  size.width = std::max(1, size.width);
  size.height = std::max(1, size.height);
  size.resolution = r;
  return size;
}

double RectangleScale(const cv::mc::Rect& rectangle, double widthMm, double heightMm) {
  // k is lowered when needed so that neither side of the sized view passes 32767 pixels.
  double k = 10;  // pixels per millimetre of the sized view
  if (std::lround(widthMm * k) + 2 > 32767 || std::lround(heightMm * k) + 2 > 32767)
    k = std::min(32765 / heightMm, 32765 / widthMm);
  const double viewWidth = double(std::lround(widthMm * k) + 2);
  // A 200 mm wide page keeps k at 10, which gives a viewWidth of 2002. A rectangle 1000 units wide
  // then gives 1000*3657.6/2002 ≈ 1827.
  return std::round(std::fabs(rectangle.width()) * 3657.6 / viewWidth);
}

bool ExportRectangleMetafile(TLayerManager& manager, const QString& file, const cv::mc::Rect& rectangle, double scale,
                             double widthMm, double heightMm, double resolution, bool noSizeLimit,
                             const TGridOptions& grid, QString* error) {
  cv::mc::MapView* view = manager.Map();
  if (!view) {
    setError(error, QStringLiteral("The map has no view."));
    return false;
  }
  if (!(widthMm > 0) || !(heightMm > 0) || !(resolution > 0) || !(rectangle.width() != 0)) {
    setError(error, QStringLiteral("The size, resolution and rectangle of a metafile must be greater than 0."));
    return false;
  }
  // A scale that is not above 0 is worked out from the rectangle and the paper size.
  if (!(scale > 0)) scale = RectangleScale(rectangle, widthMm, heightMm);
  PrintingScope printing(manager, scale);

  const double printerResolution = referencePrinterResolution(manager);
  double r = printerResolution > 0 ? printerResolution : resolution;
  for (int attempt = 0; attempt < kAttempts; ++attempt, r *= 0.75) {
    const TMetafileSize size = MetafilePixelSize(widthMm, heightMm, r, noSizeLimit);
    // Since the inputs were checked above, only the noSizeLimit refusal gives a width of 0 here.
    // The export stops at once and does not try a lower resolution.
    if (size.width == 0) {
      setError(error, QStringLiteral("A metafile of %1 x %2 mm at %3 pixels per inch would have a side above %4 pixels.")
                          .arg(widthMm)
                          .arg(heightMm)
                          .arg(r)
                          .arg(kMaxUnlimitedSide, 0, 'f', 0));
      return false;
    }
    // Symbols drawn at the map's print resolution keep their screen size; a finer output scales them up.
    const double factor = size.resolution / (manager.PrintResolution > 0 ? manager.PrintResolution : 120.0);
    // Set again on every try, so while drawing the manager holds this try's pixel size.
    manager.PrintWidth = size.width;
    manager.PrintHeight = size.height;
    TMetafileDevice device(file, QSize(size.width, size.height), size.resolution);
    QPainter painter;
    if (!painter.begin(&device)) {
      // A folder that cannot be written does not become writable at a lower resolution.
      setError(error, device.ErrorString());
      return false;
    }
    painter.save();
    view->drawTo(painter, QSizeF(size.width, size.height), kScreenDpi * factor, rectangle);
    painter.restore();
    if (grid.draw) {
      // The grid follows the extent the map was drawn at: the rectangle widened to the paper's shape.
      const cv::mc::Rect drawn = cv::mc::fitExtentToAspect(rectangle, QSizeF(size.width, size.height));
      painter.save();
      // The grid gets pixels per millimetre of paper, and its label size is scaled by the same
      // factor as the symbols.
      DrawCoordinateGrid(painter, drawn, grid, size.width / widthMm, int(std::lround(grid.labelSize * factor)),
                         size.width, size.height, manager);
      painter.restore();
    }
    painter.end();
    // A file that is left empty also counts as failed. Its error is kept and the loop tries again
    // at 0.75 of the resolution, so after the last failure the last error is what remains.
    if (device.Written() && QFileInfo(file).size() > 0) return true;
    setError(error, device.ErrorString());
  }
  return false;
}

bool ExportPageMetafile(TLayerManager& manager, const QString& file, double scale, double widthMm, double heightMm,
                        double resolution, bool noSizeLimit, const TGridOptions& grid, QString* error) {
  if (!manager.Map()) {
    setError(error, QStringLiteral("The map has no view."));
    return false;
  }
  return ExportRectangleMetafile(manager, file, PageRectangle(manager, widthMm, heightMm, scale), scale, widthMm,
                                 heightMm, resolution, noSizeLimit, grid, error);
}

bool ExportViewMetafile(cv::mc::MapView& view, const QString& file, double factor, QString* error) {
  const QSize size = ExportPictureSize(view.size(), factor);
  if (size.isEmpty()) {
    setError(error, QStringLiteral("The view has no size."));
    return false;
  }
  // A picture shrunk to the size limit draws its symbols smaller by the same amount.
  const double dpi = kScreenDpi * size.width() / std::max(1, view.width());
  TMetafileDevice device(file, size, dpi);
  QPainter painter;
  if (!painter.begin(&device)) {
    setError(error, device.ErrorString());
    return false;
  }
  view.drawTo(painter, QSizeF(size), dpi, view.extent());
  painter.end();
  if (!device.Written()) setError(error, device.ErrorString());
  return device.Written();
}

// Every later export that uses a named printer calls the callable set here.
void SetPrinterResolution(TPrinterResolution resolution) { printerResolution() = std::move(resolution); }
