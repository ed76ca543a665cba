/*
 * TMapGeocoding connects a map window to a geocode index manager, which is its own until
 * SetManager switches it. The options object records which indices are chosen, and loadedFiles_
 * records which of the layer manager's GeoIndexFiles have already been passed to it. Refresh loads
 * new files and rebuilds the check list. Ticking an item goes through checked into the options,
 * and recordChoice then rewrites GeoIndexFiles to match. Search fills matches_ for the lazily
 * built list window, and both pop-up windows hand a chosen node back to ShowNode. The manager's
 * indexAboutToBeDeleted signal runs forget.
 */
#include "mapwindow/map_window_geocoding.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QToolBar>
#include <QToolButton>

#include "common/dialogs.h"
#include "common/paths.h"
#include "common/settings.h"
#include "document/layer_manager.h"
#include "document/navigation.h"
#include "geocoding/geo_index_manager.h"
#include "geocoding/geo_show_plan.h"
#include "geocodingwindows/geocode_check_list_box.h"
#include "geocodingwindows/geocode_list_window.h"
#include "geocodingwindows/geocode_manager_dialog.h"
#include "geocodingwindows/geocode_search_window.h"
#include "mapwindow/map_canvas.h"
#include "mapwindow/map_window.h"

namespace {

// Compares each entry with samePathIgnoringCase, so paths differing only in letter case count as
// one; recordChoice uses this to skip duplicates.
bool holds(const QStringList& headers, const QString& header) {
  for (const QString& known : headers)
    if (cv::samePathIgnoringCase(known, header)) return true;
  return false;
}

// The entry of the map's files (spelt as its add_geoindex line gave it) that names header.
QString spelling(const QStringList& files, const QString& header) {
  // Each map entry is resolved before the comparison. When none matches, the header itself is
  // returned, so the result is never empty for a non-empty header.
  for (const QString& file : files)
    if (cv::samePathIgnoringCase(cv::resolvePath(file), header)) return file;
  return header;
}

}  // namespace

// The window is the QObject parent, so this object is deleted with the window. The private manager
// means Manager() is never null until SetManager is given a null one.
TMapGeocoding::TMapGeocoding(TfrmMap& window) : QObject(&window), window_(window) {
  ownManager_ = std::make_unique<TGeoIndexManager>();
  SetManager(ownManager_.get());
}

TMapGeocoding::~TMapGeocoding() = default;

void TMapGeocoding::SetManager(TGeoIndexManager* manager) {
  // The old manager's signals are cut from this object before the switch, so forget never fires
  // for indices of a manager no longer in use.
  if (Manager()) disconnect(Manager(), nullptr, this, nullptr);
  options_.SetManager(manager);
  // Clearing the list makes the next Refresh pass every add_geoindex file to the new manager
  // again.
  loadedFiles_.clear();
  if (manager) connect(manager, &TGeoIndexManager::indexAboutToBeDeleted, this, &TMapGeocoding::forget);
}

TformGeocodeList& TMapGeocoding::ListWindow() {
  // listWindow_ is a QPointer, so a list window deleted elsewhere reads as null and is rebuilt
  // here on the next call.
  if (!listWindow_) {
    listWindow_ = new TformGeocodeList(&window_);
    connect(listWindow_, &TformGeocodeList::showNodeRequested, this,
            [this](TGeoNode* node, TGeoIndex* index) { ShowNode(node, index); });
  }
  return *listWindow_;
}

TformGeocodeSearch& TMapGeocoding::SearchWindow() {
  if (!searchWindow_) {
    searchWindow_ = new TformGeocodeSearch(&window_);
    connect(searchWindow_, &TformGeocodeSearch::showNodeRequested, this, [this](TGeoNode* node, TGeoIndex* index) {
      // A choice from the search window leaves the extent history untouched and closes that
      // window.
      ShowNode(node, index, false);
      searchWindow_->close();
    });
  }
  return *searchWindow_;
}

void TMapGeocoding::AddSearchBox(QToolBar* toolbar) {
  searchBox_ = new QLineEdit(toolbar);
  searchBox_->setObjectName(QStringLiteral("editGeocodeSearch"));
  searchBox_->setMinimumWidth(160);
  searchBox_->setToolTip(QStringLiteral("Search the geocode database."));
  toolbar->addWidget(searchBox_);
  auto* button = new QToolButton(toolbar);
  button->setObjectName(QStringLiteral("buttonGeocodeFind"));
  button->setText(QStringLiteral("Find"));
  button->setToolTip(QStringLiteral("Search the geocode database."));
  toolbar->addWidget(button);
  connect(searchBox_, &QLineEdit::returnPressed, this, [this] { Search(searchBox_->text()); });
  connect(button, &QToolButton::clicked, this, [this] { Search(searchBox_->text()); });
}

void TMapGeocoding::Search(const QString& text) {
  // Without a manager nothing is searched and the list stays as it was.
  if (!Manager()) return;
  {
    // The busy cursor covers only the search; it is restored before the list appears.
    cv::BusyCursor wait;
    Manager()->SearchIndices(options_.Names(), text, matches_);
  }
  ShowMatches();
}

void TMapGeocoding::ShowMatches() {
  ListWindow().SetMatches(&matches_);
  // The list drops from the bottom-left corner of the search box, or of the window when no box was
  // added. Its width is at least 240, so a 160-px box gives 240.
  const QWidget* anchor = searchBox_ ? static_cast<QWidget*>(searchBox_) : &window_;
  ListWindow().ShowAt(anchor->mapToGlobal(QPoint(0, anchor->height())), std::max(anchor->width(), 240));
}

void TMapGeocoding::ShowNode(TGeoNode* node, TGeoIndex* index, bool recordHistory) {
  if (!node) return;
  const TGeoShowPlan plan = TGeoShowPlan::of(*node, index);
  // A null node, or a node whose plan has no location, leaves the map alone.
  if (!plan.HasLocation) return;
  if (recordHistory) window_.BeginNavigation();
  if (plan.ToScale) window_.Navigator().ZoomToScale(plan.Scale, plan.Place.x, plan.Place.y);
  else window_.layermanagerMap->SetExtent(plan.Box, true);
  window_.mapView->refresh();
  // Only the zoom-to-scale case flashes the place; an extent zoom shows the box and nothing more.
  if (plan.ToScale) window_.mapView->flashShape(cv::mc::Shape::point(plan.Place.x, plan.Place.y), 5);
}

void TMapGeocoding::Refresh(QFrame* panel, TGeocodeCheckListBox* checklist) {
  for (const QString& file : window_.layermanagerMap->GeoIndexFiles) {
    // A file that fails to load is still recorded as taken in, so later Refreshes do not try it
    // again or repeat the error.
    if (loadedFiles_.contains(file)) continue;
    loadedFiles_.append(file);
    if (!options_.AddIndexFile(file, true) && ServerInitialize().promptWhenNoFile())
      cv::dialogs().error(options_.LastError());
  }
  if (!checklist) return;
  checklist->Fill(Manager(), [this](const TGeoIndex* index) { return options_.Contains(index->IndexName()); });
  // Disconnecting before connecting keeps repeated Refreshes from stacking handlers, which would
  // run checked several times per click.
  disconnect(checklist, &QListWidget::itemChanged, this, nullptr);
  connect(checklist, &QListWidget::itemChanged, this, &TMapGeocoding::checked);
  const int count = checklist->count();
  // The list is made just tall enough for its items; with 2 items it gets 2 * ItemHeight + 3.
  checklist->setMaximumHeight(count * TGeocodeCheckListBox::ItemHeight + 3);
  if (panel) panel->setVisible(count > 0);
}

void TMapGeocoding::checked(QListWidgetItem* item) {
  TGeoIndex* index = TGeocodeCheckListBox::IndexOf(item);
  if (!index) return;
  if (item->checkState() == Qt::Checked) options_.AddIndex(item->text(), index);
  else options_.RemoveName(item->text());
  recordChoice();
}

void TMapGeocoding::recordChoice() {
  QStringList& files = window_.layermanagerMap->GeoIndexFiles;
  QStringList loaded;
  // The manager is tested on every pass; with no manager, loaded stays empty and every map file is
  // kept below.
  for (int i = 0; Manager() && i < Manager()->Count(); ++i) loaded << Manager()->Index(i)->HeaderName;
  QStringList recorded;
  // The chosen indices come first, in the options' order, each spelt as the map's line spelt it.
  // Loaded but unchosen files drop out.
  for (const QString& header : options_.HeaderFiles())
    if (!holds(recorded, header)) recorded << spelling(files, header);
  // A file the manager does not hold (it could not be loaded) stays as the map named it.
  for (const QString& file : files)
    if (!holds(loaded, cv::resolvePath(file)) && !recorded.contains(file)) recorded << file;
  files = recorded;
  // Matching loadedFiles_ keeps the next Refresh from loading the rewritten files again.
  loadedFiles_ = files;
}

void TMapGeocoding::AddIndexWithDialog() {
  // CommandRunning stays true until every return path leaves; while it is set, the map timer's
  // script does not run.
  const QScopedValueRollback running(window_.CommandRunning, true);
  cv::FileDialogOptions dialog;
  dialog.title = QStringLiteral("Select Cartoveris Geocode Index...");
  dialog.filter = QStringLiteral("Index Files (*.gix)|*.gix|All Files (*.*)|*.*");
  dialog.initialDir = ServerInitialize().workDir();
  dialog.fileMustExist = true;
  QString file;
  if (!cv::dialogs().openFile(dialog, file)) return;
  bool added = false;
  {
    cv::BusyCursor wait;
    added = options_.AddIndexFile(file, true);
  }
  // On failure the error is shown and the map's add_geoindex files stay unchanged.
  if (!added) {
    cv::dialogs().error(options_.LastError());
    return;
  }
  recordChoice();
}

void TMapGeocoding::EditOptions() {
  const QScopedValueRollback running(window_.CommandRunning, true);
  ShowGeocodeOptions(options_, &window_);
  // The files are rewritten first, so the Refresh that follows finds them all taken in and only
  // rebuilds the check list.
  recordChoice();
  Refresh(window_.panelGeocodes, window_.checklistGeocodes);
}

void TMapGeocoding::Browse() {
  if (!Manager()) return;
  TformGeocodeSearch& browser = SearchWindow();
  browser.SetManager(Manager());
  browser.FillIndices();
  // A window already showing keeps its place. A hidden one goes 24 px from the map's top and right
  // edges: an 800-wide map and a 300-wide browser give x = 476.
  if (!browser.isVisible())  // beside the map's right edge
    browser.move(window_.mapToGlobal(QPoint(std::max(0, window_.width() - browser.width() - 24), 24)));
  browser.show();
  browser.raise();
  browser.activateWindow();
  browser.editSearch->setFocus();
}

void TMapGeocoding::forget(TGeoIndex* index) {
  // The index is dropped from the matches, the open list, and the check list, and the panel hides
  // once the list is empty.
  matches_.RemoveIndex(index);
  if (listWindow_) listWindow_->SetMatches(&matches_);
  if (window_.checklistGeocodes) {
    window_.checklistGeocodes->RemoveIndex(index);
    window_.panelGeocodes->setVisible(window_.checklistGeocodes->count() > 0);
  }
  // The options heard of it first and dropped it; the manager still lists it, so its file leaves the map.
  recordChoice();
}
