#pragma once
// Reads a geocode node file held in memory into a tree. The file is little-endian:
//   int32 total number of nodes (a progress count only), then the child block of the root.
//   A child block is an int32 count n and n node records; a record is
//     byte type (0 none, 1 int point, 2 int rectangle, 3 double point, 4 double rectangle),
//     byte no-children flag (0: the node's own child block follows its coordinates),
//     int32 text length L (1 to 256, the terminating zero included), L text bytes,
//     the coordinates: two or four int32 (types 1, 2), two or four doubles (types 3, 4).
// Every count, length and type is checked against the bytes that are left before it is used, so
// a damaged file gives an error and never a crash or a runaway allocation. Blocks are read with a
// work list rather than recursion, so a deep file cannot exhaust the stack.

#include <QByteArray>
#include <QString>

class TGeoIndex;
class TGeoNode;

class TGeoNodeFileReader {
public:
  explicit TGeoNodeFileReader(TGeoIndex& index) : index_(index) {}
  // Appends the root's children from the bytes; false with error() set when they are damaged.
  bool read(const QByteArray& bytes, TGeoNode& root);
  QString error() const { return error_; }

private:
  bool readCount(qint64& count);
  bool fail(const QString& what);

  TGeoIndex& index_;
  const uchar* data_ = nullptr;
  qint64 size_ = 0;
  qint64 offset_ = 0;
  qint64 countBudget_ = 0;  // child slots the rest of the file could still hold
  QString error_;
};
