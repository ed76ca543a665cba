/*
 * Lists the data sets of one folder and lets the user pick some. A TDataSetScanner walks the
 * folder and sends batches to AddEntries. AddEntries appends each entry to files_ and makes a tree
 * item that stores the entry's index under EntryRole, so the tree and files_ must always be
 * cleared together. SetFolder is the one way to change folder: it records CurrentFolder, refills
 * the subfolder list and restarts the scan through RebuildTree. Shift-clicks, caught on the tree's
 * viewport, number entries through ToggleChoice. done stops the scan, gathers the result and adds
 * its folder to the previous folders.
 */
#include "documentwindows/add_theme_dialog.h"

#include "common/dialogs.h"
#include "common/paths.h"
#include "common/recent_files.h"
#include "common/settings.h"
#include "document/data_set_scanner.h"
#include "documentwindows/data_set_pictures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The data-set kind decides first for file-based kinds. Otherwise the entry class picks the
// picture, and an unknown class falls back to the coverage or drawing folder picture.
int pictureOf(const TMOFile& entry) {
  switch (entry.Kind) {
    case dataSetShapefile: return pictureShapefile;
    case dataSetSurveyProject: return pictureSurveyProject;
    case dataSetImage: return pictureImage;
    case dataSetImageCatalog: return pictureImageCatalog;
    case dataSetThemeFile: return pictureThemeFile;
    default: break;
  }
  switch (EntryClass(entry)) {
    case entryPoint: return picturePoint;
    case entryArc:
    case entryRoute: return pictureArc;
    case entryPolygon:
    case entryRegion: return picturePolygon;
    case entryNode: return pictureNode;
    case entryAnnotation:
    case entryAnnotationSubclass: return pictureAnnotation;
    default: return entry.Kind == dataSetCoverage ? pictureCoverage : pictureDrawing;
  }
}

}  // namespace

TformMapObjectsFiles::TformMapObjectsFiles(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("formMapObjectsFiles"));
  setWindowTitle(QStringLiteral("Add Cartoveris Theme..."));
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
  // The scanner is parented to the dialog, so it is deleted along with it.
  scanner_ = new TDataSetScanner(this);
  BuildLayout();
  connect(scanner_, &TDataSetScanner::found, this, &TformMapObjectsFiles::AddEntries);
  // The range is set again from every report rather than once, so the bar follows the count the
  // scanner gives with each step.
  connect(scanner_, &TDataSetScanner::progress, this, [this](int done, int known) {
    progressScan->setRange(0, known);
    progressScan->setValue(done);
  });
  // The bar is hidden when a scan ends; RebuildTree shows it again for the next one.
  connect(scanner_, &TDataSetScanner::finished, this, [this] { progressScan->hide(); });
}

TformMapObjectsFiles::~TformMapObjectsFiles() = default;

void TformMapObjectsFiles::BuildLayout() {
  auto* layout = new QVBoxLayout(this);
  cmbPrevious = new QComboBox(this);
  cmbPrevious->setObjectName(QStringLiteral("cmbPrevious"));
  cmbPrevious->addItems(PreviousFolders());
  // The combo starts blank, so it reads as a list of folders to jump to rather than the current
  // folder.
  cmbPrevious->setCurrentIndex(-1);
  connect(cmbPrevious, &QComboBox::activated, this, &TformMapObjectsFiles::PreviousFolderPicked);
  layout->addWidget(cmbPrevious);

  auto* columns = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  tvFiles = new QTreeWidget(this);
  tvFiles->setObjectName(QStringLiteral("tvFiles"));
  tvFiles->setHeaderHidden(true);
  tvFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tvFiles->setSortingEnabled(true);
  tvFiles->sortByColumn(0, Qt::AscendingOrder);
  tvFiles->setMinimumSize(260, 300);
  // Mouse presses reach the viewport, not the tree widget, so the filter has to sit there to see
  // Shift-clicks.
  tvFiles->viewport()->installEventFilter(this);
  connect(tvFiles, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item) { CurrentItemChanged(item); });
  connect(tvFiles, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    // A double click on a group (index -1) does nothing. On an entry it makes that entry current
    // and accepts. If entries are already marked, CollectResult returns those instead of the
    // double-clicked one.
    if (item && item->data(0, EntryRole).toInt() >= 0) {
      tvFiles->setCurrentItem(item);
      accept();
    }
  });
  left->addWidget(tvFiles);
  auto* below = new QHBoxLayout;
  panelSource = new QLabel(this);
  panelSource->setObjectName(QStringLiteral("panelSource"));
  panelSource->setFrameShape(QFrame::Panel);
  panelSource->setFrameShadow(QFrame::Sunken);
  panelSource->setStyleSheet(QStringLiteral("font-weight: bold; color: navy;"));
  below->addWidget(panelSource, 1);
  pnlAll = new QPushButton(QStringLiteral("All"), this);
  pnlAll->setObjectName(QStringLiteral("pnlAll"));
  pnlAll->setToolTip(QStringLiteral("Select all of the themes in the current directory."));
  pnlAll->setAutoDefault(false);
  connect(pnlAll, &QPushButton::clicked, this, &TformMapObjectsFiles::ChooseAll);
  below->addWidget(pnlAll);
  left->addLayout(below);
  progressScan = new QProgressBar(this);
  progressScan->setObjectName(QStringLiteral("progressScan"));
  progressScan->setTextVisible(false);
  progressScan->setMaximumHeight(8);
  progressScan->hide();
  left->addWidget(progressScan);
  columns->addLayout(left, 3);

  auto* right = new QVBoxLayout;
  labelFolder = new QLabel(this);
  labelFolder->setObjectName(QStringLiteral("labelFolder"));
  labelFolder->setWordWrap(true);
  right->addWidget(labelFolder);
  dlDirectory = new QListWidget(this);
  dlDirectory->setObjectName(QStringLiteral("dlDirectory"));
  connect(dlDirectory, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    // The subfolder name, including "..", is joined to the current folder; SetFolder then cleans
    // the result.
    SetFolder(QDir(folder_).absoluteFilePath(item->text()));
  });
  right->addWidget(dlDirectory, 1);
  dcDirectory = new QComboBox(this);
  dcDirectory->setObjectName(QStringLiteral("dcDirectory"));
  QStringList roots{QDir::rootPath(), QDir::homePath()};
  // The drive list holds the root, the home folder and each mounted volume that is valid, ready
  // and writable. The root usually appears again among the volumes, hence removeDuplicates.
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
    if (volume.isValid() && volume.isReady() && !volume.isReadOnly()) roots << volume.rootPath();
  roots.removeDuplicates();
  dcDirectory->addItems(roots);
  connect(dcDirectory, &QComboBox::activated, this, [this](int index) { SetFolder(dcDirectory->itemText(index)); });
  right->addWidget(dcDirectory);
  cbSharing = new QCheckBox(QStringLiteral("Shared Write Access"), this);
  cbSharing->setObjectName(QStringLiteral("cbSharing"));
  cbSharing->setToolTip(QStringLiteral("Allow other applications to have write access to the dataset."));
  right->addWidget(cbSharing);
  buttonOk = new QPushButton(QStringLiteral("&Ok"), this);
  buttonOk->setObjectName(QStringLiteral("buttonOk"));
  buttonOk->setToolTip(QStringLiteral("Select the file(s) and close the form."));
  buttonOk->setDefault(true);
  connect(buttonOk, &QPushButton::clicked, this, &QDialog::accept);
  buttonCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
  buttonCancel->setToolTip(QStringLiteral("Cancel the operation."));
  connect(buttonCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(buttonOk);
  buttons->addWidget(buttonCancel);
  right->addLayout(buttons);
  columns->addLayout(right, 2);
  layout->addLayout(columns);
}

namespace {

TRecentFileList previousFolderList() {
  // Each call opens the stored list again under a fixed key, so the dialog keeps no copy that
  // could go stale between runs.
  return TRecentFileList(ServerInitialize().userStore(), QStringLiteral("Cartoveris Theme Folders"));
}

}  // namespace

QStringList TformMapObjectsFiles::PreviousFolders() { return previousFolderList().Files(); }

void TformMapObjectsFiles::AddPreviousFolder(const QString& folder) {
  TRecentFileList folders = previousFolderList();
  // The paths are compared ignoring case, so the same folder typed in another case is not stored
  // twice.
  const bool listed = std::any_of(folders.Files().cbegin(), folders.Files().cend(),
                                  [&folder](const QString& known) { return cv::samePathIgnoringCase(known, folder); });
  if (!listed) folders.Add(folder);
}

void TformMapObjectsFiles::RemovePreviousFolder(const QString& folder) { previousFolderList().Remove(folder); }

QString& TformMapObjectsFiles::CurrentFolder() {
  // One function-local static is shared by every dialog in the process. SetFolder writes it and
  // the command helpers read it before showing a dialog.
  static QString folder;
  return folder;
}

QString TformMapObjectsFiles::KindText(int kind) {
  static const char* const texts[] = {"ARC/INFO Coverage", "ESRI Shapefile", "Fieldora Project",
                                      "Georeferenced Image", "Image Catalog",     "DXF File",
                                      "DWG File",            "DGN Files",         "Cartoveris Theme"};
  // texts has nine entries, so a kind outside 0 to 8 gives an empty string instead of reading past
  // the array.
  return kind >= 0 && kind <= 8 ? QLatin1String(texts[kind]) : QString();
}

bool TformMapObjectsFiles::SetFolder(const QString& folder) {
  const QString resolved = cv::resolvePath(folder);
  // When the check fails, folder_, CurrentFolder and the tree are left as they were.
  if (!QFileInfo(resolved).isDir()) {
    cv::dialogs().error(QStringLiteral("Unknown directory : \"") + folder + QStringLiteral("\"."));
    return false;
  }
  // The folder is stored in absolute, cleaned form: for example "/data/maps/../roads" becomes
  // "/data/roads". CurrentFolder keeps the same form.
  folder_ = QDir::cleanPath(QDir(resolved).absolutePath());
  CurrentFolder() = folder_;
  ShowFolders();
  RebuildTree();
  return true;
}

void TformMapObjectsFiles::ShowFolders() {
  labelFolder->setText(QDir::toNativeSeparators(folder_));
  dlDirectory->clear();
  const QDir dir(folder_);
  // ".." is offered everywhere except at a root. The real subfolders follow, sorted ignoring case,
  // without dot entries.
  if (!dir.isRoot()) dlDirectory->addItem(QStringLiteral(".."));
  dlDirectory->addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
}

void TformMapObjectsFiles::RebuildTree() {
  // files_, the tree and the count are reset together because each item's EntryRole indexes
  // files_; leftover items would point into a cleared list.
  chosenCount_ = 0;
  files_.clear();
  tvFiles->clear();
  panelSource->clear();
  scanner_->start(folder_, typeMask_);  // ends a scan still running first
  // A range of 0 to 0 shows a busy bar until the first progress report sets real bounds.
  progressScan->setRange(0, 0);
  progressScan->show();
}

bool TformMapObjectsFiles::WaitForTree(int msecs) { return scanner_->waitForFinished(msecs); }

void TformMapObjectsFiles::AddEntries(const TMOFileList& entries) {
  for (const TMOFile& found : entries) {
    // The index is taken before the append, so it equals the entry's position in files_.
    const int index = int(files_.size());
    files_ << found;
    QTreeWidgetItem* parent = nullptr;
    if (!found.Group.isEmpty()) {
      // Without MatchRecursive, findItems searches only top-level items. An entry item with the
      // same text has an index of 0 or more and is skipped, so only a group item (-1) becomes the
      // parent.
      const QList<QTreeWidgetItem*> groups = tvFiles->findItems(found.Group, Qt::MatchExactly);
      for (QTreeWidgetItem* group : groups)
        if (group->data(0, EntryRole).toInt() < 0) parent = group;
      if (!parent) {
        parent = new QTreeWidgetItem(tvFiles, {found.Group});
        parent->setData(0, EntryRole, -1);
        // The first entry of a group decides the group's picture: coverage folder or drawing
        // folder.
        SetPicture(parent, found.Kind == dataSetCoverage ? pictureCoverage : pictureDrawing);
      }
    }
    auto* item = parent ? new QTreeWidgetItem(parent, {EntryText(found)}) : new QTreeWidgetItem(tvFiles, {EntryText(found)});
    item->setData(0, EntryRole, index);
    SetPicture(item, pictureOf(found));
  }
}

QTreeWidgetItem* TformMapObjectsFiles::ItemOf(int fileIndex) const {
  // The search walks every item until one carries the index.
  for (QTreeWidgetItemIterator it(tvFiles); *it; ++it)
    if ((*it)->data(0, EntryRole).toInt() == fileIndex) return *it;
  return nullptr;
}

void TformMapObjectsFiles::SetPicture(QTreeWidgetItem* item, int picture) {
  item->setData(0, PictureRole, picture);
  item->setIcon(0, DataSetPicture(picture));
}

void TformMapObjectsFiles::CurrentItemChanged(QTreeWidgetItem* item) {
  const int index = item ? item->data(0, EntryRole).toInt() : -1;
  panelSource->setText(index >= 0 ? KindText(files_[index].Kind) : QString());
}

// The entry's original picture is kept in SavedImage so that unmarking can restore it.
void TformMapObjectsFiles::ToggleChoice(QTreeWidgetItem* item) {
  const int index = item ? item->data(0, EntryRole).toInt() : -1;
  if (!multipleChoice_ || index < 0) return;
  TMOFile& entry = files_[index];
  if (entry.Chosen) {
    entry.Chosen = false;
    --chosenCount_;
    SetPicture(item, entry.SavedImage);
  } else {
    entry.Chosen = true;
    // Marking numbers entries with the running count. For example: mark A (1), mark B (2), unmark
    // A (count 1), mark C (2). B and C then share the number 2, and the stable sort in
    // CollectResult keeps them in files_ order.
    entry.ChoiceNumber = ++chosenCount_;
    entry.SavedImage = item->data(0, PictureRole).toInt();
    SetPicture(item, pictureChosen);
  }
}

void TformMapObjectsFiles::ChooseAll() {
  if (!multipleChoice_) return;
  // Items are visited in the tree's sorted order, so that order decides the new numbers. Entries
  // already marked are skipped, so nothing is unmarked.
  for (QTreeWidgetItemIterator it(tvFiles); *it; ++it) {
    const int index = (*it)->data(0, EntryRole).toInt();
    if (index >= 0 && !files_[index].Chosen) ToggleChoice(*it);
  }
}

TMOFileList TformMapObjectsFiles::CollectResult() const {
  TMOFileList result;
  // Marked entries are taken from files_ in discovery order and then ordered by ChoiceNumber. With
  // equal numbers, discovery order decides.
  for (const TMOFile& entry : files_)
    if (entry.Chosen) result << entry;
  std::stable_sort(result.begin(), result.end(),
                   [](const TMOFile& a, const TMOFile& b) { return a.ChoiceNumber < b.ChoiceNumber; });
  if (result.isEmpty()) {
    const QTreeWidgetItem* current = tvFiles->currentItem();
    // The fallback takes the current item only while it is selected. A group gives -1, so the
    // result stays empty.
    const int index = current && current->isSelected() ? current->data(0, EntryRole).toInt() : -1;
    if (index >= 0) result << files_[index];
  }
  return result;
}

bool TformMapObjectsFiles::SharedWriteAccess() const { return cbSharing->isChecked(); }

void TformMapObjectsFiles::done(int result) {
  // The scan is stopped first, so no more batches arrive once the result is fixed. A rejected
  // dialog always returns an empty list.
  scanner_->cancel();
  chosen_ = result == QDialog::Accepted ? CollectResult() : TMOFileList();
  if (!chosen_.isEmpty()) {
    // The first result's folder joins the previous folders.
    QString first = cv::extractFilePath(chosen_.first().FileName);
    // The chop drops the trailing separator: "/data/roads/a.shp" gives "/data/roads/" and then
    // "/data/roads". A path of one character, such as "/", is kept whole.
    if (first.size() > 1) first.chop(1);
    AddPreviousFolder(first);
  }
  QDialog::done(result);
}

void TformMapObjectsFiles::PreviousFolderPicked(int index) {
  const QString folder = cmbPrevious->itemText(index);
  // A folder that has gone is reported, removed from the stored list and from the combo, and the
  // combo goes blank again.
  if (QFileInfo(folder).isDir()) {
    SetFolder(folder);
    return;
  }
  cv::dialogs().error(QStringLiteral("Unknown directory : \"") + folder + QStringLiteral("\"."));
  RemovePreviousFolder(folder);
  cmbPrevious->removeItem(index);
  cmbPrevious->setCurrentIndex(-1);
}

void TformMapObjectsFiles::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The combo is blanked again on every show, since picking a folder leaves its text in place.
  cmbPrevious->setCurrentIndex(-1);
}

bool TformMapObjectsFiles::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tvFiles->viewport() && event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Only a left press with Shift marks an entry; a press outside any item gives null, which
    // ToggleChoice ignores. The event is passed on, so normal selection still takes place.
    if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ShiftModifier))
      ToggleChoice(tvFiles->itemAt(mouse->position().toPoint()));
  }
  return QDialog::eventFilter(watched, event);
}
