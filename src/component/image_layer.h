#pragma once
// An image layer: a raster read through GDAL (or the Sun raster reader), or an image catalogue.

#include <QColor>
#include <QImage>
#include <QSize>
#include <atomic>
#include <memory>

#include "layer.h"

namespace cv::mc {

class ImageLayer : public Layer {
public:
  // Opens an image file, georeferenced by its own header or its world file. Returns null and sets
  // *error when the file cannot be read (ECW and MrSID give a clear error).
  static std::shared_ptr<ImageLayer> open(const QString& file, QString* error = nullptr);
  // Opens an image catalogue: a dBASE table with the fields IMAGE, XMIN, YMIN, XMAX, YMAX.
  static std::shared_ptr<ImageLayer> openCatalogue(const QString& table, QString* error = nullptr);
  ~ImageLayer() override;

  LayerKind kind() const override { return LayerKind::Image; }
  Rect extent() const override;
  QString file() const;
  bool isCatalogue() const;

  // The part of the image covering box (layer coordinates), resampled to size pixels, with the
  // transparent colour made transparent; a null image when nothing is there. Catalogue layers
  // compose their images. Setting *cancel stops the reading (a null image, no error). Virtual so
  // that drawing reaches GDAL only through an image layer.
  virtual QImage render(const Rect& box, const QSize& size, const std::atomic<bool>* cancel = nullptr) const;

  bool transparent() const;
  void setTransparent(bool);
  QColor transparentColor() const;
  void setTransparentColor(const QColor&);

  struct Impl;

private:
  ImageLayer();
  std::unique_ptr<Impl> impl_;
};

}  // namespace cv::mc
