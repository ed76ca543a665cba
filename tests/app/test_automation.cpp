// The automation service on a private session bus (the test runs under dbus-run-session): clients
// on bus connections of their own call it as other programs do, and gdbus calls it from outside.

#include "app/automation_service.h"
#include "frame_test_support.h"
#include "../support/program_environment.h"

#include <QCoreApplication>
#include <QDBusConnection>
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
  EXPECT_EQ(roads->variable("from_map"), "A1");
  EXPECT_TRUE(hasMap("Blank"));

  // Another client can neither script nor close them, by handle or as the active window.
  call(b, "RunMapScript", {opened, script, "mark=b"});
  call(b, "CloseMap", {opened});
  call(b, "CloseMap", {0});
  EXPECT_EQ(roads->variable("marked"), "<unset>");
  EXPECT_EQ(frame->MapWindowCount(), 2);

  // The owner runs a script file of the script folder by name in its window.
  call(a, "RunMapScript", {opened, "mark.scr", "mark=a"});
  EXPECT_EQ(roads->variable("marked"), "a");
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

  // A script that cancels, closed on completion, leaves no window.
  EXPECT_EQ(handle(call(a, "RunScript", {"cancel.scr", "Cancelled", "", true})), 0);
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
// map window (0: the active one, whoever opened it); the window runs the file once its
// interpreter is free and deletes it.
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

  EXPECT_TRUE(handOver(owned, "variable default,handed,byhandle"));
  EXPECT_TRUE(waitFor([&] { return !QFile::exists(handed); }));
  EXPECT_EQ(mapTitled("Owned by a")->variable("handed"), "byhandle");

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
