// The map window and its scripts: loading maps, running scripts, what the interpreter asks of the
// window, the map timer, progress, the view lock and closing.
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QSplitter>
#include <QTimer>
#include <algorithm>
#include <climits>

#include "common/dialogs.h"
#include "common/fields.h"
#include "common/paths.h"
#include "common/recent_files.h"
#include "common/settings.h"
#include "common/textcodec.h"
#include "component/colour.h"
#include "component/coordinate_system.h"
#include "document/data_connection_list.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/legend_painter.h"
#include "documentwindows/layer_toc.h"
#include "mapwindow/map_canvas.h"
#include "mapwindow/map_setup_dialog.h"
#include "mapwindow/map_window.h"
#include "mapwindow/map_window_geocoding.h"
#include "mapwindow/map_window_host.h"
#include "mapwindow/view_lock.h"
#include "widgets/map_file_dialog.h"
#include "widgets/run_form.h"

namespace {

// "name=value,name=value": each pair becomes a variable of the interpreter.
void setVariables(TScriptInterpreter& interpreter, const QString& assignments) {
  if (assignments.trimmed().isEmpty()) return;
  for (const QString& item : assignments.split(u',')) {
    const QString name = cv::field(item, 1, u'=');
    if (!name.isEmpty()) interpreter.SetVariable(name, cv::field(item, 2, u'='));
  }
}

}  // namespace

// ---- maps and scripts ----

void TfrmMap::RunInterpreter() { scriptinterpreterMap.RunScriptLines(); }

bool TfrmMap::LoadMapFile(const QString& file, const QString& variables) {
  QString path = file;
  if (path.isEmpty() && !ChooseMapFileToOpen(path)) return false;
  cv::BusyCursor busy;
  mapFileName_ = path;
  QStringList lines;
  if (!cv::fileExists(path) || !cv::readTextFile(cv::resolvePath(path), lines)) return false;
  QPointer<TfrmMap> alive(this);
  scriptinterpreterMap.ClearScript();
  setVariables(scriptinterpreterMap, variables);
  scriptinterpreterMap.AddScriptLines(lines);
  scriptinterpreterMap.Filename = path;
  const TServerInitialize& settings = ServerInitialize();
  scriptinterpreterMap.CheckDataSets(settings.promptWhenNoFile(), settings.importScripts());
  RunInterpreter();
  if (!alive) return true;
  if (mapTitle_.isEmpty()) SetMapTitle(cv::changeFileExt(cv::extractFileName(path), QString()));
  RefreshMapWindow();
  MarkUnchanged();
  return true;
}

void TfrmMap::RunScriptFile(const QString& file, const QString& assignments) {
  scriptinterpreterMap.ClearScript();
  setVariables(scriptinterpreterMap, assignments);
  QString path = file;
  if (cv::extractFilePath(path).isEmpty()) path = cv::withTrailingSeparator(ServerInitialize().scriptDir()) + path;
  if (!scriptinterpreterMap.LoadScriptFile(path)) return;
  const TServerInitialize& settings = ServerInitialize();
  scriptinterpreterMap.CheckDataSets(settings.promptWhenNoFile(), settings.importScripts());
  QPointer<TfrmMap> alive(this);
  RunInterpreter();
  if (!alive) return;
  RefreshMapWindow();
  if (scriptinterpreterMap.CloseOnCompletion()) CloseMap();
}

void TfrmMap::RefreshMapWindow() {
  setWindowTitle(mapTitle_);
  layertocView->Rebuild();
  geocoding_->Refresh(panelGeocodes, checklistGeocodes);
  mapView->refresh();
  UpdateCommandStates();
}

bool TfrmMap::SaveAllowed() const { return layermanagerMap->SaveEnabled; }

bool TfrmMap::SaveMapAs(const QString& file) {
  if (file.isEmpty()) return false;
  // "<rundir>" in the lines refers to the folder of the file as the reader will find it.
  const QString target = QFileInfo(file).absoluteFilePath();
  if (!cv::writeTextFile(target, WriteMap(*layermanagerMap, WindowSettings(), target))) return false;
  mapFileName_ = file;
  MarkUnchanged();
  return true;
}

bool TfrmMap::SaveMapWithDialog(const QString& file) {
  QString path = file;
  if (path.isEmpty()) {
    cv::FileDialogOptions options;
    options.title = QStringLiteral("Save Cartoveris Map...");
    options.filter = QStringLiteral("Map Files (*.map)|*.map|All Files (*.*)|*.*");
    options.defaultExt = QStringLiteral("map");
    options.initialDir = mapFileName_.isEmpty() ? ServerInitialize().mapDir() : cv::extractFilePath(mapFileName_);
    options.initialFile = mapFileName_.isEmpty() ? mapTitle_ + QStringLiteral(".map") : cv::extractFileName(mapFileName_);
    options.overwritePrompt = true;
    if (!cv::dialogs().saveFile(options, path) || path.isEmpty()) return false;
  }
  bool saved = false;
  {
    cv::BusyCursor busy;
    saved = SaveMapAs(path);
  }
  // The old file, if any, is still there: the map was written to a temporary file first.
  if (!saved) cv::dialogs().error(QStringLiteral("Unable to save the map to the file:\r") + path);
  RefreshMapWindow();
  return saved;
}

TMapWindowSettings TfrmMap::WindowSettings() const {
  TMapWindowSettings settings;
  TMapWindowProperties& p = settings.window;
  if (placementRead_) p = placement_;
  p.title = mapTitle_;
  p.allowInternet = AllowInternet;
  p.tocWidth = tocWidth_;
  QRect bounds = placementRead_ ? QRect(p.left, p.top, p.width, p.height) : geometry();
  if (auto* child = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    p.state = child->isMinimized() ? 1 : child->isMaximized() ? 2 : 0;
    // A minimised or maximised window keeps the bounds it is restored to; one the user moved
    // gives its new place.
    if (!placementRead_ || (p.state == 0 && child->geometry() != placedGeometry_)) bounds = child->geometry();
  }
  p.left = bounds.left();
  p.top = bounds.top();
  p.width = bounds.width();
  p.height = bounds.height();
  settings.viewLocked = ViewLocked;
  settings.lockPassword = LockPassword;
  settings.information = InfoLines;
  return settings;
}

// What the map would save, less what merely follows the user's looking around: the view's extent
// and the window's placement.
QStringList TfrmMap::ContentSnapshot() const {
  TMapWindowSettings settings = WindowSettings();
  const QString title = settings.window.title;
  settings.window = TMapWindowProperties();
  settings.window.title = title;
  settings.window.allowInternet = AllowInternet;
  QStringList lines = WriteMap(*layermanagerMap, settings, mapFileName_);
  lines.removeIf([](const QString& line) { return line.startsWith(QLatin1String("zoom_rectangle ")); });
  return lines;
}

void TfrmMap::MarkUnchanged() { savedContent_ = ContentSnapshot(); }

bool TfrmMap::HasUnsavedChanges() const {
  return savedContent_ && SaveAllowed() && ContentSnapshot() != *savedContent_;
}

// ---- what scripts ask of the window ----

void TfrmMap::SetSaveDisabled(bool disabled) {
  layermanagerMap->SaveEnabled = !disabled;
  if (frame_) frame_->RefreshCommands();
}

void TfrmMap::ShowHidePanel(const QString& caption, bool visible) {
  labelProcessingRequest->setText(caption);
  panelProcessingRequest->setVisible(visible);
  if (visible) {
    panelProcessingRequest->raise();
    if (panelProcessingRequest->isVisible()) panelProcessingRequest->repaint();
  }
}

bool TfrmMap::ProcessingPanelVisible() const { return !panelProcessingRequest->isHidden(); }

void TfrmMap::RefreshInformation(bool redraw) {
  layertocView->Rebuild();
  if (redraw) mapView->refresh();
}

void TfrmMap::RefreshMap() {
  layertocView->Rebuild();
  mapView->refresh();
}

bool TfrmMap::MergeStartupItems(const QString& file) { return frame_ && frame_->LoadStartupItems(file); }

void TfrmMap::ApplyMapWindowProperties(const TMapWindowProperties& p) {
  SetMapTitle(p.title);
  if (p.allowInternet) AllowInternet = true;
  placement_ = p;
  placementRead_ = true;
  if (auto* child = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    const int current = child->isMinimized() ? 1 : child->isMaximized() ? 2 : 0;
    if (p.state != current) {
      if (p.state == 1) child->showMinimized();
      else if (p.state == 2) child->showMaximized();
      else child->showNormal();
    }
    if (p.state == 0 && p.width > 0 && p.height > 0) {
      // The map's placement, kept inside the workspace so that no part of the window is out of reach.
      QRect placed(p.left, p.top, p.width, p.height);
      if (QWidget* area = child->parentWidget(); area && area->width() > 0 && area->height() > 0) {
        placed.setSize(placed.size().boundedTo(area->size()).expandedTo(child->minimumSizeHint()));
        placed.moveLeft(std::clamp(placed.left(), 0, std::max(0, area->width() - placed.width())));
        placed.moveTop(std::clamp(placed.top(), 0, std::max(0, area->height() - placed.height())));
      }
      child->setGeometry(placed);
    }
    placedGeometry_ = child->geometry();
  }
  if (p.tocWidth > 0) {
    tocWidth_ = p.tocWidth;
    pendingTocWidth_ = p.tocWidth;
    ApplyTocWidth();
  }
}

void TfrmMap::SetLockPassword(const QString& password) { LockPassword = ProtectLockPassword(password); }

void TfrmMap::SetViewLock(bool locked) {
  if (locked) {
    if (LockPassword.isEmpty()) {
      QString answer;
      if (!cv::dialogs().passwordBox(QStringLiteral("Password"), QStringLiteral("Lock Password"), answer)) return;
      LockPassword = ProtectLockPassword(answer);
    }
    ViewLocked = true;
  } else {
    if (!LockPassword.isEmpty()) {
      QString answer;
      if (!cv::dialogs().passwordBox(QStringLiteral("Password"), QStringLiteral("Unlock Password"), answer)) return;
      if (!LockPasswordMatches(LockPassword, answer)) {
        cv::dialogs().error(QStringLiteral("The password is not correct.\rThe view stays locked."));
        return;
      }
    }
    ViewLocked = false;
  }
  UpdateCommandStates();
}

void TfrmMap::SetTOCHighlight(bool highlight, int colour) {
  layertocView->HighlightSelected = highlight;
  layertocView->HighlightColor = cv::mc::colourFromValue(colour);
  layertocView->viewport()->update();
}

void TfrmMap::RepaintMapWindow() { update(); }

void TfrmMap::RestartMapTimer() {
  timerMap->stop();
  // A cycle longer than the timer can count (about 24 days) runs at that longest period.
  if (layermanagerMap->TimerEnabled && layermanagerMap->TimerCycle > 0)
    timerMap->start(int(std::min<qint64>(qint64(layermanagerMap->TimerCycle) * 1000, INT_MAX)));
}

// A cancelled setup restarts the timer from the settings it left unchanged.
void TfrmMap::MapSetup() {
  timerMap->stop();
  {
    TfrmMapSetup form(*this, this);
    form.Fill();
    if (cv::runForm(form))
      form.Apply();
    else
      RestartMapTimer();
  }
  RefreshMapWindow();
}

// The timer script runs only while nothing else of the window does; it never enters an
// interpreter that is still running a script.
void TfrmMap::MapTimerTick() {
  if (TimerBusy || CommandRunning || scriptinterpreterMap.Busy) return;
  TimerBusy = true;
  const QString script = layermanagerMap->TimerScript;
  if (!script.isEmpty() && cv::fileExists(scriptinterpreterMap.ExpandPlaceholders(script))) {
    QPointer<TfrmMap> alive(this);
    scriptinterpreterMap.ClearScript();
    if (scriptinterpreterMap.LoadScriptFile(script)) {
      scriptinterpreterMap.CheckDataSets(false, ServerInitialize().importScripts());
      RunInterpreter();
    }
    if (!alive) return;
    RefreshMapWindow();
  }
  TimerBusy = false;
}

void TfrmMap::ShowProgress(int position, int count) {
  int value = count > 0 ? int(qint64(position) * 100 / count) : 0;
  if (value >= 100) value = 0;
  if (value == lastProgress_) return;
  // A script that loops through a few lines would redraw the bar for every line, which costs many
  // times what the lines do: while it runs the bar changes at most every 40 ms.
  if (position < count && progressShown_.isValid() && progressShown_.elapsed() < 40) return;
  progressShown_.start();
  lastProgress_ = value;
  pbMap->setValue(value);
}

void TfrmMap::UpdateCoordinateSystemPanel() {
  // The system is named; its kind is the tooltip's.
  const cv::mc::CoordinateSystem* system = layermanagerMap->ShownCoordinateSystem();
  const QString caption = layermanagerMap->MapCoordinateSystemCaption();
  imageCoordinateSystem->setPixmap(
      TocPicture(system ? QStringLiteral("TOC_PROJECTED") : QStringLiteral("TOC_UNKNOWN")));
  labelCoordinateSystem->setText(QStringLiteral("     ") + caption);
  QString tip = caption;
  if (system)
    tip.prepend(system->isProjected() ? QStringLiteral("Projected: ") : QStringLiteral("Geographic: "));
  if (system && !layermanagerMap->MapCoordinateSystem)
    tip += QStringLiteral(" (the themes' system; the map sets none)");
  panelCoordinateSystem->setToolTip(tip);
  // Room for a common name; a long one is cut, and its tooltip holds it whole.
  const int wanted = imageCoordinateSystem->sizeHint().width() + labelCoordinateSystem->sizeHint().width() + 16;
  panelCoordinateSystem->setMinimumWidth(std::min(wanted, 220));
}

void TfrmMap::UpdateGeneralInformation() {
  const TLayer* layer = layertocView->CurrentLayer();
  if (layer && layer->IsMapLayer())
    panelGeneralInformation->setText(QStringLiteral(" %1 feature(s) selected.").arg(layer->Selection.Count()));
  else
    panelGeneralInformation->clear();
  panelGeneralInformation->setToolTip(panelGeneralInformation->text().trimmed());
}

// ---- closing ----

bool TfrmMap::MayClose() const { return !scriptinterpreterMap.Busy; }

void TfrmMap::CloseMap() {
  if (!MayClose()) {
    closePending_ = true;
    pendingCloseAsks_ = false;
    closeTimer_->start();
    return;
  }
  CloseNow(false);
}

void TfrmMap::CloseWhenIdle() {
  if (!MayClose()) return;
  closeTimer_->stop();
  closePending_ = false;
  CloseNow(pendingCloseAsks_);
}

void TfrmMap::CloseNow(bool ask) {
  closeAsks_ = ask;
  if (auto* child = qobject_cast<QMdiSubWindow*>(parentWidget()))
    child->close();
  else
    close();
  closeAsks_ = true;
}

// Scripts close the other maps without asking about their changes: the other maps of the same
// owner (the user's own, or one automation client's).
void TfrmMap::CloseOtherMaps() {
  if (!frame_) return;
  const QString owner = property(kMapOwnerProperty).toString();
  QList<QPointer<QWidget>> others;
  for (int i = 0; i < frame_->MapWindowCount(); ++i)
    if (TMapWindowHost* map = frame_->MapWindow(i);
        map && map->Window() != this && map->Window()->property(kMapOwnerProperty).toString() == owner)
      others.append(map->Window());
  for (const QPointer<QWidget>& window : others) {
    if (!window) continue;
    if (auto* map = qobject_cast<TfrmMap*>(window.data()))
      map->CloseMap();
    else if (auto* child = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
      child->close();
    else
      window->close();
  }
}

// Only maps in the frame ask: batch runs and automation never do.
bool TfrmMap::ConfirmClose() {
  if (!frame_ || !HasUnsavedChanges()) return true;
  const cv::DialogResult answer = cv::dialogs().message(
      cv::MessageKind::Confirmation, QStringLiteral("Confirm"),
      QStringLiteral("The map \"") + mapTitle_ + QStringLiteral("\" has changed.\rWould you like to save the changes?"),
      cv::MessageButtons::YesNoCancel);
  if (answer == cv::DialogResult::No) return true;
  if (answer != cv::DialogResult::Yes) return false;
  return frame_->SaveMap(this, QStringLiteral("*"));
}

void TfrmMap::closeEvent(QCloseEvent* event) {
  if (!MayClose()) {
    // Closed once the script that runs now has ended.
    event->ignore();
    closePending_ = true;
    pendingCloseAsks_ = closeAsks_;
    closeTimer_->start();
    return;
  }
  if (closeAsks_ && !ConfirmClose()) {
    event->ignore();
    return;
  }
  layermanagerMap->CloseRecordSetWindows();
  timerMap->stop();
  if (frame_) {
    if (frame_->HostedForm() == this) frame_->ReleaseHostedPanel();
    frame_->ReleaseHostedMenus(this);
  }
  const bool lastMap = !frame_ || frame_->MapWindowCount() <= 1;
  if (connections_ && lastMap && !ServerInitialize().keepConnections()) {
    cv::BusyCursor busy;
    connections_->Clear();
  }
  closed_ = true;
  event->accept();
  emit MapClosed();
}
