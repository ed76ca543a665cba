/*
 * Keeps the list in memory and mirrors it into one INI section. Reload reads File1 to File9, and
 * every change calls Save, which erases the section and writes the entries back numbered from 1,
 * so gaps in the stored numbering close up.
 */
#include "common/recent_files.h"

#include "common/inifile.h"
#include "common/paths.h"

TRecentFileList::TRecentFileList(cv::IniFile& store, const QString& section)
    : m_store(store), m_section(section) {
  Reload();
}

void TRecentFileList::Reload() {
  m_files.clear();
  for (int i = 1; i <= kMaxFiles; ++i) {
    const QString file = m_store.readString(m_section, QStringLiteral("File%1").arg(i), QString());
    // Empty values are skipped, and entries differing only in case are kept once, the first one
    // winning.
    if (!file.isEmpty() && !m_files.contains(file, Qt::CaseInsensitive)) m_files.append(file);
  }
}

void TRecentFileList::Add(const QString& file) {
  if (file.isEmpty()) return;
  // Any earlier copy is removed, so the new spelling replaces it.
  m_files.removeIf([&file](const QString& entry) { return cv::samePathIgnoringCase(entry, file); });
  m_files.prepend(file);
  while (m_files.size() > kMaxFiles) m_files.removeLast();
  Save();
}

void TRecentFileList::Remove(const QString& file) {
  if (m_files.removeIf([&file](const QString& entry) { return cv::samePathIgnoringCase(entry, file); }) > 0)
    Save();
}

void TRecentFileList::Clear() {
  m_files.clear();
  Save();
}

void TRecentFileList::RemoveObsolete() {
  // fileExists resolves case, so an entry that differs from a file on disk only in case is kept.
  if (m_files.removeIf([](const QString& entry) { return !cv::fileExists(entry); }) > 0) Save();
}

void TRecentFileList::Save() {
  // The section is erased first so that entries beyond the new length do not linger.
  m_store.eraseSection(m_section);
  for (int i = 0; i < m_files.size(); ++i)
    m_store.writeString(m_section, QStringLiteral("File%1").arg(i + 1), m_files[i]);
}
