// The program runs the spool service without a display: "--batch -SPOOL file,..." until the queue
// is empty (--spool-until-empty) or until SIGTERM, each time leaving no "uptime.log" behind.
#include "common/textcodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

class SpoolHeadlessTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The program is looked for two folders above the test binary, and the test is skipped when it
    // is absent.
    program = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../../cartoveris");
    if (!QFile::exists(program)) GTEST_SKIP() << "the program is not built: " << program.toStdString();
    ASSERT_TRUE(dir.isValid());
    spool = dir.filePath("jobs.log");
    // The offscreen platform and the XDG folders are pointed into the temporary folder, so the run
    // needs no display and writes its settings there.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    environment.insert("XDG_CONFIG_DIRS", dir.filePath("machine"));
    environment.insert("XDG_DATA_HOME", dir.filePath("data"));
    process.setProcessEnvironment(environment);
  }

  void start(const QStringList& arguments) {
    // Every run is started in batch mode.
    process.start(program, QStringList{"--batch"} + arguments);
    ASSERT_TRUE(process.waitForStarted());
  }

  QStringList lines(const QString& file) const {
    QStringList out;
    cv::readTextFile(file, out);
    return out;
  }

  QTemporaryDir dir;
  QString program;
  QString spool;
  QProcess process;
};

TEST_F(SpoolHeadlessTest, RunsTheQueueUntilItIsEmpty) {
  // The script copies itself to ran.txt, so that file exists only if the script ran.
  ASSERT_TRUE(cv::writeTextFile(dir.filePath("copy.scr"), {"copy " + dir.filePath("copy.scr") + "," + dir.filePath("ran.txt")}));
  ASSERT_TRUE(cv::writeTextFile(spool, {"copy.scr,alice,plan", "gone.scr,bob,plan"}));
  start({"-SPOOL", spool + ",1,2,3,false,50", "--spool-until-empty"});
  ASSERT_TRUE(process.waitForFinished(60000));
  const QString err = QString::fromLocal8Bit(process.readAllStandardError());
  EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
  EXPECT_TRUE(QFile::exists(dir.filePath("ran.txt")));
  // Both entries leave the queue, the missing script included.
  EXPECT_TRUE(lines(spool).isEmpty());
  EXPECT_TRUE(err.contains("SPOOL: The script " + dir.filePath("copy.scr") + " succeeded.")) << err.toStdString();
  EXPECT_TRUE(err.contains("gone.scr of the spool entry \"gone.scr,bob,plan\" does not exist")) << err.toStdString();
  EXPECT_FALSE(QFile::exists(dir.filePath("uptime.log")));
}

// A script of the spool folder that is a link to a script elsewhere, and one in a linked folder,
// are not run: the spool runs only what lies in its folder.
TEST_F(SpoolHeadlessTest, ALinkToAScriptOutsideTheSpoolFolderIsNotRun) {
  QTemporaryDir outside;
  const QString script = outside.filePath("elsewhere.scr");
  ASSERT_TRUE(cv::writeTextFile(script, {"copy " + script + "," + outside.filePath("ran.txt")}));
  // One entry is a file link and the other goes through a folder link; both point outside the
  // spool folder.
  ASSERT_TRUE(QFile::link(script, dir.filePath("link.scr")));
  ASSERT_TRUE(QFile::link(outside.path(), dir.filePath("linked")));
  ASSERT_TRUE(cv::writeTextFile(spool, {"link.scr,mallory,plan", "linked/elsewhere.scr,mallory,plan"}));
  start({"-SPOOL", spool + ",1,2,3,false,50", "--spool-until-empty"});
  ASSERT_TRUE(process.waitForFinished(60000));
  const QString err = QString::fromLocal8Bit(process.readAllStandardError());
  EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
  EXPECT_FALSE(QFile::exists(outside.filePath("ran.txt")));
  // Each entry gets its own message, and the script outside is never run.
  for (const char* entry : {"link.scr,mallory,plan", "linked/elsewhere.scr,mallory,plan"})
    EXPECT_TRUE(err.contains(QStringLiteral("The spool entry \"%1\" names no script file in the spool folder").arg(entry)))
        << err.toStdString();
}

TEST_F(SpoolHeadlessTest, StopsCleanlyOnSigterm) {
  ASSERT_TRUE(cv::writeTextFile(spool, {}));
  // Without --spool-until-empty the service keeps waiting on the empty queue, so only the signal
  // ends it.
  start({"-SPOOL" + spool + ",1,0,0,false,50"});
  const QString log = dir.filePath("uptime.log");
  QElapsedTimer waited;
  waited.start();
  while (!QFile::exists(log) && waited.elapsed() < 30000 && process.state() == QProcess::Running) QThread::msleep(20);
  ASSERT_TRUE(QFile::exists(log)) << process.readAllStandardError().toStdString();
  EXPECT_EQ(lines(log).value(0), "RUNNING");
  // On Unix, terminate sends SIGTERM; the process must then exit normally with code 0 and remove
  // uptime.log.
  process.terminate();
  ASSERT_TRUE(process.waitForFinished(30000));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0);
  EXPECT_FALSE(QFile::exists(log));
}

TEST_F(SpoolHeadlessTest, AMissingSpoolFileIsAnError) {
  // No spool file was written, so the service cannot start, and the program exits with code 1.
  start({"-SPOOL", spool + ",1,2,3", "--spool-until-empty"});
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 1);
  EXPECT_TRUE(QString::fromLocal8Bit(process.readAllStandardError()).contains("ERROR: Unable to start the spool service on:\\r" + spool));
}

}  // namespace
