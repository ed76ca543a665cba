/*
 * Decodes a Sun raster image from a file path or an open, non-sequential device into a 32-bit RGB
 * QImage. The reader parses the 32-byte big-endian header, rejects unsupported or oversized kinds,
 * and checks that the device holds enough bytes for the declared pixels before reading anything
 * else. It then reads the colour map, reads the pixels (expanding run-length encoding through
 * decodeRuns), and converts each row by depth. Memory failures during reading become an error
 * message instead of an exception.
 */
#include "component/sun_raster_reader.h"

#include <QFile>
#include <QtEndian>
#include <cstring>
#include <new>

namespace cv::mc {

namespace {

constexpr quint32 sunMagic = 0x59a66a95;
constexpr qint64 kSunHeaderSize = 32;
enum { typeOld = 0, typeStandard = 1, typeEncoded = 2, typeRgb = 3 };

// Undoes the run-length encoding into out (its size is what is wanted): 0x80 0x00 is one 0x80,
// 0x80 n v is n + 1 copies of v. Returns how many bytes the input gave.
qint64 decodeRuns(const QByteArray& in, QByteArray& out) {
  const uchar* p = reinterpret_cast<const uchar*>(in.constData());
  const uchar* end = p + in.size();
  char* o = out.data();
  const qint64 wanted = out.size();
  qint64 n = 0;
  // Stops when out is full or the input runs out; an escape byte cut off at the end also stops it,
  // so a short return value marks truncated input.
  while (p < end && n < wanted) {
    const uchar b = *p++;
    if (b != 0x80) {
      o[n++] = char(b);
      continue;
    }
    if (p >= end) break;
    const uchar count = *p++;
    if (count == 0) {
      o[n++] = char(0x80);
      continue;
    }
    if (p >= end) break;
    // A run is clamped to the space left, so a long final run never writes past out.
    const qint64 run = qMin<qint64>(count + 1, wanted - n);
    std::memset(o + n, *p++, size_t(run));
    n += run;
  }
  return n;
}

}  // namespace

QImage readSunRaster(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Cannot open %1: %2").arg(path, file.errorString());
    return {};
  }
  return readSunRaster(file, path, error);
}

QImage readSunRaster(QIODevice& device, const QString& name, QString* error) {
  auto fail = [&](const QString& text) {
    if (error) *error = text;
    return QImage();
  };
  const QByteArray header = device.read(kSunHeaderSize);
  if (header.size() < kSunHeaderSize) return fail(QStringLiteral("%1 is not a Sun raster image (too short).").arg(name));
  quint32 h[8];
  for (int i = 0; i < 8; ++i) h[i] = qFromBigEndian<quint32>(header.constData() + 4 * i);
  if (h[0] != sunMagic) return fail(QStringLiteral("%1 is not a Sun raster image.").arg(name));
  const qint64 width = h[1], height = h[2], depth = h[3], type = h[5], mapType = h[6], mapLength = h[7];
  if (width <= 0 || height <= 0 || (depth != 1 && depth != 8 && depth != 24 && depth != 32) || type > typeRgb ||
      mapLength > (1 << 20))
    return fail(QStringLiteral("%1 is a Sun raster image of a kind that cannot be read.").arg(name));
  // Each side is capped before the product is taken, so width * height cannot overflow.
  if (width > sunRasterMaxPixels || height > sunRasterMaxPixels || width * height > sunRasterMaxPixels)
    return fail(QStringLiteral("%1 is too large: %2 x %3 pixels.").arg(name).arg(width).arg(height));

  // What the header declares must be in the file before anything is set aside for it: the pixels
  // take at least 3 bytes in 256 of their size when run-length encoded, all of it otherwise.
  const qint64 rowBytes = ((width * depth + 15) / 16) * 2;  // rows are padded to 16 bits
  // Example: width 10 at depth 1 gives (10 + 15) / 16 * 2 = 2 bytes per row.
  const qint64 pixelBytes = rowBytes * height;
  // The size check below needs device.size(), which a sequential device cannot give.
  if (device.isSequential()) return fail(QStringLiteral("%1 cannot be read: it is not a file.").arg(name));
  const qint64 available = device.size() - kSunHeaderSize - mapLength;
  // Example: 1000 pixel bytes, run-length encoded, need at least (3000 + 255) / 256 = 12 bytes in
  // the file.
  const qint64 needed = type == typeEncoded ? (pixelBytes * 3 + 255) / 256 : pixelBytes;
  if (available < needed) return fail(QStringLiteral("%1 is truncated: its pixels end early.").arg(name));

  try {
    QVector<QRgb> palette;
    const QByteArray map = device.read(mapLength);
    if (map.size() < qsizetype(mapLength)) return fail(QStringLiteral("%1 is truncated.").arg(name));
    // The map stores all reds, then all greens, then all blues, each mapLength / 3 bytes long; at
    // most 256 entries are kept.
    if (mapType == 1 && mapLength >= 3) {
      const qint64 n = qMin<qint64>(mapLength / 3, 256);
      for (qint64 i = 0; i < n; ++i)
        palette.append(qRgb(uchar(map[i]), uchar(map[mapLength / 3 + i]), uchar(map[2 * (mapLength / 3) + i])));
    }

    QByteArray pixels;
    if (type == typeEncoded) {
      // Two input bytes give at least one output byte.
      const QByteArray encoded = device.read(qMin(2 * pixelBytes + 2, available));
      pixels.resize(qsizetype(pixelBytes));
      if (decodeRuns(encoded, pixels) < pixelBytes) return fail(QStringLiteral("%1 is truncated: its pixels end early.").arg(name));
    } else {
      pixels = device.read(pixelBytes);
      if (pixels.size() < pixelBytes) return fail(QStringLiteral("%1 is truncated: its pixels end early.").arg(name));
    }

    QImage image(int(width), int(height), QImage::Format_RGB32);
    if (image.isNull()) return fail(QStringLiteral("%1 is too large to read: there is not enough memory.").arg(name));
    for (qint64 y = 0; y < height; ++y) {
      const uchar* row = reinterpret_cast<const uchar*>(pixels.constData()) + y * rowBytes;
      QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
      for (qint64 x = 0; x < width; ++x) {
        switch (depth) {
          // The most significant bit is the leftmost pixel; a set bit is black.
          case 1: out[x] = (row[x / 8] >> (7 - x % 8)) & 1 ? qRgb(0, 0, 0) : qRgb(255, 255, 255); break;
          case 8: {
            const uchar v = row[x];
            // An index with no palette entry, or any index when there is no map, is shown as grey
            // of that value.
            out[x] = v < palette.size() ? palette[v] : qRgb(v, v, v);
            break;
          }
          default: {
            // 32-bit pixels skip the first of their four bytes. Standard files store blue, green,
            // red, while RGB-type files store red, green, blue.
            const uchar* p = row + x * (depth / 8) + (depth == 32 ? 1 : 0);
            out[x] = type == typeRgb ? qRgb(p[0], p[1], p[2]) : qRgb(p[2], p[1], p[0]);
          }
        }
      }
    }
    return image;
  } catch (const std::bad_alloc&) {
    return fail(QStringLiteral("%1 is too large to read: there is not enough memory.").arg(name));
  }
}

}  // namespace cv::mc
