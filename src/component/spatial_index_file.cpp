// The layout of a .qix file. Numbers are little-endian when byte 3 is 1, big-endian when it is 2
// (this writer writes 1); record numbers count from 0.
//
//   header, 16 bytes:  "SQT", byte order (1 or 2), version (1), three zero bytes,
//                      int32 number of records of the shapefile, int32 depth of the tree
//   the nodes, depth first (a node, then each of its subtrees in turn), from byte 16; a node is
//     int32   n_bytes   size of all its subtrees together, that is of what follows its own n_subtrees
//     double  x min, y min, x max, y max   a box holding every record of the node and of its subtrees
//     int32   n_ids     then n_ids int32 record numbers held by the node itself
//     int32   n_subtrees (at most 4: the readers of this form keep no more)
//
// A reader skips a subtree whose box misses the area by jumping n_bytes. This writer makes a
// balanced tree: a node of more than 16 records holds none itself and splits them into four
// subtrees, in two halves by the x of their centres, each half in two by the y.
#include "component/spatial_index_file.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace cv::mc {

namespace {

constexpr qint64 kIndexHeaderSize = 16;
constexpr qint64 nodeHeaderSize = 40;  // n_bytes, the box, n_ids
constexpr int leafSize = 16;
constexpr int maxSubtrees = 4;
constexpr int maxDepth = 32;  // deeper trees are refused by the other readers of the form too

bool overlaps(const Rect& box, const Rect& area) {
  return box.left <= area.right && area.left <= box.right && box.bottom <= area.top && area.bottom <= box.top;
}

class TreeWriter {
public:
  explicit TreeWriter(std::vector<SpatialIndex::Entry>& entries) : entries_(entries) {}

  QByteArray write(int recordCount) {
    out_.reserve(qsizetype(kIndexHeaderSize + entries_.size() * 4 + (entries_.size() / 8 + 1) * (nodeHeaderSize + 4)));
    out_.append("SQT", 3);
    out_.append(char(1));  // little-endian
    out_.append(char(1));  // version
    out_.append(3, char(0));
    appendInt(recordCount);
    appendInt(0);  // the depth, known at the end
    node(0, entries_.size(), 1);
    qToLittleEndian<qint32>(depth_, out_.data() + 12);
    return out_;
  }

private:
  void appendInt(qint32 v) {
    char b[4];
    qToLittleEndian<qint32>(v, b);
    out_.append(b, 4);
  }
  void appendDouble(double v) {
    char b[8];
    qToLittleEndian<double>(v, b);
    out_.append(b, 8);
  }

  void node(size_t begin, size_t end, int depth) {
    depth_ = std::max(depth_, depth);
    SpatialIndex::Entry box{0, 0, 0, 0, 0};
    for (size_t i = begin; i < end; ++i) {
      const auto& e = entries_[i];
      box = i == begin ? e
                       : SpatialIndex::Entry{std::min(box.left, e.left), std::min(box.bottom, e.bottom),
                                             std::max(box.right, e.right), std::max(box.top, e.top), 0};
    }
    const qsizetype start = out_.size();
    appendInt(0);  // n_bytes, filled in once the subtrees are written
    for (float v : {box.left, box.bottom, box.right, box.top}) appendDouble(v);
    const size_t n = end - begin;
    if (n <= size_t(leafSize)) {
      appendInt(qint32(n));
      for (size_t i = begin; i < end; ++i) appendInt(qint32(entries_[i].id));
      appendInt(0);
      return;
    }
    appendInt(0);
    appendInt(maxSubtrees);
    const size_t middle = begin + n / 2;
    auto byX = [](const auto& a, const auto& b) { return SpatialIndex::centreX(a) < SpatialIndex::centreX(b); };
    auto byY = [](const auto& a, const auto& b) { return SpatialIndex::centreY(a) < SpatialIndex::centreY(b); };
    const auto at = [&](size_t i) { return entries_.begin() + std::ptrdiff_t(i); };
    std::nth_element(at(begin), at(middle), at(end), byX);
    const size_t lowerMiddle = begin + (middle - begin) / 2, upperMiddle = middle + (end - middle) / 2;
    std::nth_element(at(begin), at(lowerMiddle), at(middle), byY);
    std::nth_element(at(middle), at(upperMiddle), at(end), byY);
    node(begin, lowerMiddle, depth + 1);
    node(lowerMiddle, middle, depth + 1);
    node(middle, upperMiddle, depth + 1);
    node(upperMiddle, end, depth + 1);
    const qsizetype ownSize = nodeHeaderSize + 4;
    qToLittleEndian<qint32>(qint32(out_.size() - start - ownSize), out_.data() + start);
  }

  std::vector<SpatialIndex::Entry>& entries_;
  QByteArray out_;
  int depth_ = 0;
};

}  // namespace

QString SpatialIndexFile::pathFor(const QString& shpPath) {
  const QString base = shpPath.left(shpPath.size() - 4);
  for (const char* ext : {".qix", ".QIX"})
    if (QFileInfo(base + QLatin1String(ext)).isFile()) return base + QLatin1String(ext);
  return base + (shpPath.endsWith(QLatin1String(".SHP")) ? QLatin1String(".QIX") : QLatin1String(".qix"));
}

bool SpatialIndexFile::openFor(const QString& shpPath, int recordCount) {
  close();
  const QFileInfo index(pathFor(shpPath)), shapes(shpPath);
  if (!index.isFile() || index.lastModified() < shapes.lastModified()) return false;
  QString error;
  return file_.openFile(index.filePath(), error, 16 * 1024) && readHeader(recordCount);
}

bool SpatialIndexFile::openMemory(const QByteArray& bytes, int recordCount) {
  file_.openMemory(bytes);
  return readHeader(recordCount);
}

bool SpatialIndexFile::readHeader(int recordCount) {
  const uchar* h = file_.read(0, kIndexHeaderSize);
  if (!h || std::memcmp(h, "SQT", 3) != 0 || (h[3] != 1 && h[3] != 2) || h[4] != 1) {
    close();
    return false;
  }
  bigEndian_ = h[3] == 2;
  recordCount_ = recordCount;
  if (intAt(h + 8) != recordCount || file_.size() < kIndexHeaderSize + nodeHeaderSize + 4) {
    close();
    return false;
  }
  return true;
}

qint32 SpatialIndexFile::intAt(const uchar* p) const {
  return bigEndian_ ? qFromBigEndian<qint32>(p) : qFromLittleEndian<qint32>(p);
}

double SpatialIndexFile::doubleAt(const uchar* p) const {
  return bigEndian_ ? qFromBigEndian<double>(p) : qFromLittleEndian<double>(p);
}

bool SpatialIndexFile::query(const Rect& area, std::vector<qint64>& ids) {
  ids.clear();
  if (!isOpen()) return false;
  qint64 position = kIndexHeaderSize;
  if (!queryNode(position, file_.size(), 1, area, ids)) {
    ids.clear();
    return false;
  }
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return true;
}

bool SpatialIndexFile::queryNode(qint64& position, qint64 limit, int depth, const Rect& area, std::vector<qint64>& ids) {
  if (depth > maxDepth || position > limit - nodeHeaderSize) return false;
  const uchar* h = file_.read(position, nodeHeaderSize);
  if (!h) return false;
  const qint64 subtreeBytes = intAt(h), idCount = intAt(h + 36);
  if (subtreeBytes < 0 || idCount < 0) return false;
  const qint64 nodeEnd = position + nodeHeaderSize + 4 * idCount + 4;
  if (nodeEnd > limit || subtreeBytes > limit - nodeEnd) return false;
  const qint64 subtreeEnd = nodeEnd + subtreeBytes;
  const Rect box{doubleAt(h + 4), doubleAt(h + 28), doubleAt(h + 20), doubleAt(h + 12)};
  if (!overlaps(box, area)) {
    position = subtreeEnd;
    return true;
  }
  const uchar* rest = file_.read(position + nodeHeaderSize, 4 * idCount + 4);
  if (!rest) return false;
  for (qint64 i = 0; i < idCount; ++i) {
    const qint32 id = intAt(rest + 4 * i);
    if (id < 0 || id >= recordCount_) return false;
    ids.push_back(id);
  }
  const qint32 subtrees = intAt(rest + 4 * idCount);
  if (subtrees < 0 || subtrees > maxSubtrees) return false;
  position = nodeEnd;
  for (qint32 s = 0; s < subtrees; ++s)
    if (!queryNode(position, subtreeEnd, depth + 1, area, ids)) return false;
  return position == subtreeEnd;
}

bool SpatialIndexFile::write(const QString& path, std::vector<SpatialIndex::Entry> entries, int recordCount,
                             QString& error) {
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [&](const SpatialIndex::Entry& e) {
                                 return !SpatialIndex::usable(e) || e.id < 0 || e.id >= recordCount;
                               }),
                entries.end());
  const QByteArray bytes = TreeWriter(entries).write(recordCount);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    error = QStringLiteral("Cannot write the spatial index %1: %2").arg(path, file.errorString());
    return false;
  }
  return true;
}

}  // namespace cv::mc
