/*
 * Opens a raster twice: through the component's image layer, which renders it, and through GDAL
 * for its size, band count and cell-to-world transform. SetView records what to show and clears
 * the cached picture, Read renders that view with the current transparency, and Draw paints the
 * last picture read.
 */
#include "document/ecw_image.h"

#include <QPainter>
#include <gdal_priv.h>

#include "component/image_layer.h"
#include "component/ogr_source.h"

struct TEcwImage::Impl {
  std::shared_ptr<cv::mc::ImageLayer> image;
  int width = 0;
  int height = 0;
  int bands = 0;
  // GDAL's six-coefficient layout as CellToWorld reads it: origin 0, unit cells, y decreasing with
  // the row.
  double transform[6] = {0, 1, 0, 0, 0, -1};
};

TEcwImage::TEcwImage() : impl_(std::make_unique<Impl>()) {}
TEcwImage::~TEcwImage() = default;

bool TEcwImage::Open(const QString& file) {
  // Each Open starts from a fresh state, so a failed Open leaves IsOpen false even after an
  // earlier file opened.
  impl_ = std::make_unique<Impl>();
  view_ = QImage();
  error_.clear();
  QString why;
  auto image = cv::mc::ImageLayer::open(file, &why);
  if (!image) {
    error_ = why;
    return false;
  }
  GDALDatasetUniquePtr dataset = cv::mc::openGdalDataset(file, GDAL_OF_RASTER | GDAL_OF_READONLY);
  if (!dataset) {
    error_ = QStringLiteral("The image %1 cannot be read.").arg(file);
    return false;
  }
  impl_->width = dataset->GetRasterXSize();
  impl_->height = dataset->GetRasterYSize();
  impl_->bands = dataset->GetRasterCount();
  // Without a geotransform, the image layer's extent, when it has one, is spread over the cells:
  // left 100 and width 50 over 500 columns give 0.1 per column.
  if (dataset->GetGeoTransform(impl_->transform) != CE_None) {
    // The same placement the image layer gives an image without georeferencing: pixel units.
    const double pixelUnits[6] = {0, 1, 0, double(impl_->height), 0, -1};
    std::copy(pixelUnits, pixelUnits + 6, impl_->transform);
    const cv::mc::Rect extent = image->extent();
    if (!extent.isEmpty()) {
      impl_->transform[0] = extent.left;
      impl_->transform[1] = extent.width() / impl_->width;
      impl_->transform[3] = extent.top;
      impl_->transform[5] = -extent.height() / impl_->height;
    }
  }
  impl_->image = std::move(image);
  return true;
}

bool TEcwImage::IsOpen() const { return impl_->image != nullptr; }
int TEcwImage::Width() const { return impl_->width; }
int TEcwImage::Height() const { return impl_->height; }
int TEcwImage::BandCount() const { return impl_->bands; }

cv::mc::Point TEcwImage::CellToWorld(double column, double row) const {
  const double* t = impl_->transform;
  // Affine form: column 2, row 3 with transform {10, 2, 0, 50, 0, -2} gives x 10+4 = 14 and y 50-6
  // = 44.
  return {t[0] + column * t[1] + row * t[2], t[3] + column * t[4] + row * t[5]};
}

void TEcwImage::SetView(const QVector<int>& bands, const cv::mc::Rect& world, const QSize& device) {
  // An unchanged view keeps the picture already read, so repeated draws of the same view skip
  // Read.
  if (bands == bands_ && world == world_ && device == device_) return;
  bands_ = bands;
  world_ = world;
  device_ = device;
  view_ = QImage();
}

bool TEcwImage::Read() {
  view_ = QImage();
  if (!impl_->image || device_.isEmpty() || world_.isEmpty()) return false;
  // Transparency is applied only here. A change made after a Read shows once the view changes and
  // Read runs again.
  impl_->image->setTransparent(transparent_);
  impl_->image->setTransparentColor(transparentColour_);
  view_ = impl_->image->render(world_, device_);
  return !view_.isNull();
}

void TEcwImage::Draw(QPainter& painter) const {
  if (!view_.isNull()) painter.drawImage(QPoint(0, 0), view_);
}
