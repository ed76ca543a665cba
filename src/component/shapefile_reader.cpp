#include "component/shapefile_reader.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace cv::mc {

namespace {

qint32 bigEndianInt(const uchar* p) {
  return qint32((quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]));
}
qint32 littleInt(const uchar* p) {
  qint32 v;
  std::memcpy(&v, p, 4);
  return v;
}
double littleDouble(const uchar* p) {
  double v;
  std::memcpy(&v, p, 8);
  return v;
}

QString companion(const QString& shpPath, const char* lower, const char* upper) {
  const QString base = shpPath.left(shpPath.size() - 4);
  const QString a = base + QLatin1String(lower);
  if (QFileInfo::exists(a)) return a;
  return base + QLatin1String(upper);
}

}  // namespace

ShapeType shapeTypeOfShapefileCode(int code) {
  switch (code) {
    case 1: case 11: case 21: return shapePoint;
    case 3: case 13: case 23: return shapeLine;
    case 5: case 15: case 25: return shapePolygon;
    case 8: case 18: case 28: return shapeMultiPoint;
    default: return shapeNone;
  }
}

void ShapefileReader::close() {
  if (shp_) shpFile_.unmap(const_cast<uchar*>(shp_));
  if (shx_) shxFile_.unmap(const_cast<uchar*>(shx_));
  shp_ = shx_ = nullptr;
  shpFile_.close();
  shxFile_.close();
  count_ = 0;
}

bool ShapefileReader::open(const QString& shpPath) {
  close();
  shpFile_.setFileName(shpPath);
  shxFile_.setFileName(companion(shpPath, ".shx", ".SHX"));
  if (!shpFile_.open(QIODevice::ReadOnly)) {
    error_ = QStringLiteral("Cannot open %1: %2").arg(shpPath, shpFile_.errorString());
    return false;
  }
  if (!shxFile_.open(QIODevice::ReadOnly)) {
    error_ = QStringLiteral("Cannot open the index %1: %2").arg(shxFile_.fileName(), shxFile_.errorString());
    return false;
  }
  shpSize_ = shpFile_.size();
  const qint64 shxSize = shxSize_ = shxFile_.size();
  if (shpSize_ < 100 || shxSize < 100) {
    error_ = QStringLiteral("The shapefile %1 is truncated (no complete header).").arg(shpPath);
    return false;
  }
  shp_ = shpFile_.map(0, shpSize_);
  shx_ = shxFile_.map(0, shxSize);
  if (!shp_ || !shx_) {
    error_ = QStringLiteral("Cannot read %1.").arg(shpPath);
    close();
    return false;
  }
  if (bigEndianInt(shp_) != 9994) {
    error_ = QStringLiteral("%1 is not a shapefile.").arg(shpPath);
    close();
    return false;
  }
  fileShapeCode_ = littleInt(shp_ + 32);
  type_ = shapeTypeOfShapefileCode(fileShapeCode_);
  bounds_ = {littleDouble(shp_ + 36), littleDouble(shp_ + 60), littleDouble(shp_ + 52), littleDouble(shp_ + 44)};
  count_ = int((shxSize - 100) / 8);
  error_.clear();
  return true;
}

bool ShapefileReader::recordSpan(int i, const uchar*& content, qint64& length) const {
  if (i < 0 || i >= count_) {
    error_ = QStringLiteral("Record %1 does not exist.").arg(i + 1);
    return false;
  }
  const qint64 offset = qint64(bigEndianInt(shx_ + 100 + 8 * qint64(i))) * 2;
  length = qint64(bigEndianInt(shx_ + 104 + 8 * qint64(i))) * 2;
  if (offset < 100 || length < 4 || offset + 8 + length > shpSize_) {
    error_ = QStringLiteral("The index of %1 points past the end of the file (record %2): the shapefile is truncated or damaged.")
                 .arg(shpFile_.fileName())
                 .arg(i + 1);
    return false;
  }
  content = shp_ + offset + 8;
  return true;
}

bool ShapefileReader::recordBox(int i, Rect& box) const {
  const uchar* c;
  qint64 len;
  if (!recordSpan(i, c, len)) return false;
  const int code = littleInt(c);
  const ShapeType t = shapeTypeOfShapefileCode(code);
  if (t == shapeNone) return false;
  if (t == shapePoint) {
    if (len < 20) return false;
    const double x = littleDouble(c + 4), y = littleDouble(c + 12);
    box = {x, y, x, y};
    return true;
  }
  if (len < 36) return false;
  box = {littleDouble(c + 4), littleDouble(c + 28), littleDouble(c + 20), littleDouble(c + 12)};
  return true;
}

void ShapefileReader::releasePages(const uchar* mapping, qint64 begin, qint64 end) {
  static const qint64 page = sysconf(_SC_PAGESIZE);
  begin = (begin + page - 1) / page * page;  // whole pages only: the mapping starts on one
  end = end / page * page;
  if (end > begin) madvise(const_cast<uchar*>(mapping) + begin, size_t(end - begin), MADV_DONTNEED);
}

void ShapefileReader::forEachRecordBox(const std::function<void(int, const Rect&)>& visit) const {
  constexpr qint64 chunk = 8 << 20;
  qint64 shpReleased = 0, shxReleased = 0;
  Rect box;
  for (int i = 0; i < count_; ++i) {
    if (recordBox(i, box)) visit(i, box);
    const qint64 shxRead = 100 + 8 * qint64(i + 1);
    const qint64 shpRead = qint64(bigEndianInt(shx_ + 100 + 8 * qint64(i))) * 2;
    if (shxRead - shxReleased >= chunk) {
      releasePages(shx_, shxReleased, shxRead);
      shxReleased = shxRead;
    }
    if (shpRead - shpReleased >= chunk) {
      releasePages(shp_, shpReleased, std::min(shpRead, shpSize_));
      shpReleased = shpRead;
    }
  }
  releasePages(shx_, shxReleased, shxSize_);
  releasePages(shp_, shpReleased, shpSize_);
}

bool ShapefileReader::readRecord(int i, std::vector<double>& xy, std::vector<int>& partStarts) const {
  // The buffers are resized, not cleared first: values already there are overwritten without being
  // zeroed, which matters when every vertex of a large layer passes through here.
  auto empty = [&] {
    xy.clear();
    partStarts.clear();
  };
  const uchar* c;
  qint64 len;
  if (!recordSpan(i, c, len)) {
    empty();
    return false;
  }
  const int code = littleInt(c);
  const ShapeType t = shapeTypeOfShapefileCode(code);
  auto malformed = [&] {
    empty();
    error_ = QStringLiteral("Record %1 of %2 is malformed.").arg(i + 1).arg(shpFile_.fileName());
    return false;
  };
  switch (t) {
    case shapeNone:  // null shape
      empty();
      return true;
    case shapePoint:
      if (len < 20) return malformed();
      xy = {littleDouble(c + 4), littleDouble(c + 12)};
      partStarts = {0};
      return true;
    case shapeMultiPoint: {
      if (len < 40) return malformed();
      const qint64 n = littleInt(c + 36);
      if (n < 0 || 40 + 16 * n > len) return malformed();
      xy.resize(2 * n);
      std::memcpy(xy.data(), c + 40, 16 * n);
      partStarts = {0};
      return true;
    }
    default: {
      if (len < 44) return malformed();
      const qint64 parts = littleInt(c + 36), points = littleInt(c + 40);
      if (parts < 0 || points < 0 || 44 + 4 * parts + 16 * points > len) return malformed();
      partStarts.resize(parts);
      std::memcpy(partStarts.data(), c + 44, 4 * parts);
      for (qint64 p = 0; p < parts; ++p)
        if (partStarts[p] < 0 || partStarts[p] > points || (p > 0 && partStarts[p] < partStarts[p - 1])) return malformed();
      xy.resize(2 * points);
      std::memcpy(xy.data(), c + 44 + 4 * parts, 16 * points);
      return true;
    }
  }
}

}  // namespace cv::mc
