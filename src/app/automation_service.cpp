#include "app/automation_service.h"

#include "app/frame.h"
#include "mapwindow/map_window_host.h"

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
  if (!client.isEmpty()) clientMaps_[client].append(handle);
  return handle;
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
  return Guarded([&] { return Adopt(frame_.OpenMapFile(Filename, MapName, Variables), MapName); });
}

int TAutomationService::NewMap(const QString& MapName) {
  return Guarded([&] { return Adopt(frame_.CreateNewMap(MapName), QString()); });
}

int TAutomationService::RunScript(const QString& Filename, const QString& MapName, const QString& Variables,
                                  bool CloseOnCompletion) {
  return Guarded([&] {
    Client();   // a client even when no window remains
    return Adopt(frame_.RunScriptInNewMap(Filename, Variables, CloseOnCompletion), MapName);
  });
}

void TAutomationService::RunMapScript(int Handle, const QString& Filename, const QString& Variables) {
  Guarded([&] {
    TMapWindowHost* map = ClientMap(Client(), Handle);
    if (!map) return;
    QPointer<QWidget> window = map->Window();
    map->RunScriptFile(Filename, Variables);
    if (window) map->RefreshMapWindow();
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
    TMapWindowHost* map = nullptr;
    if (Handle == 0) {
      map = frame_.ActiveMap();
    } else {
      for (int i = 0; i < frame_.MapWindowCount() && !map; ++i)
        if (frame_.MapWindow(i)->Window() == windows_.value(Handle)) map = frame_.MapWindow(i);
    }
    if (!map) return false;
    // Run from the event loop, as a posted message would be: the caller does not wait for it.
    QPointer<QWidget> window = map->Window();
    QTimer::singleShot(0, &frame_, [this, window] {
      if (window) frame_.ScriptHandOver(window);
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

// The client released its maps by leaving the bus: each map it did not close is closed.
void TAutomationService::ClientLeft(const QString& client) {
  if (!clientMaps_.contains(client)) return;
  const QList<int> handles = clientMaps_.take(client);
  watcher_.removeWatchedService(client);
  for (int handle : handles) {
    QWidget* window = windows_.value(handle);
    for (int i = 0; window && i < frame_.MapWindowCount(); ++i)
      if (frame_.MapWindow(i)->Window() == window) {
        CloseWindow(frame_.MapWindow(i));
        break;
      }
  }
  if (quitWhenLastClientLeaves_ && clientMaps_.isEmpty()) QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}
