#include "app/automation_service.h"

#include "app/frame.h"
#include "common/dialogs.h"
#include "common/paths.h"
#include "mapwindow/map_window_host.h"
#include "script/script_interpreter.h"
#include "script/script_parent.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QMdiSubWindow>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <exception>

const QString TAutomationService::kServiceName = QStringLiteral("org.cartoveris.Cartoveris");
const QString TAutomationService::kObjectPath = QStringLiteral("/org/cartoveris/Cartoveris");

TAutomationService::TAutomationService(TfrmCartoveris& frame, QObject* parent)
    : QObject(parent), frame_(frame), connection_(QString()) {
  watcher_.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
  connect(&watcher_, &QDBusServiceWatcher::serviceUnregistered, this, &TAutomationService::ClientLeft);
  idle_.setSingleShot(true);
  idle_.setInterval(kIdleMilliseconds);
  connect(&idle_, &QTimer::timeout, this, [this] {
    if (clientMaps_.isEmpty() && jobs_.isEmpty() && !running_) QCoreApplication::quit();
  });
  retry_.setSingleShot(true);
  retry_.setInterval(50);
  connect(&retry_, &QTimer::timeout, this, &TAutomationService::RunScheduled);
}

void TAutomationService::SetRunLimits(qint64 lines, qint64 waitMilliseconds) {
  lineLimit_ = lines;
  waitLimit_ = waitMilliseconds;
}

// The name stays taken until the connection closes (at the latest when the process ends), so a
// client that waits for it to go knows the program has ended.
TAutomationService::~TAutomationService() {
  if (connection_.isConnected()) connection_.unregisterObject(kObjectPath);
}

bool TAutomationService::Register(const QDBusConnection& connection, QString* reason) {
  const auto fail = [reason](const QString& why) {
    if (reason) *reason = why;
    return false;
  };
  if (!connection.isConnected()) return fail(QStringLiteral("No D-Bus session bus: ") + connection.lastError().message());
  connection_ = connection;
  if (!connection_.registerObject(kObjectPath, this, QDBusConnection::ExportAllSlots))
    return fail(QStringLiteral("Unable to publish ") + kObjectPath + QStringLiteral(" on the session bus."));
  if (!connection_.registerService(kServiceName)) {
    connection_.unregisterObject(kObjectPath);
    return fail(kServiceName + QStringLiteral(" is already served: ") + connection_.lastError().message());
  }
  watcher_.setConnection(connection_);
  return true;
}

QString TAutomationService::Client() {
  if (!calledFromDBus()) return QString();
  idle_.stop();   // a client is there
  const QString client = message().service();
  if (!clientMaps_.contains(client)) {
    clientMaps_.insert(client, {});
    watcher_.addWatchedService(client);
    // A client that left before its first call was handled is gone already.
    if (!connection_.interface()->isServiceRegistered(client).value())
      QTimer::singleShot(0, this, [this, client] { ClientLeft(client); });
  }
  return client;
}

template <typename Operation>
auto TAutomationService::Guarded(Operation operation) -> decltype(operation()) {
  try {
    return operation();
  } catch (const std::exception& failure) {
    if (calledFromDBus()) sendErrorReply(QDBusError::Failed, QString::fromLocal8Bit(failure.what()));
  } catch (...) {
    if (calledFromDBus()) sendErrorReply(QDBusError::Failed, QStringLiteral("The operation failed."));
  }
  return decltype(operation())();
}

int TAutomationService::HandleOf(QWidget* window) {
  for (auto it = windows_.cbegin(); it != windows_.cend(); ++it)
    if (it.value() == window) return it.key();
  const int handle = nextHandle_++;
  windows_.insert(handle, window);
  return handle;
}

int TAutomationService::Adopt(TMapWindowHost* map, const QString& mapName) {
  if (!map) return 0;
  // Set again after loading, so that a title set by the map file gives way.
  if (!mapName.isEmpty()) map->SetMapTitle(mapName);
  map->RefreshMapWindow();
  const int handle = HandleOf(map->Window());
  const QString client = Client();
  if (!client.isEmpty()) {
    clientMaps_[client].append(handle);
    map->Window()->setProperty(kMapOwnerProperty, client);
  }
  return handle;
}

void TAutomationService::PrepareForClient(TMapWindowHost& map) const {
  TScriptInterpreter& interpreter = map.Interpreter();
  interpreter.LineLimit = lineLimit_;
  interpreter.WaitLimit = waitLimit_;
  interpreter.YieldInterval = 50;
  interpreter.ProgramsVouched = true;
}

void TAutomationService::Schedule(TMapWindowHost* map, std::function<void(TMapWindowHost&)> run) {
  jobs_.append(Job{map->Window(), std::move(run)});
  QTimer::singleShot(0, this, &TAutomationService::RunScheduled);
}

// One job at a time: while a client's script runs (and lets events through), the calls that come
// in are answered and their scripts wait here, instead of running inside it.
void TAutomationService::RunScheduled() {
  if (running_) return;
  for (int i = 0; i < jobs_.size(); ++i) {
    TMapWindowHost* map = jobs_[i].window ? TfrmCartoveris::MapWindowOf(jobs_[i].window) : nullptr;
    if (!map) {
      jobs_.removeAt(i--);
      continue;
    }
    if (map->Interpreter().Busy) continue;   // the window runs another script: later
    Job job = jobs_.takeAt(i);
    running_ = true;
    try {
      job.run(*map);
    } catch (...) {
      // A failure inside a script run ends that run; the service goes on.
    }
    running_ = false;
    QTimer::singleShot(0, this, &TAutomationService::RunScheduled);
    if (quitWhenLastClientLeaves_ && clientMaps_.isEmpty()) QuitWhenIdle();
    return;
  }
  if (!jobs_.isEmpty()) retry_.start();
}

// A script stopped at the line limit says so, as in batch runs (where nobody would learn it).
void TAutomationService::TellLimits(TMapWindowHost& map, const QString& file) const {
  if (map.Interpreter().LineLimitReached())
    cv::dialogs().error(QStringLiteral("The script %1 was stopped after %2 executed lines (see --max-lines).")
                            .arg(file)
                            .arg(lineLimit_));
}

void TAutomationService::QuitWhenIdle() {
  if (quitWhenLastClientLeaves_ && clientMaps_.isEmpty()) idle_.start();
}

TMapWindowHost* TAutomationService::ClientMap(const QString& client, int handle) const {
  const QList<int> own = clientMaps_.value(client);
  QWidget* window = nullptr;
  if (handle == 0) {
    TMapWindowHost* active = frame_.ActiveMap();
    if (!active) return nullptr;
    window = active->Window();
    const auto owned = [&](int h) { return windows_.value(h) == window; };
    if (!client.isEmpty() && std::none_of(own.cbegin(), own.cend(), owned)) return nullptr;
  } else {
    if (!client.isEmpty() && !own.contains(handle)) return nullptr;
    window = windows_.value(handle);
    if (!window) return nullptr;
  }
  for (int i = 0; i < frame_.MapWindowCount(); ++i)
    if (frame_.MapWindow(i)->Window() == window) return frame_.MapWindow(i);
  return nullptr;
}

int TAutomationService::OpenMap(const QString& Filename, const QString& MapName, const QString& Variables) {
  return Guarded([&] {
    // Asking for a file, and a data set that becomes the map's theme, run no script.
    if (Filename.isEmpty() || frame_.IsDataFile(Filename))
      return Adopt(frame_.OpenMapFile(Filename, MapName, Variables), MapName);
    if (!cv::fileExists(Filename)) return 0;
    TMapWindowHost* map = frame_.CreateNewMap(QString());
    const int handle = Adopt(map, MapName);
    if (map) {
      PrepareForClient(*map);
      Schedule(map, [this, Filename, MapName, Variables](TMapWindowHost& opened) {
        QPointer<QWidget> alive = opened.Window();
        TMapWindowHost* loaded = frame_.LoadMapInto(&opened, Filename, MapName, Variables);
        if (alive) TellLimits(opened, Filename);
        if (loaded) {
          // Set again after loading, so that a title set by the map file gives way.
          if (!MapName.isEmpty()) loaded->SetMapTitle(MapName);
          loaded->RefreshMapWindow();
        }
        frame_.RefreshCommands();
      });
    }
    return handle;
  });
}

int TAutomationService::NewMap(const QString& MapName) {
  return Guarded([&] { return Adopt(frame_.CreateNewMap(MapName), QString()); });
}

int TAutomationService::RunScript(const QString& Filename, const QString& MapName, const QString& Variables,
                                  bool CloseOnCompletion) {
  return Guarded([&] {
    Client();   // a client even when no window results
    TMapWindowHost* map = frame_.CreateNewMap(QString());
    const int handle = Adopt(map, MapName);
    if (map) {
      PrepareForClient(*map);
      Schedule(map, [this, Filename, MapName, Variables, CloseOnCompletion](TMapWindowHost& window) {
        QPointer<QWidget> alive = window.Window();
        TMapWindowHost* left = frame_.RunScriptInMap(&window, Filename, Variables, CloseOnCompletion);
        if (alive) TellLimits(window, Filename);
        if (left) {
          if (!MapName.isEmpty()) left->SetMapTitle(MapName);
          left->RefreshMapWindow();
        }
      });
    }
    return handle;
  });
}

void TAutomationService::RunMapScript(int Handle, const QString& Filename, const QString& Variables) {
  Guarded([&] {
    TMapWindowHost* map = ClientMap(Client(), Handle);
    if (!map) return;
    PrepareForClient(*map);
    Schedule(map, [this, Filename, Variables](TMapWindowHost& window) {
      QPointer<QWidget> alive = window.Window();
      window.RunScriptFile(Filename, Variables);
      if (!alive) return;
      TellLimits(window, Filename);
      window.RefreshMapWindow();
    });
  });
}

void TAutomationService::CloseMap(int Handle) {
  Guarded([&] {
    const QString client = Client();
    TMapWindowHost* map = ClientMap(client, Handle);
    if (Handle != 0 && !client.isEmpty()) clientMaps_[client].removeOne(Handle);
    if (map) CloseWindow(map);
  });
}

bool TAutomationService::HandOverScript(int Handle) {
  return Guarded([&] {
    const QString client = Client();
    // The client's own window; or, in a program that runs for its user, one of the user's own.
    TMapWindowHost* map = ClientMap(client, Handle);
    if (!map && userWindowsReachable_) {
      TMapWindowHost* candidate = Handle == 0 ? frame_.ActiveMap() : nullptr;
      for (int i = 0; i < frame_.MapWindowCount() && Handle != 0 && !candidate; ++i)
        if (frame_.MapWindow(i)->Window() == windows_.value(Handle)) candidate = frame_.MapWindow(i);
      if (candidate && candidate->Window()->property(kMapOwnerProperty).toString().isEmpty()) map = candidate;
    }
    if (!map) return false;
    // Run from the event loop, as a posted message would be: the caller does not wait for it. The
    // window's interpreter keeps its own limits afterwards.
    Schedule(map, [this](TMapWindowHost& window) {
      TScriptInterpreter& interpreter = window.Interpreter();
      const qint64 lines = interpreter.LineLimit, wait = interpreter.WaitLimit, yield = interpreter.YieldInterval;
      interpreter.LineLimit = lineLimit_;
      interpreter.WaitLimit = waitLimit_;
      interpreter.YieldInterval = 50;
      QPointer<QWidget> alive = window.Window();
      frame_.ScriptHandOver(window.Window());
      if (!alive) return;
      TellLimits(window, TfrmCartoveris::HandOverFile());
      interpreter.LineLimit = lines;
      interpreter.WaitLimit = wait;
      interpreter.YieldInterval = yield;
    });
    return true;
  });
}

void TAutomationService::CloseWindow(TMapWindowHost* map) {
  QWidget* window = map->Window();
  if (auto* child = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
    child->close();
  else
    window->close();
  frame_.RefreshCommands();
}

// Nobody is left to answer for a map its client left behind: it closes as a script's close_map
// closes it, without asking about its changes (once its running script has ended).
void TAutomationService::CloseLeftBehind(TMapWindowHost* map) {
  if (TScriptParent* window = map->Interpreter().Parent)
    window->CloseMap();
  else
    map->Window()->close();
  frame_.RefreshCommands();
}

// The client released its maps by leaving the bus: each map it did not close is closed.
void TAutomationService::ClientLeft(const QString& client) {
  if (!clientMaps_.contains(client)) return;
  const QList<int> handles = clientMaps_.take(client);
  watcher_.removeWatchedService(client);
  for (int handle : handles) {
    QWidget* window = windows_.value(handle);
    TMapWindowHost* map = window ? TfrmCartoveris::MapWindowOf(window) : nullptr;
    if (!map) continue;
    // A script the client asked for still runs first (a client with a connection per call, such
    // as gdbus, leaves as soon as its call is answered); the window closes after it.
    const bool pending = std::any_of(jobs_.cbegin(), jobs_.cend(), [window](const Job& job) { return job.window == window; });
    if (pending)
      Schedule(map, [this](TMapWindowHost& left) { CloseLeftBehind(&left); });
    else
      CloseLeftBehind(map);
  }
  QuitWhenIdle();
}
