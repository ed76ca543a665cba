#pragma once
// Lean reader of shapefile geometry: records are read straight from the .shp through the .shx
// offsets, without building feature objects. Attributes are not its business.

#include <QFile>
#include <QString>
#include <functional>
#include <vector>

#include "geometry_types.h"

namespace cv::mc {

class ShapefileReader {
public:
  // Maps the .shp and .shx of shpPath; false with error() set when they are missing or corrupt.
  bool open(const QString& shpPath);
  void close();
  bool isOpen() const { return shp_ != nullptr; }
  QString error() const { return error_; }

  int recordCount() const { return count_; }
  // 21 point, 22 line, 23 polygon, 24 multipoint; shapeNone for a null-shape file.
  ShapeType shapeType() const { return type_; }
  Rect bounds() const { return bounds_; }

  // Box of record i; false for a null shape or a record that cannot be read.
  bool recordBox(int i, Rect& box) const;
  // Calls visit with the number and box of every record that has one, in order. The parts of the
  // files already read are handed back to the system as the scan goes, so scanning a file larger
  // than memory does not hold it in memory.
  void forEachRecordBox(const std::function<void(int, const Rect&)>& visit) const;
  // Geometry of record i into xy (interleaved) and partStarts. False with error() set when the
  // record lies past the end of the file or is malformed; true with no points for a null shape.
  bool readRecord(int i, std::vector<double>& xy, std::vector<int>& partStarts) const;

private:
  bool recordSpan(int i, const uchar*& content, qint64& length) const;
  // Lets the system drop the pages of [begin, end) of a mapping (they are read again when needed).
  static void releasePages(const uchar* mapping, qint64 begin, qint64 end);

  QFile shpFile_, shxFile_;
  const uchar* shp_ = nullptr;
  const uchar* shx_ = nullptr;
  qint64 shpSize_ = 0;
  qint64 shxSize_ = 0;
  int count_ = 0;
  int fileShapeCode_ = 0;
  ShapeType type_ = shapeNone;
  Rect bounds_;
  mutable QString error_;
};

// The component's shape type for a shapefile shape code (Z and M variants included).
ShapeType shapeTypeOfShapefileCode(int code);

}  // namespace cv::mc
