#pragma once
// Writes pictures as PNG files straight through zlib, with unfiltered rows: map pictures (large
// areas of one colour) compress about as well that way, and writing takes a fraction of the time
// that trying every row filter does.

#include <QImage>
#include <QString>

namespace cv::mc {

// Writes image to path as 8-bit RGB, or RGBA when some pixel is not fully opaque, with its
// resolution. compressionLevel is zlib's, 0 (none) to 9 (smallest); -1 is zlib's default (6).
// The file is written to a temporary file that replaces path only when complete. False with
// *error set when the picture is empty or the file cannot be written.
bool writePng(const QImage& image, const QString& path, int compressionLevel = -1, QString* error = nullptr);

}  // namespace cv::mc
