#include "app/application_services.h"
#include "app/automation_service.h"
#include "app/batch_runner.h"
#include "app/frame.h"
#include "app/script_hand_over.h"
#include "app/splash.h"
#include "app/spool_headless.h"
#include "app/spool_service.h"
#include "common/dialogs.h"
#include "common/scripteddialogs.h"
#include "common/settings.h"
#include "component/ogr_source.h"
#include "mapview/map_widget.h"
#include "mapwindow/map_canvas.h"
#include "mapwindow/map_window.h"
#include "mapwindow/map_window_factory.h"
#include "script/program_trust.h"
#include "widgets/qtdialogs.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <cerrno>
#include <chrono>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

void printUsage(QTextStream& out) {
  out << "Usage: cartoveris [--batch] [--answers FILE] [--view WIDTHxHEIGHT] [--save-map FILE]\n"
         "                  [--picture FILE.png] [--max-lines N] [--max-wait SECONDS] [--trust-programs]\n"
         "                  [map or script files...]\n"
         "  --batch        run the files headless, print every dialog to standard error as 'KIND: text'\n"
         "  --answers FILE answer the dialogs from FILE, one line per dialog, in order\n"
         "  --view WxH     size of the map view in pixels (default 800x600)\n"
         "  --save-map FILE save the last map to FILE when the run ends\n"
         "  --picture FILE write the view of the last map as a PNG picture when the run ends\n"
         "  --max-lines N  stop a script after N executed lines (default 10000000, 0 = no limit)\n"
         "  --max-wait S   let one waiting command wait at most S seconds (default 3600, 0 = no limit)\n"
         "  --trust-programs  let maps and scripts from outside the trusted folders start programs and\n"
         "                 load libraries (otherwise a run without a screen refuses them)\n"
         "  --spool-until-empty  with -SPOOLfile,...: stop the spool service when its queue is empty\n"
         "                 (otherwise it runs until SIGTERM or SIGINT)\n"
         "  --automation   serve automation clients on the D-Bus session bus (as the bus starts it) and\n"
         "                 end when the last client leaves\n"
         "  --hand-over FILE  hand the script to the copy of the program that runs already, which\n"
         "                 runs it in its active map window\n";
}

bool hasDisplay() { return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY"); }

// Qt's font database, destroyed with the application, asks fontconfig for its current
// configuration in order to free it; in a run that drew no text, that first loads the whole
// configuration (dozens of files parsed), a sixth of an empty batch run. An empty configuration
// put in its place is what gets freed instead; one that was loaded is freed here.
void releaseFontconfigCheaply() { FcConfigSetCurrent(FcConfigCreate()); }

// With CARTOVERIS_EXIT_AT_FIRST_PICTURE set, the interactive program prints the wall-clock time
// (microseconds since the epoch) at which a map window first painted a finished picture of its
// map, after its script ran, and quits: bench/window-first-picture measures start-up with it.
class FirstPictureProbe : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || done_) return false;
    auto* widget = qobject_cast<cv::mc::MapWidget*>(watched);
    auto* canvas = widget ? qobject_cast<TMapCanvas*>(widget->view()) : nullptr;
    if (!canvas || canvas->layerCount() == 0 || !canvas->PictureCurrent()) return false;
    for (QObject* o = widget; o; o = o->parent())
      if (auto* map = qobject_cast<TfrmMap*>(o); map && map->Interpreter().Busy) return false;
    done_ = true;
    // After this paint has reached the screen.
    QTimer::singleShot(0, qApp, [] {
      const auto now = std::chrono::system_clock::now().time_since_epoch();
      std::printf("first picture at %lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
      std::fflush(stdout);
      QApplication::exit(0);
    });
    return false;
  }

private:
  bool done_ = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  // A write past the file-size limit fails and is reported as a full disk is, instead of ending
  // the program in the middle of it.
  std::signal(SIGXFSZ, SIG_IGN);
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));

  TBatchOptions options;
  bool batch = false;
  QString message;
  QTextStream err(stderr);
  if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
    QTextStream out(stdout);
    printUsage(out);
    return batchOk;
  }
  if (!ParseBatchArguments(arguments, options, batch, message)) {
    err << "cartoveris: " << message << Qt::endl;
    printUsage(err);
    return batchUsage;
  }
  if (!options.handOverFile.isEmpty()) {
    QCoreApplication handOver(argc, argv);
    return HandOverToRunningCopy(options.handOverFile, err);
  }
  // Automation clients drive a frame even where no screen is (its windows are then off screen).
  const bool interactive = !batch && (hasDisplay() || options.automation);
  if ((batch || !hasDisplay()) && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");

  // Qt wants a private runtime folder; give it one instead of a warning on every run.
  if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
    const QByteArray runtime = QDir::tempPath().toLocal8Bit() + "/runtime-cartoveris-" + QByteArray::number(getuid());
    if (::mkdir(runtime.constData(), 0700) == 0 || errno == EEXIST) qputenv("XDG_RUNTIME_DIR", runtime);
  }

  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Cartoveris"));
  QApplication::setOrganizationName(QStringLiteral("Cartoveris"));
  InstallApplicationServices();

  if (!interactive) {
    const int result = SpoolParameter(options.files).isEmpty() ? RunBatch(options) : RunSpoolHeadless(options);
    releaseFontconfigCheaply();
    return result;
  }

  // Interactive: the frame, a short splash, then the command line (startup items, logo, spool
  // request and the map and script files, each in its own map window).
  FirstPictureProbe probe;
  if (qEnvironmentVariableIsSet("CARTOVERIS_EXIT_AT_FIRST_PICTURE")) application.installEventFilter(&probe);
  // Without a screen (a program the bus started for automation clients) nobody can answer a
  // dialog: each takes its default, as in batch runs, and is written to standard error.
  cv::QtDialogs dialogs;
  cv::ScriptedDialogs headless;
  const bool screen = hasDisplay();
  if (!screen && !PrepareHeadlessDialogs(headless, options, err)) return batchUsage;
  cv::setDialogs(screen ? static_cast<cv::UserDialogs*>(&dialogs) : &headless);
  if (!screen) SetUnattendedPrograms(options.trustPrograms ? TUnattendedPrograms::Trust : TUnattendedPrograms::Refuse);
  ServerInitialize().ensureDirectories();
  int result = batchOk;
  {
    TfrmCartoveris frame;
    dialogs.setParent(&frame);
    frame.ShowWithStoredPlacement();
    QApplication::processEvents();
    {
      TformOpenApplication splash(&frame);
      splash.ShowCentredOn(&frame);
      // The splash's pause is idle time, and the maps named on the command line will open data
      // sources: GDAL, the slowest library to load, loads meanwhile on a thread of its own.
      std::thread loadGdal;
      if (!options.files.isEmpty()) loadGdal = std::thread([] { cv::mc::ensureGdalRegistered(); });
      TformOpenApplication::Pause(TformOpenApplication::kShowMilliseconds);
      if (loadGdal.joinable()) loadGdal.join();
    }
    // Other programs drive this frame through the session bus; a second running copy leaves the
    // service to the first.
    TAutomationService automation(frame);
    QString reason;
    automation.SetRunLimits(options.lineLimit,
                            qMin<qint64>(options.waitLimitSeconds, std::numeric_limits<qint64>::max() / 1000) * 1000);
    automation.SetUserWindowsReachable(!options.automation);
    if (automation.Register(QDBusConnection::sessionBus(), &reason))
      automation.SetQuitWhenLastClientLeaves(options.automation);
    else if (options.automation)
      err << "cartoveris: " << reason << Qt::endl;
    TSpoolService spoolService(&frame);
    frame.ApplyCommandLine(options.files);
    if (const TSpoolRequest* request = frame.PendingSpoolRequest()) spoolService.StartOrReport(*request);
    result = QApplication::exec();
    dialogs.setParent(nullptr);
  }
  cv::setDialogs(nullptr);
  return result;
}
