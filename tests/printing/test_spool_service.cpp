// The spool service: polling with the busy marker, field positions, retries at the end of the
// queue, deleted scripts, the status line and "uptime.log", the information window, the settings
// dialog and the frame's menu items; jobs in real map windows of a real frame with a time limit.
#include "../support/test_session.h"
#include "app/frame.h"
#include "app/spool_information.h"
#include "app/spool_service.h"
#include "app/spool_service_dialog.h"
#include "common/scripteddialogs.h"
#include "common/settings.h"
#include "common/textcodec.h"
#include "mapwindow/map_window_factory.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The result of cv::readTextFile is not checked, so a caller sees only the lines it placed in the
// list, and the tests read an empty list as an emptied spool file.
QStringList readLines(const QString& path) {
  QStringList lines;
  cv::readTextFile(path, lines);
  return lines;
}

// The default content is one clear_script line ending in CRLF, so a touched .scr file is a
// one-line script the runner can be handed. The ASSERT_TRUE returns from this helper only, not
// from the calling test.
void touch(const QString& path, const QByteArray& bytes = "clear_script\r\n") {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

class SpoolServiceTest : public ::testing::Test {
protected:
  // The temporary settings and the scripted dialogs are installed globally for the service to
  // find. The spool file is jobs.log in the temporary folder, so its busy marker is jobsBSY and
  // uptime.log lands beside it.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    settings = temporarySettings(dir);
    SetServerInitialize(settings.get());
    cv::setDialogs(&dialogs);
    spool = dir.filePath("jobs.log");
  }
  // The globals are cleared here, before the fixture's members are destroyed, so nothing global
  // still points at the freed settings or dialogs.
  void TearDown() override {
    cv::setDialogs(nullptr);
    SetServerInitialize(nullptr);
  }

  // Field positions count from 1 along a comma-separated entry: with the defaults,
  // "print1.scr,alice,town plan" gives script print1.scr, user alice and description town plan.
  // Position 0 leaves a field unused, and a script position of -1 makes Start refuse.
  TSpoolRequest request(int script = 1, int user = 2, int description = 3) const {
    TSpoolRequest r;
    r.listFile = spool;
    r.column1 = script;
    r.column2 = user;
    r.column3 = description;
    return r;
  }

  // A service with a runner that records each script and fails those named in failing.
  void startService(const TSpoolRequest& r) {
    service = std::make_unique<TSpoolService>();
    // The runner receives the script's full path and the time limit in milliseconds. duringJob
    // runs while the service is in the middle of a job, so tests can inspect the window or change
    // files at that moment. Success is judged by file name only, so failing holds names such as
    // a.scr, not paths.
    service->SetJobRunner([this](const QString& script, qint64 limit) {
      ran.append(script);
      limits.append(limit);
      if (duringJob) duringJob();
      TSpoolJobResult result;
      result.succeeded = !failing.contains(QFileInfo(script).fileName());
      return result;
    });
    ASSERT_TRUE(service->Start(r));
  }

  QTemporaryDir dir;
  std::unique_ptr<TServerInitialize> settings;
  cv::ScriptedDialogs dialogs;
  QString spool;
  std::unique_ptr<TSpoolService> service;
  // ran and limits grow by one entry for each job the runner receives, in the order the service
  // starts them.
  QStringList ran;
  QList<qint64> limits;
  QStringList failing;
  std::function<void()> duringJob;
};

// The extension after the file name's last dot is dropped and BSY appended, in the same folder. A
// dot in a folder name such as spool.d is left alone, and a name without an extension just gains
// BSY.
TEST(SpoolBusyMarker, ReplacesTheExtensionWithBSY) {
  const struct {
    const char* spool;
    const char* marker;
  } cases[] = {
      {"c:/spool/jobs.log", "c:/spool/jobsBSY"},
      {"/var/spool/queue.spl", "/var/spool/queueBSY"},
      {"/var/spool/jobs", "/var/spool/jobsBSY"},
      {"/var/spool.d/jobs.log", "/var/spool.d/jobsBSY"},
  };
  for (const auto& c : cases) EXPECT_EQ(TSpoolService::BusyMarkerOf(QString::fromLatin1(c.spool)), QLatin1String(c.marker)) << c.spool;
}

// Parse reads the file, the script, user and description positions, the delete flag, the interval
// in milliseconds and the time limit in seconds. In the third case "x" and the empty field fall
// back to -1 and "TRUE" is not taken as true. The empty interval keeps 10000 ms, and the absent
// time limit keeps 600 s.
TEST(SpoolRequest, ParsesTheCommandLineList) {
  const struct {
    const char* value;
    TSpoolRequest expected;
  } cases[] = {
      {"/s/jobs.log,1,2,3,true,5000,60", {"/s/jobs.log", 1, 2, 3, true, 5000, 60}},
      {"/s/jobs.log", {"/s/jobs.log", -1, -1, -1, false, 10000, 600}},
      {"/s/jobs.log,x,2,,TRUE,", {"/s/jobs.log", -1, 2, -1, false, 10000, 600}},
  };
  for (const auto& c : cases) {
    const TSpoolRequest r = TSpoolRequest::Parse(QString::fromLatin1(c.value));
    EXPECT_EQ(r.listFile, c.expected.listFile) << c.value;
    EXPECT_EQ(r.column1, c.expected.column1) << c.value;
    EXPECT_EQ(r.column2, c.expected.column2) << c.value;
    EXPECT_EQ(r.column3, c.expected.column3) << c.value;
    EXPECT_EQ(r.deleteProcessed, c.expected.deleteProcessed) << c.value;
    EXPECT_EQ(r.interval, c.expected.interval) << c.value;
    EXPECT_EQ(r.jobTimeLimit, c.expected.jobTimeLimit) << c.value;
  }
}

// An empty file is enough to start, but a script position of -1 is refused even then.
// StartOrReport reports the failure through the dialogs, while Start only returns false.
TEST_F(SpoolServiceTest, StartsOnlyWithAnExistingFileAndAScriptPosition) {
  service = std::make_unique<TSpoolService>();
  EXPECT_FALSE(service->StartOrReport(request()));   // no spool file yet
  EXPECT_FALSE(service->Running());
  EXPECT_EQ(recordedMessages(dialogs), QStringList{"ERROR: Unable to start the spool service on:\r" + spool});
  touch(spool, "");
  EXPECT_FALSE(service->Start(request(-1)));
  EXPECT_FALSE(service->Running());
  EXPECT_FALSE(service->SpoolTimer()->isActive());
  // The request's interval becomes the spool timer's interval, and Stop halts both the spool and
  // the uptime timers.
  TSpoolRequest r = request();
  r.interval = 2500;
  ASSERT_TRUE(service->Start(r));
  EXPECT_TRUE(service->Running());
  EXPECT_EQ(service->SpoolTimer()->interval(), 2500);
  EXPECT_TRUE(service->SpoolTimer()->isActive());
  EXPECT_TRUE(service->UptimeTimer()->isActive());
  service->Stop();
  EXPECT_FALSE(service->SpoolTimer()->isActive());
  EXPECT_FALSE(service->UptimeTimer()->isActive());
}

// While jobsBSY exists, a Poll neither runs a job nor touches jobs.log. Once the marker is gone,
// one Poll takes the first entry out of the file and runs it.
TEST_F(SpoolServiceTest, LeavesTheSpoolFileAloneWhileTheBusyMarkerExists) {
  touch(dir.filePath("print1.scr"));
  ASSERT_TRUE(cv::writeTextFile(spool, {"print1.scr,alice,town plan"}));
  touch(dir.filePath("jobsBSY"), "");
  startService(request());
  service->Poll();
  EXPECT_TRUE(ran.isEmpty());
  EXPECT_EQ(readLines(spool), QStringList{"print1.scr,alice,town plan"});
  QFile::remove(dir.filePath("jobsBSY"));
  service->Poll();
  EXPECT_EQ(ran, QStringList{dir.filePath("print1.scr")});
  EXPECT_TRUE(readLines(spool).isEmpty());
}

// The queue grid shows user, description and script in columns 0, 1 and 2, taken from the
// request's field positions 2, 3 and 1.
TEST_F(SpoolServiceTest, ShowsTheJobInProgressAndTheQueueByFieldPosition) {
  touch(dir.filePath("print1.scr"));
  ASSERT_TRUE(cv::writeTextFile(spool, {"print1.scr,alice,town plan", "print2.scr,bob,harbour", "print3.scr"}));
  startService(request());
  TfrmSpoolInformation* info = service->Information();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->lblStatus->text(), "Script Service Active");
  EXPECT_TRUE(info->grdQueue->isHidden());   // started with an empty queue
  EXPECT_EQ(info->pnlQueue->text(), "No Jobs in the Spool");
  // These checks run from inside the runner. The entry being run is already out of jobs.log, its
  // fields fill the job labels, and the grid lists the two entries still waiting.
  duringJob = [&] {
    EXPECT_TRUE(service->Busy());
    EXPECT_EQ(info->lblStatus->text(), "Script Service Processing Job");
    EXPECT_EQ(info->lblUser->text(), "alice");
    EXPECT_EQ(info->lblDescription->text(), "town plan");
    EXPECT_EQ(info->lblScript->text(), "print1.scr");
    ASSERT_EQ(info->grdQueue->rowCount(), 2);
    EXPECT_FALSE(info->grdQueue->isHidden());
    EXPECT_EQ(info->grdQueue->item(0, 0)->text(), "bob");
    EXPECT_EQ(info->grdQueue->item(0, 1)->text(), "harbour");
    EXPECT_EQ(info->grdQueue->item(1, 2)->text(), "print3.scr");
    EXPECT_EQ(info->grdQueue->item(1, 0)->text(), "");   // the field is absent, the position is not 0
    EXPECT_EQ(readLines(spool), (QStringList{"print2.scr,bob,harbour", "print3.scr"}));
  };
  // After the job, the labels are cleared and the result is shown. The grid keeps the two rows it
  // held during the job.
  service->Poll();
  EXPECT_EQ(ran, QStringList{dir.filePath("print1.scr")});
  EXPECT_FALSE(service->Busy());
  EXPECT_EQ(service->JobCount(), 1);
  EXPECT_EQ(info->lblStatus->text(), "Script Service Active");
  EXPECT_EQ(info->lblUser->text(), "");
  EXPECT_EQ(info->lblResult->text(), "Previous Script Succeeded");
  EXPECT_EQ(info->grdQueue->rowCount(), 2);
}

TEST_F(SpoolServiceTest, PositionZeroShowsDefaultsAndNoScript) {
  touch(dir.filePath("a.scr"));
  ASSERT_TRUE(cv::writeTextFile(spool, {"a.scr,alice,plan", "a.scr,bob,plan"}));
  // No script position: the service starts, every entry is dropped as succeeded.
  startService(request(0, 0, 0));
  // With all positions 0, the first Poll takes out the first entry without running anything and
  // leaves the second in the grid with placeholder texts. Dropped entries are not counted by
  // JobCount.
  service->Poll();
  EXPECT_TRUE(ran.isEmpty());
  TfrmSpoolInformation* info = service->Information();
  ASSERT_EQ(info->grdQueue->rowCount(), 1);
  EXPECT_EQ(info->grdQueue->item(0, 0)->text(), "default");
  EXPECT_EQ(info->grdQueue->item(0, 1)->text(), "none available");
  EXPECT_EQ(info->grdQueue->item(0, 2)->text(), "no script");
  service->Poll();
  EXPECT_TRUE(readLines(spool).isEmpty());
  EXPECT_TRUE(ran.isEmpty());
  EXPECT_EQ(service->JobCount(), 0);
}

// The producer's line is appended while a.scr runs, and the failed entry is written back after it:
// b (u2), b (u3), a. The failed script file is kept, and the default 600 s limit reaches the
// runner as 600000 ms.
TEST_F(SpoolServiceTest, AFailedJobGoesBackAtTheEndAfterWhatArrivedMeanwhile) {
  for (const char* name : {"a.scr", "b.scr"}) touch(dir.filePath(name));
  ASSERT_TRUE(cv::writeTextFile(spool, {"a.scr,u1,first", "b.scr,u2,second"}));
  failing = {"a.scr"};
  startService(request());
  duringJob = [&] { ASSERT_TRUE(cv::writeTextFile(spool, readLines(spool) << "b.scr,u3,arrived")); };
  service->Poll();
  EXPECT_EQ(readLines(spool), (QStringList{"b.scr,u2,second", "b.scr,u3,arrived", "a.scr,u1,first"}));
  EXPECT_EQ(service->Information()->lblResult->text(), "Previous Script Failed");
  EXPECT_TRUE(QFile::exists(dir.filePath("a.scr")));
  EXPECT_EQ(limits, QList<qint64>{600000});
}

// A producer that takes the file (its busy marker) while a job runs is in the middle of an update:
// the failed job's entry waits until the marker is gone, then goes back after what it added.
TEST_F(SpoolServiceTest, AFailedJobWaitsForTheBusyMarkerBeforeGoingBack) {
  for (const char* name : {"a.scr", "b.scr", "c.scr"}) touch(dir.filePath(name));
  ASSERT_TRUE(cv::writeTextFile(spool, {"a.scr,u1,first", "b.scr,u2,second"}));
  failing = {"a.scr"};
  startService(request());
  QByteArray seenByProducer;
  // The hook clears itself, so only the first job, a.scr, takes the marker. It then keeps a copy
  // of the file as the producer would read it.
  duringJob = [&] {
    duringJob = nullptr;
    touch(dir.filePath("jobsBSY"), "");
    QFile file(spool);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    seenByProducer = file.readAll();
  };
  service->Poll();
  QFile file(spool);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), seenByProducer) << "the spool file was written while its busy marker existed";
  file.close();
  // The producer writes what it read and its new entry, then lets go.
  ASSERT_TRUE(cv::writeTextFile(spool, readLines(spool) << "c.scr,u3,arrived"));
  ASSERT_TRUE(QFile::remove(dir.filePath("jobsBSY")));
  // Before this Poll the file holds b (u2) and c. With the marker gone, the pending a entry is
  // appended, giving b, c, a; then b is taken out and run, leaving c, a.
  service->Poll();
  EXPECT_EQ(ran, (QStringList{dir.filePath("a.scr"), dir.filePath("b.scr")}));
  EXPECT_EQ(readLines(spool), (QStringList{"c.scr,u3,arrived", "a.scr,u1,first"}));
}

// With deleteProcessed set, the two Polls run good.scr and then bad.scr. Only the succeeded script
// file is deleted, the failed one's entry is written back, and JobCount counts both runs.
TEST_F(SpoolServiceTest, DeletesOnlyScriptsThatSucceeded) {
  for (const char* name : {"good.scr", "bad.scr"}) touch(dir.filePath(name));
  ASSERT_TRUE(cv::writeTextFile(spool, {"good.scr", "bad.scr"}));
  failing = {"bad.scr"};
  TSpoolRequest r = request(1, 0, 0);
  r.deleteProcessed = true;
  startService(r);
  service->Poll();
  service->Poll();
  EXPECT_FALSE(QFile::exists(dir.filePath("good.scr")));
  EXPECT_TRUE(QFile::exists(dir.filePath("bad.scr")));
  EXPECT_EQ(readLines(spool), QStringList{"bad.scr"});
  EXPECT_EQ(service->JobCount(), 2);
}

// Each Poll takes one entry and emits one Report. The empty line, a path climbing out of the spool
// folder and an absolute path are refused as naming no script, and a missing file is reported as
// absent. A backslash is accepted as a folder separator, and none of the refused entries is
// written back.
TEST_F(SpoolServiceTest, MalformedEntriesAreReportedAndDropped) {
  QDir(dir.path()).mkpath("sub");
  touch(dir.filePath("sub/ok.scr"));
  touch(dir.filePath("outside.scr"));
  ASSERT_TRUE(cv::writeTextFile(spool, {"", "missing.scr,x", "../outside.scr", "/etc/passwd", "sub\\ok.scr"}));
  startService(request(1, 0, 0));
  QStringList reports;
  QObject::connect(service.get(), &TSpoolService::Report, [&](const QString& text) { reports.append(text); });
  for (int i = 0; i < 5; ++i) service->Poll();
  EXPECT_EQ(ran, QStringList{dir.filePath("sub/ok.scr")});
  ASSERT_EQ(reports.size(), 5);
  EXPECT_TRUE(reports[0].contains("names no script file"));
  EXPECT_TRUE(reports[1].contains("does not exist"));
  EXPECT_TRUE(reports[2].contains("names no script file"));   // outside the spool folder
  EXPECT_TRUE(reports[3].contains("names no script file"));
  EXPECT_TRUE(reports[4].contains("succeeded"));
  EXPECT_TRUE(readLines(spool).isEmpty());
}

TEST_F(SpoolServiceTest, UptimeLineAndLogWhileRunningAndBusy) {
  touch(dir.filePath("a.scr"));
  ASSERT_TRUE(cv::writeTextFile(spool, {"a.scr"}));
  startService(request(1, 0, 0));
  const QDateTime start = service->StartTime();
  // StatusText takes the moment to measure to: 86400 + 3600 + 2 * 60 + 3 seconds after the start
  // reads as 1 days 01:02:03.
  EXPECT_EQ(service->StatusText(start.addSecs(86400 + 3600 + 2 * 60 + 3)), "  Jobs : 0, Uptime : 1 days 01:02:03");
  // Starting writes uptime.log beside the spool file with three lines: the state, a clock time and
  // the uptime. RefreshUptime during a job writes BUSY as the state, and Stop removes the file.
  const QString log = dir.filePath("uptime.log");
  QStringList lines = readLines(log);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], "RUNNING");
  EXPECT_TRUE(QTime::fromString(lines[1], "HH:mm:ss").isValid()) << lines[1].toStdString();
  EXPECT_TRUE(lines[2].startsWith("Uptime : 0 days 00:00:0")) << lines[2].toStdString();
  duringJob = [&] {
    service->RefreshUptime();
    EXPECT_EQ(readLines(log).value(0), "BUSY");
  };
  service->Poll();
  EXPECT_EQ(service->StatusText(start.addSecs(59)), "  Jobs : 1, Uptime : 0 days 00:00:59");
  service->Stop();
  EXPECT_FALSE(QFile::exists(log));
}

// The service on a real frame: its menu items, the information window, and jobs in real map
// windows.
class SpoolFrameTest : public SpoolServiceTest {
protected:
  // Map window kinds are registered before the frame is built so that jobs can open real map
  // windows. The service is created as the frame's child, so the frame owns and deletes it.
  void SetUp() override {
    SpoolServiceTest::SetUp();
    RegisterMapWindows();
    frame = std::make_unique<TfrmCartoveris>();
    frameService = new TSpoolService(frame.get());
  }
  // The frame, and with it its service, is destroyed before the base class clears the globals the
  // service used.
  void TearDown() override {
    frame.reset();
    SpoolServiceTest::TearDown();
  }
  // QList::value gives null for an index out of range. Item 0 is the popup's start item and item 1
  // its stop item.
  QAction* popupItem(int n) const { return frame->pmuServices->actions().value(n); }

  std::unique_ptr<TfrmCartoveris> frame;
  TSpoolService* frameService = nullptr;   // the frame's child
};

// Started on the frame, the service uses the frame's timSpool and switches the start and stop
// items in both the menu and the popup. Closing the information window stops the service: the
// window pointer becomes null, both timers stop, the status text empties and uptime.log is
// removed.
TEST_F(SpoolFrameTest, ClosingTheInformationWindowStopsTheServiceAndEnablesStart) {
  touch(spool, "");
  EXPECT_TRUE(frame->menuitemStartService->isEnabled());
  EXPECT_FALSE(frame->menuitemStopService->isEnabled());
  ASSERT_TRUE(frameService->Start(request()));
  EXPECT_EQ(frameService->SpoolTimer(), frame->timSpool);
  EXPECT_FALSE(frame->menuitemStartService->isEnabled());
  EXPECT_TRUE(frame->menuitemStopService->isEnabled());
  EXPECT_FALSE(popupItem(0)->isEnabled());
  EXPECT_TRUE(popupItem(1)->isEnabled());
  EXPECT_TRUE(frame->StatusText().startsWith("  Jobs : 0, Uptime : 0 days 00:00:0"));
  ASSERT_NE(frameService->Information(), nullptr);
  EXPECT_TRUE(frameService->Information()->isVisible());
  EXPECT_EQ(frameService->Information()->windowTitle(), "Spool Information");
  frameService->Information()->close();
  EXPECT_FALSE(frameService->Running());
  EXPECT_EQ(frameService->Information(), nullptr);
  EXPECT_TRUE(frame->menuitemStartService->isEnabled());
  EXPECT_TRUE(popupItem(0)->isEnabled());
  EXPECT_FALSE(frame->menuitemStopService->isEnabled());
  EXPECT_FALSE(frame->timSpool->isActive());
  EXPECT_FALSE(frame->timUptime->isActive());
  EXPECT_EQ(frame->StatusText(), "");
  EXPECT_FALSE(QFile::exists(dir.filePath("uptime.log")));
}

// The form handler stands in for the settings dialog. The interval is shown in seconds, so 10 on
// opening is the default 10000 ms, and the 30 entered becomes 30000 ms.
TEST_F(SpoolFrameTest, StartFromTheMenuTakesTheDialogsValues) {
  touch(spool, "");
  dialogs.setFormHandler([&](QDialog& form) {
    auto* settings = qobject_cast<TfrmSpoolService*>(&form);
    EXPECT_NE(settings, nullptr);
    if (!settings) return false;
    EXPECT_EQ(settings->windowTitle(), "Cartoveris Spool Service");
    EXPECT_EQ(settings->editInterval->value(), 10);   // 10000 ms shown in seconds
    settings->editSpoolFile->setText(spool);
    settings->editScriptIndex->setValue(2);
    settings->editInterval->setValue(30);
    settings->chkDeleteScripts->setChecked(true);
    return true;
  });
  frame->menuitemStartService->trigger();
  ASSERT_TRUE(frameService->Running());
  EXPECT_EQ(frameService->Settings().column1, 2);
  EXPECT_EQ(frameService->Settings().interval, 30000);
  EXPECT_TRUE(frameService->Settings().deleteProcessed);
  popupItem(1)->trigger();
  EXPECT_FALSE(frameService->Running());
  dialogs.setFormHandler([](QDialog&) { return false; });   // Cancel changes nothing
  popupItem(0)->trigger();
  EXPECT_FALSE(frameService->Running());
}

// broken.scr fails because add_layer names a shapefile that does not exist. Its entry goes back
// after fine.scr, the next Poll runs fine.scr, and both runs count.
TEST_F(SpoolFrameTest, AJobNamingAMissingDataSetIsQueuedAgainAtTheEnd) {
  ASSERT_TRUE(cv::writeTextFile(dir.filePath("broken.scr"), {"add_layer " + dir.filePath("nowhere.shp") + ",0,true,3,,false"}));
  ASSERT_TRUE(cv::writeTextFile(dir.filePath("fine.scr"), {"zoom_extent"}));
  ASSERT_TRUE(cv::writeTextFile(spool, {"broken.scr,alice,plan", "fine.scr,bob,plan"}));
  ASSERT_TRUE(frameService->Start(request()));
  frameService->Poll();
  EXPECT_EQ(readLines(spool), (QStringList{"fine.scr,bob,plan", "broken.scr,alice,plan"}));
  EXPECT_EQ(frameService->Information()->lblResult->text(), "Previous Script Failed");
  frameService->Poll();
  EXPECT_EQ(readLines(spool), QStringList{"broken.scr,alice,plan"});
  EXPECT_EQ(frameService->Information()->lblResult->text(), "Previous Script Succeeded");
  EXPECT_EQ(frameService->JobCount(), 2);
  // Pending events are processed before the map windows are counted.
  QCoreApplication::processEvents();
  EXPECT_EQ(frame->MapWindowCount(), 0);   // each job's window closed itself
}

// With jobTimeLimit at 1, the hanging job is stopped after about a second instead of a thousand,
// so the Poll returns well inside 5 s. The stopped job counts as failed and goes back after
// after.scr with one report. after.scr copies itself to ran.txt, which shows that the second Poll
// ran it.
TEST_F(SpoolFrameTest, AHangingJobIsStoppedAtItsTimeLimitAndTheQueueGoesOn) {
  // Waits up to 1000 times one second for a file that never comes.
  ASSERT_TRUE(cv::writeTextFile(dir.filePath("hang.scr"), {"wait_for_file " + dir.filePath("never.txt") + ",1,1000,gave up,false"}));
  ASSERT_TRUE(cv::writeTextFile(dir.filePath("after.scr"), {"copy " + dir.filePath("after.scr") + "," + dir.filePath("ran.txt")}));
  ASSERT_TRUE(cv::writeTextFile(spool, {"hang.scr", "after.scr"}));
  TSpoolRequest r = request(1, 0, 0);
  r.jobTimeLimit = 1;
  ASSERT_TRUE(frameService->Start(r));
  QStringList reports;
  QObject::connect(frameService, &TSpoolService::Report, [&](const QString& text) { reports.append(text); });
  QElapsedTimer clock;
  clock.start();
  frameService->Poll();
  EXPECT_LT(clock.elapsed(), 5000);
  EXPECT_EQ(readLines(spool), (QStringList{"after.scr", "hang.scr"}));
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].contains("ran longer than 1 seconds")) << reports[0].toStdString();
  frameService->Poll();
  EXPECT_TRUE(QFile::exists(dir.filePath("ran.txt")));
  EXPECT_EQ(readLines(spool), QStringList{"hang.scr"});
}

}  // namespace
