#pragma once

#include <QString>

#include <functional>
#include <memory>

#include <QList>

class QMdiArea;
class QMenu;
class QWidget;
class TScriptInterpreter;

// A map window as the frame sees it. The frame creates map windows through a factory, puts them
// in its workspace, lists and activates them, hands them files to open and save, runs scripts in
// their interpreter and closes them; everything else a map does happens inside the window.
// The implementing class is the window's widget itself, so the frame recognises a map window
// among its children by casting the child's widget to this interface.
class TMapWindowHost {
public:
  virtual ~TMapWindowHost() = default;

  // The widget the frame puts in its workspace (the window itself).
  virtual QWidget* Window() = 0;

  virtual QString MapTitle() const = 0;
  virtual void SetMapTitle(const QString& title) = 0;
  // The file the map was last opened from or saved to; empty for a new map.
  virtual QString MapFileName() const = 0;
  virtual void SetMapFileName(const QString& file) = 0;
  // Cleared while another map window is being created, so that this one refuses to be resized.
  virtual void SetCanResize(bool canResize) = 0;

  // The window's own interpreter, wired to its layer manager and table of contents.
  virtual TScriptInterpreter& Interpreter() = 0;
  // Caption, table of contents and command states after a script ran.
  virtual void RefreshMapWindow() = 0;

  // Runs a map or script file in this window: the file becomes MapFileName, its lines the
  // script, each name=value pair of the comma list a variable; the pre-pass and the script run.
  // An empty file asks for one first. False when the file could not be read or the dialog was
  // cancelled.
  virtual bool LoadMapFile(const QString& file, const QString& variables) = 0;
  // Runs a script file in this window as it stands (the map keeps its file name): each
  // name=value pair of the comma list a variable; a file without a folder is looked up in the
  // script folder.
  virtual void RunScriptFile(const QString& file, const QString& variables);
  // False when a script of the map forbade saving.
  virtual bool SaveAllowed() const = 0;
  // Saves the map as a script; an empty file asks for one (a cancelled dialog saves nothing).
  // True only when the file was written; MapFileName then holds it. A failure is reported.
  virtual bool SaveMapWithDialog(const QString& file) = 0;
  // The map as it is now counts as saved: closing it asks only about changes made afterwards.
  virtual void MarkUnchanged() {}
  // Adds a data set (a shapefile, an image, a drawing) as a visible theme and shows it whole.
  // False when it cannot be added.
  virtual bool AddDataFile(const QString& file) { (void)file; return false; }
  // False while the window cannot go away now (its interpreter is running); it then closes by
  // itself when the run ends.
  virtual bool MayClose() const = 0;
};

// The property of a map window's widget that names who opened it: the bus name of the automation
// client whose map it is, none for the user's own windows. A script's close_other_maps closes only
// the other windows of the same owner, so that a client's script never reaches another's maps.
inline constexpr char kMapOwnerProperty[] = "cartoverisMapOwner";

// Sets each name=value pair of a comma list as a variable of the interpreter.
void SetScriptVariables(TScriptInterpreter& interpreter, const QString& variables);

// The frame as its map windows see it: the workspace they live in, the toolbar panel and menus of
// the active window shown in the frame, the other map windows, saving, and the frame's startup
// items and commands. The frame implements it.
class TMapFrame {
public:
  virtual ~TMapFrame() = default;

  virtual QMdiArea* Workspace() const = 0;
  // A child's toolbar panel shown in the frame's toolbar area while the child is active.
  virtual void HostPanel(QWidget* panel, QWidget* form) = 0;
  virtual void ReleaseHostedPanel() = 0;
  virtual QWidget* HostedForm() const = 0;
  // A child's menus shown between File and Window while the child is active.
  virtual void HostMenus(const QList<QMenu*>& menus, QWidget* form) = 0;
  virtual void ReleaseHostedMenus(QWidget* form) = 0;
  // The map windows (0-based, in creation order).
  virtual int MapWindowCount() const = 0;
  virtual TMapWindowHost* MapWindow(int n) const = 0;
  // Saves a map as the frame's Save Map does; true when the file was written.
  virtual bool SaveMap(TMapWindowHost* map, const QString& file) = 0;
  // Merges a startup item file (when it exists) and refreshes the commands.
  virtual bool LoadStartupItems(const QString& file) = 0;
  virtual void RefreshCommands() = 0;
};

// Creates map windows for one frame. The frame owns its factory for its whole life, so the
// objects shared by all its map windows (the data connection list, the geocode index manager)
// are owned by the factory and live exactly as long as the frame.
class TMapWindowFactory {
public:
  virtual ~TMapWindowFactory() = default;

  // A new, not yet shown map window with its shared objects handed over. The frame adds the
  // window to its workspace and takes ownership of it.
  virtual TMapWindowHost* CreateMapWindow(TMapFrame& frame) = 0;
  // Whether a file is a data set that map windows add as a theme (rather than a map or script
  // to run), judged by its extension.
  virtual bool IsDataFile(const QString& file) const { (void)file; return false; }
};

using TMapWindowFactoryCreator = std::function<std::unique_ptr<TMapWindowFactory>()>;

// The map window module registers its creator once at start-up; every frame created afterwards
// asks it for its own factory. Without one the frame cannot create map windows and says so.
inline TMapWindowFactoryCreator& MapWindowFactoryCreator() {
  static TMapWindowFactoryCreator creator;
  return creator;
}

inline void RegisterMapWindowFactory(TMapWindowFactoryCreator creator) {
  MapWindowFactoryCreator() = std::move(creator);
}
