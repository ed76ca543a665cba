// The map window's theme and view commands, and the toolbar positions.
#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QToolBar>

#include "common/dialogs.h"
#include "common/inifile.h"
#include "common/paths.h"
#include "common/recent_files.h"
#include "common/settings.h"
#include "common/textcodec.h"
#include "component/map_view.h"
#include "document/feature_source.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "documentwindows/add_theme_command.h"
#include "documentwindows/layer_toc.h"
#include "editing/feature_import.h"
#include "mapwindow/glyphs.h"
#include "mapwindow/map_canvas.h"
#include "mapwindow/map_window.h"
#include "documentwindows/projection_file_dialog.h"
#include "records/record_set_model.h"
#include "records/record_set_window.h"

namespace {

// This is the prefix of every toolbar-set section in the user store; a set's identifier is
// appended to it. ToolbarSetIdentifiers strips it off again, and ClearToolbarSets erases every
// section that starts with it, ignoring case.
const QString kToolbarSection = QStringLiteral("Cartoveris\\Toolbars\\");

// The window's commands that other commands wait for.
class CommandRunningScope {
public:
  // The flag's earlier value is kept and restored on destruction. A nested scope therefore leaves
  // an outer one still set, and any early return restores the flag.
  explicit CommandRunningScope(bool& flag) : flag_(flag), before_(flag) { flag_ = true; }
  ~CommandRunningScope() { flag_ = before_; }

private:
  bool& flag_;
  bool before_;
};

// These are the words stored for each toolbar place in a toolbar set; placeWord and placeOfWord
// look through this one table in opposite directions.
const struct {
  TToolbarPlace place;
  const char* word;
} kPlaceWords[] = {{TToolbarPlace::Page, "page"},       {TToolbarPlace::MapLeft, "left"},
                   {TToolbarPlace::MapTop, "top"},       {TToolbarPlace::MapRight, "right"},
                   {TToolbarPlace::MapBottom, "bottom"}, {TToolbarPlace::Floating, "floating"}};

QString placeWord(TToolbarPlace place) {
  for (const auto& p : kPlaceWords)
    if (p.place == place) return QLatin1String(p.word);
  // A place missing from the table is stored as "page".
  return QStringLiteral("page");
}

// The match ignores case, so "Left" gives MapLeft; an unknown or empty word gives Page.
TToolbarPlace placeOfWord(const QString& word) {
  for (const auto& p : kPlaceWords)
    if (word.compare(QLatin1String(p.word), Qt::CaseInsensitive) == 0) return p.place;
  return TToolbarPlace::Page;
}

// Page and Floating fall to the top area here, as MapTop does. PlaceToolbar only calls this for
// the map places.
Qt::ToolBarArea areaOf(TToolbarPlace place) {
  switch (place) {
    case TToolbarPlace::MapLeft: return Qt::LeftToolBarArea;
    case TToolbarPlace::MapRight: return Qt::RightToolBarArea;
    case TToolbarPlace::MapBottom: return Qt::BottomToolBarArea;
    default: return Qt::TopToolBarArea;
  }
}

}  // namespace

// ---- themes ----

void TfrmMap::RemoveTheme() {
  TLayer* layer = layertocView->CurrentLayer();
  if (!layer) return;
  // The layer is removed by its position in the manager. The table of contents is rebuilt and its
  // selection cleared so that no row points at the removed theme.
  layermanagerMap->RemoveLayer(layermanagerMap->IndexOf(layer));
  layertocView->Rebuild();
  layertocView->SetItemIndex(-1);
  mapView->refresh();
  UpdateCommandStates();
}

void TfrmMap::MoveThemeToTop(bool top) {
  // The row is the table of contents' current item; with nothing selected the command does
  // nothing.
  const int row = layertocView->ItemIndex();
  if (row < 0) return;
  layertocView->MoveEntry(row, top ? 0 : -1);
  UpdateCommandStates();
}

void TfrmMap::AllThemes(bool on) {
  for (int i = 0; i < layermanagerMap->LayerCount(); ++i) {
    TLayer* layer = layermanagerMap->GetLayer(i);
    // Inaccessible layers and those already in the asked state are skipped. Each change refreshes
    // that one layer's visibility, then the table of contents and the view are redrawn once at the
    // end.
    if (!layer->Accessible || layer->IsVisible == on) continue;
    layer->IsVisible = on;
    layermanagerMap->RefreshLayerVisibility(i, false);
  }
  layertocView->Rebuild();
  mapView->refresh();
}

void TfrmMap::ThemeProperties() {
  TLayer* layer = layertocView->CurrentLayer();
  if (!layer) return;
  // CommandRunning stays set until the method returns, so the UpdateCommandStates below still sees
  // it set.
  CommandRunningScope running(CommandRunning);
  // The table of contents and the view are redrawn only when ShowProperties reports true.
  if (layer->ShowProperties(*layermanagerMap, mapView)) {
    layertocView->Rebuild();
    mapView->refresh();
  }
  UpdateCommandStates();
}

// The commands about one theme, offered where the theme is: on its entry in the table of contents.
// They are the menu items themselves, so they are enabled and explained exactly as there.
void TfrmMap::CreateThemeMenu() {
  pmuTheme = new QMenu(this);
  pmuTheme->setObjectName(QStringLiteral("pmuTheme"));
  pmuTheme->setToolTipsVisible(true);
  // Each nullptr entry becomes a separator. A name that MenuAction does not find is skipped, and
  // its separators stay.
  const char* const items[] = {"mniThemeExtent",  "mniSelectedExtent", nullptr,          "mniThemeProperties",
                               "mniViewFeatures", "mniViewSelectedFeatures", nullptr, "mniMoveToTop",
                               "mniMoveToBottom", "mniRemoveTheme",    nullptr,          "mniSaveThemeAs",
                               "mniBuildSpatialIndex"};
  for (const char* name : items) {
    if (!name) pmuTheme->addSeparator();
    else if (QAction* item = MenuAction(QLatin1String(name))) pmuTheme->addAction(item);
  }
}

void TfrmMap::ShowThemeMenu(const QPoint& at) {
  // A click below the last row does nothing. The row is selected first so that UpdateCommandStates
  // enables the items for this theme. The menu is built on its first use only.
  const int row = layertocView->RowAt(at.y());
  if (row < 0) return;
  layertocView->SetItemIndex(row);
  if (!pmuTheme) CreateThemeMenu();
  UpdateCommandStates();
  pmuTheme->popup(layertocView->viewport()->mapToGlobal(at));
}

// A theme file runs in the map; other data sets are added as the table of contents adds a drop.
bool TfrmMap::AddDataFile(const QString& file) {
  if (!cv::fileExists(file)) return false;
  // The extension is compared after upper-casing, so ".thm" matches in any case. Any other file
  // counts as added only when AddDroppedFiles reports at least one added file. MarkUnchanged runs
  // only on success.
  const bool added = cv::extractFileExt(file).toUpper() == QLatin1String(".THM")
                         ? ImportThemeFile(file)
                         : layertocView->AddDroppedFiles({QUrl::fromLocalFile(cv::resolvePath(file))}) > 0;
  if (added) MarkUnchanged();
  return added;
}

bool TfrmMap::ImportThemeFile(const QString& file) {
  // The interpreter is running a script that let this drop through: it must not lose its lines.
  if (scriptinterpreterMap.Busy) {
    cv::dialogs().error(QStringLiteral("The map is running a script. Open the theme file when it has ended:\r") + file);
    return false;
  }
  QStringList lines;
  if (!cv::fileExists(file) || !cv::readTextFile(file, lines)) {
    cv::dialogs().error(QStringLiteral("Unable to read the theme file:\r") + file);
    return false;
  }
  QString refused;
  // The lines are checked before anything is given to the interpreter; refused receives the reason
  // to show.
  if (!IsThemeBlock(lines, &refused)) {
    cv::dialogs().error(QStringLiteral("The file is not a Cartoveris theme file:\r") + file + u'\r' + refused +
                        QStringLiteral("\rA theme file holds the lines of one theme, beginning with add_layer; "
                                       "nothing of it was run."));
    return false;
  }
  // The layer count is taken before the run so the result can say whether a layer appeared.
  const int before = layermanagerMap->LayerCount();
  {
    cv::BusyCursor busy;
    // Running the script can destroy this window. The guard returns false without touching any
    // member, and the busy cursor still ends with the block.
    QPointer<TfrmMap> alive(this);
    // The interpreter's earlier script is dropped, and the lines and resolved file name are set
    // before CheckDataSets, which uses the server settings for prompting and imports.
    scriptinterpreterMap.ClearScript();
    scriptinterpreterMap.AddScriptLines(lines);
    scriptinterpreterMap.Filename = cv::resolvePath(file);
    const TServerInitialize& settings = ServerInitialize();
    scriptinterpreterMap.CheckDataSets(settings.promptWhenNoFile(), settings.importScripts());
    RunInterpreter();
    if (!alive) return false;
  }
  // As for an added theme: the full extent grows to hold it.
  if (mapView) layermanagerMap->SetExtent(mapView->extent(), true);
  RefreshMapWindow();
  // A theme file that runs but adds no layer gives false, so AddDataFile does not mark the map
  // unchanged.
  return layermanagerMap->LayerCount() > before;
}

// A failed write leaves any older file as it was and is reported.
void TfrmMap::SaveThemeAs() {
  TLayer* layer = layertocView->CurrentLayer();
  if (!layer) return;
  cv::FileDialogOptions options;
  options.title = QStringLiteral("Theme File...");
  options.filter = QStringLiteral("Theme Files (*.thm)|*.thm|All Files (*.*)|*.*");
  options.defaultExt = QStringLiteral("thm");
  // The work directory is the starting folder only if it exists. The suggested name is the layer's
  // name with ".thm".
  const QString work = ServerInitialize().workDir();
  if (cv::directoryExists(work)) options.initialDir = work;
  options.initialFile = layer->Name() + QStringLiteral(".thm");
  QString path;
  if (!cv::dialogs().saveFile(options, path) || path.isEmpty()) return;
  // WriteLayer and the write both get the absolute path; the error message shows the path as
  // chosen.
  const QString target = QFileInfo(path).absoluteFilePath();
  QStringList lines;
  WriteLayer(*layer, target, lines);
  if (!cv::writeTextFile(target, lines)) cv::dialogs().error(QStringLiteral("Unable to save the theme file:\r") + path);
}

void TfrmMap::SetCoordinateSystem() {
  QString path;
  if (!ChooseProjectionFile(path)) return;
  // anyAssigned becomes true if any map layer is already projected. If none is, alsoAssigned stays
  // true, and every map layer gets the file anyway.
  bool anyAssigned = false;
  for (const auto& layer : layermanagerMap->Layers())
    if (layer->IsMapLayer() && layer->IsProjected()) anyAssigned = true;
  bool alsoAssigned = true;
  if (anyAssigned) {
    const cv::DialogResult answer = cv::dialogs().message(
        cv::MessageKind::Confirmation, QStringLiteral("Confirm"),
        QStringLiteral("Some of the layers already have a Coordinate System/Projection\rassigned to them. Would you "
                       "like to apply the selected\rCoordinate System/Projection to these layers as well?"),
        cv::MessageButtons::YesNo);
    // A Cancel answer ends the command with no layer changed; No applies the file only to map
    // layers without a projection.
    if (answer == cv::DialogResult::Cancel) return;
    alsoAssigned = answer == cv::DialogResult::Yes;
  }
  cv::BusyCursor busy;
  for (const auto& layer : layermanagerMap->Layers())
    if (layer->IsMapLayer() && (alsoAssigned || !layer->IsProjected())) layer->SetCoordinateSystemFile(path);
  layertocView->viewport()->update();
  mapView->refresh();
  UpdateCommandStates();
}

void TfrmMap::BuildSpatialIndex() {
  TLayer* layer = layertocView->CurrentLayer();
  if (!layer) return;
  // The flag is held through the build and through UpdateCommandStates, and is restored only when
  // the method returns, after any error message.
  CommandRunningScope running(CommandRunning);
  bool built = false;
  {
    cv::BusyCursor busy;
    built = layer->BuildSpatialIndex(true);
  }
  UpdateCommandStates();
  if (!built)
    cv::dialogs().error(QStringLiteral(
        "Unable to build a spatial index on this theme!\rPlease check write access to the theme`s folder."));
}

// ---- view commands ----

void TfrmMap::RefreshCommand() {
  // The layer manager refreshes first, then the view, then the rest of the window.
  layermanagerMap->Refresh(true);
  mapView->refresh();
  RefreshMapWindow();
}

void TfrmMap::RunScriptCommand() {
  cv::FileDialogOptions options;
  options.title = QStringLiteral("Select Cartoveris Script...");
  options.filter = QStringLiteral("Script Files (*.scr)|*.scr|Map Files (*.map)|*.map|All Files (*.*)|*.*");
  options.defaultExt = QStringLiteral("scr");
  options.initialDir = ServerInitialize().scriptDir();
  options.fileMustExist = true;
  QString path;
  // The file must exist. It is remembered in the recent list before it runs.
  if (!cv::dialogs().openFile(options, path) || path.isEmpty()) return;
  RememberScript(path);
  QPointer<TfrmMap> alive(this);
  // CommandRunning is set by hand rather than by a scope. It is cleared only if the window
  // survived the script, and it is cleared to false, not to its earlier value.
  CommandRunning = true;
  RunScriptFile(path, QString());
  if (alive) CommandRunning = false;
}

void TfrmMap::RememberScript(const QString& file) {
  // This list is stored under the "Cartoveris Scripts" key in the user store; RebuildScriptMenu
  // reads the same key.
  TRecentFileList recent(ServerInitialize().userStore(), QStringLiteral("Cartoveris Scripts"));
  recent.Add(file);
  RebuildScriptMenu();
}

void TfrmMap::RebuildScriptMenu() {
  // The menu is rebuilt from the store each time. Each item shows the file name, with the full
  // path as its tooltip.
  mruScript->clear();
  TRecentFileList recent(ServerInitialize().userStore(), QStringLiteral("Cartoveris Scripts"));
  for (const QString& file : recent.Files()) {
    QAction* item = mruScript->addAction(cv::extractFileName(file));
    item->setToolTip(file);
    // The path is captured by value. A file deleted since it was remembered is skipped silently,
    // and the run is guarded as in RunScriptCommand.
    connect(item, &QAction::triggered, this, [this, file] {
      if (!cv::fileExists(file)) return;
      QPointer<TfrmMap> alive(this);
      CommandRunning = true;
      RunScriptFile(file, QString());
      if (alive) CommandRunning = false;
    });
  }
  // The submenu is hidden while the recent list is empty.
  mruScript->menuAction()->setVisible(!recent.Files().isEmpty());
}

// ---- toolbars ----

TToolbarPlace TfrmMap::ToolbarPlace(QToolBar* toolbar) const {
  // A null toolbar counts as Page and a top-level toolbar as Floating. A child of panelMap is read
  // from its area, and an unknown area counts as top. Any other parent, such as a page dock,
  // counts as Page.
  if (!toolbar) return TToolbarPlace::Page;
  if (toolbar->isWindow()) return TToolbarPlace::Floating;
  if (toolbar->parentWidget() == panelMap) {
    switch (panelMap->toolBarArea(toolbar)) {
      case Qt::LeftToolBarArea: return TToolbarPlace::MapLeft;
      case Qt::RightToolBarArea: return TToolbarPlace::MapRight;
      case Qt::BottomToolBarArea: return TToolbarPlace::MapBottom;
      default: return TToolbarPlace::MapTop;
    }
  }
  return TToolbarPlace::Page;
}

// A toolbar asked onto a page goes to its own page, at the front, whichever page was named: the
// pages hold only their own toolbars.
void TfrmMap::PlaceToolbar(QToolBar* toolbar, TToolbarPlace place, QToolBar*) {
  // Only a toolbar registered in pageDocks_ can be moved, and the third argument is ignored. The
  // toolbar leaves panelMap first so that it is never in two places.
  QWidget* dock = pageDocks_.value(toolbar);
  if (!toolbar || !dock) return;
  if (toolbar->parentWidget() == panelMap) panelMap->removeToolBar(toolbar);
  switch (place) {
    case TToolbarPlace::Page: {
      toolbar->setParent(dock);
      toolbar->setOrientation(Qt::Horizontal);
      // The dock's layout is taken to be a QHBoxLayout; index 0 puts the toolbar at the front.
      static_cast<QHBoxLayout*>(dock->layout())->insertWidget(0, toolbar);
      toolbar->show();
      break;
    }
    case TToolbarPlace::Floating: {
      // The point is 40,40 from the window's top-left corner, in screen coordinates, taken before
      // reparenting.
      const QPoint at = mapToGlobal(QPoint(40, 40));
      toolbar->setParent(this, Qt::Tool);
      toolbar->setOrientation(Qt::Horizontal);
      toolbar->move(at);
      toolbar->show();
      break;
    }
    default:
      toolbar->setParent(panelMap);
      panelMap->addToolBar(areaOf(place), toolbar);
      toolbar->setMovable(true);
      toolbar->show();
      break;
  }
}

void TfrmMap::SaveToolbarSet(const QString& identifier) {
  cv::IniFile& store = ServerInitialize().userStore();
  const QString section = kToolbarSection + identifier;
  for (QToolBar* toolbar : {tbThemes, tbTools, tbGeocoding, tbInternet, tbDrawing, tbCustom}) {
    const TToolbarPlace place = ToolbarPlace(toolbar);
    // Each of the six toolbars is stored under its object name. A floating one adds its position,
    // for example "floating,120,300". The restore menu is then relisted so a new set shows up.
    QString value = placeWord(place);
    if (place == TToolbarPlace::Floating) value += QStringLiteral(",%1,%2").arg(toolbar->x()).arg(toolbar->y());
    store.writeString(section, toolbar->objectName(), value);
  }
  ListToolbarSets();
}

void TfrmMap::RestoreToolbarSet(const QString& identifier) {
  cv::BusyCursor busy;
  const cv::IniFile& store = ServerInitialize().userStore();
  const QString section = kToolbarSection + identifier;
  // A set that is not in the store changes nothing.
  if (!store.sectionExists(section)) return;
  for (QToolBar* toolbar : {tbThemes, tbTools, tbGeocoding, tbInternet, tbDrawing, tbCustom}) {
    // A missing key reads as "page". A floating position is applied only when both numbers are
    // present, and text that is not a number gives 0.
    const QStringList parts = store.readString(section, toolbar->objectName(), QStringLiteral("page")).split(u',');
    const TToolbarPlace place = placeOfWord(parts.value(0));
    PlaceToolbar(toolbar, place);
    if (place == TToolbarPlace::Floating && parts.size() >= 3) toolbar->move(parts[1].toInt(), parts[2].toInt());
  }
}

QStringList TfrmMap::ToolbarSetIdentifiers() const {
  QStringList identifiers;
  // Sections match the prefix ignoring case. Identifiers that differ only in case are kept once,
  // empty ones are skipped, and the list is sorted ignoring case.
  for (const QString& section : ServerInitialize().userStore().sections()) {
    if (!section.startsWith(kToolbarSection, Qt::CaseInsensitive)) continue;
    const QString identifier = section.mid(kToolbarSection.size());
    if (!identifier.isEmpty() && !identifiers.contains(identifier, Qt::CaseInsensitive)) identifiers.append(identifier);
  }
  identifiers.sort(Qt::CaseInsensitive);
  return identifiers;
}

void TfrmMap::ListToolbarSets() {
  // The old set items are taken off the menu and deleted later from the event loop.
  for (QAction* item : toolbarSetItems_) {
    mniRestoreToolbars->removeAction(item);
    item->deleteLater();
  }
  toolbarSetItems_.clear();
  // The new items go above the menu's first remaining action. When the menu has none, value(0)
  // gives null and insertAction appends.
  QAction* before = mniRestoreToolbars->actions().value(0);
  for (const QString& identifier : ToolbarSetIdentifiers()) {
    auto* item = new QAction(MapGlyph(QStringLiteral("properties")), identifier, mniRestoreToolbars);
    connect(item, &QAction::triggered, this, [this, identifier] { RestoreToolbarSet(identifier); });
    mniRestoreToolbars->insertAction(before, item);
    toolbarSetItems_.append(item);
  }
}

void TfrmMap::ClearToolbarSets() {
  // Every stored toolbar set is erased only after confirmation, and the restore menu is then
  // emptied of them.
  if (!cv::dialogs().confirm(QStringLiteral(
          "Are you sure that you want to clear the current\rtoolbar position settings? This operation will\r"
          "permanently remove any predefined toolbar positions\rthat you have created.")))
    return;
  cv::IniFile& store = ServerInitialize().userStore();
  for (const QString& section : store.sections())
    if (section.startsWith(kToolbarSection, Qt::CaseInsensitive)) store.eraseSection(section);
  ListToolbarSets();
}

void TfrmMap::ViewFeatures(bool onlySelected) {
  TLayer* layer = CurrentFeatureTheme();
  if (!layer) return;
  cv::BusyCursor busy;
  layer->OpenRecordSetWindow(*layermanagerMap, false, onlySelected);
  // Nothing further happens unless the theme's record set window is a TRecordSetWindow.
  auto* table = qobject_cast<TRecordSetWindow*>(layer->RecordSetWindow.data());
  if (!table) return;
  // An open table switches to the records asked for.
  if (table->Model()->OnlySelected() != onlySelected) table->SetOnlySelected(onlySelected);
  table->raise();
  table->activateWindow();
}

// Import into Theme: the chosen shapefiles or coverage classes appended to the current theme.
void TfrmMap::ImportIntoThemeCommand(int typeMask) {
  TLayer* theme = CurrentFeatureTheme();
  TMOFileList chosen;
  if (!theme || !ChooseDataSets(typeMask, chosen, this)) return;
  // The imports stop at the first entry that fails; earlier entries stay imported. With no
  // entries, combined stays true and no error shows.
  bool combined = true;
  for (const TMOFile& entry : chosen) {
    QString error;
    const std::shared_ptr<cv::mc::MapLayer> source = OpenFeatureSource(entry.FileName, IsCoverageEntry(entry), error);
    // The error text from OpenFeatureSource is not shown; any failure gives the one general
    // message. The layers are refreshed whether or not the import succeeded.
    combined = source && ImportIntoTheme(*theme, *source, true) == TImportResult::Imported;
    if (!combined) break;
  }
  layermanagerMap->Refresh(true);
  if (!combined)
    cv::dialogs().error(QStringLiteral("Unable to combine the two themes! Please\rcheck to ensure that the themes "
                                       "consist of\rthe same spatial feature and that the\rdestination theme is not "
                                       "being used by\ranother process!"));
  UpdateCommandStates();
}
