#pragma once
// Lean reader of a shapefile's attribute table (.dbf): the values of a few chosen fields of each
// record, read with pread through a window and decoded as the OGR shapefile driver decodes them
// (texts trimmed and recoded from the table's encoding, blank values null, numbers, dates and
// logicals by the field's type). Drawing by an attribute reads every record in view but only one
// or two of its fields; building an OGR feature per record for that costs more than the drawing.
//
// The file is read, never mapped, and every count and offset of its header is checked against its
// size: a table shorter than its header says gives null values for the records that are gone.

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <functional>
#include <vector>

#include "file_window.h"

namespace cv::mc {

class DbfReader {
public:
  // How a field's text becomes a value: the type OGR gives the field.
  enum class ValueKind { Text, Integer, Integer64, Real, Date, Boolean };
  // A field to read: its position in the table (-1 always reads null) and the kind of its values.
  struct Column {
    int field = -1;
    ValueKind kind = ValueKind::Text;
  };
  // Turns the bytes of a text value in the table's encoding into a string.
  using TextDecoder = std::function<QString(const char* bytes, int length)>;

  // Opens the table; false with error set when it is missing or its header is not a dBASE header.
  bool open(const QString& path, QString& error);
  // The same over bytes held in memory (fuzzing and tests).
  bool openMemory(const QByteArray& bytes, QString& error);
  void close() { file_.close(); }
  bool isOpen() const { return file_.isOpen(); }
  // Looks at the file again (another program may have written it): the header is read anew.
  bool refresh(QString& error);

  // Texts are taken as UTF-8 unless a decoder is given.
  void setTextDecoder(TextDecoder decoder) { decoder_ = std::move(decoder); }

  // Records the file holds whole (the header's count, lowered to what the file's size allows).
  qint64 recordCount() const { return recordCount_; }
  int fieldCount() const { return int(fields_.size()); }
  // The position of a field by name, compared without regard to case; -1 when absent.
  int fieldIndex(const QString& name) const;

  // Fills values with one value per column for record (numbered from 0). A record that is marked
  // deleted or lies past the end of the file gives null values.
  void readValues(qint64 record, const std::vector<Column>& columns, QVariantList& values);

private:
  struct Field {
    QByteArray name;
    char type = 'C';
    int offset = 0;  // in the record, after its deletion flag
    int width = 0;
  };
  bool readHeader(QString& error);
  QVariant value(const uchar* record, const Column& column) const;

  FileWindow file_;
  QString name_;
  std::vector<Field> fields_;
  qint64 headerLength_ = 0;
  qint64 recordLength_ = 0;
  qint64 recordCount_ = 0;
  TextDecoder decoder_;
};

}  // namespace cv::mc
