#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

struct px_doc;

// A Paradox table opened read-only. A table that cannot be read (missing, truncated, not a
// Paradox data file) leaves IsOpen() false and says why in Error().
class TParadoxTable {
public:
  enum FieldKind { fieldText, fieldInteger, fieldReal, fieldLogical, fieldDate, fieldTime, fieldTimestamp, fieldBinary };
  struct Field {
    QString Name;
    FieldKind Kind = fieldText;
    int Length = 0;  // bytes in the record
  };

  explicit TParadoxTable(const QString& path);
  ~TParadoxTable();
  TParadoxTable(const TParadoxTable&) = delete;
  TParadoxTable& operator=(const TParadoxTable&) = delete;

  bool IsOpen() const { return doc_ != nullptr; }
  QString Error() const { return error_; }
  int RecordCount() const;
  const QVector<Field>& Fields() const { return fields_; }
  int FieldIndex(const QString& name) const;  // -1 when absent; case is ignored

  // One record's values, one per field: integers as qlonglong, reals as double, logicals as bool,
  // dates as QDate, times as QTime, timestamps as QDateTime, text as QString, binary as
  // QByteArray; a null value is an invalid QVariant. Empty when the record cannot be read.
  QVector<QVariant> Record(int index);

private:
  px_doc* doc_ = nullptr;
  QString error_;
  QVector<Field> fields_;
  QVector<char> types_;  // pxlib's field types
};
