#include "component/sun_raster_reader.h"

#include <QFile>
#include <QtEndian>

namespace cv::mc {

namespace {

constexpr quint32 sunMagic = 0x59a66a95;
enum { typeOld = 0, typeStandard = 1, typeEncoded = 2, typeRgb = 3 };

// Undoes the run-length encoding: 0x80 0x00 is one 0x80, 0x80 n v is n + 1 copies of v.
QByteArray decodeRuns(const QByteArray& in, qsizetype wanted) {
  QByteArray out;
  out.reserve(wanted);
  for (qsizetype i = 0; i < in.size() && out.size() < wanted;) {
    const uchar b = uchar(in[i++]);
    if (b != 0x80) {
      out.append(char(b));
      continue;
    }
    if (i >= in.size()) break;
    const uchar count = uchar(in[i++]);
    if (count == 0) {
      out.append(char(0x80));
      continue;
    }
    if (i >= in.size()) break;
    out.append(QByteArray(count + 1, in[i++]));
  }
  return out;
}

}  // namespace

QImage readSunRaster(const QString& path, QString* error) {
  auto fail = [&](const QString& text) {
    if (error) *error = text;
    return QImage();
  };
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return fail(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
  const QByteArray header = file.read(32);
  if (header.size() < 32) return fail(QStringLiteral("%1 is not a Sun raster image (too short).").arg(path));
  quint32 h[8];
  for (int i = 0; i < 8; ++i) h[i] = qFromBigEndian<quint32>(header.constData() + 4 * i);
  if (h[0] != sunMagic) return fail(QStringLiteral("%1 is not a Sun raster image.").arg(path));
  const qint64 width = h[1], height = h[2], depth = h[3], type = h[5], mapType = h[6], mapLength = h[7];
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535 || (depth != 1 && depth != 8 && depth != 24 && depth != 32) ||
      type > typeRgb || mapLength > (1 << 20))
    return fail(QStringLiteral("%1 is a Sun raster image of a kind that cannot be read.").arg(path));

  QVector<QRgb> palette;
  const QByteArray map = file.read(mapLength);
  if (map.size() < qsizetype(mapLength)) return fail(QStringLiteral("%1 is truncated.").arg(path));
  if (mapType == 1 && mapLength >= 3) {
    const qint64 n = mapLength / 3;
    for (qint64 i = 0; i < n; ++i)
      palette.append(qRgb(uchar(map[i]), uchar(map[n + i]), uchar(map[2 * n + i])));
  }

  const qint64 rowBytes = ((width * depth + 15) / 16) * 2;  // rows are padded to 16 bits
  QByteArray pixels = file.readAll();
  if (type == typeEncoded) pixels = decodeRuns(pixels, rowBytes * height);
  if (pixels.size() < rowBytes * height) return fail(QStringLiteral("%1 is truncated: its pixels end early.").arg(path));

  QImage image(int(width), int(height), QImage::Format_RGB32);
  for (qint64 y = 0; y < height; ++y) {
    const uchar* row = reinterpret_cast<const uchar*>(pixels.constData()) + y * rowBytes;
    QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
    for (qint64 x = 0; x < width; ++x) {
      switch (depth) {
        case 1: out[x] = (row[x / 8] >> (7 - x % 8)) & 1 ? qRgb(0, 0, 0) : qRgb(255, 255, 255); break;
        case 8: {
          const uchar v = row[x];
          out[x] = v < palette.size() ? palette[v] : qRgb(v, v, v);
          break;
        }
        default: {
          const uchar* p = row + x * (depth / 8) + (depth == 32 ? 1 : 0);
          out[x] = type == typeRgb ? qRgb(p[0], p[1], p[2]) : qRgb(p[2], p[1], p[0]);
        }
      }
    }
  }
  return image;
}

}  // namespace cv::mc
