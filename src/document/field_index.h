#pragma once
// An attribute index: a file of (key, rectangle) records sorted by key, built from one field of a
// feature theme, that finds where the features with a given value lie without reading the table.
//
// File layout (little-endian): 256 bytes of field name (zero-terminated), the record count and the
// record size (signed 32-bit each, size = key width + 32), then the records: the key (the field's
// value as text, followed by a zero byte when shorter than the key width, cut to the key width
// otherwise) and x minimum, y minimum, x maximum, y maximum as doubles. Keys are ordered as
// unsigned byte strings, a prefix before the longer key.
//
// Look-ups binary-search the memory-mapped file. The mapping is kept while the file stays the same
// one (size, time and inode); a file rebuilt or replaced under the same name is mapped and checked
// again, so an index can be rebuilt while a map uses it. Every count and offset is checked against
// the file's size before it is read: a truncated or foreign file gives an error, never a fault.

#include <QByteArray>
#include <QString>
#include <memory>

#include "component/field_types.h"
#include "component/geometry_types.h"

namespace cv::mc {
class MapLayer;
}

constexpr int kFieldIndexHeaderSize = 264;
constexpr int kFieldIndexNameSize = 256;

class GFieldIndex {
public:
  GFieldIndex();
  ~GFieldIndex();
  GFieldIndex(const GFieldIndex&) = delete;
  GFieldIndex& operator=(const GFieldIndex&) = delete;

  // Reads and checks the header of fileName; false with error set when the file is missing, is
  // not an index or is shorter than its header says.
  bool Open(const QString& fileName, QString& error);

  QString FieldName;
  QString FileName;
  qint32 RecordCount = 0;
  qint32 RecordSize = 0;
  int KeyWidth() const { return RecordSize - 32; }

  enum class Result { Found, NotFound, Failed };
  // Finds the first record from position on whose key equals value. Found: position becomes the
  // record's number and rectangle its box. NotFound: position becomes 0. Failed (error set): the
  // file is gone, truncated, or now indexes another field; position becomes 0.
  Result LookUp(const QString& value, qint32& position, cv::mc::Rect& rectangle, QString& error);

private:
  struct Mapping;
  bool ensureMapped(QString& error);
  std::unique_ptr<Mapping> mapping_;
};

// The key width an index of the field gets: 12 for integers, the field's width for texts, 10 for
// the other types.
int DefaultKeyWidth(const cv::mc::FieldInfo& field);

// The text the index stores for a value of the field (the component's text form).
QString FieldIndexKeyText(const QVariant& value, const cv::mc::FieldInfo& field);

// Builds the index of fieldName over the layer's features (its filter applied) and writes it to
// fileName, replacing it only when written whole. keyWidth 0 or less takes DefaultKeyWidth. False
// with error set when the field is missing or the file cannot be written.
bool BuildFieldIndex(const QString& fileName, const cv::mc::MapLayer& layer, const QString& fieldName,
                     bool showProgress, int keyWidth, QString& error);
