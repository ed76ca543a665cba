// E-mail: email, which sends a message composed by the script through the mail server of the
// settings, optionally shown for editing first. It acts without a map window too.
#include "common/fields.h"
#include "common/paths.h"
#include "common/send_email.h"
#include "common/settings.h"
#include "script/command_catalogue.h"
#include "script/script_interpreter.h"

namespace {

// email to,copy,subject,sender name,sender address,user identifier,body,attachments,show
void cmdEmail(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk()) return;
  const TServerInitialize& settings = ServerInitialize();
  TEMailMessage message;
  message.to = interpreter.StringArg(cv::field(arguments, 1));
  message.copy = interpreter.StringArg(cv::field(arguments, 2));
  message.subject = interpreter.StringArg(cv::field(arguments, 3));
  message.senderName = interpreter.StringArg(cv::field(arguments, 4));
  message.senderAddress = interpreter.StringArg(cv::field(arguments, 5));
  message.userId = interpreter.StringArg(cv::field(arguments, 6));
  message.body = interpreter.ListArg(cv::field(arguments, 7));
  const QStringList attachments = interpreter.ListArg(cv::field(arguments, 8));
  const bool show = interpreter.BooleanArg(cv::field(arguments, 9));
  if (message.subject.isEmpty()) message.subject = settings.emSubject();
  if (message.senderAddress.isEmpty()) message.senderAddress = settings.emAddress();
  if (message.senderName.isEmpty()) message.senderName = settings.emFromName();
  if (message.userId.isEmpty()) message.userId = settings.msUserId();
  for (const QString& file : attachments) {
    const QString found = cv::resolvePath(file);
    if (cv::fileExists(found)) message.attachments << found;
  }
  message.host = settings.msHost();
  message.port = settings.msPort();
  // A failure is reported by the sending itself; the script goes on.
  SendEMail(message, show);
}

}  // namespace

void RegisterEmailCommands(TScriptCommandTable& table) { table.insert(QStringLiteral("email"), &cmdEmail); }
