// The frame's commands: routing through the startup items, creating, opening, saving and closing
// maps, scripts run in new maps, the command line, the script hand-over, window arrangement,
// help, the about box and the setup dialogs.
#include "app/frame.h"

#include "app/about_box.h"
#include "app/setup_dialog.h"
#include "common/dialogs.h"
#include "common/fields.h"
#include "common/paths.h"
#include "common/settings.h"
#include "script/extension_library.h"
#include "script/script_interpreter.h"
#include "widgets/map_file_dialog.h"
#include "widgets/printers.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QStyle>
#include <QTimer>

namespace {

std::function<bool(const QUrl&)>& urlOpener() {
  static std::function<bool(const QUrl&)> opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  return opener;
}

// "name=value,name=value": each pair becomes a variable of the interpreter.
// The value after a keyword at the very start of a parameter, compared upper-cased.
bool keywordValue(const QString& parameter, const char* keyword, QString& value) {
  if (!parameter.toUpper().startsWith(QLatin1String(keyword))) return false;
  value = parameter.mid(static_cast<int>(qstrlen(keyword))).trimmed();
  return true;
}

// A file given without a usable path is looked for in a folder of the installation.
QString inFolderUnlessFound(const QString& file, const QString& folder) {
  return cv::fileExists(file) ? file : cv::withTrailingSeparator(folder) + file;
}

// Runs the interpreter's script, stopped after timeLimit milliseconds when that is not 0; the
// interpreter keeps no limit afterwards.
void runWithin(TScriptInterpreter& interpreter, qint64 timeLimit, bool* timedOut) {
  if (timeLimit > 0) interpreter.Deadline.setRemainingTime(timeLimit);
  interpreter.RunScriptLines();
  if (timedOut) *timedOut = interpreter.DeadlineReached();
  interpreter.Deadline = QDeadlineTimer(QDeadlineTimer::Forever);
}

}  // namespace

TSpoolRequest TSpoolRequest::Parse(const QString& value) {
  TSpoolRequest request;
  request.listFile = cv::field(value, 1);
  request.column1 = cv::toInteger(cv::field(value, 2), -1);
  request.column2 = cv::toInteger(cv::field(value, 3), -1);
  request.column3 = cv::toInteger(cv::field(value, 4), -1);
  request.deleteProcessed = cv::field(value, 5) == QLatin1String("true");
  request.interval = cv::toInteger(cv::field(value, 6), 10000);
  request.jobTimeLimit = qMax(1, cv::toInteger(cv::field(value, 7), request.jobTimeLimit));
  return request;
}

void TfrmCartoveris::SetUrlOpener(std::function<bool(const QUrl&)> opener) {
  urlOpener() = opener ? std::move(opener) : [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

void TfrmCartoveris::RouteCommand(const char* itemName, const std::function<void()>& builtIn) {
  const GStartupItem* item = m_startupItems.FindItem(QString::fromLatin1(itemName));
  if (!item) {
    builtIn();
    return;
  }
  if (!item->ItemEnabled) return;
  if (item->ItemKind == itemScript) {
    const QString script = item->ScriptFile;
    RunScriptInNewMap(script, QString(), true);
    return;
  }
  builtIn();
}

void TfrmCartoveris::NewMapCommand() {
  RouteCommand(GStartupItemList::kNew, [this] {
    CreateNewMap(QStringLiteral("Cartoveris Map %1").arg(ChildWindowCount() + 1));
  });
}

void TfrmCartoveris::OpenMapCommand() {
  RouteCommand(GStartupItemList::kOpen, [this] { OpenMapFile(QString(), QString(), QString()); });
}

void TfrmCartoveris::ReopenCommand(const QString& file) {
  RouteCommand(GStartupItemList::kOpen, [this, file] { OpenMapFile(file, QString(), QString()); });
}

// A map without a file of its own is saved as a new file.
void TfrmCartoveris::SaveMapCommand() {
  TMapWindowHost* map = ActiveMap();
  if (map && map->MapFileName().isEmpty())
    SaveMapAsCommand();
  else
    RouteCommand(GStartupItemList::kSave, [this] { SaveActiveMap(QStringLiteral("*")); });
}

void TfrmCartoveris::SaveMapAsCommand() {
  RouteCommand(GStartupItemList::kSaveAs, [this] { SaveActiveMap(QString()); });
}

void TfrmCartoveris::CloseMapCommand() {
  RouteCommand(GStartupItemList::kClose, [this] { CloseActiveMap(); });
}

void TfrmCartoveris::CloseAllMapsCommand() {
  RouteCommand(GStartupItemList::kCloseAll, [this] { CloseAllMaps(); });
}

void TfrmCartoveris::SetupCommand() {
  RouteCommand(GStartupItemList::kSetup, [this] { ShowSetup(); });
}

void TfrmCartoveris::SuspendResizing(bool suspend) {
  for (int i = 0; i < MapWindowCount(); ++i) MapWindow(i)->SetCanResize(!suspend);
}

TMapWindowHost* TfrmCartoveris::AddMapWindow() {
  if (!m_factory) return nullptr;
  TMapWindowHost* map = m_factory->CreateMapWindow(*this);
  if (!map) return nullptr;
  QMdiSubWindow* previous = mdiArea->currentSubWindow();
  QMdiSubWindow* child = mdiArea->addSubWindow(map->Window());
  child->setAttribute(Qt::WA_DeleteOnClose);
  NotifyCloseWhenDestroyed(map->Window());
  child->setWindowIcon(imlMain.value(9));
  child->show();
  PlaceNewChild(child, previous);
  mdiArea->setActiveSubWindow(child);
  return map;
}

// A new window steps down and right from the active one by a title bar, as cascading does, and
// starts again at the top left where it would leave the workspace.
void TfrmCartoveris::PlaceNewChild(QMdiSubWindow* child, QMdiSubWindow* previous) {
  if (child->isMaximized() || child->isMinimized()) return;
  const QRect area = mdiArea->viewport()->rect();
  const int step = child->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, child);
  QPoint at(0, 0);
  if (previous && previous != child && !previous->isHidden() && !previous->isMaximized() && !previous->isMinimized())
    at = previous->pos() + QPoint(step, step);
  if (!area.contains(QRect(at, child->size()))) at = QPoint(0, 0);
  child->move(at);
}

TMapWindowHost* TfrmCartoveris::CreateNewMap(const QString& caption) {
  SuspendResizing(true);
  TMapWindowHost* map = AddMapWindow();
  if (map) {
    map->SetMapTitle(caption);
    map->RefreshMapWindow();
    map->MarkUnchanged();
  }
  SuspendResizing(false);
  RefreshCommands();
  return map;
}

TMapWindowHost* TfrmCartoveris::OpenMapFile(const QString& file, const QString& caption, const QString& variables) {
  QString path = file;
  if (path.isEmpty() && !ChooseMapFileToOpen(path)) path.clear();
  TMapWindowHost* result = nullptr;
  if (!path.isEmpty() && cv::fileExists(path) && m_factory) {
    SuspendResizing(true);
    result = m_factory->IsDataFile(path) ? OpenDataFile(path, caption) : RunMapFile(path, caption, variables);
    SuspendResizing(false);
  }
  RefreshCommands();
  return result;
}

// A map or script file runs in a new map window; a file that could be read joins the recent maps.
TMapWindowHost* TfrmCartoveris::RunMapFile(const QString& path, const QString& caption, const QString& variables) {
  return LoadMapInto(AddMapWindow(), path, caption, variables);
}

TMapWindowHost* TfrmCartoveris::LoadMapInto(TMapWindowHost* map, const QString& path, const QString& caption,
                                            const QString& variables) {
  if (!map) return nullptr;
  QPointer<QWidget> window = map->Window();
  if (!caption.isEmpty()) map->SetMapTitle(caption);
  const bool loaded = map->LoadMapFile(path, variables);
  if (!window) return nullptr;
  if (!loaded) {
    delete window->parentWidget();   // the workspace child holding the window
    return nullptr;
  }
  m_recentMaps->Add(map->MapFileName());
  return map;
}

bool TfrmCartoveris::IsDataFile(const QString& file) const { return m_factory && m_factory->IsDataFile(file); }

// A data set (a shapefile, an image) becomes the one theme of a new map named after it. It is no
// map: the recent maps do not list it.
TMapWindowHost* TfrmCartoveris::OpenDataFile(const QString& path, const QString& caption) {
  TMapWindowHost* map = AddMapWindow();
  if (!map) return nullptr;
  QPointer<QWidget> window = map->Window();
  map->SetMapTitle(caption.isEmpty() ? cv::changeFileExt(cv::extractFileName(path), QString()) : caption);
  const bool added = map->AddDataFile(path);
  if (!window) return nullptr;
  if (!added) {
    delete window->parentWidget();
    return nullptr;
  }
  map->RefreshMapWindow();
  return map;
}

TMapWindowHost* TfrmCartoveris::RunScriptWithoutWindow(const QString& file, const QString& variables, bool* foundAll,
                                                       qint64 timeLimit, bool* timedOut, bool vouched) {
  TScriptInterpreter interpreter;
  interpreter.ProgramsVouched = vouched;
  SetScriptVariables(interpreter, variables);
  interpreter.LoadScriptFile(file);
  const bool found = interpreter.CheckDataSets(false, ServerInitialize().importScripts());
  if (found) runWithin(interpreter, timeLimit, timedOut);
  if (foundAll) *foundAll = found;
  return nullptr;
}

// A script named without a folder is one of the script folder.
QString TfrmCartoveris::ScriptPath(const QString& file) {
  TScriptInterpreter expander;
  return cv::fileExists(expander.ExpandPlaceholders(file)) ? file
                                                           : cv::withTrailingSeparator(ServerInitialize().scriptDir()) + file;
}

TMapWindowHost* TfrmCartoveris::RunScriptInNewMap(const QString& file, const QString& variables, bool closeWhenDone,
                                                  bool* foundAll, qint64 timeLimit, bool* timedOut, bool vouched) {
  if (foundAll) *foundAll = false;
  if (timedOut) *timedOut = false;
  if (!m_factory) return RunScriptWithoutWindow(ScriptPath(file), variables, foundAll, timeLimit, timedOut, vouched);
  SuspendResizing(true);
  TMapWindowHost* map = AddMapWindow();
  SuspendResizing(false);
  if (map) map->Interpreter().ProgramsVouched = vouched;
  return RunScriptInMap(map, file, variables, closeWhenDone, foundAll, timeLimit, timedOut);
}

TMapWindowHost* TfrmCartoveris::RunScriptInMap(TMapWindowHost* map, const QString& file, const QString& variables,
                                               bool closeWhenDone, bool* foundAll, qint64 timeLimit, bool* timedOut) {
  if (foundAll) *foundAll = false;
  if (timedOut) *timedOut = false;
  if (!map) return nullptr;
  const QString path = ScriptPath(file);
  SuspendResizing(true);
  QPointer<QWidget> window = map->Window();
  window->repaint();
  TScriptInterpreter& interpreter = map->Interpreter();
  interpreter.ClearScript();
  SetScriptVariables(interpreter, variables);
  interpreter.LoadScriptFile(path);
  const bool found = interpreter.CheckDataSets(false, ServerInitialize().importScripts());
  if (found) runWithin(interpreter, timeLimit, timedOut);
  if (foundAll) *foundAll = found;
  if (!window) {   // the script closed its own window
    SuspendResizing(false);
    RefreshCommands();
    return nullptr;
  }
  map->RefreshMapWindow();
  const bool close = interpreter.CloseOnCompletion() ||
                     (closeWhenDone && (!found || interpreter.Mode() == scriptCancelled));
  SuspendResizing(false);
  if (close) {
    // Closed for the script: nothing to ask, the map counts as new.
    if (QWidget* child = window->parentWidget()) child->close();
    map = nullptr;
  } else {
    map->MarkUnchanged();
  }
  RefreshCommands();
  return map;
}

void TfrmCartoveris::SaveActiveMap(const QString& file) {
  if (TMapWindowHost* map = ActiveMap()) SaveMap(map, file);
}

bool TfrmCartoveris::SaveMap(TMapWindowHost* map, const QString& file) {
  if (!map->SaveAllowed()) {
    cv::dialogs().error(QStringLiteral("You cannot save this map!"));
    return false;
  }
  QPointer<QWidget> window = map->Window();
  const bool saved = map->SaveMapWithDialog(file == QLatin1String("*") ? map->MapFileName() : file);
  // Only a file that was written is a map to open again.
  if (window && saved) m_recentMaps->Add(map->MapFileName());
  RefreshCommands();
  return saved;
}

void TfrmCartoveris::CloseActiveMap() {
  if (QMdiSubWindow* child = mdiArea->currentSubWindow()) child->close();
  RefreshCommands();
}

// Child 0 closes and pending events run, so that it is gone before the next pass. A child that
// refuses to close now (its script is running) ends the loop.
void TfrmCartoveris::CloseAllMaps() {
  while (ChildWindowCount() > 0) {
    QMdiSubWindow* first = ChildWindows().first();
    const bool closed = first->close();
    QCoreApplication::processEvents();
    if (!closed) break;
  }
  RefreshCommands();
}

bool TfrmCartoveris::LoadStartupItems(const QString& file) {
  const bool loaded = m_startupItems.LoadItems(file);
  RefreshCommands();
  return loaded;
}

void TfrmCartoveris::ApplyCommandLine(const QStringList& parameters) {
  const QString startup = ServerInitialize().startupDir();
  for (const QString& parameter : parameters) {
    QString value;
    if (keywordValue(parameter, "-SPOOL", value)) {
      // Kept for the spool service, which starts from it.
      m_spoolRequest = std::make_unique<TSpoolRequest>(TSpoolRequest::Parse(value));
    } else if (keywordValue(parameter, "-STARTUP", value)) {
      LoadStartupItems(inFolderUnlessFound(value, startup));
    } else if (keywordValue(parameter, "-LOGO", value)) {
      LoadLogo(inFolderUnlessFound(value, startup));
    } else if (keywordValue(parameter, "-EMBEDDING", value)) {
      // Started by the automation service; nothing to do here.
    } else if (m_factory && m_factory->IsDataFile(parameter) && cv::fileExists(parameter)) {
      OpenMapFile(parameter, QString(), QString());   // a data set opens as a theme, as Open Map does
    } else {
      RunScriptInNewMap(parameter, QString(), false);
    }
    RefreshCommands();
  }
}

bool TfrmCartoveris::ScriptHandOver(QWidget* mapWindow) {
  QPointer<QWidget> window = mapWindow;
  TMapWindowHost* map = MapWindowOf(mapWindow);
  if (!map) return false;
  while (window && map->Interpreter().Busy) {
    QEventLoop pause;
    QTimer::singleShot(100, &pause, &QEventLoop::quit);
    pause.exec();
  }
  if (!window) return false;
  const QString file = HandOverFile();
  TScriptInterpreter& interpreter = map->Interpreter();
  interpreter.ClearScript();
  interpreter.LoadScriptFile(file);
  // Handed over by the user's own program: it runs as that program asked, programs included; the
  // window's own scripts are not vouched for by it.
  const bool vouched = interpreter.ProgramsVouched;
  interpreter.ProgramsVouched = true;
  interpreter.RunScriptLines();
  if (window) interpreter.ProgramsVouched = vouched;
  QFile::remove(cv::resolvePath(file));
  if (window) map->RefreshMapWindow();
  return true;
}

QString TfrmCartoveris::HandOverFile() {
  return cv::withTrailingSeparator(ServerInitialize().tempDir()) + QStringLiteral("interactive.scr");
}

void TfrmCartoveris::ShowSetup() {
  TfrmCartoverisSetup setup(this);
  setup.exec();
}

void TfrmCartoveris::ShowAbout() {
  TfrmServerAbout about(this);
  about.LoadAboutFile(cv::withTrailingSeparator(ServerInitialize().startupDir()) + QStringLiteral("About.RTF"));
  about.exec();
}

void TfrmCartoveris::PrinterSetup() {
  QPrintDialog dialog(&ApplicationPrinter(), this);
  dialog.setObjectName(QStringLiteral("dialogPrinterSetup"));
  dialog.setWindowTitle(QStringLiteral("Printer Setup"));
  dialog.exec();
}

// The user guide of the installation; when the install folder has none, the one installed with the
// program, or the one its build wrote beside it. The install folder's is named when none exists.
QString TfrmCartoveris::HelpFile() const {
  const QString name = QStringLiteral("Cartoveris.html");
  const QString installed = cv::withTrailingSeparator(ServerInitialize().installDir()) + name;
  for (const QString& candidate : {installed, cv::withTrailingSeparator(cv::programDataDir()) + name,
                                   QCoreApplication::applicationDirPath() + QStringLiteral("/docs/") + name})
    if (cv::fileExists(candidate)) return candidate;
  return installed;
}

void TfrmCartoveris::HelpContents() { OpenHelp(QString()); }

void TfrmCartoveris::HelpIndex() { OpenHelp(QStringLiteral("index")); }

// The guide opens in the desktop's browser; a missing guide or a desktop without a browser says so.
void TfrmCartoveris::OpenHelp(const QString& section) {
  const QString file = HelpFile();
  if (!cv::fileExists(file)) {
    cv::dialogs().error(QStringLiteral("The help file was not found:\r") + file);
    return;
  }
  QUrl url = QUrl::fromLocalFile(cv::resolvePath(file));
  if (!section.isEmpty()) url.setFragment(section);
  if (!urlOpener()(url))
    cv::dialogs().error(QStringLiteral("No program to show the help file was found. Open it in a web browser:\r") + file);
}

void TfrmCartoveris::ArrangeWindows(int tag) {
  switch (tag) {
    case 1: TileWindows(Qt::Vertical); break;
    case 2: TileWindows(Qt::Horizontal); break;
    case 3: mdiArea->cascadeSubWindows(); break;
    case 4: ArrangeIcons(); break;
    default: break;
  }
}

// Vertical tiling puts the windows side by side, horizontal tiling one above the other;
// minimised windows stay where they are.
void TfrmCartoveris::TileWindows(Qt::Orientation orientation) {
  QList<QMdiSubWindow*> windows;
  for (QMdiSubWindow* child : ChildWindows())
    if (!child->isMinimized()) windows.append(child);
  if (windows.isEmpty()) return;
  const QRect area = mdiArea->viewport()->rect();
  const int count = static_cast<int>(windows.size());
  for (int i = 0; i < count; ++i) {
    QMdiSubWindow* child = windows[i];
    if (child->isMaximized()) child->showNormal();
    QRect cell;
    if (orientation == Qt::Vertical) {
      const int left = area.width() * i / count;
      cell = QRect(left, 0, area.width() * (i + 1) / count - left, area.height());
    } else {
      const int top = area.height() * i / count;
      cell = QRect(0, top, area.width(), area.height() * (i + 1) / count - top);
    }
    child->setGeometry(cell);
  }
}

// Minimised windows line up along the bottom of the workspace.
void TfrmCartoveris::ArrangeIcons() {
  const QRect area = mdiArea->viewport()->rect();
  int x = 0;
  int y = area.bottom();
  for (QMdiSubWindow* child : ChildWindows()) {
    if (!child->isMinimized()) continue;
    const QSize size = child->size();
    if (x > 0 && x + size.width() > area.width()) {
      x = 0;
      y -= size.height();
    }
    child->move(x, y - size.height() + 1);
    x += size.width();
  }
}
