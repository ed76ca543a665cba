#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QListWidgetItem;
class QPushButton;

// "Cartoveris Extension Manager": a check list of extensions. Names and entries are parallel
// lists; an entry is flag + "," + description, flag "1" checked and "0" unchecked. Extensions
// are script files of the startup folder; Import adds one of them to the list.
class TfrmExtensionManager : public QDialog {
  Q_OBJECT

public:
  explicit TfrmExtensionManager(const QString& importFolder, QWidget* parent = nullptr);

  void SetNames(const QStringList& names) { names_ = names; }
  // Also fills the check list.
  void SetEntries(const QStringList& entries);
  const QStringList& Names() const { return names_; }
  const QStringList& Entries() const { return entries_; }

  // Import: asks for a script of the startup folder and its description; a name already listed
  // is ignored.
  void ImportExtension();

  QListWidget* lstExtensions = nullptr;
  QPushButton* btnImport = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;

private:
  void FillCheckList();
  void ItemChanged(QListWidgetItem* item);

  QString importFolder_;
  QStringList names_;
  QStringList entries_;
  bool filling_ = false;
};

// The user's default extensions, run in every new map window: every installed extension with
// its flag, shown in the dialog; OK stores the flags. True when the dialog was accepted.
bool EditDefaultExtensions();

// The extensions of one map beyond the default ones: the installed extensions that are not
// default extensions, checked when mapExtensions names them. On OK, unchecked names leave
// mapExtensions, newly checked ones join it and are returned (for the map to run); on Cancel
// nothing changes and nothing is returned.
QStringList EditMapExtensions(QStringList& mapExtensions);
