#pragma once
// Small shapefiles written byte by byte, so that a test can damage exactly one record.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <vector>

#include "component/geometry_types.h"

namespace fixture {

inline void appendBig(QByteArray& out, qint32 v) {
  char b[4];
  qToBigEndian<qint32>(v, b);
  out.append(b, 4);
}
inline void appendLittle(QByteArray& out, qint32 v) {
  char b[4];
  qToLittleEndian<qint32>(v, b);
  out.append(b, 4);
}
inline void appendLittle(QByteArray& out, double v) {
  char b[8];
  qToLittleEndian<double>(v, b);
  out.append(b, 8);
}

// The content of a one-part polyline record (shape code 3) through points.
inline QByteArray polylineRecord(const std::vector<cv::mc::Point>& points) {
  double minX = points[0].x, minY = points[0].y, maxX = minX, maxY = minY;
  for (const auto& p : points) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  QByteArray c;
  appendLittle(c, qint32(3));
  for (double v : {minX, minY, maxX, maxY}) appendLittle(c, v);
  appendLittle(c, qint32(1));
  appendLittle(c, qint32(points.size()));
  appendLittle(c, qint32(0));
  for (const auto& p : points) {
    appendLittle(c, p.x);
    appendLittle(c, p.y);
  }
  return c;
}

// The content of a point record (shape code 1).
inline QByteArray pointRecord(double x, double y) {
  QByteArray c;
  appendLittle(c, qint32(1));
  appendLittle(c, x);
  appendLittle(c, y);
  return c;
}

struct Shapefile {
  QByteArray shp, shx;
};

// A shapefile of the given record contents (after each record's 8-byte header), of shape code
// fileType, with bounds as its header box.
inline Shapefile shapefileOf(const std::vector<QByteArray>& contents, int fileType, const cv::mc::Rect& bounds) {
  auto header = [&](qint64 length) {
    QByteArray h;
    appendBig(h, 9994);
    h.append(20, char(0));
    appendBig(h, qint32(length / 2));
    appendLittle(h, qint32(1000));
    appendLittle(h, qint32(fileType));
    for (double v : {bounds.left, bounds.bottom, bounds.right, bounds.top, 0.0, 0.0, 0.0, 0.0}) appendLittle(h, v);
    return h;
  };
  QByteArray records, index;
  qint64 offset = 100;
  for (size_t i = 0; i < contents.size(); ++i) {
    appendBig(records, qint32(i + 1));
    appendBig(records, qint32(contents[i].size() / 2));
    records += contents[i];
    appendBig(index, qint32(offset / 2));
    appendBig(index, qint32(contents[i].size() / 2));
    offset += 8 + contents[i].size();
  }
  return {header(100 + records.size()) + records, header(100 + index.size()) + index};
}

// An attribute table (.dbf) of one numeric field ID (4 digits) holding 1, 2, ... for each record.
inline QByteArray tableOf(int records) {
  auto little16 = [](QByteArray& out, int v) {
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
  };
  QByteArray t("\x03\x7b\x01\x01", 4);
  appendLittle(t, qint32(records));
  little16(t, 32 + 32 + 1);  // header: itself, one field, the terminator
  little16(t, 1 + 4);        // record: the deletion flag and the field
  t.append(20, char(0));
  QByteArray field("ID");
  field.append(9, char(0));
  field.append('N');
  field.append(4, char(0));
  field.append(char(4));
  field.append(15, char(0));
  t += field;
  t.append('\x0d');
  for (int i = 1; i <= records; ++i) t += ' ' + QByteArray::number(i).rightJustified(4, ' ');
  t.append('\x1a');
  return t;
}

// Writes shp and shx beside each other at shpPath (ending in .shp).
inline bool write(const Shapefile& file, const QString& shpPath) {
  QFile shp(shpPath), shx(shpPath.left(shpPath.size() - 4) + ".shx");
  return shp.open(QIODevice::WriteOnly) && shp.write(file.shp) == file.shp.size() && shx.open(QIODevice::WriteOnly) &&
         shx.write(file.shx) == file.shx.size();
}

}  // namespace fixture
