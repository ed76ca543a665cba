#pragma once

#include <QList>
#include <QString>

#include <memory>

// Startup items tell the frame whether each of its commands is enabled and whether it does its
// built-in work or runs a script instead. Installations lock down or replace frame commands with
// startup item files: one item per line, "name,enabled|disabled,normal|script,script file".

enum GStartupItemKind { itemNormal = 0, itemScript = 1 };

struct GStartupItem {
  QString ItemName;            // compared exactly, case matters
  bool ItemEnabled = true;     // false: the command does nothing and is greyed
  GStartupItemKind ItemKind = itemNormal;
  QString ScriptFile;          // only for the script kind

  // One line of a startup item file. Fields are not trimmed: "disabled" and "script" must be
  // written exactly; a disabled item is never a script item.
  static GStartupItem FromLine(const QString& line);
};

// An ordered list of items with unique names; adding a namesake removes the old item and appends
// the new one at the end.
class GStartupItemList {
public:
  // The command names the frame reads.
  static constexpr const char* kNew = "new";
  static constexpr const char* kOpen = "open";
  static constexpr const char* kSave = "save";
  static constexpr const char* kSaveAs = "save_as";
  static constexpr const char* kClose = "close";
  static constexpr const char* kCloseAll = "close_all";
  static constexpr const char* kSetup = "setup";
  static constexpr const char* kOpenPrevious = "open_previous";

  // Empties the list and adds the seven default items ("new" .. "setup", enabled and normal).
  void ResetToDefaults();
  // Reads every line of an existing file as an item; false (list untouched) when the file does
  // not exist.
  bool LoadItems(const QString& file);
  void Add(const GStartupItem& item);

  // The item with exactly this name, or null; position is -1 when absent.
  const GStartupItem* FindItem(const QString& name, int* position = nullptr) const;
  bool IsItemEnabled(const QString& name, bool def) const;
  // A position outside the list is ignored.
  void DeleteItem(int position);
  void Clear();

  int Count() const { return static_cast<int>(m_items.size()); }
  const GStartupItem& Item(int position) const { return m_items[position]; }

private:
  QList<GStartupItem> m_items;
};
