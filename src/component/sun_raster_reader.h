#pragma once
// Reader of Sun raster images (.ras), which GDAL does not read.

#include <QImage>
#include <QString>

namespace cv::mc {

// The image, or a null image with *error set when the file is missing, not a Sun raster or truncated.
// Depths 1, 8 (with or without a colour map), 24 and 32; standard, RGB-ordered and run-length encoded files.
QImage readSunRaster(const QString& path, QString* error = nullptr);

}  // namespace cv::mc
