#pragma once
// A picture as a 32-bit device-independent bitmap, the form both metafile formats store bitmaps in.

#include <QImage>

#include <uemf.h>

class TMetafileBitmap {
public:
  // Device-independent bitmaps carry no transparency a plain copy honours: transparent pixels are
  // laid on white. Valid() is false when the conversion failed.
  explicit TMetafileBitmap(const QImage& image);
  ~TMetafileBitmap();
  TMetafileBitmap(const TMetafileBitmap&) = delete;
  TMetafileBitmap& operator=(const TMetafileBitmap&) = delete;

  bool Valid() const { return info_ && pixels_; }
  PU_BITMAPINFO Info() const { return info_; }
  char* Pixels() const { return pixels_; }
  uint32_t ByteCount() const { return byteCount_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

private:
  PU_BITMAPINFO info_ = nullptr;
  char* pixels_ = nullptr;
  uint32_t byteCount_ = 0;
  int width_ = 0, height_ = 0;
};
