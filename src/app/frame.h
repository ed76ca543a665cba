#pragma once

#include "app/startup_items.h"
#include "common/recent_files.h"
#include "mapwindow/map_window_host.h"

#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QProgressBar;
class QStatusBar;
class QTimer;
class QToolButton;

// A request of the command line to run the spool service: list file, the field positions of the
// script, the user name and the description, the delete flag, the timer interval and the longest
// time one job may run.
struct TSpoolRequest {
  QString listFile;
  int column1 = -1;
  int column2 = -1;
  int column3 = -1;
  bool deleteProcessed = false;
  int interval = 10000;
  int jobTimeLimit = 600;  // seconds; a job still running then counts as failed

  // The value after "-SPOOL": "file,n,n,n,true,ms,s" (absent numbers keep their defaults).
  static TSpoolRequest Parse(const QString& value);
};

// The multiple-document frame: it holds every map window, owns the File, Window and Help menus
// and the frame toolbar, creates, opens, saves and closes maps, keeps the recently used maps,
// routes each of its commands through the startup items and remembers its window placement.
// Components carry the names scripts and extensions look them up by.
class TfrmCartoveris : public QMainWindow, public TMapFrame {
  Q_OBJECT

public:
  explicit TfrmCartoveris(QWidget* parent = nullptr);
  ~TfrmCartoveris() override;

  // The factory comes from the registered creator; tests and embedders may replace it.
  void SetMapWindowFactory(std::unique_ptr<TMapWindowFactory> factory);
  TMapWindowFactory* MapWindowFactory() const { return m_factory.get(); }

  // Map windows.
  TMapWindowHost* ActiveMap() const;
  TMapWindowHost* MapWindow(int n) const override;   // the n-th map window (0-based), in creation order
  int MapWindowCount() const override;
  int ChildWindowCount() const;              // every open child window, maps or not
  QMdiArea* Workspace() const override { return mdiArea; }
  static TMapWindowHost* MapWindowOf(QWidget* window);
  // Whether the file is a data set that opens as the theme of a new map (a shapefile, an image).
  bool IsDataFile(const QString& file) const;

  TMapWindowHost* CreateNewMap(const QString& caption);
  // An empty file asks; a non-empty caption replaces the map's title; variables: "a=1,b=2". A
  // data set (a shapefile, an image) opens as the theme of a new map instead of running.
  TMapWindowHost* OpenMapFile(const QString& file, const QString& caption, const QString& variables);
  // Null when the window closed again (or when no map window can be created: the script then
  // runs without one). foundAll: every data set the script names was found. A time limit in
  // milliseconds (0: none) stops the script when it runs longer; timedOut tells whether it did.
  // vouched: whoever asks vouches for the script, which may then start programs without asking
  // (program_trust.h; the spool service does).
  TMapWindowHost* RunScriptInNewMap(const QString& file, const QString& variables, bool closeWhenDone,
                                    bool* foundAll = nullptr, qint64 timeLimit = 0, bool* timedOut = nullptr,
                                    bool vouched = false);
  // The same in a map window made beforehand (CreateNewMap), as automation clients have theirs
  // made at once and their scripts run afterwards.
  TMapWindowHost* RunScriptInMap(TMapWindowHost* map, const QString& file, const QString& variables,
                                 bool closeWhenDone, bool* foundAll = nullptr, qint64 timeLimit = 0,
                                 bool* timedOut = nullptr);
  // Loads a map file into a map window made beforehand, as OpenMapFile does into a new one; null
  // (and the window gone) when the file cannot be read.
  TMapWindowHost* LoadMapInto(TMapWindowHost* map, const QString& path, const QString& caption,
                              const QString& variables);
  // "*": the map's own file; empty: ask.
  void SaveActiveMap(const QString& file);
  // Saves a map as SaveActiveMap does; true when the file was written (it then joins the recent
  // maps).
  bool SaveMap(TMapWindowHost* map, const QString& file) override;
  void CloseActiveMap();
  void CloseAllMaps();
  void ShowSetup();
  void ShowAbout();

  // Merges a startup item file (when it exists) and refreshes the commands.
  bool LoadStartupItems(const QString& file) override;
  GStartupItemList& StartupItems() { return m_startupItems; }
  void RefreshCommands() override;

  // Parameters of the command line after the program name, in order.
  void ApplyCommandLine(const QStringList& parameters);
  // The spool request of the command line, kept until the spool service takes it.
  const TSpoolRequest* PendingSpoolRequest() const { return m_spoolRequest.get(); }

  // Another process left "interactive.scr" in the temporary folder for this map window: waits
  // until the window's interpreter is free, runs the file there and deletes it.
  bool ScriptHandOver(QWidget* mapWindow);
  // The file a script is handed over in: "interactive.scr" in the temporary folder.
  static QString HandOverFile();

  // A child's toolbar panel shown in the frame's toolbar area while the child is active.
  void HostPanel(QWidget* panel, QWidget* form) override;
  void ReleaseHostedPanel() override;
  QWidget* HostedPanel() const { return m_hostedPanel; }
  QWidget* HostedForm() const override { return m_hostedForm; }
  // A child's menus shown between File and Window while the child is active.
  void HostMenus(const QList<QMenu*>& menus, QWidget* form) override;
  void ReleaseHostedMenus(QWidget* form) override;

  TRecentFileList& RecentMaps() { return *m_recentMaps; }
  QString StatusText() const;
  void SetStatusText(const QString& text);
  // Loads a picture into the logo; false when it cannot be read.
  bool LoadLogo(const QString& file);

  // Shows the frame in the stored window state; StoreWindowPlacement writes it back.
  void ShowWithStoredPlacement();
  void StoreWindowPlacement();

  // Frame commands, each routed through its startup item.
  void NewMapCommand();
  void OpenMapCommand();
  void ReopenCommand(const QString& file);
  void SaveMapCommand();
  void SaveMapAsCommand();
  void CloseMapCommand();
  void CloseAllMapsCommand();
  void SetupCommand();
  // Tile vertically (1), horizontally (2), cascade (3), arrange icons (4).
  void ArrangeWindows(int tag);
  void HelpContents();
  void HelpIndex();
  void PrinterSetup();

  // Opens help pages; tests replace it.
  static void SetUrlOpener(std::function<bool(const QUrl&)> opener);
  QString HelpFile() const;

  // Icons of the frame, in the order of their names: NEW_MAP, OPEN_MAP, SAVE_MAP, CLOSE_MAP,
  // BROWSE_MAPS, START_INTERNET_CONTROLLER, SETUP, HELP, TWS_LOGO, MAP_SYMBOL, REOPEN_MAP,
  // EXTENSIONS, START_SPOOL.
  QList<QIcon> imlMain;

  // Components.
  QMenuBar* menuMain = nullptr;
  QMenu* menuitemProject = nullptr;
  QMenu* menuitemWindow = nullptr;
  QMenu* menuitemHelp = nullptr;
  QMenu* mruMenu = nullptr;              // "&Reopen Map"
  QMenu* pmuMRU = nullptr;
  QMenu* pmuServices = nullptr;
  QAction* menuitemNewMap = nullptr;
  QAction* menuitemOpenMap = nullptr;
  QAction* menuitemSaveMap = nullptr;
  QAction* menuitemSaveMapAs = nullptr;
  QAction* menuitemCloseMap = nullptr;
  QAction* menuitemCloseAllMaps = nullptr;
  QAction* menuitemSetup = nullptr;
  QAction* mniExtensions = nullptr;
  QAction* menuitemPrinterSetup = nullptr;
  QAction* menuitemStartService = nullptr;
  QAction* menuitemStopService = nullptr;
  QAction* menuitemExit = nullptr;
  QAction* menuitemTileVertically = nullptr;
  QAction* menuitemTileHorizontally = nullptr;
  QAction* menuitemCascade = nullptr;
  QAction* menuitemArrageIcons = nullptr;
  QAction* menuitemContents = nullptr;
  QAction* menuitemIndex = nullptr;
  QAction* menuitemAbout = nullptr;
  QAction* mruClearList = nullptr;
  QAction* mruRemoveObsolete = nullptr;
  QToolButton* btnNewMap = nullptr;
  QToolButton* btnOpenMap = nullptr;
  QToolButton* btnCloseMap = nullptr;
  QToolButton* btnSaveMap = nullptr;
  QToolButton* btnSetup = nullptr;
  QToolButton* btnHelp = nullptr;
  QToolButton* btnServices = nullptr;
  QFrame* pnlToolbar = nullptr;
  QFrame* pnlButtons = nullptr;
  QFrame* pnlPageControl = nullptr;
  QLabel* imgLogo = nullptr;
  QMdiArea* mdiArea = nullptr;
  QFrame* panelStatusBar = nullptr;
  QProgressBar* progressbarMain = nullptr;
  QStatusBar* statusbarMain = nullptr;
  QTimer* timSpool = nullptr;
  QTimer* timUptime = nullptr;

protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

private:
  void CreateIcons();
  void CreateMenus();
  void CreateToolbar();
  void CreateStatusBar();
  void RebuildRecentMenu();
  void RebuildRecentPopup();
  void RebuildWindowMenu();
  void TileWindows(Qt::Orientation orientation);
  void ArrangeIcons();
  // Runs the built-in action, nothing, or the item's script, as the item of that name says.
  void RouteCommand(const char* itemName, const std::function<void()>& builtIn);
  bool ItemEnabled(const char* itemName) const;
  void OpenHelp(const QString& section);
  TMapWindowHost* AddMapWindow();
  void PlaceNewChild(QMdiSubWindow* child, QMdiSubWindow* previous);
  TMapWindowHost* RunMapFile(const QString& path, const QString& caption, const QString& variables);
  TMapWindowHost* OpenDataFile(const QString& path, const QString& caption);
  void SuspendResizing(bool suspend);
  QList<QMdiSubWindow*> ChildWindows() const;
  void RemoveTemporarySelections() const;
  TMapWindowHost* RunScriptWithoutWindow(const QString& file, const QString& variables, bool* foundAll,
                                         qint64 timeLimit, bool* timedOut, bool vouched);
  static QString ScriptPath(const QString& file);

  std::unique_ptr<TMapWindowFactory> m_factory;
  GStartupItemList m_startupItems;
  std::unique_ptr<TRecentFileList> m_recentMaps;
  std::unique_ptr<TSpoolRequest> m_spoolRequest;
  QPointer<QWidget> m_hostedPanel;
  QPointer<QWidget> m_hostedForm;
  QMetaObject::Connection m_hostedFormGone;
  QPointer<QWidget> m_menusForm;
  QList<QPointer<QMenu>> m_hostedMenus;
  QList<QAction*> m_hostedMenuActions;
  QLabel* m_statusPanel = nullptr;
  bool m_closing = false;
};
