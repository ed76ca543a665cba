/*
 * Passes a script from a second start of the program to the copy already running. The script's
 * bytes are copied into the hand-over file under the temporary folder, and the running copy is
 * then asked over the session bus to run that file. Both sides find the file through
 * TfrmCartoveris::HandOverFile(), so the name must stay the same for both.
 */
#include "app/script_hand_over.h"

#include "app/automation_service.h"
#include "app/frame.h"
#include "common/paths.h"
#include "common/settings.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

int HandOverToRunningCopy(const QString& scriptFile, QTextStream& err) {
  QFile script(cv::resolvePath(scriptFile));
  if (!cv::fileExists(scriptFile) || !script.open(QIODevice::ReadOnly)) {
    err << "cartoveris: cannot read the script " << scriptFile << Qt::endl;
    return 1;
  }
  const QByteArray text = script.readAll();

  ServerInitialize().ensureDirectories();
  const QString handOver = cv::resolvePath(TfrmCartoveris::HandOverFile());
  QSaveFile file(handOver);
  // QSaveFile writes to a temporary file and puts it in place only on commit, so the running copy
  // never reads a half-written script; a short write counts as a failure too.
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
    err << "cartoveris: cannot write " << handOver << ": " << file.errorString() << Qt::endl;
    return 1;
  }

  QDBusConnection bus = QDBusConnection::sessionBus();
  QDBusMessage call = QDBusMessage::createMethodCall(TAutomationService::kServiceName, TAutomationService::kObjectPath,
                                                     QStringLiteral("org.cartoveris.Automation"),
                                                     QStringLiteral("HandOverScript"));
  call.setArguments({0});
  // Only a copy that runs already: the bus must not start one for this call.
  call.setAutoStartService(false);
  // With no bus connection the reply stays a default QDBusMessage, so the reasons below test the
  // connection first, before the reply's type.
  const QDBusMessage reply = bus.isConnected() ? bus.call(call) : QDBusMessage();
  QString reason;
  if (!bus.isConnected())
    reason = QStringLiteral("no D-Bus session bus");
  else if (reply.type() != QDBusMessage::ReplyMessage)
    reason = QStringLiteral("no running copy answers on the session bus (") + reply.errorMessage() + u')';
  else if (!reply.arguments().value(0).toBool())
    reason = QStringLiteral("the running copy has no map window to run it in");
  if (reason.isEmpty()) return 0;
  // The file is removed only when the hand-over failed; when the running copy took it, its
  // ScriptHandOver deletes the file after running the script.
  QFile::remove(handOver);
  err << "cartoveris: the script " << scriptFile << " was not handed over: " << reason << Qt::endl;
  return 1;
}
