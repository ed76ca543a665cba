// The automation service on a private session bus (the test runs under dbus-run-session): clients
// on bus connections of their own call it as other programs do, and gdbus calls it from outside.

#include "app/automation_service.h"
#include "frame_test_support.h"
#include "../support/program_environment.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMdiArea>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <functional>
#include <iostream>
#include <vector>

namespace {

bool waitFor(const std::function<bool()>& done, int milliseconds = 5000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > milliseconds) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

class AutomationTest : public FrameTest {
protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
      GTEST_SKIP() << "No D-Bus session bus: run this test under dbus-run-session (Debian package dbus-daemon).";
    FrameTest::SetUp();
    createFrame();
    const QString name = QStringLiteral("service-%1").arg(++connections);
    ASSERT_TRUE(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name).isConnected());
    opened.append(name);
    service = std::make_unique<TAutomationService>(*frame);
    service->SetUserWindowsReachable(true);   // as in the program that runs for its user
    QString reason;
    ASSERT_TRUE(service->Register(QDBusConnection(name), &reason)) << reason.toStdString();
  }
  void TearDown() override {
    service.reset();
    for (const QString& name : opened) QDBusConnection::disconnectFromBus(name);
    if (frame) FrameTest::TearDown();
  }

  QDBusConnection client() {
    const QString name = QStringLiteral("client-%1").arg(++connections);
    opened.append(name);
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
  }

  // Calls the service while this process's event loop keeps serving it.
  static QDBusMessage call(const QDBusConnection& from, const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(TAutomationService::kServiceName, TAutomationService::kObjectPath,
                                                          QStringLiteral("org.cartoveris.Automation"), method);
    message.setArguments(arguments);
    QDBusPendingCallWatcher watcher(from.asyncCall(message));
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    if (!watcher.isFinished()) loop.exec();
    return watcher.reply();
  }
  static int handle(const QDBusMessage& reply) {
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    return reply.arguments().value(0, -1).toInt();
  }
  bool hasMap(const QString& title) const {
    for (int i = 0; i < frame->MapWindowCount(); ++i)
      if (frame->MapWindow(i)->MapTitle() == title) return true;
    return false;
  }
  TestMapWindow* mapTitled(const QString& title) const {
    for (int i = 0; i < frame->MapWindowCount(); ++i)
      if (frame->MapWindow(i)->MapTitle() == title) return static_cast<TestMapWindow*>(frame->MapWindow(i));
    return nullptr;
  }

  std::unique_ptr<TAutomationService> service;
  QStringList opened;
  static inline int connections = 0;
};

TEST_F(AutomationTest, ClientsOpenAndScriptOnlyTheirOwnMaps) {
  QDBusConnection a = client(), b = client();
  const QString map = write("maps/roads.map", {"variable default,from_map,%road%"});
  const QString script = write("scripts/mark.scr", {"variable default,marked,%mark%"});

  const int opened = handle(call(a, "OpenMap", {map, "Roads", "road=A1"}));
  const int created = handle(call(a, "NewMap", {"Blank"}));
  EXPECT_GT(opened, 0);
  EXPECT_GT(created, 0);
  EXPECT_NE(opened, created);
  TestMapWindow* roads = mapTitled("Roads");
  ASSERT_NE(roads, nullptr);
  // The call is answered at once; the map's file runs right after.
  EXPECT_TRUE(waitFor([&] { return roads->variable("from_map") == "A1"; }));
  EXPECT_TRUE(hasMap("Blank"));

  // Another client can neither script nor close them, by handle or as the active window.
  call(b, "RunMapScript", {opened, script, "mark=b"});
  call(b, "CloseMap", {opened});
  call(b, "CloseMap", {0});
  EXPECT_EQ(roads->variable("marked"), "<unset>");
  EXPECT_EQ(frame->MapWindowCount(), 2);

  // The owner runs a script file of the script folder by name in its window.
  call(a, "RunMapScript", {opened, "mark.scr", "mark=a"});
  EXPECT_TRUE(waitFor([&] { return roads->variable("marked") == "a"; }));
  call(a, "CloseMap", {opened});
  EXPECT_TRUE(waitFor([&] { return !hasMap("Roads"); }));
  EXPECT_TRUE(hasMap("Blank"));

  // The handle stays taken: a new window gets a new number, and the old one names nothing.
  call(a, "RunMapScript", {opened, script, "mark=late"});
  const int next = handle(call(a, "NewMap", {"Next"}));
  EXPECT_NE(next, opened);
  EXPECT_NE(next, created);
}

TEST_F(AutomationTest, CallsThatYieldNoWindowReturnZero) {
  QDBusConnection a = client();
  const QString cancelling = write("scripts/cancel.scr", {"cancel"});
  EXPECT_EQ(handle(call(a, "OpenMap", {path("maps/missing.map"), "Missing", ""})), 0);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  EXPECT_EQ(frame->MapWindowCount(), 0);
  call(a, "CloseMap", {0});
  call(a, "RunMapScript", {0, cancelling, ""});
  call(a, "CloseMap", {4711});
  EXPECT_EQ(frame->MapWindowCount(), 0);

  // A script that cancels, closed on completion, leaves no window: its window, whose handle the
  // call answered at once, closes when the script has ended.
  EXPECT_GT(handle(call(a, "RunScript", {"cancel.scr", "Cancelled", "", true})), 0);
  EXPECT_TRUE(waitFor([&] { return frame->MapWindowCount() == 0; }));
}

TEST_F(AutomationTest, ClientLeavingTheBusClosesTheMapsItLeftOpen) {
  QString leaving;
  {
    QDBusConnection a = client();
    leaving = a.name();
    EXPECT_GT(handle(call(a, "NewMap", {"A one"})), 0);
    EXPECT_GT(handle(call(a, "RunScript", {write("scripts/empty.scr", {"rem nothing"}), "A two", "", false})), 0);
  }
  QDBusConnection b = client();
  EXPECT_GT(handle(call(b, "NewMap", {"B one"})), 0);
  ASSERT_EQ(frame->MapWindowCount(), 3);
  EXPECT_EQ(service->ClientCount(), 2);

  QDBusConnection::disconnectFromBus(leaving);   // the last reference: the connection closes
  EXPECT_TRUE(waitFor([&] { return frame->MapWindowCount() == 1; }));
  EXPECT_TRUE(hasMap("B one"));
  EXPECT_EQ(service->ClientCount(), 1);
}

// gdbus, a separate program with a connection of its own for each call, as scripts use it.
TEST_F(AutomationTest, GdbusRunsAScriptInANewMapWindow) {
  write("work/out.txt", {"[Greetings]"});
  const QString script = write("scripts/hello.scr", {"add_to_attribute_file " + path("work/out.txt") + ",greeting,%who%"});
  int windowsOpened = 0;
  QObject::connect(frame->Workspace(), &QMdiArea::subWindowActivated, [&](QMdiSubWindow* child) { windowsOpened += child != nullptr; });
  QProcess gdbus;
  gdbus.start("gdbus", {"call", "--session", "--dest", TAutomationService::kServiceName, "--object-path",
                        TAutomationService::kObjectPath, "--method", "org.cartoveris.Automation.RunScript", script,
                        "Hello", "who=world", "false"});
  ASSERT_TRUE(gdbus.waitForStarted()) << "gdbus (Debian package libglib2.0-bin) is needed";
  // This process serves the call meanwhile.
  ASSERT_TRUE(waitFor([&] { return gdbus.state() == QProcess::NotRunning; }));
  EXPECT_TRUE(QString::fromUtf8(gdbus.readAllStandardOutput()).contains(QRegularExpression("^\\([1-9][0-9]*,\\)")))
      << gdbus.readAllStandardError().toStdString();
  EXPECT_EQ(windowsOpened, 1);
  QStringList written;
  cv::readTextFile(path("work/out.txt"), written);
  EXPECT_TRUE(written.join('|').contains("world")) << written.join('|').toStdString();
  // gdbus has left the bus, and its map with it.
  EXPECT_TRUE(waitFor([&] { return frame->MapWindowCount() == 0; }));
}

// The script hand-over: the caller leaves "interactive.scr" in the temporary folder and names a
// map window (0: the active one) of its own or, in the program that runs for its user, one of the
// user's own; the window runs the file once its interpreter is free and deletes it. Another
// client's window is out of reach.
TEST_F(AutomationTest, AHandedOverScriptRunsInTheNamedMapWindow) {
  QDBusConnection a = client(), b = client();
  const int owned = handle(call(a, "NewMap", {"Owned by a"}));
  frame->CreateNewMap("The user's");
  const QString handed = path("temp/interactive.scr");
  const auto handOver = [&](int target, const QString& line) {
    write("temp/interactive.scr", {line});
    const QDBusMessage reply = call(b, "HandOverScript", {target});
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    return reply.arguments().value(0).toBool();
  };

  EXPECT_TRUE(handOver(0, "variable default,handed,active"));
  EXPECT_TRUE(waitFor([&] { return !QFile::exists(handed); }));
  EXPECT_EQ(mapTitled("The user's")->variable("handed"), "active");
  EXPECT_EQ(mapTitled("Owned by a")->variable("handed"), "<unset>");

  EXPECT_FALSE(handOver(owned, "variable default,handed,byhandle"));
  QCoreApplication::processEvents();
  EXPECT_EQ(mapTitled("Owned by a")->variable("handed"), "<unset>");
  QFile::remove(handed);
  const int own = handle(call(b, "NewMap", {"Owned by b"}));
  EXPECT_TRUE(handOver(own, "variable default,handed,byhandle"));
  EXPECT_TRUE(waitFor([&] { return !QFile::exists(handed); }));
  EXPECT_EQ(mapTitled("Owned by b")->variable("handed"), "byhandle");

  EXPECT_FALSE(handOver(4711, "variable default,handed,nowhere"));
  frame->CloseAllMaps();
  EXPECT_FALSE(handOver(0, "variable default,handed,nowhere"));
  QCoreApplication::processEvents();
  EXPECT_TRUE(QFile::exists(handed)) << "a hand-over nobody took is left to its caller";
}

// A second start of the program with --hand-over gives its script to this running copy.
TEST_F(AutomationTest, ASecondStartOfTheProgramHandsItsScriptOver) {
  // The second program's settings name the same temporary folder.
  QDir(path("config")).mkpath("Cartoveris");
  write("config/Cartoveris/Cartoveris.ini", {"[Cartoveris]", "TempDir=" + path("temp")});
  const QString script = write("scripts/job.scr", {"variable default,job,done"});
  const auto secondStart = [&](QString* errors) {
    QProcess program;
    program.setProcessEnvironment(programEnvironment(dir));
    program.start(CARTOVERIS_PROGRAM, {"--hand-over", script});
    EXPECT_TRUE(program.waitForStarted());
    // This process serves the call meanwhile.
    EXPECT_TRUE(waitFor([&] { return program.state() == QProcess::NotRunning; }, 20000));
    *errors = QString::fromLocal8Bit(program.readAllStandardError());
    return program.exitCode();
  };

  frame->CreateNewMap("Running");
  QString errors;
  EXPECT_EQ(secondStart(&errors), 0) << errors.toStdString();
  EXPECT_TRUE(waitFor([&] { return mapTitled("Running")->variable("job") == "done"; }));
  EXPECT_TRUE(waitFor([&] { return !QFile::exists(path("temp/interactive.scr")); }));

  frame->CloseAllMaps();
  EXPECT_EQ(secondStart(&errors), 1);
  EXPECT_TRUE(errors.contains("no map window")) << errors.toStdString();
  EXPECT_FALSE(QFile::exists(path("temp/interactive.scr")));
}

TEST_F(AutomationTest, ASecondServiceFindsTheNameTaken) {
  TAutomationService second(*frame);
  QString reason;
  EXPECT_FALSE(second.Register(client(), &reason));
  EXPECT_TRUE(reason.contains(TAutomationService::kServiceName)) << reason.toStdString();
}

// The program the bus starts for a client (with --automation) ends once its last client left.
TEST(AutomationProgram, EndsWhenItsLastClientLeaves) {
  if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
    GTEST_SKIP() << "No D-Bus session bus: run this test under dbus-run-session (Debian package dbus-daemon).";
  QTemporaryDir dir;
  QProcess program;
  program.setProcessEnvironment(programEnvironment(dir));
  program.start(CARTOVERIS_PROGRAM, {"--automation"});
  ASSERT_TRUE(program.waitForStarted());
  const QStringList newMap{"call", "--session", "--dest", TAutomationService::kServiceName, "--object-path",
                           TAutomationService::kObjectPath, "--method", "org.cartoveris.Automation.NewMap", "Remote"};
  QString reply;
  for (int attempt = 0; attempt < 100 && !reply.startsWith("("); ++attempt) {
    QProcess gdbus;
    gdbus.start("gdbus", newMap);
    gdbus.waitForFinished(10000);
    reply = QString::fromUtf8(gdbus.readAllStandardOutput());
    if (!reply.startsWith("(")) QThread::msleep(100);
  }
  EXPECT_TRUE(reply.startsWith("(1,)")) << reply.toStdString();
  ASSERT_TRUE(program.waitForFinished(20000)) << "still running after its only client left";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
}

// Without a running copy a hand-over fails and leaves no file behind; the bus starts none for it.
TEST(AutomationProgram, AHandOverWithoutARunningCopyFails) {
  if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
    GTEST_SKIP() << "No D-Bus session bus: run this test under dbus-run-session (Debian package dbus-daemon).";
  QTemporaryDir dir;
  QDir(dir.path()).mkpath("config/Cartoveris");
  QDir(dir.path()).mkpath("temp");
  ASSERT_TRUE(cv::writeTextFile(dir.filePath("config/Cartoveris/Cartoveris.ini"),
                                {"[Cartoveris]", "TempDir=" + dir.filePath("temp")}));
  ASSERT_TRUE(cv::writeTextFile(dir.filePath("job.scr"), {"rem a job"}));
  QProcess program;
  program.setProcessEnvironment(programEnvironment(dir));
  program.start(CARTOVERIS_PROGRAM, {"--hand-over", dir.filePath("job.scr")});
  ASSERT_TRUE(program.waitForFinished(20000));
  EXPECT_EQ(program.exitCode(), 1);
  EXPECT_TRUE(program.readAllStandardError().contains("no running copy"));
  EXPECT_FALSE(QFile::exists(dir.filePath("temp/interactive.scr")));

  program.start(CARTOVERIS_PROGRAM, {"--hand-over", dir.filePath("missing.scr")});
  ASSERT_TRUE(program.waitForFinished(20000));
  EXPECT_EQ(program.exitCode(), 1);
  EXPECT_TRUE(program.readAllStandardError().contains("cannot read the script"));
}

// A bus of its own that knows the program only through an activation file, as an installed one
// does: the first call starts the program.
TEST(AutomationProgram, TheBusStartsTheProgramForItsFirstCall) {
  const QString runSession = QStandardPaths::findExecutable("dbus-run-session");
  if (runSession.isEmpty()) GTEST_SKIP() << "dbus-run-session (Debian package dbus-daemon) is needed.";
  QTemporaryDir dir;
  QDir(dir.path()).mkpath("services");
  QFile service(dir.filePath("services/org.cartoveris.Cartoveris.service"));
  ASSERT_TRUE(service.open(QIODevice::WriteOnly));
  service.write("[D-BUS Service]\nName=org.cartoveris.Cartoveris\nExec=" CARTOVERIS_PROGRAM " --automation\n");
  service.close();
  QFile config(dir.filePath("bus.conf"));
  ASSERT_TRUE(config.open(QIODevice::WriteOnly));
  config.write(("<busconfig><type>session</type><listen>unix:tmpdir=" + dir.path() + "</listen><servicedir>" +
                dir.filePath("services") +
                "</servicedir><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                "<allow eavesdrop=\"true\"/><allow receive_sender=\"*\"/><allow own=\"*\"/>"
                "</policy></busconfig>\n").toUtf8());
  config.close();

  QProcess session;
  session.setProcessEnvironment(programEnvironment(dir));
  // The call, then a wait (at most ten seconds) until the program has left the bus again.
  const QString client = QStringLiteral(
      "gdbus call --session --dest org.cartoveris.Cartoveris --object-path /org/cartoveris/Cartoveris "
      "--method org.cartoveris.Automation.NewMap Started; "
      "for i in $(seq 100); do "
      "  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus "
      "  --method org.freedesktop.DBus.NameHasOwner org.cartoveris.Cartoveris | grep -q false && echo gone && break; "
      "  sleep 0.1; "
      "done");
  session.start(runSession, {"--config-file=" + dir.filePath("bus.conf"), "--", "sh", "-c", client});
  ASSERT_TRUE(session.waitForFinished(30000));
  EXPECT_EQ(QString::fromUtf8(session.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
            (QStringList{"(1,)", "gone"}))
      << session.readAllStandardError().toStdString();
}

}  // namespace

namespace {

// The program itself, started for automation clients (--automation, no screen) on the test's
// bus, and clients on connections of their own in this process, which does not serve them.
class AutomationProgramTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
      GTEST_SKIP() << "No D-Bus session bus: run this test under dbus-run-session (Debian package dbus-daemon).";
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath("config/Cartoveris");
    QDir(dir.path()).mkpath("temp");
    ASSERT_TRUE(cv::writeTextFile(dir.filePath("config/Cartoveris/Cartoveris.ini"),
                                  {"[Cartoveris]", "TempDir=" + dir.filePath("temp")}));
    ASSERT_TRUE(cv::writeTextFile(dir.filePath("source.txt"), {"made by a script"}));
  }
  void TearDown() override {
    for (const QString& name : opened) QDBusConnection::disconnectFromBus(name);
    if (program.state() != QProcess::NotRunning) {
      program.kill();
      program.waitForFinished();
    }
  }

  void start(const QStringList& options) {
    program.setProcessEnvironment(programEnvironment(dir));
    program.start(CARTOVERIS_PROGRAM, QStringList{"--automation"} + options);
    ASSERT_TRUE(program.waitForStarted());
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    ASSERT_TRUE(waitFor([&] { return bus->isServiceRegistered(TAutomationService::kServiceName).value(); }, 30000))
        << program.readAllStandardError().toStdString();
  }
  // What the program wrote to standard error once it has ended by itself.
  QString errorsAtEnd() {
    EXPECT_TRUE(program.waitForFinished(120000)) << "still running after its clients left";
    return QString::fromLocal8Bit(program.readAllStandardError());
  }

  QDBusConnection client() {
    const QString name = QStringLiteral("program-client-%1").arg(opened.size());
    opened.append(name);
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
  }
  // The client leaves the bus: its last reference goes, and the connection closes.
  void leave(QDBusConnection& connection) {
    const QString name = connection.name();
    connection = QDBusConnection(QString());
    opened.removeAll(name);
    QDBusConnection::disconnectFromBus(name);
  }
  static QDBusMessage method(const QString& name, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(TAutomationService::kServiceName, TAutomationService::kObjectPath,
                                                          QStringLiteral("org.cartoveris.Automation"), name);
    message.setArguments(arguments);
    return message;
  }
  // A call that must be answered within the time given.
  static QVariant answer(const QDBusConnection& from, const QString& name, const QVariantList& arguments,
                         int milliseconds = 5000) {
    const QDBusMessage reply = from.call(method(name, arguments), QDBus::Block, milliseconds);
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << name.toStdString() << ": " << reply.errorMessage().toStdString();
    return reply.arguments().value(0);
  }
  // A script that copies source.txt to the file named, so that its run can be seen.
  QString marker(const QString& script, const QString& made, const QStringList& before = {}) {
    const QString file = dir.filePath(script);
    EXPECT_TRUE(cv::writeTextFile(file, before + QStringList{"copy " + dir.filePath("source.txt") + "," + dir.filePath(made)}));
    return file;
  }
  bool made(const QString& name, int milliseconds = 5000) {
    return waitFor([&] { return QFile::exists(dir.filePath(name)); }, milliseconds);
  }

  QTemporaryDir dir;
  QProcess program;
  QStringList opened;
};

// Two clients of one running program: neither a hand-over nor a script's close_other_maps of one
// reaches the other's map, and each still reaches its own.
TEST_F(AutomationProgramTest, TwoClientsDoNotReachEachOthersMaps) {
  start({});
  QDBusConnection a = client(), b = client();
  const int firstOfB = answer(b, "NewMap", {"B one"}).toInt();
  const int mapOfA = answer(a, "NewMap", {"A"}).toInt();
  ASSERT_GT(mapOfA, 0);
  ASSERT_GT(firstOfB, 0);

  marker("temp/interactive.scr", "handed.txt");
  EXPECT_FALSE(answer(b, "HandOverScript", {mapOfA}).toBool());
  EXPECT_FALSE(answer(b, "HandOverScript", {0}).toBool()) << "the active window is A's";
  answer(b, "RunMapScript", {mapOfA, marker("b-into-a.scr", "b-into-a.txt"), ""});
  EXPECT_GT(answer(b, "RunScript", {marker("close.scr", "closed.txt", {"close_other_maps"}), "B two", "", false}).toInt(), 0);
  ASSERT_TRUE(made("closed.txt"));

  answer(a, "RunMapScript", {mapOfA, marker("a-alive.scr", "a-alive.txt"), ""});
  EXPECT_TRUE(made("a-alive.txt")) << "A's map was closed by B's script";
  answer(b, "RunMapScript", {firstOfB, marker("b-alive.scr", "b-alive.txt"), ""});
  EXPECT_FALSE(made("b-alive.txt", 1500)) << "B's own other map was not closed";
  EXPECT_FALSE(QFile::exists(dir.filePath("handed.txt")));
  EXPECT_FALSE(QFile::exists(dir.filePath("b-into-a.txt")));
  leave(a);
  leave(b);
  errorsAtEnd();
}

// Without a screen a client's script that shows a message is answered with its default, as a
// batch run answers it, and the message is written to standard error.
TEST_F(AutomationProgramTest, AScriptWithAMessageDoesNotWaitForAnybody) {
  start({});
  QDBusConnection a = client();
  const QString script = marker("hello.scr", "after-message.txt", {"message hello from a script"});
  EXPECT_GT(answer(a, "RunScript", {script, "Hello", "", false}).toInt(), 0);
  EXPECT_TRUE(made("after-message.txt"));
  // The same map answers the next call at once.
  EXPECT_GT(answer(a, "NewMap", {"Next"}).toInt(), 0);
  leave(a);
  EXPECT_TRUE(errorsAtEnd().contains("INFORMATION: hello from a script"));
}

// A client that runs scripts in a map it names, the last of them changing the map, and leaves:
// nobody is left to answer for the map, which closes without asking whether to save it, and the
// program ends.
TEST_F(AutomationProgramTest, AMapAClientLeavesBehindClosesWithoutAsking) {
  start({});
  QDBusConnection a = client();
  const int map = answer(a, "RunScript", {marker("named.scr", "named.txt"), "Scripted", "", false}).toInt();
  ASSERT_GT(map, 0);
  const QString world = QStringLiteral(CARTOVERIS_EXAMPLES "/data/world.shp");
  answer(a, "RunMapScript", {map, marker("change.scr", "changed.txt", {"add_layer " + world + ",0,true,3,,false,World,,0,false"}), ""});
  ASSERT_TRUE(made("changed.txt"));
  leave(a);
  const QString errors = errorsAtEnd();
  EXPECT_FALSE(errors.contains("has changed")) << errors.toStdString();
  EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();
}

// A script that loops for ever is answered at once, lets the service answer other clients while
// it runs, and stops at the program's line limit with a message.
TEST_F(AutomationProgramTest, ALoopingScriptStopsAtTheLineLimitAndOthersAreAnswered) {
  start({"--max-lines", "2000000"});
  QDBusConnection a = client(), b = client();
  QElapsedTimer clock;
  clock.start();
  const QString loop = dir.filePath("loop.scr");
  ASSERT_TRUE(cv::writeTextFile(loop, {"set n,%n%,+,1", "goto 0"}));
  EXPECT_GT(answer(a, "RunScript", {loop, "Loop", "", false}).toInt(), 0);
  for (int i = 0; i < 3; ++i) EXPECT_GT(answer(b, "NewMap", {"While it loops"}, 3000).toInt(), 0);
  std::cout << "[          ] three calls answered " << clock.elapsed() << " ms after the loop began" << std::endl;
  QString soFar;
  waitFor([&] { return (soFar += QString::fromLocal8Bit(program.readAllStandardError())).contains("stopped"); }, 200);
  EXPECT_FALSE(soFar.contains("was stopped after")) << "the calls were answered only after the loop had ended";
  leave(a);
  leave(b);
  const QString errors = soFar + errorsAtEnd();
  std::cout << "[          ] the loop and the program ended " << clock.elapsed() << " ms after the loop began" << std::endl;
  EXPECT_TRUE(errors.contains("loop.scr was stopped after 2000000 executed lines")) << errors.toStdString();
}

// 400 clients, each calling NewMap and leaving at once: every call is answered, and the program
// ends only after the last of them has gone.
TEST_F(AutomationProgramTest, FourHundredClientsComeAndGo) {
  start({});
  constexpr int kClients = 400;
  std::vector<QDBusConnection> clients;
  for (int i = 0; i < kClients; ++i) clients.push_back(client());
  int answered = 0, failed = 0;
  for (int i = 0; i < kClients; ++i) {
    // The pending call holds its connection: it goes with the answer, and the client leaves.
    auto* call = new QDBusPendingCallWatcher(clients[size_t(i)].asyncCall(method("NewMap", {"Visit"}), 60000));
    QObject::connect(call, &QDBusPendingCallWatcher::finished, [&, i](QDBusPendingCallWatcher* finished) {
      const QDBusMessage reply = finished->reply();
      if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toInt() > 0)
        ++answered;
      else
        ++failed;
      finished->deleteLater();
      leave(clients[size_t(i)]);
    });
  }
  EXPECT_TRUE(waitFor([&] { return answered + failed == kClients; }, 90000));
  EXPECT_EQ(answered, kClients);
  EXPECT_EQ(failed, 0);
  const QString errors = errorsAtEnd();
  EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();
}

}  // namespace
