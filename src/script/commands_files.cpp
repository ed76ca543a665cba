// Files, programs and databases: delete, copy, run, execute, execute_interactive, system_execute,
// wait_for_file, zip, login_database, add_field, drop_field.
#include "common/dialogs.h"
#include "common/fields.h"
#include "common/paths.h"
#include "common/textcodec.h"
#include "common/zip_archive.h"
#include "script/command_catalogue.h"
#include "script/program_trust.h"
#include "script/script_interpreter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QThread>

namespace {

// Waits the given time while the application keeps handling its events.
void waitProcessingEvents(qint64 milliseconds) {
  QDeadlineTimer deadline(milliseconds);
  while (!deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(static_cast<unsigned long>(qBound<qint64>(0, deadline.remainingTime(), qint64(20))));
  }
  QCoreApplication::processEvents();
}

void cmdDelete(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  const QString file = interpreter.InputFileArg(cv::field(arguments, 1));
  const bool report = interpreter.BooleanArg(cv::field(arguments, 2));
  // Only the file the script names: "readme" never deletes a "README" beside it.
  if (!QFileInfo(cv::resolveOutputPath(file)).isFile()) return;
  if (!cv::deleteNamedFile(file) && report)
    cv::dialogs().error(QStringLiteral("Unable to delete the file :\r") + file);
}

// Copies the one named file; a source or target that cannot be opened copies nothing. A copy that
// cannot be written completely (a full disk) leaves the target as it was, is reported and
// cancels the script.
void cmdCopy(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  const QString source = interpreter.InputFileArg(cv::field(arguments, 1));
  const QString target = interpreter.InputFileArg(cv::field(arguments, 2));
  if (!cv::fileExists(source)) return;
  QFile in(cv::resolvePath(source));
  if (!in.open(QIODevice::ReadOnly)) return;
  QSaveFile out(cv::resolveOutputPath(target));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return;
  QString why;
  char block[8192];
  for (;;) {
    const qint64 read = in.read(block, sizeof block);
    if (read < 0) {
      why = in.errorString();
      break;
    }
    if (!cv::writeFully(out, block, read, &why)) break;
    if (read < static_cast<qint64>(sizeof block)) break;
  }
  if (why.isEmpty() && out.commit()) return;
  if (why.isEmpty()) why = out.errorString();
  out.cancelWriting();
  cv::dialogs().error(QStringLiteral("Unable to copy the file :\r") + source + QStringLiteral("\rto ") + target +
                      QStringLiteral("\r") + why);
  interpreter.SetMode(scriptCancelled);
}

// Starts a program directly with its argument list (never through a shell).
void cmdSystemExecute(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk()) return;
  const QString program = interpreter.InputFileArg(cv::field(arguments, 1));
  interpreter.BooleanArg(cv::field(arguments, 2));   // window visibility: programs here have no console window
  const QString parameters = interpreter.StringArg(cv::field(arguments, 3));
  const bool wait = interpreter.BooleanArg(cv::field(arguments, 4));
  if (!cv::fileExists(program) || !MayRunPrograms(interpreter, QStringLiteral("system_execute"))) return;
  const QString executable = cv::resolvePath(program);
  const QStringList argumentList = QProcess::splitCommand(parameters);
  if (!wait) {
    QProcess::startDetached(executable, argumentList);
    return;
  }
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start(executable, argumentList);
  if (!process.waitForStarted()) return;
  while (!process.waitForFinished(50)) {
    if (process.state() == QProcess::NotRunning) break;
    if (interpreter.PassedDeadline()) {
      process.kill();
      process.waitForFinished();
      return;
    }
    QCoreApplication::processEvents();
  }
}

// Up to attempts times: wait, then look for the file. A batch run bounds the whole wait by its wait
// limit, so a script cannot keep an unattended run waiting for days.
void cmdWaitForFile(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk()) return;
  const QString file = interpreter.InputFileArg(cv::field(arguments, 1));
  const int seconds = interpreter.IntegerArg(cv::field(arguments, 2));
  const int attempts = interpreter.IntegerArg(cv::field(arguments, 3));
  const QString message = interpreter.StringArg(cv::field(arguments, 4));
  const bool remove = interpreter.BooleanArg(cv::field(arguments, 5));
  const qint64 pause = static_cast<qint64>(qMax(0, seconds)) * 1000;
  const qint64 limit = interpreter.WaitAllowance();
  QElapsedTimer waited;
  waited.start();
  bool appeared = false;
  bool outOfTime = false;
  for (int attempt = 0; attempt < attempts && !appeared; ++attempt) {
    const qint64 left = limit < 0 ? pause : limit - waited.elapsed();
    if (left <= 0 && limit >= 0) {
      outOfTime = true;
      break;
    }
    waitProcessingEvents(qMin(pause, left));
    appeared = cv::fileExists(file);
  }
  if (appeared) {
    if (remove) cv::deleteNamedFile(file);
    return;
  }
  if (outOfTime && interpreter.PassedDeadline()) return;
  if (outOfTime)
    cv::dialogs().error(QStringLiteral("Stopped waiting for %1 after %2 seconds, the wait limit of this run.")
                            .arg(file)
                            .arg(interpreter.WaitLimit / 1000.0));
  cv::dialogs().error(message);
  interpreter.SetMode(scriptCancelled);
}

void cmdZip(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk()) return;
  const QString archive = interpreter.OutputFileArg(cv::field(arguments, 1));
  const QStringList files = interpreter.ListArg(cv::field(arguments, 2));
  if (archive.isEmpty()) return;
  QString error;
  if (CreateZipArchive(archive, files, &error)) return;
  cv::dialogs().error(error);
  interpreter.SetMode(scriptCancelled);
}

}  // namespace

void RegisterFileCommands(TScriptCommandTable& table) {
  table.insert(QStringLiteral("delete"), &cmdDelete);
  table.insert(QStringLiteral("copy"), &cmdCopy);
  table.insert(QStringLiteral("system_execute"), &cmdSystemExecute);
  table.insert(QStringLiteral("wait_for_file"), &cmdWaitForFile);
  table.insert(QStringLiteral("zip"), &cmdZip);
}
