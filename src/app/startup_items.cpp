/*
 * Parses startup item lines into GStartupItem values and keeps them in a list where each name
 * appears once; the latest definition wins and moves to the end.
 */
#include "app/startup_items.h"

#include "common/fields.h"
#include "common/paths.h"
#include "common/textcodec.h"

#include <QStringList>

GStartupItem GStartupItem::FromLine(const QString& line) {
  GStartupItem item;
  // cv::field counts from 1 and yields empty for a missing field, so a bare "open" line gives an
  // enabled, normal item. Only the exact text "disabled" turns an item off.
  item.ItemName = cv::field(line, 1);
  item.ItemEnabled = cv::field(line, 2) != QLatin1String("disabled");
  // For example, "save,disabled,script,a.js" stays normal with no ScriptFile, because the kind is
  // read only for enabled items.
  if (item.ItemEnabled && cv::field(line, 3) == QLatin1String("script")) {
    item.ItemKind = itemScript;
    item.ScriptFile = cv::field(line, 4);
  }
  return item;
}

void GStartupItemList::ResetToDefaults() {
  Clear();
  for (const char* name : {kNew, kOpen, kSave, kSaveAs, kClose, kCloseAll, kSetup})
    Add(GStartupItem::FromLine(QLatin1String(name) + QLatin1String(",enabled,normal")));
}

bool GStartupItemList::LoadItems(const QString& file) {
  if (file.isEmpty() || !cv::fileExists(file)) return false;
  QStringList lines;
  cv::readTextFile(file, lines);
  // Items are added on top of what the list already holds, so call Clear or ResetToDefaults first
  // for a fresh list. A blank line yields an item with an empty name.
  for (const QString& line : lines) Add(GStartupItem::FromLine(line));
  return true;
}

void GStartupItemList::Add(const GStartupItem& item) {
  int position = -1;
  // Removing before appending keeps names unique and puts a redefined item last.
  if (FindItem(item.ItemName, &position)) DeleteItem(position);
  m_items.append(item);
}

const GStartupItem* GStartupItemList::FindItem(const QString& name, int* position) const {
  for (int i = 0; i < m_items.size(); ++i) {
    if (m_items[i].ItemName == name) {
      if (position) *position = i;
      return &m_items[i];
    }
  }
  if (position) *position = -1;
  return nullptr;
}

bool GStartupItemList::IsItemEnabled(const QString& name, bool def) const {
  const GStartupItem* item = FindItem(name);
  return item ? item->ItemEnabled : def;
}

void GStartupItemList::DeleteItem(int position) {
  if (position >= 0 && position < m_items.size()) m_items.removeAt(position);
}

void GStartupItemList::Clear() { m_items.clear(); }
