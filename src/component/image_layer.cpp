/*
 * Opens raster images as map layers and renders the part under a map box into an image of a
 * requested size. A .ras file is read whole into memory by the Sun raster reader. Any other file
 * goes through GDAL and is georeferenced from its header or a world file, and otherwise placed in
 * pixel units. A catalogue layer holds image files with boxes taken from a table. It opens each
 * entry as its own image layer the first time render needs it and paints the entries' renders over
 * one another, passing its transparency settings on.
 */
#include "component/image_layer.h"

#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <gdal_priv.h>

#include "component/coordinate_system.h"
#include "component/ogr_source.h"
#include "component/record_set.h"
#include "component/sun_raster_reader.h"
#include "component/table.h"

namespace cv::mc {

// One catalogue row. failed is set when the file could not be opened, so later renders skip it
// instead of trying again.
struct CatalogueEntry {
  QString file;
  Rect box;
  std::shared_ptr<ImageLayer> image;  // opened on first use
  bool failed = false;
};

// gt is a GDAL geotransform: x = gt[0] + column*gt[1] + row*gt[2] and y = gt[3] + column*gt[4] +
// row*gt[5]. The default maps pixels one to one with y flipped.
struct ImageLayer::Impl {
  QString file;
  GDALDatasetUniquePtr dataset;
  QImage picture;           // images read by our own readers
  double gt[6] = {0, 1, 0, 0, 0, -1};
  int width = 0, height = 0;
  bool transparent = false;
  QColor transparentColor = Qt::white;
  bool catalogue = false;
  std::vector<CatalogueEntry> entries;
  Rect extent;
  // Scaling of non-byte single bands (elevations...) onto grey levels.
  bool scaled = false;
  double minValue = 0, maxValue = 255;
};

namespace {

// World file of an image: first and last letter of the extension plus "w", the extension plus "w", or ".wld".
bool readWorldFile(const QString& image, double gt[6]) {
  const QFileInfo info(image);
  const QString ext = info.suffix();
  const QString base = info.path() + '/' + info.completeBaseName();
  // For map.tif the candidates are map.tfw, map.tifw and map.wld, each also tried with the whole
  // path upper-cased and lower-cased.
  QStringList candidates;
  if (ext.size() >= 2) candidates << base + '.' + ext.left(1) + ext.right(1) + 'w';
  candidates << base + '.' + ext + 'w' << base + ".wld";
  for (const QString& c : candidates) {
    for (const QString& name : {c, c.toUpper(), c.toLower()}) {
      if (!QFileInfo::exists(name)) continue;
      QFile f(name);
      if (!f.open(QIODevice::ReadOnly)) continue;
      double v[6];
      int n = 0;
      // Blank lines are skipped. A line that is not a number, or fewer than six numbers, ends the
      // search with false rather than moving on to the next candidate.
      while (n < 6 && !f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        if (line.isEmpty()) continue;
        bool ok;
        v[n++] = line.toDouble(&ok);
        if (!ok) return false;
      }
      if (n < 6) return false;
      // World files give the centre of the top-left pixel.
      gt[1] = v[0];
      gt[4] = v[1];
      gt[2] = v[2];
      gt[5] = v[3];
      // The lines give the x pixel size, two rotation terms, the y pixel size and then the centre
      // of the top-left pixel; stepping back half a pixel gives the corner. Example: a size of 10
      // by -10 with centre (1005, 2995) gives the corner (1000, 3000).
      gt[0] = v[4] - v[0] / 2 - v[2] / 2;
      gt[3] = v[5] - v[1] / 2 - v[3] / 2;
      return true;
    }
  }
  return false;
}

// Maps all four pixel corners and takes their bounds, so flipped or rotated transforms still give
// a covering box. Example: gt {0,1,0,100,0,-1} for 50 by 100 pixels gives left 0, top 100, right
// 50, bottom 0.
Rect extentOf(const double gt[6], int w, int h) {
  const double xs[] = {gt[0], gt[0] + w * gt[1], gt[0] + h * gt[2], gt[0] + w * gt[1] + h * gt[2]};
  const double ys[] = {gt[3], gt[3] + w * gt[4], gt[3] + h * gt[5], gt[3] + w * gt[4] + h * gt[5]};
  return {*std::min_element(xs, xs + 4), *std::max_element(ys, ys + 4), *std::max_element(xs, xs + 4),
          *std::min_element(ys, ys + 4)};
}

// GDAL asks this between the blocks it reads: a set cancel flag stops the read.
int CPL_STDCALL keepReading(double, const char*, void* cancel) {
  return cancelRequested(static_cast<const std::atomic<bool>*>(cancel)) ? FALSE : TRUE;
}

void applyTransparency(QImage& image, const QColor& colour) {
  // Pixels are compared on red, green and blue only, and a match becomes fully transparent
  // whatever its alpha. The image must be 32-bit, which is what render passes.
  const QRgb key = colour.rgb() & 0xffffff;
  for (int y = 0; y < image.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((row[x] & 0xffffff) == key) row[x] = 0;
  }
}

}  // namespace

ImageLayer::ImageLayer() : impl_(std::make_unique<Impl>()) {}
ImageLayer::~ImageLayer() = default;

std::shared_ptr<ImageLayer> ImageLayer::open(const QString& file, QString* error) {
  ensureGdalRegistered();
  std::shared_ptr<ImageLayer> layer(new ImageLayer);
  Impl& d = *layer->impl_;
  d.file = file;
  const QString ext = QFileInfo(file).suffix().toLower();
  // Every failure returns null and, when error is given, sets the message.
  auto fail = [&](const QString& text) -> std::shared_ptr<ImageLayer> {
    if (error) *error = text;
    return nullptr;
  };
  if (!QFileInfo::exists(file)) return fail(QStringLiteral("The image %1 does not exist.").arg(file));
  bool georeferenced = false;
  if (ext == "ras") {
    QString why;
    d.picture = readSunRaster(file, &why);
    if (d.picture.isNull()) return fail(why);
    d.width = d.picture.width();
    d.height = d.picture.height();
    // Sun rasters get no coordinate system, and only a world file can place them.
    georeferenced = readWorldFile(file, d.gt);
  } else {
    // Clears GDAL's last error so that the message reported below belongs to this open.
    CPLErrorReset();
    d.dataset.reset(GDALDataset::Open(file.toUtf8().constData(), GDAL_OF_RASTER | GDAL_OF_READONLY));
    if (!d.dataset) {
      if (ext == "ecw" || ext == "sid" || ext == "jp2")
        return fail(QStringLiteral("The image %1 is in a format (ECW or MrSID) that this system cannot read.").arg(file));
      const char* msg = CPLGetLastErrorMsg();
      return fail(QStringLiteral("The image %1 cannot be read%2").arg(file, msg && *msg ? ": " + QString::fromUtf8(msg) : QString(".")));
    }
    if (d.dataset->GetRasterCount() < 1) return fail(QStringLiteral("The image %1 has no bands.").arg(file));
    d.width = d.dataset->GetRasterXSize();
    d.height = d.dataset->GetRasterYSize();
    // The header's transform wins; the world file is read only when the header has none.
    georeferenced = d.dataset->GetGeoTransform(d.gt) == CE_None || readWorldFile(file, d.gt);
    GDALRasterBand* band = d.dataset->GetRasterBand(1);
    // A grey grid is stretched over its range of values (approximate, from an overview or a
    // sample): a class grid of 0..2 would draw black, one of metres of height white. Bytes that
    // already fill 0..255 draw as they are.
    if (d.dataset->GetRasterCount() < 3 && !band->GetColorTable()) {
      double minMax[2] = {0, 255};
      if (band->ComputeRasterMinMax(TRUE, minMax) == CE_None &&
          (band->GetRasterDataType() != GDT_Byte || minMax[0] > 0 || minMax[1] < 255)) {
        d.scaled = true;
        d.minValue = minMax[0];
        d.maxValue = minMax[1];
      }
    }
    const char* wkt = d.dataset->GetProjectionRef();
    if (wkt && *wkt) {
      auto cs = std::make_shared<CoordinateSystem>(CoordinateSystem::fromDefinition(QString::fromUtf8(wkt)));
      if (cs->isValid()) layer->setCoordinateSystem(cs);
    }
  }
  if (!georeferenced) {
    // Drawable in pixel units: one unit per pixel, the top-left corner at (0, height).
    const double pixelUnits[6] = {0, 1, 0, double(d.height), 0, -1};
    std::copy(pixelUnits, pixelUnits + 6, d.gt);
    // The layer is still returned, and this message is kept as its last error.
    layer->setLastError(QStringLiteral("The image %1 has no georeferencing; it is placed in pixel units.").arg(file));
  }
  d.extent = extentOf(d.gt, d.width, d.height);
  layer->setName(QFileInfo(file).completeBaseName());
  return layer;
}

std::shared_ptr<ImageLayer> ImageLayer::openCatalogue(const QString& tablePath, QString* error) {
  auto table = Table::openFile(tablePath, error);
  if (!table) return nullptr;
  auto rs = table->records();
  if (!rs || !rs->hasField("IMAGE") || !rs->hasField("XMIN") || !rs->hasField("YMIN") || !rs->hasField("XMAX") ||
      !rs->hasField("YMAX")) {
    if (error) *error = QStringLiteral("The image catalogue %1 needs the fields IMAGE, XMIN, YMIN, XMAX and YMAX.").arg(tablePath);
    return nullptr;
  }
  std::shared_ptr<ImageLayer> layer(new ImageLayer);
  Impl& d = *layer->impl_;
  d.catalogue = true;
  d.file = tablePath;
  bool first = true;
  for (rs->moveFirst(); !rs->isEOF(); rs->moveNext()) {
    CatalogueEntry e;
    e.file = rs->text("IMAGE").trimmed();
    // Rows without an image name are skipped. Backslash separators become slashes, and relative
    // names are resolved against the table's folder.
    if (e.file.isEmpty()) continue;
    e.file.replace('\\', '/');
    if (QFileInfo(e.file).isRelative()) e.file = QFileInfo(tablePath).path() + '/' + e.file;
    e.box = Rect::fromPoints(rs->value("XMIN").toDouble(), rs->value("YMIN").toDouble(), rs->value("XMAX").toDouble(),
                             rs->value("YMAX").toDouble());
    // The extent is the union of all row boxes; with no usable row it stays the default zero
    // rectangle.
    d.extent = first ? e.box : d.extent.united(e.box);
    first = false;
    d.entries.push_back(std::move(e));
  }
  layer->setName(QFileInfo(tablePath).completeBaseName());
  return layer;
}

Rect ImageLayer::extent() const { return impl_->extent; }
QString ImageLayer::file() const { return impl_->file; }
bool ImageLayer::isCatalogue() const { return impl_->catalogue; }
bool ImageLayer::transparent() const { return impl_->transparent; }
void ImageLayer::setTransparent(bool t) {
  impl_->transparent = t;
  // Only entries already opened are updated; the others receive the settings when render opens
  // them.
  for (auto& e : impl_->entries)
    if (e.image) e.image->setTransparent(t);
}
QColor ImageLayer::transparentColor() const { return impl_->transparentColor; }
void ImageLayer::setTransparentColor(const QColor& c) {
  impl_->transparentColor = c;
  for (auto& e : impl_->entries)
    if (e.image) e.image->setTransparentColor(c);
}

QImage ImageLayer::render(const Rect& box, const QSize& size, const std::atomic<bool>* cancel) const {
  Impl& d = *impl_;
  if (size.isEmpty() || box.isEmpty() || !box.intersects(d.extent)) return {};
  QImage out(size, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);

  if (d.catalogue) {
    bool any = false;
    QPainter painter(&out);
    // Every entry renders the full box at the full size, so its image lines up with the output at
    // (0, 0), and later rows paint over earlier ones. A cancel returns a null image and drops what
    // was already painted.
    for (auto& e : d.entries) {
      if (cancelRequested(cancel)) return {};
      if (!e.box.intersects(box) || e.failed) continue;
      if (!e.image) {
        e.image = open(e.file);
        if (!e.image) {
          e.failed = true;
          continue;
        }
        e.image->setTransparent(d.transparent);
        e.image->setTransparentColor(d.transparentColor);
      }
      const QImage part = e.image->render(box, size, cancel);
      if (part.isNull()) continue;
      painter.drawImage(0, 0, part);
      any = true;
    }
    return any ? out : QImage();
  }

  // Pixel window of the box (north-up images; rotation terms are ignored).
  const double sx = size.width() / box.width(), sy = size.height() / box.height();
  const Rect visible{std::max(box.left, d.extent.left), std::min(box.top, d.extent.top), std::min(box.right, d.extent.right),
                     std::max(box.bottom, d.extent.bottom)};
  const QRectF target((visible.left - box.left) * sx, (box.top - visible.top) * sy, visible.width() * sx, visible.height() * sy);
  // The visible corners are mapped back to image pixels through gt. The swaps order them whatever
  // the signs of gt[1] and gt[5], and the clamps keep them inside the raster.
  double px0 = (visible.left - d.gt[0]) / d.gt[1], px1 = (visible.right - d.gt[0]) / d.gt[1];
  double py0 = (visible.top - d.gt[3]) / d.gt[5], py1 = (visible.bottom - d.gt[3]) / d.gt[5];
  if (px0 > px1) std::swap(px0, px1);
  if (py0 > py1) std::swap(py0, py1);
  px0 = std::clamp(px0, 0.0, double(d.width));
  px1 = std::clamp(px1, 0.0, double(d.width));
  py0 = std::clamp(py0, 0.0, double(d.height));
  py1 = std::clamp(py1, 0.0, double(d.height));
  const QRect targetPixels = target.toAlignedRect().intersected(out.rect());
  if (targetPixels.isEmpty() || px1 - px0 <= 0 || py1 - py0 <= 0) return {};

  QImage part;
  if (!d.picture.isNull()) {
    // Already in memory: nothing to stop but the drawing.
    if (cancelRequested(cancel)) return {};
    part = d.picture.copy(QRectF(px0, py0, px1 - px0, py1 - py0).toAlignedRect())
               .scaled(targetPixels.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
               .convertToFormat(QImage::Format_ARGB32);
  } else {
    const int w = targetPixels.width(), h = targetPixels.height();
    GDALRasterIOExtraArg extra;
    INIT_RASTERIO_EXTRA_ARG(extra);
    extra.eResampleAlg = GRIORA_NearestNeighbour;
    // The fractional window gives GDAL the exact source area. The whole-pixel window computed
    // after it covers that area and is at least one pixel each way.
    extra.bFloatingPointWindowValidity = TRUE;
    extra.dfXOff = px0;
    extra.dfYOff = py0;
    extra.dfXSize = px1 - px0;
    extra.dfYSize = py1 - py0;
    extra.pfnProgress = keepReading;
    extra.pProgressData = const_cast<std::atomic<bool>*>(cancel);
    const int xoff = int(std::floor(px0)), yoff = int(std::floor(py0));
    const int xsize = std::max(1, std::min(d.width - xoff, int(std::ceil(px1)) - xoff));
    const int ysize = std::max(1, std::min(d.height - yoff, int(std::ceil(py1)) - yoff));
    // Each band is read already resampled to w by h doubles, so the loops below need no scaling.
    auto readBand = [&](int index, std::vector<double>& buffer) {
      buffer.resize(size_t(w) * h);
      return d.dataset->GetRasterBand(index)->RasterIO(GF_Read, xoff, yoff, xsize, ysize, buffer.data(), w, h, GDT_Float64, 0, 0,
                                                       &extra) == CE_None;
    };
    const int bands = d.dataset->GetRasterCount();
    GDALRasterBand* first = d.dataset->GetRasterBand(1);
    part = QImage(w, h, QImage::Format_ARGB32);
    std::vector<double> r, g, b, a;
    if (bands >= 3) {
      // Bands marked red, green and blue, or else the first three.
      int ri = 1, gi = 2, bi = 3, ai = 0;
      for (int i = 1; i <= bands; ++i) {
        switch (d.dataset->GetRasterBand(i)->GetColorInterpretation()) {
          case GCI_RedBand: ri = i; break;
          case GCI_GreenBand: gi = i; break;
          case GCI_BlueBand: bi = i; break;
          case GCI_AlphaBand: ai = i; break;
          default: break;
        }
      }
      if (!readBand(ri, r) || !readBand(gi, g) || !readBand(bi, b) || (ai && !readBand(ai, a))) {
        // A cancelled read also fails here, but only a failure that was not a cancel is recorded,
        // so cancelling gives a null image and no error.
        if (!cancelRequested(cancel)) setLastError(QString::fromUtf8(CPLGetLastErrorMsg()));
        return {};
      }
      for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(part.scanLine(y));
        for (int x = 0; x < w; ++x) {
          const size_t i = size_t(y) * w + x;
          row[x] = qRgba(int(std::clamp(r[i], 0.0, 255.0)), int(std::clamp(g[i], 0.0, 255.0)), int(std::clamp(b[i], 0.0, 255.0)),
                         ai ? int(std::clamp(a[i], 0.0, 255.0)) : 255);
        }
      }
    } else {
      if (!readBand(1, r)) {
        if (!cancelRequested(cancel)) setLastError(QString::fromUtf8(CPLGetLastErrorMsg()));
        return {};
      }
      const GDALColorTable* table = first->GetColorTable();
      int hasNoData = 0;
      const double noData = first->GetNoDataValue(&hasNoData);
      // When max does not exceed min the range is taken as 1, which keeps the division below
      // finite.
      const double range = d.maxValue > d.minValue ? d.maxValue - d.minValue : 1;
      for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(part.scanLine(y));
        for (int x = 0; x < w; ++x) {
          const double v = r[size_t(y) * w + x];
          // No-data pixels become transparent before the colour table or the grey scale is
          // consulted. A value with no colour table entry is also transparent.
          if (hasNoData && v == noData) {
            row[x] = 0;
          } else if (table) {
            const GDALColorEntry* c = table->GetColorEntry(int(v));
            row[x] = c ? qRgba(c->c1, c->c2, c->c3, c->c4) : 0;
          } else {
            // Example: a band scaled from 0 to 2 maps 1 to 127 and 2 to 255. Unscaled values are
            // clamped to 0..255.
            const int grey = d.scaled ? int(std::clamp((v - d.minValue) / range * 255.0, 0.0, 255.0))
                                      : int(std::clamp(v, 0.0, 255.0));
            row[x] = qRgb(grey, grey, grey);
          }
        }
      }
    }
  }
  // Transparency is keyed on the resampled part before it is painted into the transparent output.
  if (d.transparent) applyTransparency(part, d.transparentColor);
  QPainter painter(&out);
  painter.drawImage(targetPixels.topLeft(), part);
  return out;
}

}  // namespace cv::mc
