#pragma once
// Lean reader of shapefile geometry: records are read straight from the .shp through the .shx
// offsets, without building feature objects. Attributes are not its business.
//
// The files are read with pread, never mapped: when another program shortens them while they are
// open, the records that are gone read as bad records with an error, and the rest still read.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <vector>

#include "file_window.h"
#include "geometry_types.h"

namespace cv::mc {

class ShapefileReader {
public:
  // Opens the .shp and .shx of shpPath; false with error() set when they are missing or their
  // headers are not those of a shapefile.
  bool open(const QString& shpPath);
  // The same over the bytes of the two files held in memory; name stands for the .shp in messages.
  bool openMemory(const QByteArray& shp, const QByteArray& shx, const QString& name);
  void close();
  bool isOpen() const { return shp_.isOpen(); }
  // Forgets what was read, so that a scan sees the files as they are now.
  void refresh();
  QString error() const { return error_; }
  QString fileName() const { return name_; }

  int recordCount() const { return count_; }
  // 21 point, 22 line, 23 polygon, 24 multipoint; shapeNone for a null-shape file.
  ShapeType shapeType() const { return type_; }
  Rect bounds() const { return bounds_; }

  enum class Record { Shape, Null, Bad };
  // Box of record i: Shape with box set, Null for a null or empty shape, Bad (error() says why) for
  // a record that lies past the end of the file, is malformed, or has a box that is not finite.
  Record recordBox(int i, Rect& box) const;
  // Calls visit with the number and box of every record that has one, in order; returns the number
  // of bad records passed over (error() describes the first). Ends early once *stop is set.
  qint64 forEachRecordBox(const std::function<void(int, const Rect&)>& visit, const std::atomic<bool>* stop = nullptr) const;
  // Geometry of record i into xy (interleaved) and partStarts. False with error() set when the
  // record lies past the end of the file or is malformed; true with no points for a null shape.
  bool readRecord(int i, std::vector<double>& xy, std::vector<int>& partStarts) const;

private:
  bool readHeaders();
  // The content of record i (after its 8-byte header): where it starts and how long it is.
  bool recordSpan(int i, qint64& offset, qint64& length) const;
  bool bad(const QString& why) const;

  mutable FileWindow shp_, shx_;
  QString name_;
  int count_ = 0;
  ShapeType type_ = shapeNone;
  Rect bounds_;
  mutable QString error_;
};

// The component's shape type for a shapefile shape code (Z and M variants included).
ShapeType shapeTypeOfShapefileCode(int code);

}  // namespace cv::mc
