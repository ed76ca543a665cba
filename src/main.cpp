#include "app/batch_runner.h"
#include "app/settings.h"
#include "common/dialogs.h"
#include "common/qtdialogs.h"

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
         "                  [--max-lines N] [map or script files...]\n"
         "  --batch        run the files headless, print every dialog to standard error as 'KIND: text'\n"
         "  --answers FILE answer the dialogs from FILE, one line per dialog, in order\n"
         "  --view WxH     size of the map view in pixels (default 800x600)\n"
         "  --save-map FILE save the last map to FILE when the run ends\n"
         "  --max-lines N  stop a script after N executed lines (default 10000000, 0 = no limit)\n";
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

  if (batch || !hasDisplay()) return RunBatch(options);

  // Interactive: the scripts run with their dialogs on screen.
  cv::QtDialogs dialogs;
  cv::setDialogs(&dialogs);
  return options.files.isEmpty() ? batchOk : RunBatch(options, &dialogs);
}
