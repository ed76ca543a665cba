#include "app/batch_runner.h"
#include "app/frame.h"
#include "app/settings.h"
#include "app/splash.h"
#include "common/dialogs.h"
#include "common/qtdialogs.h"
#include "mapwindow/map_window_factory.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void printUsage(QTextStream& out) {
  out << "Usage: cartoveris [--batch] [--answers FILE] [--view WIDTHxHEIGHT] [--save-map FILE]\n"
         "                  [--picture FILE.png] [--max-lines N] [--max-wait SECONDS] [map or script files...]\n"
         "  --batch        run the files headless, print every dialog to standard error as 'KIND: text'\n"
         "  --answers FILE answer the dialogs from FILE, one line per dialog, in order\n"
         "  --view WxH     size of the map view in pixels (default 800x600)\n"
         "  --save-map FILE save the last map to FILE when the run ends\n"
         "  --picture FILE write the view of the last map as a PNG picture when the run ends\n"
         "  --max-lines N  stop a script after N executed lines (default 10000000, 0 = no limit)\n"
         "  --max-wait S   let one waiting command wait at most S seconds (default 3600, 0 = no limit)\n";
}

bool hasDisplay() { return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY"); }

}  // namespace

int main(int argc, char* argv[]) {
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
  RegisterMapWindows();

  if (batch || !hasDisplay()) return RunBatch(options);

  // Interactive: the frame, a short splash, then the command line (startup items, logo, spool
  // request and the map and script files, each in its own map window).
  cv::QtDialogs dialogs;
  cv::setDialogs(&dialogs);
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
      TformOpenApplication::Pause(TformOpenApplication::kShowMilliseconds);
    }
    frame.ApplyCommandLine(options.files);
    result = QApplication::exec();
    dialogs.setParent(nullptr);
  }
  cv::setDialogs(nullptr);
  return result;
}
