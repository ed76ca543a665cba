/*
 * Writes a QImage as a PNG by hand: the signature, an IHDR chunk, a pHYs chunk when the image has
 * a resolution, the pixel rows deflated into IDAT chunks, then IEND. writeChunk frames each chunk
 * with its big-endian length and CRC. ImageDataWriter feeds every row through one zlib stream and
 * emits an IDAT each time its 64 KiB buffer fills, and once more when the stream is finished.
 * Output goes through QSaveFile, so path is replaced only by the commit after all writes
 * succeeded; otherwise writing is cancelled.
 */
#include "component/png_writer.h"

#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace cv::mc {

namespace {

// One chunk: length, type, data, and the CRC of type and data.
bool writeChunk(QIODevice& file, const char* type, const uchar* data, quint32 size) {
  uchar head[8];
  qToBigEndian<quint32>(size, head);
  std::memcpy(head + 4, type, 4);
  // The CRC covers the four type bytes and then the data, never the length; an empty chunk such as
  // IEND gets the CRC of its type alone.
  uLong crc = crc32(0, head + 4, 4);
  if (size > 0) crc = crc32(crc, data, size);
  uchar tail[4];
  qToBigEndian<quint32>(quint32(crc), tail);
  return file.write(reinterpret_cast<const char*>(head), 8) == 8 &&
         (size == 0 || file.write(reinterpret_cast<const char*>(data), size) == qint64(size)) &&
         file.write(reinterpret_cast<const char*>(tail), 4) == 4;
}

// Compresses rows into IDAT chunks of up to 64 KiB.
class ImageDataWriter {
public:
  ImageDataWriter(QIODevice& file, int level) : file_(file), buffer_(1 << 16) {
    // Levels outside -1..9 are clamped, so 12 becomes 9. A failed init leaves ok_ false, and every
    // later write or finish then returns false.
    ok_ = deflateInit(&stream_, std::clamp(level, -1, 9)) == Z_OK;
    stream_.next_out = buffer_.data();
    stream_.avail_out = uInt(buffer_.size());
  }
  ~ImageDataWriter() { deflateEnd(&stream_); }

  bool write(const uchar* data, size_t size) { return pump(data, size, Z_NO_FLUSH); }
  bool finish() { return pump(nullptr, 0, Z_FINISH); }

private:
  // Calls deflate until the input is used up, or with Z_FINISH until the stream ends, writing the
  // buffer out as an IDAT whenever it is full. For example, 150 KiB of compressed output leaves as
  // IDATs of 64, 64 and 22 KiB.
  bool pump(const uchar* data, size_t size, int flush) {
    if (!ok_) return false;
    stream_.next_in = const_cast<Bytef*>(data);
    stream_.avail_in = uInt(size);
    for (;;) {
      const int result = deflate(&stream_, flush);
      if (result == Z_STREAM_ERROR) return ok_ = false;
      const bool done = flush == Z_FINISH && result == Z_STREAM_END;
      // A full buffer can mean deflate still has output waiting, so it is written out and deflate
      // is called again even when all input is taken.
      if (stream_.avail_out == 0 || done) {
        const quint32 produced = quint32(buffer_.size() - stream_.avail_out);
        if (produced > 0 && !writeChunk(file_, "IDAT", buffer_.data(), produced)) return ok_ = false;
        stream_.next_out = buffer_.data();
        stream_.avail_out = uInt(buffer_.size());
        if (done) return true;
        continue;  // more output may be waiting
      }
      // Without Z_FINISH, input fully taken with room left in the buffer means zlib keeps the rest
      // internally; it comes out on a later call or at finish.
      if (flush != Z_FINISH && stream_.avail_in == 0) return true;
    }
  }

  QIODevice& file_;
  std::vector<uchar> buffer_;
  z_stream stream_{};
  bool ok_ = false;
};

// True when some pixel is not fully opaque.
bool hasTransparentPixels(const QImage& image) {
  if (!image.hasAlphaChannel()) return false;
  // ARGB32 rows can be scanned in place; other formats with alpha are converted first so that each
  // pixel reads as one QRgb.
  const bool argb = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_ARGB32_Premultiplied;
  const QImage pixels = argb ? image : image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < pixels.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    for (int x = 0; x < pixels.width(); ++x)
      if (qAlpha(row[x]) != 255) return true;
  }
  return false;
}

}  // namespace

bool writePng(const QImage& image, const QString& path, int compressionLevel, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = QStringLiteral("Cannot write %1: %2").arg(path, why);
    return false;
  };
  if (image.isNull()) return fail(QStringLiteral("the picture is empty."));
  const bool alpha = hasTransparentPixels(image);
  // A fully opaque image is stored as RGB even when its format carries alpha, saving one byte per
  // pixel.
  const QImage rows = image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());

  static const uchar signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  uchar header[13];
  qToBigEndian<quint32>(quint32(rows.width()), header);
  qToBigEndian<quint32>(quint32(rows.height()), header + 4);
  header[8] = 8;               // bits per channel
  header[9] = alpha ? 6 : 2;   // RGBA or RGB
  header[10] = header[11] = header[12] = 0;  // deflate, standard filtering, no interlace
  bool ok = file.write(reinterpret_cast<const char*>(signature), 8) == 8 && writeChunk(file, "IHDR", header, 13);
  if (ok && rows.dotsPerMeterX() > 0 && rows.dotsPerMeterY() > 0) {
    uchar physical[9];
    qToBigEndian<quint32>(quint32(rows.dotsPerMeterX()), physical);
    qToBigEndian<quint32>(quint32(rows.dotsPerMeterY()), physical + 4);
    physical[8] = 1;  // per metre
    ok = writeChunk(file, "pHYs", physical, 9);
  }
  if (ok) {
    ImageDataWriter data(file, compressionLevel);
    const size_t rowBytes = size_t(rows.width()) * (alpha ? 4 : 3);
    // Byte 0 is never overwritten, so each row only needs its pixel bytes copied in; a 100-pixel
    // RGB row is passed on as 301 bytes.
    std::vector<uchar> row(rowBytes + 1, 0);  // each row starts with its filter type, 0: none
    for (int y = 0; ok && y < rows.height(); ++y) {
      std::memcpy(row.data() + 1, rows.constScanLine(y), rowBytes);
      ok = data.write(row.data(), row.size());
    }
    ok = ok && data.finish();
  }
  ok = ok && writeChunk(file, "IEND", nullptr, 0);
  if (!ok) {
    file.cancelWriting();
    // GDAL-style detail is unavailable here, so an empty file error means the failure came from
    // zlib rather than the device.
    return fail(file.errorString().isEmpty() ? QStringLiteral("the picture could not be compressed.") : file.errorString());
  }
  if (!file.commit()) return fail(file.errorString());
  return true;
}

}  // namespace cv::mc
