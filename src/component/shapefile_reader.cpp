/*
 * Reads shapefile geometry straight from the .shp, using the offsets in the .shx, through two
 * FileWindow objects. open and openMemory first reset the reader with close(); readHeaders then
 * checks the .shp header, takes the shape type and bounds, and works out the record count from the
 * index size. recordBox and readRecord both find and bound a record through recordSpan, then check
 * its shape code against the file's type. Failures go into the mutable error_ through bad(), so
 * the const readers can still say why they failed.
 */
#include "component/shapefile_reader.h"

#include <QFileInfo>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace cv::mc {

namespace {

qint32 bigEndianInt(const uchar* p) {
  return qint32((quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]));
}
// memcpy reads the value without going through a pointer that may be misaligned inside the file
// bytes.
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

// Copies the little-endian numbers of a record into an array of its own (empty for none).
void copyBytes(void* to, const uchar* from, qint64 length) {
  if (length > 0) std::memcpy(to, from, size_t(length));
}

// A record's box from its content: x min, y min, x max, y max from byte 4.
Rect boxAt(const uchar* c) { return {littleDouble(c + 4), littleDouble(c + 28), littleDouble(c + 20), littleDouble(c + 12)}; }

// Sides that are NaN or infinite are refused, and so are inverted boxes; a point's box, with no
// width or height, passes.
bool finiteBox(const Rect& r) {
  return std::isfinite(r.left) && std::isfinite(r.right) && std::isfinite(r.top) && std::isfinite(r.bottom) &&
         r.left <= r.right && r.bottom <= r.top;
}

// Takes the path without its last four characters and tries the lower-case name first. When that
// file is absent it returns the upper-case name unchecked, and opening it then fails with its own
// message: "a.shp" gives "a.shx", or else "a.SHX".
QString companion(const QString& shpPath, const char* lower, const char* upper) {
  const QString base = shpPath.left(shpPath.size() - 4);
  const QString a = base + QLatin1String(lower);
  if (QFileInfo::exists(a)) return a;
  return base + QLatin1String(upper);
}

constexpr qint64 headerSize = 100;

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

// name_ and error_ are kept, so an open that fails and closes still reports its message with the
// file's name.
void ShapefileReader::close() {
  shp_.close();
  shx_.close();
  count_ = 0;
  type_ = shapeNone;
  bounds_ = {};
}

void ShapefileReader::refresh() {
  shp_.refresh();
  shx_.refresh();
}

bool ShapefileReader::open(const QString& shpPath) {
  // Closing first keeps a failed open from leaving the previous file's count, type or bounds
  // behind.
  close();
  name_ = shpPath;
  QString why;
  if (!shp_.openFile(shpPath, why)) {
    error_ = why;
    return false;
  }
  const QString shxPath = companion(shpPath, ".shx", ".SHX");
  if (!shx_.openFile(shxPath, why, 64 * 1024)) {
    error_ = QStringLiteral("Cannot open the index %1: %2").arg(shxPath, why);
    close();
    return false;
  }
  return readHeaders();
}

bool ShapefileReader::openMemory(const QByteArray& shp, const QByteArray& shx, const QString& name) {
  close();
  name_ = name;
  shp_.openMemory(shp);
  shx_.openMemory(shx);
  return readHeaders();
}

bool ShapefileReader::readHeaders() {
  const uchar* h = shp_.read(0, headerSize);
  // The index must hold at least its header too, because the record count is taken from what lies
  // after it.
  if (!h || shx_.size() < headerSize) {
    error_ = QStringLiteral("The shapefile %1 is truncated (no complete header).").arg(name_);
    close();
    return false;
  }
  if (bigEndianInt(h) != 9994) {
    error_ = QStringLiteral("%1 is not a shapefile.").arg(name_);
    close();
    return false;
  }
  // An unknown type code gives shapeNone, and every record of such a file that is not null is then
  // malformed.
  type_ = shapeTypeOfShapefileCode(littleInt(h + 32));
  // The header holds x min, y min, x max and y max at bytes 36, 44, 52 and 60. The braces list
  // them as x min, y max, x max, y min, the same order boxAt uses.
  bounds_ = {littleDouble(h + 36), littleDouble(h + 60), littleDouble(h + 52), littleDouble(h + 44)};
  // The index holds one 8-byte entry per record after its header.
  count_ = int(qMin<qint64>((shx_.size() - headerSize) / 8, std::numeric_limits<int>::max()));
  // Clears the message left by an earlier failed open; for example, a 180-byte index above gives
  // 10 records.
  error_.clear();
  return true;
}

// const because error_ is mutable; it returns false so that callers can end with return bad(...).
bool ShapefileReader::bad(const QString& why) const {
  error_ = why;
  return false;
}

bool ShapefileReader::recordSpan(int i, qint64& offset, qint64& length) const {
  // i counts from 0, and messages count from 1.
  if (i < 0 || i >= count_) return bad(QStringLiteral("Record %1 does not exist.").arg(i + 1));
  const uchar* entry = shx_.read(headerSize + 8 * qint64(i), 8);
  if (!entry)
    return bad(QStringLiteral("The index of %1 ends before record %2: the shapefile is truncated or damaged.")
                   .arg(name_)
                   .arg(i + 1));
  // Both are counted in 16-bit words; the offset is that of the record's 8-byte header.
  offset = qint64(bigEndianInt(entry)) * 2 + 8;
  // For example, an entry of 50 and 10 words gives offset 108 and length 20.
  length = qint64(bigEndianInt(entry + 4)) * 2;
  // Content starts at 108 or later: past the file header and the first record header. It needs at
  // least 4 bytes for the shape code. The length is compared with size minus offset so that the
  // sum cannot overflow.
  if (offset < headerSize + 8 || length < 4 || offset > shp_.size() || length > shp_.size() - offset)
    return bad(QStringLiteral("The index of %1 points past the end of the file (record %2): the shapefile is truncated or damaged.")
                   .arg(name_)
                   .arg(i + 1));
  return true;
}

ShapefileReader::Record ShapefileReader::recordBox(int i, Rect& box) const {
  qint64 offset, length;
  if (!recordSpan(i, offset, length)) return Record::Bad;
  // At most 44 bytes are read: the code, the box and the count fields, enough for the box without
  // the points.
  const uchar* c = shp_.read(offset, qMin<qint64>(length, 44));
  if (!c) {
    bad(QStringLiteral("Record %1 of %2 lies past the end of the file: the shapefile is truncated.").arg(i + 1).arg(name_));
    return Record::Bad;
  }
  const ShapeType t = shapeTypeOfShapefileCode(littleInt(c));
  auto malformed = [&] {
    bad(QStringLiteral("Record %1 of %2 is malformed.").arg(i + 1).arg(name_));
    return Record::Bad;
  };
  // Code 0 is tested before the type, so null records are accepted in a file of any type.
  if (littleInt(c) == 0) return Record::Null;
  if (t == shapeNone || t != type_) return malformed();  // every shape of a file has the file's type
  if (t == shapePoint) {
    // A point needs its code and two doubles: 4 + 16 = 20 bytes.
    if (length < 20) return malformed();
    const double x = littleDouble(c + 4), y = littleDouble(c + 12);
    box = {x, y, x, y};
  } else {
    const qint64 countAt = t == shapeMultiPoint ? 36 : 40;  // the number of points
    // The count must fit too: a multipoint needs 40 bytes, a line or polygon 44.
    if (length < countAt + 4) return malformed();
    // A shape with no points is treated as null, so it is never visited.
    if (littleInt(c + countAt) == 0) return Record::Null;
    box = boxAt(c);
  }
  // A point with a NaN or infinite coordinate fails here, because its box is just the point.
  if (!finiteBox(box)) {
    bad(QStringLiteral("Record %1 of %2 has no valid bounding box.").arg(i + 1).arg(name_));
    return Record::Bad;
  }
  return Record::Shape;
}

qint64 ShapefileReader::forEachRecordBox(const std::function<void(int, const Rect&)>& visit, const std::atomic<bool>* stop) const {
  qint64 bad = 0;
  QString first;
  Rect box;
  for (int i = 0; i < count_; ++i) {
    // The flag is loaded only every 4096 records, including record 0, so a stop set before the
    // call visits nothing.
    if (stop && i % 4096 == 0 && stop->load(std::memory_order_relaxed)) break;
    switch (recordBox(i, box)) {
      case Record::Shape: visit(i, box); break;
      case Record::Null: break;
      case Record::Bad:
        // Each bad record overwrites error_, so the first message is kept aside here.
        if (bad++ == 0) first = error_;
    }
  }
  // Leaves error_ empty after a scan with no bad records, so an older message does not survive.
  error_ = first;
  return bad;
}

bool ShapefileReader::readRecord(int i, std::vector<double>& xy, std::vector<int>& partStarts) const {
  // The buffers are resized, not cleared first: values already there are overwritten without being
  // zeroed, which matters when every vertex of a large layer passes through here.
  auto empty = [&] {
    xy.clear();
    partStarts.clear();
  };
  auto malformed = [&] {
    empty();
    return bad(QStringLiteral("Record %1 of %2 is malformed.").arg(i + 1).arg(name_));
  };
  qint64 offset, length;
  if (!recordSpan(i, offset, length)) {
    empty();
    return false;
  }
  // The whole content is read here, points included, unlike recordBox.
  const uchar* c = shp_.read(offset, length);
  if (!c) {
    empty();
    return bad(QStringLiteral("Record %1 of %2 lies past the end of the file: the shapefile is truncated.").arg(i + 1).arg(name_));
  }
  const int code = littleInt(c);
  const ShapeType t = shapeTypeOfShapefileCode(code);
  // A null shape succeeds with empty buffers, so callers tell it apart from failure by the return
  // value.
  if (code == 0) {  // null shape
    empty();
    return true;
  }
  if (t == shapeNone || t != type_) return malformed();
  try {
    switch (t) {
      case shapePoint:
        if (length < 20) return malformed();
        xy = {littleDouble(c + 4), littleDouble(c + 12)};
        partStarts = {0};
        return true;
      case shapeMultiPoint: {
        if (length < 40) return malformed();
        const qint64 n = littleInt(c + 36);
        // After the code, box and count, 16 bytes per point: n = 3 needs 88 bytes. The count is
        // widened to 64 bits, so 16·n cannot overflow.
        if (n < 0 || 40 + 16 * n > length) return malformed();
        xy.resize(2 * n);
        copyBytes(xy.data(), c + 40, 16 * n);
        // Multipoints and points are one part starting at 0.
        partStarts = {0};
        return true;
      }
      default: {
        if (length < 44) return malformed();
        const qint64 parts = littleInt(c + 36), points = littleInt(c + 40);
        // Two parts and 10 points need 44 + 8 + 160 = 212 bytes.
        if (parts < 0 || points < 0 || 44 + 4 * parts + 16 * points > length) return malformed();
        partStarts.resize(parts);
        copyBytes(partStarts.data(), c + 44, 4 * parts);
        for (qint64 p = 0; p < parts; ++p)
          if (partStarts[p] < 0 || partStarts[p] > points || (p > 0 && partStarts[p] < partStarts[p - 1])) return malformed();
        xy.resize(2 * points);
        copyBytes(xy.data(), c + 44 + 4 * parts, 16 * points);
        return true;
      }
    }
  } catch (const std::bad_alloc&) {
    // Growing the buffers can throw for very large counts, and the record is then reported instead
    // of the error escaping.
    empty();
    return bad(QStringLiteral("Record %1 of %2 is too large to read.").arg(i + 1).arg(name_));
  }
}

}  // namespace cv::mc
