#pragma once

#include <QString>
#include <QStringList>

namespace cv { class IniFile; }

// A list of recently used files, newest first, kept in one section of an INI store as
// "File1=..", "File2=..". Every change is written at once.
class TRecentFileList {
public:
  static constexpr int kMaxFiles = 9;

  // store is not owned; section e.g. "Cartoveris Maps".
  TRecentFileList(cv::IniFile& store, const QString& section);

  const QStringList& Files() const { return m_files; }
  // Puts the file first; the same file further down (same path, ignoring case) is removed and
  // the list keeps at most kMaxFiles entries. An empty name is ignored.
  void Add(const QString& file);
  void Remove(const QString& file);
  void Clear();
  // Drops the entries whose file no longer exists.
  void RemoveObsolete();
  // Re-reads the store (another window may have changed it).
  void Reload();

private:
  void Save();

  cv::IniFile& m_store;
  QString m_section;
  QStringList m_files;
};
