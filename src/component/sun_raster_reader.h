#pragma once
// Reader of Sun raster images (.ras), which GDAL does not read.

#include <QImage>
#include <QString>

class QIODevice;

namespace cv::mc {

// The most pixels a Sun raster image may have (a 512 MB picture): larger ones are refused.
constexpr qint64 sunRasterMaxPixels = qint64(1) << 27;

// The image, or a null image with *error set when the file is missing, not a Sun raster, truncated,
// or larger than sunRasterMaxPixels. Depths 1, 8 (with or without a colour map), 24 and 32;
// standard, RGB-ordered and run-length encoded files.
QImage readSunRaster(const QString& path, QString* error = nullptr);
// The same from an open device (a file, or bytes in memory); name stands for it in messages.
QImage readSunRaster(QIODevice& device, const QString& name, QString* error = nullptr);

}  // namespace cv::mc
