/*
 * Converts a QImage into the 32-bit, bottom-up bitmap and the header that metafile records embed,
 * and frees both when destroyed.
 */
#include "export/metafile_bitmap.h"

#include <QPainter>

#include <cstdlib>

TMetafileBitmap::TMetafileBitmap(const QImage& image) {
  QImage opaque(image.size(), QImage::Format_RGBA8888);
  if (opaque.isNull()) return;
  // Painting the image over white turns every transparent pixel white. A failed allocation leaves
  // both pointers null, so Valid() is false.
  opaque.fill(Qt::white);
  {
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
  }
  width_ = opaque.width();
  height_ = opaque.height();
  PU_RGBQUAD colourTable = nullptr;
  int colourCount = 0;
  // Rows bottom up, as the bitmap format keeps them.
  if (RGBA_to_DIB(&pixels_, &byteCount_, &colourTable, &colourCount, reinterpret_cast<const char*>(opaque.constBits()),
                  width_, height_, int(opaque.bytesPerLine()), U_BCBM_COLOR32, 0, 1)) {
    pixels_ = nullptr;
    return;
  }
  info_ = bitmapinfo_set(bitmapinfoheader_set(width_, height_, 1, 32, U_BI_RGB, byteCount_, 0, 0, 0, 0), nullptr);
}

TMetafileBitmap::~TMetafileBitmap() {
  std::free(info_);
  std::free(pixels_);
}
