#pragma once
// The "Add Cartoveris Theme..." dialog: the data sets of a folder as a tree, coverages and
// drawings grouped with their feature classes beneath. A Shift-click marks entries (the order of
// marking is the order they are added), "All" marks every entry, a double click takes the entry
// under the mouse. Discovery runs on a worker thread and fills the tree while it goes on.
// Restricted to one kind and one choice, the same dialog locates a data set that has moved.

#include "document/data_set_discovery.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDataSetScanner;

class TformMapObjectsFiles : public QDialog {
  Q_OBJECT
public:
  // The data the tree items carry: the entry's index in the file list (-1 for a group) and the
  // number of its current picture.
  static constexpr int EntryRole = Qt::UserRole;
  static constexpr int PictureRole = Qt::UserRole + 1;

  explicit TformMapObjectsFiles(QWidget* parent = nullptr);
  ~TformMapObjectsFiles() override;

  // Settings before showing.
  void SetTypeMask(int mask) { typeMask_ = mask; }
  int TypeMask() const { return typeMask_; }
  void SetMultipleChoice(bool on) { multipleChoice_ = on; }
  bool MultipleChoice() const { return multipleChoice_; }

  // The folder whose data sets the tree shows; changing it rebuilds the tree. False (and an
  // error box) when the folder does not exist.
  bool SetFolder(const QString& folder);
  QString Folder() const { return folder_; }
  // Waits for the tree of the current folder to be complete (tests and scripted runs).
  bool WaitForTree(int msecs = 30000);

  const TMOFileList& Files() const { return files_; }
  QTreeWidgetItem* ItemOf(int fileIndex) const;
  // Marks or unmarks an entry as a Shift-click does; groups and a single-choice dialog ignore it.
  void ToggleChoice(QTreeWidgetItem* item);
  // Marks every entry not yet marked, in tree order.
  void ChooseAll();
  int ChosenCount() const { return chosenCount_; }

  // After OK: the marked entries in the order they were marked, or the selected entry alone.
  TMOFileList ChosenFiles() const { return chosen_; }
  bool SharedWriteAccess() const;

  // The folders used before, newest first, kept in the user's settings from run to run.
  static QStringList PreviousFolders();
  // Puts a folder at the top of the previous folders unless it is there already.
  static void AddPreviousFolder(const QString& folder);
  static void RemovePreviousFolder(const QString& folder);
  // The folder the dialog shows when it opens; shared like the previous folders (empty: none yet).
  static QString& CurrentFolder();

  // The kind panel's text for each kind.
  static QString KindText(int kind);

  void done(int result) override;

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildLayout();
  void RebuildTree();
  void AddEntries(const TMOFileList& entries);
  void ShowFolders();
  void PreviousFolderPicked(int index);
  void CurrentItemChanged(QTreeWidgetItem* item);
  void SetPicture(QTreeWidgetItem* item, int picture);
  TMOFileList CollectResult() const;

  QComboBox* cmbPrevious = nullptr;
  QTreeWidget* tvFiles = nullptr;
  QLabel* panelSource = nullptr;
  QPushButton* pnlAll = nullptr;
  QLabel* labelFolder = nullptr;
  QListWidget* dlDirectory = nullptr;
  QComboBox* dcDirectory = nullptr;
  QCheckBox* cbSharing = nullptr;
  QProgressBar* progressScan = nullptr;
  QPushButton* buttonOk = nullptr;
  QPushButton* buttonCancel = nullptr;

  TDataSetScanner* scanner_ = nullptr;
  QString folder_;
  TMOFileList files_;
  TMOFileList chosen_;
  int typeMask_ = DataSetMask::All;
  bool multipleChoice_ = true;
  int chosenCount_ = 0;
};
