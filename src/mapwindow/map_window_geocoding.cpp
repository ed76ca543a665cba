#include "mapwindow/map_window_geocoding.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QToolBar>
#include <QToolButton>

#include "app/settings.h"
#include "common/dialogs.h"
#include "common/paths.h"
#include "document/layer_manager.h"
#include "document/navigation.h"
#include "geocoding/geo_index_manager.h"
#include "geocoding/geo_show_plan.h"
#include "geocoding/geocode_list_window.h"
#include "mapwindow/map_canvas.h"
#include "mapwindow/map_window.h"

namespace {

constexpr int kCheckItemHeight = 20;

// The map names a header as its add_geoindex line gave it; the index knows it resolved.
void removeHeader(QStringList& files, const QString& header) {
  files.removeIf([&](const QString& file) { return cv::samePathIgnoringCase(cv::resolvePath(file), header); });
}

bool namesHeader(const QStringList& files, const QString& header) {
  for (const QString& file : files)
    if (cv::samePathIgnoringCase(cv::resolvePath(file), header)) return true;
  return false;
}

}  // namespace

TMapGeocoding::TMapGeocoding(TfrmMap& window) : QObject(&window), window_(window) {
  ownManager_ = std::make_unique<TGeoIndexManager>();
  SetManager(ownManager_.get());
}

TMapGeocoding::~TMapGeocoding() = default;

void TMapGeocoding::SetManager(TGeoIndexManager* manager) {
  if (Manager()) disconnect(Manager(), nullptr, this, nullptr);
  options_.SetManager(manager);
  loadedFiles_.clear();
  if (manager) connect(manager, &TGeoIndexManager::indexAboutToBeDeleted, this, &TMapGeocoding::forget);
}

TformGeocodeList& TMapGeocoding::ListWindow() {
  if (!listWindow_) {
    listWindow_ = new TformGeocodeList(&window_);
    connect(listWindow_, &TformGeocodeList::showNodeRequested, this, &TMapGeocoding::ShowNode);
  }
  return *listWindow_;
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
  if (!Manager()) return;
  {
    cv::BusyCursor wait;
    Manager()->SearchIndices(options_.Names(), text, matches_);
  }
  ShowMatches();
}

void TMapGeocoding::ShowMatches() {
  ListWindow().SetMatches(&matches_);
  const QWidget* anchor = searchBox_ ? static_cast<QWidget*>(searchBox_) : &window_;
  ListWindow().ShowAt(anchor->mapToGlobal(QPoint(0, anchor->height())), std::max(anchor->width(), 240));
}

void TMapGeocoding::ShowNode(TGeoNode* node, TGeoIndex* index) {
  if (!node) return;
  const TGeoShowPlan plan = TGeoShowPlan::of(*node, index);
  if (!plan.HasLocation) return;
  window_.BeginNavigation();
  if (plan.ToScale) window_.Navigator().ZoomToScale(plan.Scale, plan.Place.x, plan.Place.y);
  else window_.mapView->setExtent(plan.Box);
  window_.mapView->refresh();
  if (plan.ToScale) window_.mapView->flashShape(cv::mc::Shape::point(plan.Place.x, plan.Place.y), 5);
}

void TMapGeocoding::Refresh(QFrame* panel, QListWidget* checklist) {
  TGeoIndexManager* manager = Manager();
  QStringList& files = window_.layermanagerMap->GeoIndexFiles;
  for (const QString& file : files) {
    if (loadedFiles_.contains(file)) continue;
    loadedFiles_.append(file);
    if (!options_.AddIndexFile(file, true) && ServerInitialize().promptWhenNoFile())
      cv::dialogs().error(options_.LastError());
  }
  if (!checklist) return;
  filling_ = true;
  checklist->clear();
  for (int i = 0; manager && i < manager->Count(); ++i) {
    auto* item = new QListWidgetItem(manager->Index(i)->IndexName(), checklist);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(options_.Contains(item->text()) ? Qt::Checked : Qt::Unchecked);
    item->setData(Qt::UserRole, QVariant::fromValue(quintptr(manager->Index(i))));
    item->setSizeHint(QSize(0, kCheckItemHeight));
  }
  filling_ = false;
  disconnect(checklist, &QListWidget::itemChanged, this, nullptr);
  connect(checklist, &QListWidget::itemChanged, this, &TMapGeocoding::checked);
  const int count = checklist->count();
  checklist->setMaximumHeight(count * kCheckItemHeight + 3);
  if (panel) panel->setVisible(count > 0);
}

void TMapGeocoding::checked(QListWidgetItem* item) {
  if (filling_ || !item) return;
  auto* index = reinterpret_cast<TGeoIndex*>(item->data(Qt::UserRole).value<quintptr>());
  QStringList& files = window_.layermanagerMap->GeoIndexFiles;
  if (item->checkState() == Qt::Checked) {
    options_.AddIndex(item->text(), index);
    if (index && !namesHeader(files, index->HeaderName)) files.append(index->HeaderName);
  } else {
    options_.RemoveName(item->text());
    if (index) removeHeader(files, index->HeaderName);
  }
  loadedFiles_ = files;
}

void TMapGeocoding::AddIndexWithDialog() {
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
  if (!added) {
    cv::dialogs().error(options_.LastError());
    return;
  }
  QStringList& files = window_.layermanagerMap->GeoIndexFiles;
  for (const QString& chosen : options_.HeaderFiles())
    if (!namesHeader(files, chosen)) files.append(chosen);
  loadedFiles_ = files;
}

void TMapGeocoding::forget(TGeoIndex* index) {
  matches_.RemoveIndex(index);
  if (listWindow_) listWindow_->SetMatches(&matches_);
  if (index) removeHeader(window_.layermanagerMap->GeoIndexFiles, index->HeaderName);
}
