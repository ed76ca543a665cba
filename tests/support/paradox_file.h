#pragma once
// A Paradox table written by a test with pxlib's own writer, for survey projects and relates.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <variant>
#include <vector>

// The library's header declares its C functions without C linkage.
extern "C" {
#include <paradox.h>
}

namespace paradox {

using Value = std::variant<std::monostate, int, double, QByteArray, const char*>;
struct Column {
  const char* name;
  char type;
  int length;
};

// Writes a Paradox table with pxlib's own writer. Binary values are short enough to stay in the
// record, so no ".MB" file is needed.
inline void writeTable(const QString& file, const std::vector<Column>& columns, const std::vector<std::vector<Value>>& rows) {
  PX_boot();
  pxdoc_t* doc = PX_new();
  std::vector<pxfield_t> fields;
  std::vector<QByteArray> names;
  for (const Column& c : columns) names.push_back(c.name);
  for (size_t i = 0; i < columns.size(); ++i) {
    char* name = static_cast<char*>(doc->malloc(doc, names[i].size() + 1, "field name"));
    qstrcpy(name, names[i].constData());
    fields.push_back({name, columns[i].type, columns[i].length, 0});
  }
  // pxlib takes ownership of the field array.
  auto* owned = static_cast<pxfield_t*>(doc->malloc(doc, sizeof(pxfield_t) * fields.size(), "fields"));
  std::copy(fields.begin(), fields.end(), owned);
  ASSERT_GE(PX_create_file(doc, owned, int(fields.size()), QFile::encodeName(file).constData(), pxfFileTypNonIndexDB), 0);
  const int size = PX_get_recordsize(doc);
  for (const std::vector<Value>& row : rows) {
    QByteArray record(size, '\0');
    int offset = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
      char* at = record.data() + offset;
      const Value& v = row[i];
      if (std::holds_alternative<int>(v)) PX_put_data_long(doc, at, 4, std::get<int>(v));
      if (std::holds_alternative<double>(v)) PX_put_data_double(doc, at, 8, std::get<double>(v));
      if (std::holds_alternative<const char*>(v))
        PX_put_data_alpha(doc, at, columns[i].length, const_cast<char*>(std::get<const char*>(v)));
      if (std::holds_alternative<QByteArray>(v)) {
        QByteArray bytes = std::get<QByteArray>(v);
        PX_put_data_blob(doc, at, columns[i].length, bytes.data(), int(bytes.size()));
      }
      offset += columns[i].length;
    }
    ASSERT_GE(PX_put_record(doc, record.data()), 0);
  }
  PX_close(doc);
  PX_delete(doc);
}

}  // namespace paradox
