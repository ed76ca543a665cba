#pragma once
// The map window: one map's view, table of contents, tabbed toolbars, menus and status bar, its
// layer manager and its own script interpreter. Toolbar buttons and menu items choose the current
// tool; every mouse and key event of the view goes to that tool. Components carry the names
// scripts and extensions look them up by.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "component/geometry_types.h"
#include "document/map_writer.h"
#include "editing/snapping_manager.h"
#include "mapwindow/map_tips.h"
#include "mapwindow/map_window_host.h"
#include "mapwindow/toolbar_collection.h"
#include "script/script_control_host.h"
#include "script/script_interpreter.h"
#include "script/script_parent.h"

class QAbstractButton;
class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMainWindow;
class QMenu;
class QPainter;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTextEdit;
class QTimer;
class QToolBar;
class QToolButton;
class TCoordinateReadout;
class TMarkerList;
class TDataConnectionList;
class TLayer;
class TLayerManager;
class TLayerTOC;
class TMapCanvas;
namespace cv::mc {
class MapWidget;
}
class TMapNavigator;
class TMapGeocoding;
class TGeocodeCheckListBox;
class TMapFrame;
class TfrmFeatureIdentity;
class TformLayerSearch;
class TScriptButton;
struct TCommandFacts;

// Where a toolbar of the window is: on its page of the toolbar panel, in one of the four docks
// around the view, or floating.
enum class TToolbarPlace { Page, MapLeft, MapTop, MapRight, MapBottom, Floating };

class TfrmMap : public QWidget,
                public TMapWindowHost,
                public TScriptParent,
                public TSnappingHost,
                public TScriptControlHost {
  Q_OBJECT

public:
  // When the toolbars, the menus, their buttons and items and the map tip box are built: with the
  // window, or when it is first shown or EnsureCommands is called (a window that may never be
  // shown, as in batch runs). Until then UpdateCommandStates and the scale box have nothing to
  // update; building brings them up to date. A window in the frame builds them at once.
  enum class TCommandsBuild { AtOnce, WhenNeeded };

  // frame may be null (batch runs and tests): frame commands then do nothing.
  explicit TfrmMap(TMapFrame* frame = nullptr, TDataConnectionList* connections = nullptr,
                   QWidget* parent = nullptr, TCommandsBuild build = TCommandsBuild::AtOnce);
  ~TfrmMap() override;

  // Builds the toolbars, menus and map tip box if they are not there yet. Code that reaches one
  // of them in a window built WhenNeeded (script-built buttons, toolbar sets, map tips) calls
  // this first.
  void EnsureCommands();
  bool CommandsBuilt() const { return pnlToolbar != nullptr; }
  void setVisible(bool visible) override;

  // ---- TMapWindowHost ----
  QWidget* Window() override { return this; }
  QString MapTitle() const override { return mapTitle_; }
  void SetMapTitle(const QString& title) override;
  QString MapFileName() const override { return mapFileName_; }
  void SetMapFileName(const QString& file) override { mapFileName_ = file; }
  void SetCanResize(bool canResize) override { CanResize = canResize; }
  TScriptInterpreter& Interpreter() override { return scriptinterpreterMap; }
  void RefreshMapWindow() override;
  bool LoadMapFile(const QString& file, const QString& variables) override;
  bool SaveAllowed() const override;
  bool SaveMapWithDialog(const QString& file) override;
  bool AddDataFile(const QString& file) override;
  bool MayClose() const override;
  void MarkUnchanged() override;

  // ---- TSnappingHost ----
  GSnappingManager& SnappingManager() override { return snappingManager_; }

  // ---- TScriptControlHost (script_toolbars.cpp) ----
  void AddScriptToolbar(const QString& name, const QString& caption, bool visible) override;
  void AddScriptButton(const TScriptControlRequest& request) override;
  void AddScriptToolButton(const TScriptControlRequest& request) override;
  void AddScriptSeparator(const QString& parent, const QString& name, bool force) override;
  void AddScriptMenu(const QString& name, const QString& caption, int groupIndex, const QString& hint) override;
  void AddScriptMenuItem(const TScriptControlRequest& request) override;
  void AddScriptMenuSeparator(const QString& parent, const QString& name, bool force) override;
  void HideScriptComponent(const QString& name, bool hide) override;
  void HideScriptToolbar(const QString& name, bool hide) override;
  // The script buttons and menu items of the window, in the order they were made.
  QList<QPointer<QObject>> ScriptControls;

  // ---- TScriptParent ----
  void ClearInformation() override { InfoLines.clear(); }
  void AddInformation(const QString& line) override { InfoLines.append(line); }
  void RefreshFrameStatus() override {}
  void CloseMap() override;
  void CloseOtherMaps() override;
  void SetSaveDisabled(bool disabled) override;
  void ShowHidePanel(const QString& caption, bool visible) override;
  void RefreshInformation(bool redraw) override;
  void RefreshMap() override;
  bool MergeStartupItems(const QString& file) override;
  QString MapName() const override { return mapTitle_; }
  QWidget* ParentWindow() override { return this; }
  void ApplyMapWindowProperties(const TMapWindowProperties& properties) override;
  void SetLockPassword(const QString& password) override;
  void SwitchViewLock(bool locked) override { SetViewLock(locked); }
  void SetTOCHighlight(bool highlight, int colour) override;
  void RepaintMapWindow() override;
  void RestartMapTimer() override;

  // ---- operations ----
  void UpdateCommandStates();
  TCommandFacts CommandFacts() const;
  // Pushes the current extent onto the history before a navigation.
  void BeginNavigation();
  void RunScriptFile(const QString& file, const QString& assignments) override;
  // The map as a script through the map file writer, replacing the file only when written whole;
  // false (the map's file name unchanged) when it cannot be written.
  bool SaveMapAs(const QString& file);
  // What the window adds to the map's script: its name, placement, view lock and description.
  // The placement a map gave stays as given while the window stands where it was put.
  TMapWindowSettings WindowSettings() const;
  // Whether saving the map now would save changes to its themes or settings (not the view's
  // extent or the window's placement) made since it was opened, created or saved.
  bool HasUnsavedChanges() const;
  // Runs a theme file (".thm", a theme's block of lines) in this map, adding its theme. A file
  // that cannot be read or is no theme file is reported and changes nothing.
  bool ImportThemeFile(const QString& file);
  void SetViewLock(bool locked);
  void SaveToolbarSet(const QString& identifier);
  void RestoreToolbarSet(const QString& identifier);
  void ListToolbarSets();
  QStringList ToolbarSetIdentifiers() const;
  void ClearToolbarSets();
  // Moves a toolbar; a toolbar put on another page than its own goes back to its own page.
  void PlaceToolbar(QToolBar* toolbar, TToolbarPlace place, QToolBar* pageOf = nullptr);
  TToolbarPlace ToolbarPlace(QToolBar* toolbar) const;

  // The click handler of every tool button: group buttons choose the tool, the others act at
  // once by their tag (1 coordinate, 2 full extent, 3 theme extent, 4 selected extent, 5 previous).
  void ActionClick(QAbstractButton* button);
  // The click handler of the tool menu items, by tag.
  void MenuClick(QAction* item);
  // The map's drawing objects (the layer manager's Markers too).
  TMarkerList& Markers() { return *markers_; }
  // A click of a drawing tool at a map point.
  void MarkerToolClick(TToolbarCommand command, const cv::mc::Point& at);
  // The Drawing menu's own items: 18 Undo Last Add, 19 Clear All.
  void MarkerMenuClick(int tag);
  void ShowDrawingObjects(bool on);
  void ZoomToCoordinate();
  void ScaleBoxEnter();
  void ScaleMenuClick(int tag);
  void RemoveTheme();
  void MoveThemeToTop(bool top);
  void AllThemes(bool on);
  void SetCoordinateSystem();
  void BuildSpatialIndex();
  void RunScriptCommand();
  // "S&etup...": the map setup dialog; the map timer waits while it is open.
  void MapSetup();
  void RefreshCommand();
  // "Map Extensions...": the extensions of this map beyond the default ones.
  void MapExtensionsCommand();
  // The map timer's tick: runs the timer script unless the window is busy.
  void MapTimerTick();
  void ThemeProperties();
  void SaveThemeAs();
  // The Select Records tool's click at a map point with a search shape (1 point, 2 line,
  // 3 rectangle, 4 circle, 5 polygon; the lines, areas and circles are then tracked).
  void SelectRecordsClick(Qt::KeyboardModifiers modifiers, const cv::mc::Point& at, int shape);
  // The search shape, relation and measuring kind checked in the tools' drop-down menus.
  int SearchShape() const;
  int SearchRelation() const;
  int MeasureKind() const;
  void SpatialOverlay();
  // The Query Builder command: selects the current theme's features that meet the query built.
  void QueryBuilderCommand();
  // Select All Features (all) or Clear Selected Features of the current theme.
  void SelectAllFeatures(bool all);
  // Opens the current feature theme's attribute window (all its records, or the selected ones).
  void ViewFeatures(bool onlySelected);
  // Builds an index of a field of the current feature theme and offers to add it; removes one.
  void BuildAttributeIndex();
  void RemoveAttributeIndex();
  // The Measure tool: tracks a line or polygon and shows what it measures in the status bar.
  void MeasureClick();

  // Identification (map_window_identify.cpp): the Identity and Hot Link tools' clicks, the Map
  // Tips button, and the Feature Identity window (created when first needed).
  void IdentityClick(const cv::mc::Point& at);
  void HotLinkClick(const cv::mc::Point& at);
  void MapTipsClick();
  TfrmFeatureIdentity& FeatureIdentity();
  // The Find command: the Theme Search window for the current theme.
  void SearchThemeCommand();
  TformLayerSearch& ThemeSearch();
  TMapTips& MapTips() { return mapTips_; }

  // Keeps the view at this size whatever the window's size (unattended runs and tests).
  void FixViewSize(const QSize& size);
  // Most of the frame's workspace, so that a new or cascaded map is of a useful size.
  QSize sizeHint() const override;
  // The theme menu of the table of contents at a point of its rows: the row there becomes current.
  void ShowThemeMenu(const QPoint& at);
  // One step of the mouse wheel at a pixel of the view: zooms in (steps > 0) or out about the map
  // point under the pointer, which stays where it is.
  void WheelZoom(double steps, const QPointF& at);

  TMapNavigator& Navigator() { return *navigator_; }
  TMapGeocoding& Geocoding() { return *geocoding_; }
  QToolButton* ToolButton(const QString& objectName) const;
  QAction* MenuAction(const QString& objectName) const;
  // The view shows a processing panel while the interpreter or a long command runs.
  bool ProcessingPanelVisible() const;
  // The scale box's text after the last extent change.
  QString ScaleText() const;

  // ---- state ----
  bool ViewLocked = false;
  QStringList InfoLines;
  QString LockPassword;  // a salted hash, or empty (no password)
  bool TimerBusy = false;
  bool FirstThemeAdd = true;
  bool CommandRunning = false;
  int TextMarkerMode = 0;
  int LastMouseX = 0;
  int LastMouseY = 0;
  bool CanResize = true;
  bool AllowInternet = false;
  QString InternetName;  // the internet map service chosen in the map setup

  // Script-built controls (script_toolbars.cpp): a component of the window by name (null when
  // none), the enabling of the script controls, a script control's click, the window's menus
  // with the script-built ones, and the script run when a script tool is chosen.
  QObject* FindComponent(const QString& name) const;
  TScriptButton* MakeScriptButton(const TScriptControlRequest& request, const QString& text);
  QMenu* ScriptMenuParent(const QString& parent, const QString& name);
  void UpdateScriptControlStates();
  void RunScriptControl(QObject* sender);
  QList<QMenu*> HostedMenus() const;
  void ScriptToolChosen(QAbstractButton* button);
  // Script tools on the map (script_tool.cpp): the point, rectangle, polygon and feature tools,
  // and the snapping tools, whose sketches the snapping engine keeps.
  void ScriptToolClick(Qt::KeyboardModifiers modifiers, const cv::mc::Point& at);
  void SnapToolClick(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const cv::mc::Point& at);
  void SnapToolMouseMove(double pixelX, double pixelY);
  void ResetSnapSketch();
  void RunScriptTool(const QList<std::pair<QString, QString>>& variables);

  // ---- components ----
  TLayerManager* layermanagerMap = nullptr;
  TScriptInterpreter scriptinterpreterMap;
  TToolbarCollection toolbarCollectionActions;
  TMapCanvas* mapView = nullptr;              // the view
  cv::mc::MapWidget* mapViewWidget = nullptr;  // and the widget that shows it
  TLayerTOC* layertocView = nullptr;
  QSplitter* splitterMap = nullptr;
  QFrame* panelTOC = nullptr;
  QFrame* panelLegend = nullptr;
  QLabel* panelThemeHeading = nullptr;
  QFrame* panelGeocodes = nullptr;
  QLabel* panelGeocodesHeading = nullptr;
  TGeocodeCheckListBox* checklistGeocodes = nullptr;
  QMainWindow* panelMap = nullptr;
  QFrame* panelProcessingRequest = nullptr;
  QLabel* labelProcessingRequest = nullptr;
  QPushButton* btnRestoreView = nullptr;
  QTextEdit* memTip = nullptr;
  QFrame* panelStatusBar = nullptr;
  QFrame* panelMapProgress = nullptr;
  QProgressBar* pbMap = nullptr;
  QLabel* pnlMapCoordinate = nullptr;
  QLabel* panelMapTool = nullptr;
  QLabel* panelGeneralInformation = nullptr;
  QFrame* panelCoordinateSystem = nullptr;
  QLabel* imageCoordinateSystem = nullptr;
  QLabel* labelCoordinateSystem = nullptr;
  QFrame* pnlToolbar = nullptr;
  QTabWidget* pgcToolbar = nullptr;
  QToolBar* tbThemes = nullptr;
  QToolBar* tbTools = nullptr;
  QToolBar* tbGeocoding = nullptr;
  QToolBar* tbInternet = nullptr;
  QToolBar* tbDrawing = nullptr;
  QToolBar* tbCustom = nullptr;
  QLineEdit* editScale = nullptr;
  QToolButton* btnSetScale = nullptr;
  QMenu* menuView = nullptr;
  QMenu* menuThemes = nullptr;
  QMenu* menuTools = nullptr;
  QMenu* menuGeocoding = nullptr;
  QMenu* menuDrawing = nullptr;
  QMenu* mniDevelopment = nullptr;
  QMenu* mniRestoreToolbars = nullptr;
  QMenu* mruScript = nullptr;
  QMenu* pmuTools = nullptr;
  QMenu* pmuScales = nullptr;
  QMenu* pmuSearchShapes = nullptr;
  QMenu* pmuMeasure = nullptr;
  QAction* mniPromptForSQL = nullptr;
  QMenu* pmuTheme = nullptr;
  QTimer* timerMap = nullptr;
  QTimer* timerTip = nullptr;

signals:
  // The window closed (or its close was accepted while hidden).
  void MapClosed();

protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // Construction (map_window.cpp).
  void CreateLayout();
  void CreateStatusBar();
  void CreateProcessingPanel();
  void CreateMapTip();
  void CreateToolbarPanel();
  void CreateMenus();
  void CreateThemeCommands();
  void CreateToolCommands();
  void CreateDrawingCommands();
  // The drop-down menus of the point, line and text marker buttons (templates and text mode).
  void CreateMarkerMenus();
  // The point and line templates' pictures on their buttons and menu items.
  void ShowMarkerSwatches();
  // Import into Theme with the data-set chooser showing the kinds of typeMask (DataSetMask).
  void ImportIntoThemeCommand(int typeMask);
  void CreateOtherCommands();
  QToolButton* AddToolButton(QToolBar* bar, const QString& name, const QString& glyph, const QString& hint,
                             bool checkable, int tag, const QString& caption = {});
  QAction* AddMenuItem(QMenu* menu, const QString& name, const QString& caption, int tag = 0);
  void Available(const QStringList& names);
  // Greys the commands whose parts are not built yet; their hints say so.
  void GreyUnbuiltCommands();
  static void SetHint(QObject* component, const QString& hint);
  void CreateThemeMenu();
  void BindManager();
  void RunDefaultExtensions();
  // Runs the extension script of the startup folder in this window (a missing one runs as empty).
  void RunExtension(const QString& name);
  void ShowCustomPageWhenUsed();
  void FormActivate();
  void ApplyTocWidth();

  // Events of the view (map_window_tools.cpp).
  void MapViewMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, double x, double y);
  void MapViewMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, double x, double y);
  void MapViewKeyDown(int key, Qt::KeyboardModifiers modifiers);
  void ShowToolsMenu(const QPoint& at);
  TLayer* ThemeDrawnAt(int index) const;
  void MapViewBeforeLayerDraw(int index, QPainter& painter);
  void MapViewAfterLayerDraw(int index, QPainter& painter);
  std::vector<qint64> SelectedIdsInView(const TLayer& layer) const;
  // Tells of the records the last drawings of the themes passed over (once per theme).
  void ReportUnreadRecords();
  void SyncToolChecks();
  void SetToolPointer();
  void ZoomPrevious();
  void ZoomThemeExtent();
  void ZoomSelectedExtent();
  void ShowScale();
  void ShowWaitingHint(const QStringList& names, bool partInstalled, const QString& reason);

  // Selection and measuring (map_window_selection.cpp).
  void CreateSelectionMenus();
  TLayer* CurrentFeatureTheme() const;
  // Redraws the view with the selection and brings the commands up to date.
  void AfterSelecting();

  // Timers, progress and closing (map_window_script.cpp).
  void ShowProgress(int position, int count);
  void CloseWhenIdle();
  // ask: the user closes the map, who is asked about unsaved changes; scripts are not.
  void CloseNow(bool ask);
  // Asks whether to save unsaved changes; false when the user keeps the map open.
  bool ConfirmClose();
  QStringList ContentSnapshot() const;
  void RunInterpreter();
  void UpdateCoordinateSystemPanel();
  void UpdateGeneralInformation();
  void RememberScript(const QString& file);
  void RebuildScriptMenu();

  TMapFrame* frame_ = nullptr;
  TDataConnectionList* connections_ = nullptr;
  std::unique_ptr<TMapNavigator> navigator_;
  TMapGeocoding* geocoding_ = nullptr;  // a child of the window
  std::unique_ptr<TCoordinateReadout> readout_;
  std::unique_ptr<TMarkerList> markers_;
  // After a change of the drawing objects: the tracking layer again, and with states the commands.
  void MarkersChanged(bool states);
  QString mapTitle_;
  QString mapFileName_;
  QHash<QString, QList<QObject*>> components_;  // by object name
  GSnappingManager snappingManager_;
  QList<QPointer<QMenu>> scriptMenus_;
  QSet<QString> available_;                      // commands that act (the others wait for their parts)
  QHash<QAbstractButton*, QList<QAction*>> toolMenuItems_;
  QHash<int, QAbstractButton*> menuTagButtons_;
  QHash<QToolBar*, QWidget*> pageDocks_;         // each toolbar's own page dock
  QList<QAction*> toolbarSetItems_;
  QStringList recentScripts_;
  bool closePending_ = false;
  bool unreadReportQueued_ = false;
  bool closeAsks_ = true;         // the close under way is the user's (asks about unsaved changes)
  bool pendingCloseAsks_ = false;  // the same for a close deferred until the running script ends
  std::optional<QStringList> savedContent_;  // ContentSnapshot when last opened, created or saved
  TMapWindowProperties placement_;  // the placement the map gave (set_map_properties)
  bool placementRead_ = false;
  QRect placedGeometry_;            // the window's geometry right after that placement
  int tocWidth_ = 200;              // the table of contents' width, as given or dragged
  bool closed_ = false;  // the close was accepted (and the frame got its areas back)
  bool contextMenuAllowed_ = true;
  QTimer* closeTimer_ = nullptr;
  int lastProgress_ = 0;
  int pendingTocWidth_ = 200;  // applied once the window has its size
  qint64 lastWheel_ = 0;       // when the last wheel step zoomed (ms since the epoch)
  QString scaleText_;
  QActionGroup* searchShapes_ = nullptr;
  QActionGroup* searchRelations_ = nullptr;
  QActionGroup* measureKinds_ = nullptr;
  TMapTips mapTips_;
  TfrmFeatureIdentity* featureIdentity_ = nullptr;  // a child of the window
  TformLayerSearch* themeSearch_ = nullptr;         // a child of the window
  // Follows the current theme with the map tips while the Map Tips button is down.
  void FollowThemeWithMapTips();
};
