#pragma once
// Small geocode fixtures written byte by byte: dBASE tables of text fields, node files, headers.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QStringList>
#include <QtEndian>
#include <vector>

#include "../component/shapefile_fixture.h"

namespace geofixture {

inline void appendInt32(QByteArray& out, qint32 v) { fixture::appendLittle(out, v); }
inline void appendDouble(QByteArray& out, double v) { fixture::appendLittle(out, v); }

// A dBASE III table of character fields, 20 wide, holding rows (one value per field).
inline QByteArray tableOf(const QStringList& fields, const std::vector<QStringList>& rows) {
  constexpr int width = 20;
  auto little16 = [](QByteArray& out, int v) {
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
  };
  QByteArray t("\x03\x7b\x01\x01", 4);
  appendInt32(t, qint32(rows.size()));
  little16(t, 32 + 32 * int(fields.size()) + 1);
  little16(t, 1 + width * int(fields.size()));
  t.append(20, char(0));
  for (const QString& name : fields) {
    QByteArray field = name.toLatin1().leftJustified(11, char(0), true);
    field.append('C');
    field.append(4, char(0));
    field.append(char(width));
    field.append(15, char(0));
    t += field;
  }
  t.append('\x0d');
  for (const QStringList& row : rows) {
    t.append(' ');
    for (int i = 0; i < fields.size(); ++i) t += row.value(i).toLatin1().leftJustified(width, ' ', true);
  }
  t.append('\x1a');
  return t;
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A header over a table of two streets (MAIN 12, HIGH 3) in dir, named name.gix and name.dbf,
// with the mask "%1% %2%,%1% %2%,2"; returns the header's path.
inline QString streetHeader(const QTemporaryDir& dir, const QString& name, const QString& indexName) {
  writeFile(dir.filePath(name + ".dbf"), tableOf({"STREET", "NUMBER"}, {{"MAIN", "12"}, {"HIGH", "3"}}));
  writeFile(dir.filePath(name + ".gix"),
            QStringLiteral("[Main]\r\nName=%1\r\nDBFName=%2.dbf\r\n[Parameters]\r\n1=,STREET\r\n2=,NUMBER\r\n"
                           "[SearchMasks]\r\n1=%%1%% %%2%%,%%1%% %%2%%,2\r\n")
                .arg(indexName, name)
                .toLatin1());
  return dir.filePath(name + ".gix");
}

// One node record of a node file; children is the record's child block, or empty for none.
struct NodeRecord {
  NodeRecord(int type, QByteArray text, std::vector<double> coordinates = {}, std::vector<NodeRecord> children = {},
             bool hasChildBlock = false)
      : type(type), text(std::move(text)), coordinates(std::move(coordinates)), children(std::move(children)),
        hasChildBlock(hasChildBlock) {}
  int type = 0;
  QByteArray text;
  std::vector<double> coordinates;  // 0, 2 or 4 values by type
  std::vector<NodeRecord> children;
  bool hasChildBlock = false;       // writes a child block even when children is empty
};

inline void appendBlock(QByteArray& out, const std::vector<NodeRecord>& records) {
  appendInt32(out, qint32(records.size()));
  for (const NodeRecord& r : records) {
    const bool block = r.hasChildBlock || !r.children.empty();
    out.append(char(r.type));
    out.append(char(block ? 0 : 1));
    appendInt32(out, qint32(r.text.size() + 1));
    out += r.text;
    out.append(char(0));
    for (double c : r.coordinates) {
      if (r.type <= 2) appendInt32(out, qint32(c));
      else appendDouble(out, c);
    }
    if (block) appendBlock(out, r.children);
  }
}

// A node file: the node count, then the root's child block.
inline QByteArray nodeFileOf(const std::vector<NodeRecord>& rootChildren, qint32 total = 0) {
  QByteArray out;
  appendInt32(out, total);
  appendBlock(out, rootChildren);
  return out;
}

}  // namespace geofixture
