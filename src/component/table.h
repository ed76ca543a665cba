#pragma once
// A table without shapes (a dBASE file, or a layer's attributes) read through OGR.

#include <QString>
#include <memory>

#include "field_types.h"

namespace cv::mc {

class RecordSet;
struct OgrSource;

class Table {
public:
  // connect is "dBASE IV;DATABASE=" + folder (or just a folder); name is the table's file name with
  // or without ".dbf". Null with *error set when it cannot be opened.
  static std::shared_ptr<Table> open(const QString& connect, const QString& name, QString* error = nullptr);
  // A .dbf (or other OGR table) by path.
  static std::shared_ptr<Table> openFile(const QString& path, QString* error = nullptr);

  QString name() const;
  QList<FieldInfo> fields() const;
  qint64 count() const;
  std::unique_ptr<RecordSet> records() const;
  std::unique_ptr<RecordSet> search(const QString& expression, QString* error = nullptr) const;

private:
  std::shared_ptr<OgrSource> source_;
};

}  // namespace cv::mc
