#pragma once
// How a map's own lines wrote the values that named a folder placeholder. The interpreter puts
// the folders in before a command reads its line ("<rundir>DATA\ROADS.SHP" reads as
// "/home/ann/maps/DATA\ROADS.SHP"); the map writer gives such a value its written form back, so a
// map opened and saved again keeps its placeholders, as long as the placeholder still leads to
// the same value from the place the file is written to.

#include <QHash>
#include <QString>

class TPlaceholderSpellings {
public:
  // value: the text a command read; asWritten: its field as the line wrote it (field encoding,
  // placeholders not put in). A later spelling of the same value replaces an earlier one.
  void Remember(const QString& value, const QString& asWritten);
  // The written field for value in a file written at targetFile, where "<rundir>" stands for
  // targetFile's folder; empty when none was remembered or it no longer reads as value there.
  QString WrittenField(const QString& value, const QString& targetFile) const;
  void Clear() { spellings_.clear(); }
  bool IsEmpty() const { return spellings_.isEmpty(); }

private:
  QHash<QString, QString> spellings_;  // value -> field as written
};
