// The map window's tools: choosing them, the view's mouse and key events, navigation and the
// command states.
#include <QAbstractButton>
#include <QAction>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

#include "component/geometry.h"
#include "component/map_layer.h"
#include "component/map_view.h"
#include "component/record_set.h"
#include "document/dynamic_layer.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/navigation.h"
#include "documentwindows/layer_toc.h"
#include "editing/marker_list.h"
#include "mapview/map_widget.h"
#include "mapwindow/command_states.h"
#include "mapwindow/coordinate_entry.h"
#include "mapwindow/coordinate_readout.h"
#include "mapwindow/map_canvas.h"
#include "mapwindow/map_window.h"
#include "mapwindow/map_window_host.h"
#include "printing/print_request.h"

#include <cmath>

namespace {

// The view's pointer for each tool.
int toolPointer(TToolbarCommand command) {
  // Commands not listed here, and commandNone, get the default pointer.
  switch (command) {
    case commandZoomIn: return cv::mc::pointerZoomIn;
    case commandZoomOut: return cv::mc::pointerZoomOut;
    case commandPan: return cv::mc::pointerPan;
    case commandIdentity: return cv::mc::pointerIdentify;
    case commandScript:
    case commandAddPointMarker:
    case commandAddLineMarker:
    case commandMarkerToFront:
    case commandDeleteMarker:
    case commandHotLink: return cv::mc::pointerPencil;
    case commandAddTextMarker:
    case commandEditTextMarker: return cv::mc::pointerLabel;
    case commandShiftMarker: return cv::mc::pointerSizeAll;
    case commandMeasure:
    case commandSelectRecords:
    case commandPrintRectangle:
    case commandPrintCenter:
    case commandFeature:
    case commandFeatureSnap:
    case commandSnapLine:
    case commandSnapArrow:
    case commandSnapPoint:
    case commandSnapPolygon:
    case commandSnapRectangle:
    case commandSnapEllipse:
    case commandSnapCircle: return cv::mc::pointerCross;
    default: return cv::mc::pointerDefault;
  }
}

// Tools that also take the buttons other than the left one (their sketches end with a right click).
bool takesAnyButton(TToolbarCommand command) {
  // The two ranges depend on the order of the TToolbarCommand enumerators: every command that lies
  // between the named bounds qualifies. Reordering the enum changes which tools accept the right
  // and middle buttons.
  return command == commandMeasure || (command >= commandFeatureSnap && command <= commandSnapPolygon) ||
         (command >= commandSnapRectangle && command <= commandSnapCircle);
}

// Feeds the K fact in CommandFacts.
bool isTableKind(TLayerType type) {
  return type == layerShapefile || type == layerCoverage || type == layerDXF || type == layerSDE;
}

}  // namespace

// ---- choosing a tool ----

void TfrmMap::ActionClick(QAbstractButton* button) {
  if (!button) return;
  // Group 100 holds the script tool buttons, and group 0 holds the zoom buttons with tags 1 to 5.
  // Buttons of any other group only resync the menu checks.
  const int group = button->property("group").toInt();
  if (group == 100) {
    // The collection returns the caption of the chosen tool, and that caption is shown in the tool
    // panel.
    const QString caption = toolbarCollectionActions.ButtonClicked(button);
    panelMapTool->setText(u' ' + caption);
    // The pointer is reset here; MapViewMouseMove later sets the tool's own pointer, once it sees
    // the default pointer while a command is active.
    mapView->setMousePointer(cv::mc::pointerDefault);
    ScriptToolChosen(button);
  } else if (group == 0) {
    switch (button->property("tag").toInt()) {
      case 1: ZoomToCoordinate(); break;
      case 2:
        // BeginNavigation pushes the current extent first, so Zoom Previous can return from the
        // full view.
        BeginNavigation();
        navigator_->ZoomToFull();
        break;
      case 3: ZoomThemeExtent(); break;
      case 4: ZoomSelectedExtent(); break;
      case 5: ZoomPrevious(); break;
      default: break;
    }
  }
  // Runs for every button, so each menu item mirrors the toolbar state after a click.
  SyncToolChecks();
}

void TfrmMap::SyncToolChecks() {
  // Each tool button maps to its menu items. Every item copies the button's checked state, and a
  // null button leaves its items unchecked.
  for (auto it = toolMenuItems_.cbegin(); it != toolMenuItems_.cend(); ++it)
    for (QAction* item : it.value()) item->setChecked(it.key() && it.key()->isChecked());
}

void TfrmMap::MenuClick(QAction* item) {
  if (!item) return;
  // Every tool item is unchecked first; SyncToolChecks then re-checks only those whose button is
  // checked.
  for (const QList<QAction*>& items : toolMenuItems_)
    for (QAction* a : items) a->setChecked(false);
  const int tag = item->property("tag").toInt();
  // A menu tag that maps to a button acts like a click on that button: it toggles the button and
  // runs ActionClick. A disabled button is left alone.
  if (QAbstractButton* button = menuTagButtons_.value(tag)) {
    if (button->isEnabled()) {
      button->setChecked(!button->isChecked());
      ActionClick(button);
    }
    SyncToolChecks();
    return;
  }
  // These tags are numbered on their own, apart from ActionClick's button tags; theme extent is 8
  // here but 3 there.
  switch (tag) {
    case 1:
      BeginNavigation();
      navigator_->ZoomToFull();
      break;
    case 8: ZoomThemeExtent(); break;
    case 9: ZoomSelectedExtent(); break;
    case 6: SearchThemeCommand(); break;
    case 7: QueryBuilderCommand(); break;
    default: break;  // the drawing objects arrive with their part
  }
  SyncToolChecks();
}

void TfrmMap::SetToolPointer() { mapView->setMousePointer(toolPointer(toolbarCollectionActions.Command())); }

// ---- the view's events ----

void TfrmMap::MapViewMouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, double x, double y) {
  // The last position is kept as ints for the keypad's zoom at the mouse, which has no position of
  // its own.
  LastMouseX = int(x);
  LastMouseY = int(y);
  mapTips_.MouseMoved(int(x), int(y));
  // Taking focus on hover lets the keyboard navigation in MapViewKeyDown reach the view without a
  // click.
  if (!mapViewWidget->hasFocus()) mapViewWidget->setFocus(Qt::MouseFocusReason);
  // Restores the tool's pointer after ActionClick, for example, has reset it to the default.
  if (mapView->mousePointer() == cv::mc::pointerDefault && toolbarCollectionActions.Command() != commandNone)
    SetToolPointer();
  const cv::mc::Point p = mapView->toMapPoint(x, y);
  pnlMapCoordinate->setText(readout_->Text(p.x, p.y));
  SnapToolMouseMove(x, y);
}

void TfrmMap::MapViewMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, double x, double y) {
  if (frame_) {
    auto* child = qobject_cast<QMdiSubWindow*>(parentWidget());
    // A press in an inactive MDI child activates and raises it before the tool runs.
    if (child && frame_->Workspace()->activeSubWindow() != child) {
      frame_->Workspace()->setActiveSubWindow(child);
      child->raise();
    }
  }
  contextMenuAllowed_ = true;
  const TToolbarCommand command = toolbarCollectionActions.Command();
  // Snapping covers the tools that take any button, except Measure.
  const bool snapping = takesAnyButton(command) && command != commandMeasure;
  // Pan returns whether the view moved, and only a move tells the layer manager that the extent
  // changed.
  if (button == Qt::MiddleButton && !snapping) {  // the middle button drags the map, but offers candidates to sketches
    BeginNavigation();
    if (mapView->pan()) layermanagerMap->ViewExtentChanged();
    return;
  }
  // Buttons other than left are dropped here, except for Measure and the snap tools.
  if (button != Qt::LeftButton && !takesAnyButton(command)) return;
  if (snapping) {
    // Snap tools receive every button, the middle one included, as a map point.
    SnapToolClick(button, modifiers, mapView->toMapPoint(x, y));
    return;
  }
  const cv::mc::Point at = mapView->toMapPoint(x, y);
  switch (command) {
    case commandZoomIn: {
      BeginNavigation();
      const std::optional<cv::mc::Rect> dragged = mapView->trackRectangle();
      if (!dragged) return;
      // A tracked rectangle of zero width and height means a click, which zooms in by a factor of
      // 0.5 about the clicked point; a real drag zooms to the dragged rectangle.
      if (dragged->width() == 0 && dragged->height() == 0)
        navigator_->ZoomByFactor(false, at.x, at.y, 0.5);
      else
        navigator_->ZoomToRectangle(*dragged, false);
      break;
    }
    case commandZoomOut:
      BeginNavigation();
      navigator_->ZoomByFactor(false, at.x, at.y, 2.0);
      break;
    case commandPan:
      BeginNavigation();
      // Unlike the middle-button pan, the extent change is reported here whether or not the view
      // moved.
      mapView->pan();
      layermanagerMap->ViewExtentChanged();
      break;
    case commandSelectRecords: SelectRecordsClick(modifiers, at, SearchShape()); break;
    case commandMeasure:
      // Measure reaches this switch for any button, but only the left button starts a sketch.
      if (button == Qt::LeftButton) MeasureClick();
      break;
    case commandIdentity: IdentityClick(at); break;
    case commandHotLink: HotLinkClick(at); break;
    case commandScript:
    case commandFeature: ScriptToolClick(modifiers, at); break;
    case commandAddPointMarker:
    case commandAddLineMarker:
    case commandAddTextMarker:
    case commandEditTextMarker:
    case commandMarkerToFront:
    case commandDeleteMarker:
    case commandShiftMarker: MarkerToolClick(command, at); break;
    case commandPrintRectangle:
      if (const std::optional<cv::mc::Rect> dragged = mapView->trackRectangle())
        GeneratePrintFile(*layermanagerMap, *dragged, {}, true);
      break;
    // Print Center passes a zero-sized rectangle at the clicked point.
    case commandPrintCenter: GeneratePrintFile(*layermanagerMap, cv::mc::Rect{at.x, at.y, at.x, at.y}, {}, true); break;
    default: break;
  }
}

void TfrmMap::MapViewKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  const bool keypad = modifiers & Qt::KeypadModifier;
  // Zooms about the last position stored by MapViewMouseMove, not about the view's centre.
  auto zoomAtMouse = [this](double factor) {
    const cv::mc::Point p = mapView->toMapPoint(LastMouseX, LastMouseY);
    navigator_->ZoomByFactor(true, p.x, p.y, factor);
  };
  switch (key) {
    // Escape drops any snap sketch in progress and then refreshes the command states, which may
    // depend on that sketch.
    case Qt::Key_Escape:
      ResetSnapSketch();
      UpdateCommandStates();
      return;
    // The arrow keys pan with or without the keypad modifier. Up is +1 in y, so the view moves
    // toward larger y.
    case Qt::Key_Left: navigator_->PanByOffset(-1, 0); return;
    case Qt::Key_Right: navigator_->PanByOffset(1, 0); return;
    case Qt::Key_Up: navigator_->PanByOffset(0, 1); return;
    case Qt::Key_Down: navigator_->PanByOffset(0, -1); return;
    default: break;
  }
  // Digits, Home and End navigate only when they come from the keypad, so the same keys typed
  // elsewhere do nothing here.
  if (!keypad) return;
  switch (key) {
    case Qt::Key_4: navigator_->PanByOffset(-1, 0); break;
    case Qt::Key_6: navigator_->PanByOffset(1, 0); break;
    case Qt::Key_8: navigator_->PanByOffset(0, 1); break;
    case Qt::Key_2: navigator_->PanByOffset(0, -1); break;
    case Qt::Key_7:
    // Keypad 7 or Home zooms in by 0.5, and keypad 1 or End zooms out by 2.0, both about the
    // mouse.
    case Qt::Key_Home: zoomAtMouse(0.5); break;
    case Qt::Key_1:
    case Qt::Key_End: zoomAtMouse(2.0); break;
    default: break;
  }
}

// Each notch zooms by a fifth. The extent before a run of steps goes onto the history once, so
// that Zoom Previous undoes the whole turn of the wheel.
void TfrmMap::WheelZoom(double steps, const QPointF& at) {
  // A zero step or an empty map leaves the view as it is.
  if (steps == 0 || layermanagerMap->LayerCount() == 0) return;
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  // A gap of more than 600 ms starts a new run of steps, and only the first notch of a run pushes
  // the extent.
  if (now - lastWheel_ > 600) BeginNavigation();
  lastWheel_ = now;
  // The factor is 0.8 raised to the number of steps. One notch gives 0.8 (in), two give 0.64, and
  // minus one gives 1.25 (out).
  const double factor = std::pow(0.8, steps);
  const cv::mc::Point fixed = mapView->toMapPoint(at.x(), at.y());
  cv::mc::Rect extent = navigator_->Extent();
  // Each edge keeps its distance from the point under the cursor, scaled by the factor, so that
  // point stays put. For example, with left 0, right 100, x 25 and factor 0.8, the new left is 5
  // and the new right is 85; x stays a quarter of the way across.
  extent.left = fixed.x - (fixed.x - extent.left) * factor;
  extent.right = fixed.x + (extent.right - fixed.x) * factor;
  extent.top = fixed.y + (extent.top - fixed.y) * factor;
  extent.bottom = fixed.y - (fixed.y - extent.bottom) * factor;
  navigator_->ZoomToRectangle(extent, true);
}

void TfrmMap::ShowToolsMenu(const QPoint& at) {
  // The menu opens only after a press in the view has set contextMenuAllowed_.
  if (!contextMenuAllowed_) return;
  // States are refreshed first, so the menu's enabled items match the current theme and selection.
  UpdateCommandStates();
  pmuTools->popup(mapViewWidget->mapToGlobal(at));
}

// ---- drawing between the layers ----

TLayer* TfrmMap::ThemeDrawnAt(int index) const {
  // A view layer is matched to the theme whose SourceLayer is the same object, by pointer
  // identity. The result is null when the index has no layer or no theme owns it.
  const std::shared_ptr<cv::mc::Layer> drawn = mapView->layer(index);
  if (!drawn) return nullptr;
  for (const auto& layer : layermanagerMap->Layers())
    if (layer->SourceLayer == drawn) return layer.get();
  return nullptr;
}

// A dynamic theme draws itself into the device over its placeholder.
void TfrmMap::MapViewBeforeLayerDraw(int index, QPainter& painter) {
  // The cast gives null both for non-dynamic themes and when no theme owns the index.
  auto* dynamic = dynamic_cast<TDynamicLayer*>(ThemeDrawnAt(index));
  const TLayerManager& m = *layermanagerMap;
  if (!dynamic || !dynamic->IsVisible || !dynamic->IsVisibleAtScale(m.Printing, navigator_->CurrentScale())) return;
  // While printing, the device is the print page size; otherwise it is the view's size.
  const QSize device = m.Printing ? QSize(m.PrintWidth, m.PrintHeight) : mapView->size();
  dynamic->Draw(painter, device, mapView->extent());
}

// The selected features of a theme are drawn over it with the selection's symbol.
void TfrmMap::MapViewAfterLayerDraw(int index, QPainter&) {
  // A message box must not open inside a paint: the report waits for the drawing to end.
  if (!unreadReportQueued_) {
    // The flag folds the many layer draws of one paint into a single queued report, and
    // ReportUnreadRecords clears it again.
    unreadReportQueued_ = true;
    QMetaObject::invokeMethod(this, &TfrmMap::ReportUnreadRecords, Qt::QueuedConnection);
  }
  TLayer* layer = ThemeDrawnAt(index);
  const TLayerManager& m = *layermanagerMap;
  if (!layer || !layer->IsMapLayer() || layer->Selection.Count() == 0 ||
      !layer->IsVisibleAtScale(m.Printing, navigator_->CurrentScale()))
    return;
  const cv::mc::MapLayer* source = layer->MapLayer();
  // A selection whose source layer is not the one being drawn is skipped, so a stale selection is
  // never painted.
  if (!source || layer->Selection.SourceLayer().get() != source) return;
  cv::mc::Symbol symbol;
  // Without a symbol of its own, the selection uses the theme's default symbol coloured yellow.
  if (layer->Selection.HasSymbol()) {
    symbol = *layer->Selection.Symbol();
  } else {
    symbol = layer->DefaultSymbol();
    symbol.setColour(QColor(255, 255, 0));
  }
  for (const qint64 id : SelectedIdsInView(*layer)) {
    // Each shape is read from the source in layer coordinates and converted to map coordinates;
    // shapes that come back null are skipped.
    const cv::mc::Shape shape = layer->LayerToMap(source->shapeOf(id), m.MapCoordinateSystem.get());
    if (!shape.isNull()) mapView->drawShape(shape, symbol);
  }
}

// The selected features that may show in the view: a small selection whole; of a large one, those
// the layer's spatial index finds in the view, so that a zoomed-in view reads no more than it shows.
std::vector<qint64> TfrmMap::SelectedIdsInView(const TLayer& layer) const {
  constexpr std::size_t kReadWhole = 256;
  const std::set<qint64>& selected = layer.Selection.Ids();
  std::vector<qint64> ids(selected.begin(), selected.end());
  // Selections of up to 256 features are returned whole and in ascending id order, since they come
  // from a std::set.
  if (ids.size() <= kReadWhole) return ids;
  const cv::mc::Shape view =
      layer.MapToLayer(cv::mc::Shape::rectangle(mapView->extent()), layermanagerMap->MapCoordinateSystem.get());
  const auto inView = view.isNull() ? nullptr : layer.MapLayer()->searchShape(view, cv::mc::relationExtentOverlap);
  // A view that fails to convert, or a search that returns nothing, falls back to every selected
  // id.
  if (!inView) return ids;
  std::vector<qint64> shown;
  // The result follows the search cursor's order, and only ids that are also in the selection are
  // kept.
  for (inView->moveFirst(); !inView->isEOF(); inView->moveNext())
    if (selected.count(inView->currentId())) shown.push_back(inView->currentId());
  return shown;
}

void TfrmMap::ReportUnreadRecords() {
  // The flag is cleared before reporting, so draws that come after this call queue a fresh report.
  unreadReportQueued_ = false;
  for (const auto& theme : layermanagerMap->Layers()) theme->ReportUnreadRecords();
}

// ---- navigation ----

void TfrmMap::BeginNavigation() {
  // Saves the current extent for Zoom Previous. The command states are then updated, because the
  // previous-extent fact may have changed.
  layermanagerMap->PushExtent();
  UpdateCommandStates();
}

void TfrmMap::ZoomPrevious() {
  layermanagerMap->PreviousExtent(true);
  UpdateCommandStates();
}

void TfrmMap::ZoomThemeExtent() {
  TLayer* layer = layertocView->CurrentLayer();
  if (!layer) return;
  BeginNavigation();
  navigator_->ZoomToRectangle(navigator_->ThemeExtent(*layer), false);
}

void TfrmMap::ZoomSelectedExtent() {
  TLayer* layer = layertocView->CurrentLayer();
  if (!layer) return;
  BeginNavigation();
  const std::optional<cv::mc::Rect> selected = navigator_->SelectedExtent(*layer);
  if (!selected) return;
  // A zero-sized selected extent, such as that of a single point, cannot be zoomed to as a
  // rectangle, so the view goes to the default scale centred on it.
  if (selected->width() == 0 && selected->height() == 0)
    navigator_->ZoomToScale(layermanagerMap->DefaultScale, selected->left, selected->bottom);
  else
    navigator_->ZoomToRectangle(*selected, true);
}

void TfrmMap::ZoomToCoordinate() {
  BeginNavigation();
  bool ok = false;
  double scale = editScale->text().trimmed().toDouble(&ok);
  // A scale box that does not parse as a number gives a scale of 1000.
  if (!ok) scale = 1000;
  const cv::mc::Point centre = navigator_->ExtentCentre();
  double x = centre.x, y = centre.y;
  const TLayerManager& m = *layermanagerMap;
  // The centre is shown in the display convention: X and Y are negated, then swapped. After entry,
  // the steps are undone in reverse order. For example, with NegateX and SwapXY, a centre of (10,
  // 20) is shown as (20, -10), and an unchanged entry maps back to (10, 20).
  if (m.NegateX) x = -x;
  if (m.NegateY) y = -y;
  if (m.SwapXY) std::swap(x, y);
  // Cancelling the entry leaves the view unchanged, but the extent pushed above stays on the
  // history.
  if (!EnterCoordinate(x, y, scale)) return;
  if (m.SwapXY) std::swap(x, y);
  if (m.NegateY) y = -y;
  if (m.NegateX) x = -x;
  navigator_->ZoomToScale(scale, x, y);
}

void TfrmMap::ScaleBoxEnter() {
  BeginNavigation();
  const cv::mc::Point centre = navigator_->ExtentCentre();
  navigator_->ZoomToScale(ScaleBoxValue(editScale->text()), centre.x, centre.y);
}

void TfrmMap::ScaleMenuClick(int tag) {
  BeginNavigation();
  const cv::mc::Point centre = navigator_->ExtentCentre();
  navigator_->ZoomToScale(ScaleMenuValue(tag), centre.x, centre.y);
}

void TfrmMap::ShowScale() {
  // The text is kept in scaleText_, so ScaleText still answers before editScale exists.
  scaleText_ = ScaleBoxText(navigator_->CurrentScale());
  if (editScale) editScale->setText(scaleText_);  // built when needed (EnsureCommands)
}

QString TfrmMap::ScaleText() const { return editScale ? editScale->text() : scaleText_; }

// ---- command states ----

TCommandFacts TfrmMap::CommandFacts() const {
  // All facts come from the theme current in the table of contents. With no current theme, every
  // theme-based fact is false.
  TCommandFacts f;
  const TLayer* layer = layertocView->CurrentLayer();
  f.T = layer != nullptr;
  f.F = layer && layer->IsMapLayer();
  f.K = layer && isTableKind(layer->TypeOfLayer);
  f.S = layer && layer->Selection.Count() > 0;
  f.L = ViewLocked;
  f.I = layer && layer->AttributeIndices.Count() > 0;
  f.D = markers_->Count() > 0;
  f.anyTheme = layermanagerMap->LayerCount() > 0;
  f.shapefileTheme = layer && layer->TypeOfLayer == layerShapefile;
  f.hasSpatialIndex = layer && layer->IsIndexed();
  // An empty hot-link field and the value "<NONE>" both count as having no hot link.
  f.hasHotLinkField = layer && !layer->HotLinkField.isEmpty() && layer->HotLinkField != QLatin1String("<NONE>");
  f.hasRelate = layer && layer->RelateCount() > 0;
  f.ownCoordinateSystem = layer && layer->IsProjected();
  f.previousExtent = layermanagerMap->HasPreviousExtent();
  f.propertiesDialog = layer && ThemeHasPropertiesDialog(*layer);
  return f;
}

// A command whose part another subsystem installs says, while the part is missing, that it is not
// available yet; once the part is there its own hint comes back.
void TfrmMap::ShowWaitingHint(const QStringList& names, bool partInstalled, const QString& reason) {
  for (const QString& name : names) {
    for (QObject* o : components_.value(name)) {
      // The ready hint is captured the first time a component is seen, from a widget's tooltip; it
      // is not overwritten later.
      if (!o->property("readyHint").isValid()) {
        const auto* w = qobject_cast<QWidget*>(o);
        o->setProperty("readyHint", w ? w->toolTip() : QString());
      }
      // Once the part is installed, the saved hint comes back; until then, the reason is shown.
      SetHint(o, partInstalled ? o->property("readyHint").toString() : reason);
    }
  }
}

void TfrmMap::UpdateCommandStates() {
  const TCommandFacts facts = CommandFacts();
  for (const TCommandRule& rule : CommandRules()) {
    // When a name appears in several rules, the rule processed last decides its state. A component
    // is enabled only when its rule allows it and its name is registered as available.
    const bool enabled = rule.enabled(facts);
    for (const QString& name : rule.components) {
      const bool on = enabled && available_.contains(name);
      for (QObject* o : components_.value(name)) {
        // Only actions and widgets are switched; other object types in components_ are left as
        // they are.
        if (auto* a = qobject_cast<QAction*>(o)) a->setEnabled(on);
        else if (auto* w = qobject_cast<QWidget*>(o)) w->setEnabled(on);
      }
    }
  }
  UpdateScriptControlStates();
  // The current tool's button may have become unusable.
  if (QAbstractButton* current = toolbarCollectionActions.Button(); current && !current->isEnabled()) {
    toolbarCollectionActions.Release();
    panelMapTool->setText(QStringLiteral(" "));
    mapView->setMousePointer(cv::mc::pointerDefault);
    SyncToolChecks();
  }
  const TLayer::Hooks& hooks = TLayer::hooks();
  ShowWaitingHint({QStringLiteral("buttonThemeProperties"), QStringLiteral("mniThemeProperties")},
                  hooks.themeProperties || hooks.imageProperties, QStringLiteral("Theme properties are not available yet."));
  if (QAction* lock = MenuAction(QStringLiteral("mniLockView")))
    lock->setText(ViewLocked ? QStringLiteral("Un&lock View...") : QStringLiteral("&Lock View..."));
  UpdateGeneralInformation();
  UpdateCoordinateSystemPanel();
  FollowThemeWithMapTips();
}
