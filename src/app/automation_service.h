#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class QWidget;
class TfrmCartoveris;
class TMapWindowHost;

// The automation service on the D-Bus session bus: other programs open maps, create empty maps,
// run scripts in new or existing map windows and close maps, each through the frame's own
// operations, so a map opened this way is an ordinary map window.
//
// A handle is a number that names one map window for the life of the process (0 when no window
// results). Each client (one bus connection) owns the maps it opened: it can script and close
// only those, and when it leaves the bus every map it left open is closed, without asking about
// its changes (nobody is left to answer for them). Handle 0 stands for
// the active map window, for a client that owns it. The one exception is the script hand-over
// (HandOverScript): in a program that runs for its user (not one the bus started), a handed-over
// script may also go to one of the user's own windows (those no client opened); never to another
// client's.
//
// Every call is answered at once: a map's file or a script is run afterwards from the event loop,
// one at a time, in the window whose handle the call returned (a window the script closes is then
// gone, and its handle names nothing). Scripts run for clients keep the limits of batch runs
// (SetRunLimits) and let the service answer the other clients while they run; the user's own
// programs vouch for them, so they may start programs (program_trust.h).
class TAutomationService : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.cartoveris.Automation")
  // Written out so that the results are named.
  Q_CLASSINFO("D-Bus Introspection",
              "  <interface name=\"org.cartoveris.Automation\">\n"
              "    <method name=\"OpenMap\">\n"
              "      <arg name=\"Filename\" type=\"s\" direction=\"in\"/>\n"
              "      <arg name=\"MapName\" type=\"s\" direction=\"in\"/>\n"
              "      <arg name=\"Variables\" type=\"s\" direction=\"in\"/>\n"
              "      <arg name=\"Handle\" type=\"i\" direction=\"out\"/>\n"
              "    </method>\n"
              "    <method name=\"NewMap\">\n"
              "      <arg name=\"MapName\" type=\"s\" direction=\"in\"/>\n"
              "      <arg name=\"Handle\" type=\"i\" direction=\"out\"/>\n"
              "    </method>\n"
              "    <method name=\"RunScript\">\n"
              "      <arg name=\"Filename\" type=\"s\" direction=\"in\"/>\n"
              "      <arg name=\"MapName\" type=\"s\" direction=\"in\"/>\n"
              "      <arg name=\"Variables\" type=\"s\" direction=\"in\"/>\n"
              "      <arg name=\"CloseOnCompletion\" type=\"b\" direction=\"in\"/>\n"
              "      <arg name=\"Handle\" type=\"i\" direction=\"out\"/>\n"
              "    </method>\n"
              "    <method name=\"RunMapScript\">\n"
              "      <arg name=\"Handle\" type=\"i\" direction=\"in\"/>\n"
              "      <arg name=\"Filename\" type=\"s\" direction=\"in\"/>\n"
              "      <arg name=\"Variables\" type=\"s\" direction=\"in\"/>\n"
              "    </method>\n"
              "    <method name=\"CloseMap\">\n"
              "      <arg name=\"Handle\" type=\"i\" direction=\"in\"/>\n"
              "    </method>\n"
              "    <method name=\"HandOverScript\">\n"
              "      <arg name=\"Handle\" type=\"i\" direction=\"in\"/>\n"
              "      <arg name=\"Accepted\" type=\"b\" direction=\"out\"/>\n"
              "    </method>\n"
              "  </interface>\n")

public:
  static const QString kServiceName;   // org.cartoveris.Cartoveris
  static const QString kObjectPath;    // /org/cartoveris/Cartoveris

  explicit TAutomationService(TfrmCartoveris& frame, QObject* parent = nullptr);
  ~TAutomationService() override;

  // Publishes the object and takes the service name on the connection. False, with the reason,
  // when the bus is absent or another process holds the name.
  bool Register(const QDBusConnection& connection, QString* reason = nullptr);
  // For a process the bus started for its clients: it ends once no client has been seen for
  // kIdleMilliseconds (clients come and go while others still call).
  void SetQuitWhenLastClientLeaves(bool quit) { quitWhenLastClientLeaves_ = quit; }
  static constexpr int kIdleMilliseconds = 5000;
  // Whether the program runs for its user, whose own windows a handed-over script may reach.
  void SetUserWindowsReachable(bool reachable) { userWindowsReachable_ = reachable; }
  // The limits every script run for a client keeps: executed lines (0: none) and the longest
  // wait of one waiting command in milliseconds (0: none).
  void SetRunLimits(qint64 lines, qint64 waitMilliseconds);
  int ClientCount() const { return static_cast<int>(clientMaps_.size()); }

public slots:
  // Runs a map file in a new window; a non-empty MapName becomes its title. An empty Filename
  // asks for one.
  int OpenMap(const QString& Filename, const QString& MapName, const QString& Variables);
  int NewMap(const QString& MapName);
  // Runs a script in a new map window; 0 when no window remains.
  int RunScript(const QString& Filename, const QString& MapName, const QString& Variables, bool CloseOnCompletion);
  // Runs a script in one of the client's map windows; an unknown handle does nothing.
  void RunMapScript(int Handle, const QString& Filename, const QString& Variables);
  // Closes one of the client's map windows; an unknown handle does nothing.
  void CloseMap(int Handle);
  // Another process left a script as "interactive.scr" in the temporary folder: it runs in the
  // map window of the handle (0: the active one) once its interpreter is free, and the file is
  // deleted. The answer comes at once: false when there is no such window the client may reach.
  bool HandOverScript(int Handle);

private:
  // The calling bus connection's unique name; empty for a call from inside the process.
  QString Client();
  // Names the new window, refreshes it and gives it to the client; its handle.
  int Adopt(TMapWindowHost* map, const QString& mapName);
  int HandleOf(QWidget* window);
  // The client's map window of the handle (0: the active one), when it is still open.
  TMapWindowHost* ClientMap(const QString& client, int handle) const;
  void CloseWindow(TMapWindowHost* map);
  void CloseLeftBehind(TMapWindowHost* map);
  void ClientLeft(const QString& client);
  // Runs an operation, answering a failure inside it as an error to the caller.
  template <typename Operation>
  auto Guarded(Operation operation) -> decltype(operation());
  // A script run for a client: kept until the window's interpreter is free, then run from the
  // event loop with the client's limits. Nothing runs for a window that has gone.
  void Schedule(TMapWindowHost* map, std::function<void(TMapWindowHost&)> run);
  void RunScheduled();
  // The limits and the vouching of client runs, given to the window's interpreter.
  void PrepareForClient(TMapWindowHost& map) const;
  void QuitWhenIdle();
  void TellLimits(TMapWindowHost& map, const QString& file) const;

  TfrmCartoveris& frame_;
  QDBusConnection connection_;
  QDBusServiceWatcher watcher_;
  QHash<QString, QList<int>> clientMaps_;      // the handles each client created, in order
  QHash<int, QPointer<QWidget>> windows_;      // every handle given out
  int nextHandle_ = 1;
  bool quitWhenLastClientLeaves_ = false;
  bool userWindowsReachable_ = false;
  qint64 lineLimit_ = 10'000'000;
  qint64 waitLimit_ = 3'600'000;
  struct Job {
    QPointer<QWidget> window;
    std::function<void(TMapWindowHost&)> run;
  };
  QList<Job> jobs_;
  bool running_ = false;
  QTimer idle_;   // ends a process the bus started once no client has been seen for a while
  QTimer retry_;  // looks again for a job whose window has become free
};
