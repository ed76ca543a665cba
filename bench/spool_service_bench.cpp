// Endurance of the spool service: 1,000 small jobs (each opens a shapefile in a new map window,
// zooms and closes the window) run through the service's own timer, as an unattended service
// runs them. Prints the process's resident memory at the start, after 500 and after 1,000 jobs;
// a service that leaks per job grows between the two later figures.
//   spool_service_bench [jobs]
#include "app/frame.h"
#include "app/spool_service.h"
#include "common/dialogs.h"
#include "common/scripteddialogs.h"
#include "common/settings.h"
#include "common/textcodec.h"
#include "mapwindow/map_window_factory.h"
#include "source_tree.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

namespace {

double residentMegabytes() {
  // Reads the second field of /proc/self/statm, the resident page count, times the page size:
  // 25,600 pages of 4,096 bytes give 100.0 MB; -1 when the file cannot be opened.
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return -1;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.value(1).toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform lets the map windows open without a display; a platform already chosen
  // in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  // A job count that is not a number gives 0.
  const int jobs = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
  QTemporaryDir dir;
  TServerInitialize settings(dir.filePath(QStringLiteral("machine.ini")), dir.filePath(QStringLiteral("user.ini")));
  settings.setInstallDir(dir.path());
  settings.setTempDir(dir.filePath(QStringLiteral("temp")));
  QDir(dir.path()).mkpath(QStringLiteral("temp"));
  SetServerInitialize(&settings);
  cv::ScriptedDialogs dialogs;
  cv::setDialogs(&dialogs);
  RegisterMapWindows();

  // Every job's script is the same two lines over the same shapefile, under its own file name.
  const QString shapefile = cvtest::testDataTree(QStringLiteral("/vector/NY8_utm18.shp"));
  QStringList queue;
  for (int n = 0; n < jobs; ++n) {
    const QString script = QStringLiteral("job%1.scr").arg(n);
    cv::writeTextFile(dir.filePath(script), {QStringLiteral("add_layer ") + shapefile + QStringLiteral(",0,true,3,,false"),
                                             QStringLiteral("zoom_extent")});
    // Each spool line holds the script, bench and the job's text in three comma fields, matched by
    // column1 to column3 below.
    queue.append(script + QStringLiteral(",bench,job %1").arg(n));
  }
  const QString spool = dir.filePath(QStringLiteral("jobs.log"));
  cv::writeTextFile(spool, queue);

  int done = 0;
  int failed = 0;
  {
    TfrmCartoveris frame;
    TSpoolService service(&frame);
    service.SetShowInformation(false);
    QEventLoop loop;
    int stopAt = 0;
    QObject::connect(&service, &TSpoolService::Report, [&](const QString& text) {
      ++done;
      // A report not ending in succeeded. counts as a failure; the event loop is left once the
      // count reaches the current checkpoint.
      if (!text.endsWith(QLatin1String("succeeded."))) ++failed;
      if (done >= stopAt) loop.quit();
    });
    TSpoolRequest request;
    request.listFile = spool;
    request.column1 = 1;
    request.column2 = 2;
    request.column3 = 3;
    request.interval = 1;
    if (!service.Start(request)) {
      std::fprintf(stderr, "The spool service did not start.\n");
      return 1;
    }
    QElapsedTimer clock;
    clock.start();
    std::printf("jobs %5d  resident %7.1f MB\n", 0, residentMegabytes());
    // For 1,000 jobs the checkpoints are 100, 500 and 1,000; each exec returns only when a report
    // brings done up to stopAt.
    for (const int checkpoint : {jobs / 10, jobs / 2, jobs}) {
      stopAt = checkpoint;
      loop.exec();
      std::printf("jobs %5d  resident %7.1f MB  %6.1f s\n", done, residentMegabytes(), clock.elapsed() / 1000.0);
      std::fflush(stdout);
    }
    service.Stop();
  }
  // Lines still in the spool file after the service stopped.
  std::printf("failed jobs %d, left in the spool file %d\n", failed, static_cast<int>([&] {
                QStringList left;
                cv::readTextFile(spool, left);
                return left.size();
              }()));
  cv::setDialogs(nullptr);
  SetServerInitialize(nullptr);
  return failed == 0 ? 0 : 1;
}
