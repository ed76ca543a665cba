#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace cv {

// An INI file kept in memory. Section and value names are compared without regard to case; the
// file order, comment and blank lines are kept when it is written back. Every writer changes
// memory and replaces the whole file at once, atomically; it returns false (memory changed
// anyway) when the file cannot be written. Missing folders are created when writing.
class IniFile {
public:
  // Reads the file when present; a missing file is an empty store.
  explicit IniFile(const QString& path);

  QString path() const;
  bool sectionExists(const QString& section) const;
  bool valueExists(const QString& section, const QString& name) const;
  QString readString(const QString& section, const QString& name, const QString& def) const;
  int readInteger(const QString& section, const QString& name, int def) const;
  double readFloat(const QString& section, const QString& name, double def) const;
  // "1"/"0", "true"/"false" in any case; anything else gives def.
  bool readBool(const QString& section, const QString& name, bool def) const;
  QStringList sections() const;
  QStringList valueNames(const QString& section) const;

  // An existing name keeps its place and spelling.
  bool writeString(const QString& section, const QString& name, const QString& value);
  bool writeInteger(const QString& section, const QString& name, int value);
  bool writeFloat(const QString& section, const QString& name, double value);
  bool writeBool(const QString& section, const QString& name, bool value);  // "1"/"0"
  bool deleteValue(const QString& section, const QString& name);
  bool eraseSection(const QString& section);
  // The values are kept, in their order. False when "from" is absent or "to" already exists.
  bool renameSection(const QString& from, const QString& to);

  QString lastError() const;

private:
  struct Line {
    QString text;   // the line as read or as last written
    QString name;   // empty for comments, blank lines and lines without "="
    QString value;
  };
  struct Section {
    QString name;
    QString header;  // the "[name]" line as read
    QList<Line> lines;
  };

  void parse(const QStringList& lines);
  Section* findSection(const QString& section);
  const Section* findSection(const QString& section) const;
  const Line* findValue(const QString& section, const QString& name) const;
  bool save();

  // The first value of each name in the first section of each name, by case-folded names: made on
  // the first look-up and dropped whenever the store changes, so that reading many values of a
  // large file costs one pass over it instead of one per value.
  mutable QHash<QString, QHash<QString, const Line*>> m_index;
  mutable bool m_indexed = false;

  QString m_path;
  QList<Line> m_preamble;  // lines before the first section header
  QList<Section> m_sections;
  QString m_lastError;
};

}  // namespace cv
