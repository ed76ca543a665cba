// The theme list, extents, view properties and coordinate systems of the layer manager. Loading
// is in layer_loading.cpp, relocation and shared connections in relocation.cpp.
#include "document/layer_manager.h"

#include <QGuiApplication>
#include <QPalette>
#include <cmath>

#include "common/dialogs.h"
#include "common/paths.h"
#include "component/colour.h"
#include "component/coordinate_system.h"
#include "component/image_layer.h"
#include "component/layer.h"
#include "component/map_layer.h"
#include "component/map_view.h"

namespace {

// Returns 0 unless a QGuiApplication runs, since the palette needs one; a core-only application
// gets 0 as the highlight colour.
int windowTextColour() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 0;
  return cv::mc::colourValue(QGuiApplication::palette().color(QPalette::WindowText));
}

// No system reads as csUnknown; otherwise isProjected alone chooses between projected and
// geographic.
TCoordinateSystemType typeOf(const std::shared_ptr<cv::mc::CoordinateSystem>& system) {
  if (!system) return csUnknown;
  return system->isProjected() ? csProjected : csGeographic;
}

}  // namespace

TLayerManager::TLayerManager(QObject* parent) : QObject(parent), HighlightTOCColour(windowTextColour()) {}

// Record set windows close while every theme still exists. Themes leave from the front, so while
// the two collections stay mirrored the view's index 0 is the theme being removed and no
// renumbering is needed. Each theme leaves the name index before DestroyLayer clears its Owner and
// deletes it.
TLayerManager::~TLayerManager() {
  CloseRecordSetWindows();
  while (!layers_.empty()) {
    std::unique_ptr<TLayer> layer = std::move(layers_.front());
    layers_.erase(layers_.begin());
    names_.Removed(layer.get(), layer->Name());
    RemoveComponentLayer(0);
    DestroyLayer(std::move(layer));
  }
  ExtentHistory.Clear();
}

cv::mc::MapView* TLayerManager::Map() const { return map_.data(); }

void TLayerManager::SetMap(cv::mc::MapView* map) {
  // Drops every connection from the previous view to this manager, the two below included, so a
  // detached view no longer clears the requested extent or reports size changes.
  if (map_) disconnect(map_, nullptr, this, nullptr);
  map_ = map;
  if (!map) return;
  // Any extent set after the one a map asked for replaces it.
  connect(map, &cv::mc::MapView::extentChanged, this, [this] { requestedExtent_.reset(); });
  // A view whose size changed shows another extent at another scale.
  connect(map, &cv::mc::MapView::sizeChanged, this, &TLayerManager::ViewExtentChanged);
  // The view's layers are rebuilt from the bottom theme up. AddComponentLayer treats a new view
  // layer as index 0, so adding in reverse leaves theme 0 on top, as in the list.
  map->clearLayers();
  for (auto it = layers_.rbegin(); it != layers_.rend(); ++it)
    if ((*it)->SourceLayer) map->addLayer((*it)->SourceLayer);
  // The settings kept while no view was attached are pushed into the new one.
  map->setCoordinateSystem(MapCoordinateSystem);
  map->setBackgroundColour(cv::mc::colourFromValue(backgroundColour_));
  map->setRotation(rotation_);
}

// ---- properties kept on the view ----

int TLayerManager::BackgroundColour() const {
  return map_ ? cv::mc::colourValue(map_->backgroundColour()) : backgroundColour_;
}

void TLayerManager::SetBackgroundColour(int colour) {
  // Compared with the current value, which comes from the view when one is attached. The stored
  // value is updated even with a view, so a later SetMap reapplies it.
  if (colour == BackgroundColour()) return;
  backgroundColour_ = colour;
  if (!map_) return;
  // The extent before the change is set again through SetExtent, which grows the full extent to
  // hold it and runs the extent hooks, scale ranges and OnSetExtent.
  const cv::mc::Rect remembered = map_->extent();
  map_->setBackgroundColour(cv::mc::colourFromValue(colour));
  SetExtent(remembered, true);
}

void TLayerManager::SetMaxFileBuffer(int bytes) {
  if (bytes != maxFileBuffer_) maxFileBuffer_ = bytes;
}

double TLayerManager::RotationAngle() const { return map_ ? map_->rotation() : rotation_; }

void TLayerManager::SetRotationAngle(double degrees) {
  // A rotation asked for while the list has no themes is ignored, and rotation_ keeps its old
  // value.
  if (degrees == RotationAngle() || layers_.empty()) return;
  rotation_ = degrees;
  if (!map_) return;
  const cv::mc::Rect remembered = map_->extent();
  map_->setRotation(degrees);
  SetExtent(remembered, true);
}

void TLayerManager::SetRefreshCount(int count) {
  // Reapplying the view's current extent runs the extent hooks and OnSetExtent with the new count
  // in place; without a view only the value is stored.
  refreshCount_ = count;
  if (map_) SetExtent(map_->extent(), true);
}

void TLayerManager::SetScrollBars(bool on) {
  if (on == scrollBars_) return;
  scrollBars_ = on;
  if (map_) SetExtent(map_->extent(), true);
}

// ---- the theme list ----

TLayer* TLayerManager::GetLayer(int index) const {
  // Out-of-range indexes, negative ones included, give null.
  if (index < 0 || index >= LayerCount()) return nullptr;
  return layers_[index].get();
}

int TLayerManager::IndexOf(const TLayer* layer) const {
  for (int i = 0; i < LayerCount(); ++i)
    if (layers_[i].get() == layer) return i;
  return -1;
}

// Themes are tried in list order, and each theme's name and file are both checked before the next
// theme. So with alsoFilename, a file match on theme 0 beats a name match on theme 2. The name
// comparison is case-sensitive here, unlike in the name index; the file may match as a full path
// or as its file name alone.
TLayer* TLayerManager::FindLayer(const QString& name, bool alsoFilename) const {
  for (const auto& layer : layers_) {
    if (layer->Name() == name) return layer.get();
    if (!alsoFilename) continue;
    const QString file = layer->Filename();
    if (file == name || cv::extractFileName(file) == name) return layer.get();
  }
  return nullptr;
}

// MapIndex equals the list position only after RenumberLayers has run.
TLayer* TLayerManager::FindLayerByMapIndex(int index) const {
  for (const auto& layer : layers_)
    if (layer->MapIndex == index) return layer.get();
  return nullptr;
}

QString TLayerManager::UniqueLayerName(const QString& name) const {
  // IndexOf gives the name index the list positions, so among names differing only in case the
  // earliest theme is the clash a candidate builds on.
  return names_.UniqueName(name, [this](const TLayer* layer) { return IndexOf(layer); });
}

void TLayerManager::LayerRenamed(const TLayer* layer, const QString& oldName) {
  names_.Renamed(layer, oldName, layer->Name());
}

void TLayerManager::RenumberLayers() {
  for (int i = 0; i < LayerCount(); ++i) layers_[i]->MapIndex = i;
}

// OnRemoveLayer can veto by clearing removeLayer. The theme leaves the list, the name index and
// the view at the same index before OnLayerRemoved, which still reads its name and file from the
// live object. It is destroyed after that, and the remaining MapIndex values are renumbered.
void TLayerManager::RemoveLayer(int index) {
  if (index < 0 || index >= LayerCount()) return;
  bool removeLayer = true;
  if (OnRemoveLayer) OnRemoveLayer(this, index, layers_[index]->Name(), removeLayer);
  if (!removeLayer) return;
  std::unique_ptr<TLayer> layer = std::move(layers_[index]);
  layers_.erase(layers_.begin() + index);
  names_.Removed(layer.get(), layer->Name());
  RemoveComponentLayer(index);
  if (OnLayerRemoved) OnLayerRemoved(this, layer->Name(), layer->Filename());
  DestroyLayer(std::move(layer));
  RenumberLayers();
}

void TLayerManager::MoveLayer(int fromIndex, int toIndex, bool redraw) {
  // A negative target means the bottom: with 5 themes, toIndex -1 becomes 4. A same-index move, an
  // out-of-range index or a veto through OnChangePosition changes nothing.
  if (toIndex < 0) toIndex = LayerCount() - 1;
  if (fromIndex < 0 || fromIndex >= LayerCount() || toIndex >= LayerCount() || fromIndex == toIndex) return;
  bool processMove = true;
  if (OnChangePosition) OnChangePosition(this, fromIndex, toIndex, processMove);
  if (!processMove) return;
  std::unique_ptr<TLayer> layer = std::move(layers_[fromIndex]);
  // toIndex counts in the list after removal: moving 1 to 3 in A B C D E gives A C D E, then A C D
  // B E, so B ends at index 3. The view's moveLayer gets the same pair.
  layers_.erase(layers_.begin() + fromIndex);
  layers_.insert(layers_.begin() + toIndex, std::move(layer));
  // Cached name walks depend on list order, so they are dropped.
  names_.OrderChanged();
  if (map_) {
    map_->moveLayer(fromIndex, toIndex);
    if (redraw) map_->refresh();
  }
  RenumberLayers();
}

std::shared_ptr<cv::mc::Layer> TLayerManager::ComponentLayer(int index) const {
  // With a view, the index goes to the view's collection unchecked; without one, each theme keeps
  // its own component layer.
  if (map_) return map_->layer(index);
  if (index < 0 || index >= LayerCount()) return nullptr;
  return layers_[index]->SourceLayer;
}

TLayerShape TLayerManager::ComponentShape(int index) const {
  const auto layer = ComponentLayer(index);
  // Only map layers carry a shape type; other kinds and a missing layer give shapeUnknown.
  if (!layer || layer->kind() != cv::mc::LayerKind::Map) return shapeUnknown;
  return LayerShapeFromComponent(static_cast<const cv::mc::MapLayer&>(*layer).shapeType());
}

void TLayerManager::PlaceLayer(std::unique_ptr<TLayer> layer, bool atBottom) {
  // The view gets the component layer before the theme enters the list. Index 0 of the list is the
  // top, so the bottom means push_back.
  layer->Owner = this;
  names_.Added(layer.get(), layer->Name());
  AddComponentLayer(layer->SourceLayer, atBottom);
  if (atBottom)
    layers_.push_back(std::move(layer));
  else
    layers_.insert(layers_.begin(), std::move(layer));
}

void TLayerManager::AddComponentLayer(const std::shared_ptr<cv::mc::Layer>& layer, bool atBottom) {
  if (!map_ || !layer) return;
  map_->addLayer(layer);
  // A new view layer lands at index 0, the top; for the bottom it is moved to the last index.
  if (atBottom) map_->moveLayer(0, map_->layerCount() - 1);
}

void TLayerManager::RemoveComponentLayer(int index) {
  // The index is checked against the view's own count, so without a view or with a bad index
  // nothing is removed.
  if (map_ && index >= 0 && index < map_->layerCount()) map_->removeLayer(index);
}

void TLayerManager::DestroyLayer(std::unique_ptr<TLayer> layer) {
  // Owner is cleared before the theme is deleted.
  if (layer) layer->Owner = nullptr;
  layer.reset();
}

// ---- extents and visibility ----

double TLayerManager::CurrentScale() const {
  // While printing, the set print scale is used unchanged. Otherwise the extent's width in map
  // units is multiplied by 3657.6 and divided by the view's pixel width: 1000 units across 800
  // pixels gives 1000 × 3657.6 / 800 = 4572. fabs keeps a mirrored extent positive, and a
  // zero-width view gives 0.
  if (Printing) return PrintScale;
  if (!map_ || map_->width() <= 0) return 0;
  return std::fabs(map_->extent().width()) * 3657.6 / map_->width();
}

void TLayerManager::RefreshLayerVisibility(int index, bool redraw) {
  TLayer* layer = GetLayer(index);
  if (!layer) return;
  // Visibility is set from the scale range alone, whatever IsVisible says, unlike in
  // ApplyScaleRanges.
  if (layer->SourceLayer) layer->SourceLayer->setVisible(layer->IsVisibleAtScale(Printing, CurrentScale()));
  if (redraw && map_) map_->refresh();
}

void TLayerManager::Refresh(bool full) {
  // A full refresh reapplies the current extent without growing the full extent, so the extent
  // hooks and OnSetExtent run again; otherwise the view only redraws.
  if (!map_) return;
  if (full)
    SetExtent(map_->extent(), false);
  else
    map_->refresh();
}

void TLayerManager::SetExtent(const cv::mc::Rect& rectangle, bool growFullExtent) {
  if (map_) {
    // A view without themes (and without a full extent set by the map) has no full extent yet and
    // shows a stand-in of one unit per pixel. That stand-in never becomes part of the full extent,
    // nor the map's extent when it is merely set again: the first theme decides both.
    cv::mc::Rect full = map_->fullExtent();
    const bool standIn = full == cv::mc::Rect{};
    // Growing makes the full extent the union of both. A full extent of left 0, bottom 0, right
    // 100, top 100 and a rectangle of left -10, bottom 20, right 50, top 120 give left -10, bottom
    // 0, right 100, top 120.
    if (growFullExtent && !standIn) {
      full.left = std::min(full.left, rectangle.left);
      full.bottom = std::min(full.bottom, rectangle.bottom);
      full.right = std::max(full.right, rectangle.right);
      full.top = std::max(full.top, rectangle.top);
      map_->setFullExtent(full);
    }
    if (!standIn || !(rectangle == map_->extent())) map_->setExtent(rectangle);
  }
  // The hooks, scale ranges and OnSetExtent run even without a view. The hooks' redraw requests
  // are ignored here, unlike in ViewExtentChanged.
  ExtentChanging();
  ApplyScaleRanges();
  if (OnSetExtent) OnSetExtent(this, rectangle);
  ExtentChanged();
}

void TLayerManager::ApplyScaleRanges() {
  // Only themes with IsVisible get their scale range applied; hidden themes stay hidden.
  const double scale = CurrentScale();
  for (const auto& layer : layers_)
    if (layer->IsVisible && layer->SourceLayer) layer->SourceLayer->setVisible(layer->IsVisibleAtScale(Printing, scale));
}

void TLayerManager::RememberRequestedExtent(const cv::mc::Rect& rectangle) { requestedExtent_ = rectangle; }

cv::mc::Rect TLayerManager::ExtentToSave() const {
  // requestedExtent_ is cleared by the view's extentChanged connection made in SetMap, so it lasts
  // only until another extent is set.
  if (requestedExtent_) return *requestedExtent_;
  return map_ ? map_->extent() : cv::mc::Rect{};
}

void TLayerManager::SetMapFullExtent(const std::optional<cv::mc::Rect>& rectangle) {
  // Kept even without a view, so MapFullExtent and a coordinate system change can use it. None
  // hands the full extent back to the view's reset.
  mapFullExtent_ = rectangle;
  if (!map_) return;
  if (rectangle)
    map_->setFullExtent(*rectangle);
  else
    map_->resetFullExtent();
}

void TLayerManager::PushExtent() {
  if (!map_) return;
  const cv::mc::Rect extent = map_->extent();
  // The history stores left, top, right, bottom in this order, the order PreviousExtent pops them
  // back into a Rect.
  ExtentHistory.Push(extent.left, extent.top, extent.right, extent.bottom);
}

void TLayerManager::PreviousExtent(bool complain) {
  double left = 0, top = 0, right = 0, bottom = 0;
  // The popped extent also grows the full extent. With an empty history nothing changes, and the
  // error shows only when complain is set.
  if (ExtentHistory.Pop(left, top, right, bottom)) {
    SetExtent(cv::mc::Rect{left, top, right, bottom}, true);
    return;
  }
  if (complain) cv::dialogs().error(QStringLiteral("There are no more extents in the\rprevious extent buffer!"));
}

void TLayerManager::ViewExtentChanged() {
  // Both hooks run before either result is used. If either asks for a redraw, Refresh(true) goes
  // through SetExtent, so the hooks, scale ranges and OnSetExtent run a second time. Without a
  // view, OnSetExtent gets an empty Rect.
  const bool changingWantsRedraw = ExtentChanging();
  ApplyScaleRanges();
  if (OnSetExtent) OnSetExtent(this, map_ ? map_->extent() : cv::mc::Rect{});
  const bool changedWantsRedraw = ExtentChanged();
  if (changingWantsRedraw || changedWantsRedraw) Refresh(true);
}

// ---- coordinate systems ----

bool TLayerManager::SetMapCoordinateSystemFile(const QString& path) {
  // A missing file returns false and keeps the current system; a file that exists but is not
  // plausible clears the map system.
  if (!cv::fileExists(path)) return false;
  auto system = std::make_shared<cv::mc::CoordinateSystem>(cv::mc::CoordinateSystem::fromProjectionFile(cv::resolvePath(path)));
  // Parsed when a theme's system differs or a read-out needs it: a map of themes in its own
  // system draws without PROJ.
  if (!system->isPlausible()) {
    ClearMapCoordinateSystem();
    return false;
  }
  // The old system is held before replacement, so MapCoordinateSystemChanged can compare against
  // it and carry the full extent over. MapCoordinateSystemFile keeps the path as given, not the
  // resolved one.
  const std::shared_ptr<cv::mc::CoordinateSystem> old = MapCoordinateSystem;
  if (map_) map_->setCoordinateSystem(system);
  MapCoordinateSystem = system;
  MapCoordinateSystemFile = path;
  MapCoordinateSystemChanged(old.get());
  return true;
}

void TLayerManager::ClearMapCoordinateSystem() {
  // Without a system there is nothing to clear, so no change is reported.
  if (!MapCoordinateSystem) return;
  const std::shared_ptr<cv::mc::CoordinateSystem> old = MapCoordinateSystem;
  MapCoordinateSystemFile.clear();
  MapCoordinateSystem.reset();
  if (map_) map_->setCoordinateSystem(nullptr);
  MapCoordinateSystemChanged(old.get());
}

void TLayerManager::MapCoordinateSystemChanged(const cv::mc::CoordinateSystem* old) {
  const cv::mc::CoordinateSystem* now = MapCoordinateSystem.get();
  // The same object or an equivalent system leaves the full extent as it is.
  if (old == now || (old && now && old->isSame(*now))) return;
  // The full extent the view has grown to is in the old system's units: the themes decide it
  // again. A full extent the map set is carried into the new system where both are known, and
  // kept as the map gave it otherwise.
  std::optional<cv::mc::Rect> full = mapFullExtent_;
  // Only with both systems valid is the map's full extent transformed, and a result without
  // positive width and height falls back to none, letting the themes decide. With either system
  // missing, the map's rectangle is passed on unchanged.
  if (full && old && now && old->isValid() && now->isValid()) {
    const cv::mc::Rect moved = cv::mc::CoordinateTransform(*old, *now).transform(*full);
    full = moved.width() > 0 && moved.height() > 0 ? std::optional<cv::mc::Rect>(moved) : std::nullopt;
  }
  SetMapFullExtent(full);
}

// Unlike the map system, the display system is not pushed into a view and runs no change handling.
bool TLayerManager::SetDisplayCoordinateSystemFile(const QString& path) {
  if (!cv::fileExists(path)) return false;
  auto system = std::make_shared<cv::mc::CoordinateSystem>(cv::mc::CoordinateSystem::fromProjectionFile(cv::resolvePath(path)));
  if (!system->isPlausible()) {
    ClearDisplayCoordinateSystem();
    return false;
  }
  DisplayCoordinateSystem = system;
  DisplayCoordinateSystemFile = path;
  return true;
}

void TLayerManager::ClearDisplayCoordinateSystem() {
  if (!DisplayCoordinateSystem) return;
  DisplayCoordinateSystemFile.clear();
  DisplayCoordinateSystem.reset();
}

TCoordinateSystemType TLayerManager::MapCoordinateSystemType() const { return typeOf(MapCoordinateSystem); }
TCoordinateSystemType TLayerManager::DisplayCoordinateSystemType() const { return typeOf(DisplayCoordinateSystem); }

QString TLayerManager::MapCoordinateSystemName() const {
  switch (MapCoordinateSystemType()) {
    case csGeographic: return QStringLiteral("Geographic");
    case csProjected: return QStringLiteral("Projected");
    default: return QStringLiteral("(unknown)");
  }
}

// A map system that is present but not plausible gives null rather than falling back to the
// themes.
const cv::mc::CoordinateSystem* TLayerManager::ShownCoordinateSystem() const {
  // Plausible is enough: a map whose themes are in its own system draws without parsing it.
  if (MapCoordinateSystem) return MapCoordinateSystem->isPlausible() ? MapCoordinateSystem.get() : nullptr;
  // A map without a system of its own draws every theme as its coordinates are: in the system
  // its themes share, when they name one and only one.
  const cv::mc::CoordinateSystem* shared = nullptr;
  // Themes without a plausible system are skipped, and the first that differs from an earlier one
  // ends the search with null. Themes with X, none and X give X; X, none and Y give null.
  for (const auto& layer : layers_) {
    const cv::mc::CoordinateSystem* system = layer->DataCoordinateSystem();
    if (!system || !system->isPlausible()) continue;
    if (shared && !shared->isSame(*system)) return nullptr;
    shared = system;
  }
  return shared;
}

QString TLayerManager::MapCoordinateSystemCaption() const {
  const cv::mc::CoordinateSystem* system = ShownCoordinateSystem();
  const QString name = system ? system->declaredName() : QString();
  // A system whose declared name is empty also shows as unknown.
  return name.isEmpty() ? QStringLiteral("(unknown)") : name;
}

// ---- the rest ----

void TLayerManager::ToDisplay(double& x, double& y) const {
  // Negation comes before the swap: (3, 5) with NegateX and SwapXY becomes (-3, 5), then (5, -3).
  if (NegateX) x = -x;
  if (NegateY) y = -y;
  if (SwapXY) std::swap(x, y);
}

bool TLayerManager::HasImageLayers() const {
  for (const auto& layer : layers_)
    if (layer->IsImageLayer()) return true;
  return false;
}

void TLayerManager::CloseRecordSetWindows() {
  // Each theme's record set window is closed, every call passing true.
  for (const auto& layer : layers_) layer->CloseRecordSetWindow(true);
}
