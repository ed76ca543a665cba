#pragma once
// The persistent spatial index beside a shapefile: a .qix file, in the tree form that OGR and the
// other shapefile tools read and write. Written by "Build Spatial Index"; later opens search it
// instead of scanning every record. Nothing in it is trusted: every count and offset read is
// checked against the file's size and the shapefile's record count, and an index that is older
// than its .shp, made for another record count, or found damaged is not used.

#include <QByteArray>
#include <QString>
#include <vector>

#include "file_window.h"
#include "geometry_types.h"
#include "spatial_index.h"

namespace cv::mc {

class SpatialIndexFile {
public:
  // The index file of the shapefile at shpPath (.qix, or .QIX beside an upper-case name).
  static QString pathFor(const QString& shpPath);

  // Opens the index of the shapefile at shpPath, which holds recordCount records; false when there
  // is none, it is older than the .shp, or its header does not fit.
  bool openFor(const QString& shpPath, int recordCount);
  // The same over an index held in memory.
  bool openMemory(const QByteArray& bytes, int recordCount);
  void close() { file_.close(); }
  bool isOpen() const { return file_.isOpen(); }

  // The record numbers of the nodes whose boxes meet area, ascending without repeats (a superset of
  // the records whose own boxes meet it). False when the file proves damaged: ids are then
  // meaningless and the index must not be used again.
  bool query(const Rect& area, std::vector<qint64>& ids);

  // Writes an index of entries (boxes of records 0 to recordCount - 1) to path, through a temporary
  // file renamed over the old one; false with error set when it cannot be written.
  static bool write(const QString& path, std::vector<SpatialIndex::Entry> entries, int recordCount, QString& error);

private:
  bool readHeader(int recordCount);
  // Collects the ids of the node at position and its subtrees; the node and its subtrees must end
  // by limit. position moves past them. False when the file proves damaged.
  bool queryNode(qint64& position, qint64 limit, int depth, const Rect& area, std::vector<qint64>& ids);
  qint32 intAt(const uchar* p) const;
  double doubleAt(const uchar* p) const;

  FileWindow file_;
  bool bigEndian_ = false;
  int recordCount_ = 0;
};

}  // namespace cv::mc
