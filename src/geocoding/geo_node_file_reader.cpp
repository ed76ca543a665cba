/*
 * Turns a node file held in memory into a tree under root. The records are read in file order with
 * a stack of open child blocks, each a parent and the number of its records still to come. Every
 * record is checked against the bytes left and built by makeGeoNode. It is then appended to its
 * parent with that level's parameters and counted for progress. A record with children opens its
 * own block on top of the stack. The reader shares offset_ and countBudget_ across all readCount
 * calls, and every failure goes through fail, which sets error_.
 */
#include "geocoding/geo_node_file_reader.h"

#include <QtEndian>
#include <cstring>
#include <memory>
#include <vector>

#include "geocoding/geo_index.h"
#include "geocoding/geo_located_nodes.h"

namespace {

// Seven bytes is the least a record can take, so a file of size bytes can hold at most size / 7
// child slots in all its counts together.
constexpr qint64 kSmallestRecord = 1 + 1 + 4 + 1;  // type, flag, length and an empty text's zero
constexpr int kLongestText = 256;                  // the terminating zero included
// Coordinate bytes by type 0 to 4: none, two int32, four int32, two doubles, four doubles; type is
// checked to be at most 4 before this is indexed.
const int kCoordinateBytes[] = {0, 8, 16, 16, 32};

qint32 int32At(const uchar* p) { return qFromLittleEndian<qint32>(p); }

double doubleAt(const uchar* p) {
  // memcpy carries the 64-bit pattern into the double without breaking aliasing rules.
  const quint64 bits = qFromLittleEndian<quint64>(p);
  double value;
  memcpy(&value, &bits, sizeof value);
  return value;
}

// The coordinates of a record of the type: int32 for types 1 and 2, doubles for 3 and 4.
void readCoordinates(int type, const uchar* c, double coordinates[4]) {
  // Type 0 has 0 values, types 1 and 3 have 2 and types 2 and 4 have 4; types 1 and 2 step 4 bytes
  // a value, types 3 and 4 step 8.
  const int count = type == 1 || type == 3 ? 2 : type == 0 ? 0 : 4;
  for (int i = 0; i < count; ++i) coordinates[i] = type <= 2 ? double(int32At(c + 4 * i)) : doubleAt(c + 8 * i);
}

}  // namespace

bool TGeoNodeFileReader::fail(const QString& what) {
  error_ = what;
  return false;
}

bool TGeoNodeFileReader::readCount(qint64& count) {
  if (size_ - offset_ < 4) return fail(QStringLiteral("the file ends before the child count at byte %1").arg(offset_));
  count = int32At(data_ + offset_);
  // Every record takes at least a few bytes, so all the counts of a sound file together stay
  // within what the whole file can hold.
  if (count < 0 || count > countBudget_)
    return fail(QStringLiteral("the child count %1 at byte %2 is more than the file could hold").arg(count).arg(offset_));
  // The budget shrinks by each accepted count, so later counts must fit in what is left; e.g. a
  // 700-byte file allows 100 slots in all.
  countBudget_ -= count;
  offset_ += 4;
  return true;
}

bool TGeoNodeFileReader::read(const QByteArray& bytes, TGeoNode& root) {
  data_ = reinterpret_cast<const uchar*>(bytes.constData());
  size_ = bytes.size();
  offset_ = 0;
  countBudget_ = size_ / kSmallestRecord;
  if (size_ < 4) return fail(QStringLiteral("the file is shorter than its node count"));
  // Not checked against anything; used only as the progress total.
  const qint64 total = int32At(data_);
  offset_ = 4;
  static const QString information = QStringLiteral("Loading Geocode...");

  // The back of blocks is the innermost open block; a node's child block follows its record
  // directly, before its later siblings.
  struct Block {
    TGeoNode* parent;
    qint64 remaining;
  };
  std::vector<Block> blocks;
  qint64 count = 0;
  if (!readCount(count)) return false;
  root.Reserve(int(count));
  blocks.push_back({&root, count});
  qint64 done = 0;
  while (!blocks.empty()) {
    // A finished block is dropped and reading goes on with the next record of the block around it.
    if (blocks.back().remaining == 0) {
      blocks.pop_back();
      continue;
    }
    --blocks.back().remaining;
    TGeoNode* parent = blocks.back().parent;
    const qint64 start = offset_;
    if (size_ - offset_ < 6) return fail(QStringLiteral("the file ends inside the node record at byte %1").arg(start));
    const int type = data_[offset_];
    // A flag of zero means that a child block follows this record's coordinates.
    const bool hasChildren = data_[offset_ + 1] == 0;
    const qint64 length = int32At(data_ + offset_ + 2);
    offset_ += 6;
    if (type > 4) return fail(QStringLiteral("the node record at byte %1 has the unknown type %2").arg(start).arg(type));
    // The length counts the terminating zero, so 1 is an empty text.
    if (length < 1 || length > kLongestText)
      return fail(QStringLiteral("the node record at byte %1 has a text length of %2 (1 to %3 expected)")
                      .arg(start).arg(length).arg(kLongestText));
    // E.g. type 2 with length 5 needs 5 + 16 = 21 bytes left.
    if (size_ - offset_ < length + kCoordinateBytes[type])
      return fail(QStringLiteral("the file ends inside the node record at byte %1").arg(start));
    const char* text = reinterpret_cast<const char*>(data_ + offset_);
    // The last byte must be zero so that QByteArray(text) stops inside the record.
    if (text[length - 1] != 0)
      return fail(QStringLiteral("the text of the node record at byte %1 has no terminating zero").arg(start));
    double coordinates[4] = {0, 0, 0, 0};
    readCoordinates(type, data_ + offset_ + length, coordinates);
    std::unique_ptr<TGeoNode> node = makeGeoNode(type, QByteArray(text), coordinates);
    offset_ += length + kCoordinateBytes[type];

    // Parameters come from the parent's level; the child itself gets Level = parent Level + 1 in
    // AddChild.
    const TGeoLevelParameters& level = index_.Level(parent->Level);
    node->Image = quint8(qBound(0, level.Image, 255));
    if (level.Numeric) node->Mode = compareNumeric;
    const TGeoNode::AddResult added = parent->AddChild(node, level.Growth, level.Duplicates, false);
    index_.ReportProgress(++done, total, information);
    if (!hasChildren) continue;
    // A node dropped as a repeat of the last sibling hands its children to that sibling.
    TGeoNode* owner = parent->GetChild(added.Equal ? parent->ChildCount() - 1 : added.Position);
    if (blocks.size() >= size_t(kGeoMaxLevels))
      return fail(QStringLiteral("the node record at byte %1 is nested deeper than %2 levels").arg(start).arg(kGeoMaxLevels));
    if (!readCount(count)) return false;
    // The kept sibling may already have children, so room is made for both the old ones and the
    // new ones.
    owner->Reserve(owner->ChildCount() + int(count));
    blocks.push_back({owner, count});
  }
  return true;
}
