#include "app/spool_headless.h"

#include "app/frame.h"
#include "app/spool_service.h"
#include "common/dialogs.h"
#include "common/scripteddialogs.h"
#include "common/settings.h"
#include "script/program_trust.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <memory>
#include <fcntl.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onStopSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the event loop through a pipe, so the service stops on the user-interface
// thread and leaves no "uptime.log" behind.
bool catchStopSignals() {
  if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  struct sigaction action = {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

}  // namespace

QString SpoolParameter(const QStringList& files) {
  for (const QString& file : files)
    if (file.startsWith(QLatin1String("-SPOOL"), Qt::CaseInsensitive)) return file;
  return QString();
}

int RunSpoolHeadless(const TBatchOptions& options) {
  QTextStream err(stderr);
  cv::ScriptedDialogs dialogs;
  if (!PrepareHeadlessDialogs(dialogs, options, err)) return batchUsage;
  cv::setDialogs(&dialogs);
  ServerInitialize().ensureDirectories();
  // Nobody is there to be asked about a script from elsewhere (the spool's own jobs, and what they
  // run, are vouched for by the spool).
  SetUnattendedPrograms(options.trustPrograms ? TUnattendedPrograms::Trust : TUnattendedPrograms::Refuse);
  int result = batchOk;
  {
    // The frame is never shown: jobs run in its map windows as they do on screen.
    TfrmCartoveris frame;
    TSpoolService service(&frame);
    service.SetShowInformation(false);
    QObject::connect(&service, &TSpoolService::Report, &service, [&err](const QString& text) {
      err << "SPOOL: " << text << Qt::endl;
    });
    if (options.spoolUntilEmpty)
      QObject::connect(&service, &TSpoolService::QueueEmpty, &service, [&service] { service.Stop(); });
    QObject::connect(&service, &TSpoolService::RunningChanged, &service, [](bool running) {
      if (!running) QCoreApplication::exit(0);
    });
    const QString parameter = SpoolParameter(options.files);
    const TSpoolRequest request = TSpoolRequest::Parse(parameter.mid(6).trimmed());
    if (!catchStopSignals()) err << "WARNING: SIGTERM and SIGINT cannot stop the spool service cleanly." << Qt::endl;
    std::unique_ptr<QSocketNotifier> stopRequest;
    if (signalPipe[0] >= 0) {
      stopRequest = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
      QObject::connect(stopRequest.get(), &QSocketNotifier::activated, &service, [&service] {
        char byte = 0;
        while (::read(signalPipe[0], &byte, 1) > 0) {
        }
        service.Stop();
      });
    }
    if (!service.StartOrReport(request))
      result = batchFailed;
    else
      QCoreApplication::exec();
    service.Stop();
  }
  err.flush();
  cv::setDialogs(nullptr);
  return result;
}
