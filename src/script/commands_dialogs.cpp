// Dialogs and progress: message, dialog, progress, progress_stop.
#include "common/dialogs.h"
#include "common/fields.h"
#include "script/command_catalogue.h"
#include "script/script_interpreter.h"

namespace {

// The whole argument text, each comma a line break.
void cmdMessage(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk()) return;
  QString text = arguments;
  // The raw argument text is shown, not passed through StringArg as other fields are. Every comma
  // becomes a line break, so "Done,Saved" shows two lines.
  text.replace(u',', u'\r');
  cv::dialogs().information(text);
}

// dialog kind,lines: the kind is compared exactly. Warning (Ok/Cancel) and confirmation cancel the
// script unless the user accepts, error and information never change the mode, and any other kind
// shows nothing.
void cmdDialog(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk()) return;
  const QString kind = interpreter.StringArg(cv::field(arguments, 1));
  // Each list item becomes one line of the dialog text.
  const QString text = interpreter.ListArg(cv::field(arguments, 2)).join(u'\r');
  cv::UserDialogs& dialogs = cv::dialogs();
  if (kind == QLatin1String("warning")) {
    if (dialogs.message(cv::MessageKind::Warning, QStringLiteral("Warning"), text, cv::MessageButtons::OkCancel) !=
        cv::DialogResult::Ok)
      interpreter.SetMode(scriptCancelled);
  } else if (kind == QLatin1String("error")) {
    dialogs.error(text);
  } else if (kind == QLatin1String("information")) {
    dialogs.information(text);
  } else if (kind == QLatin1String("confirmation")) {
    if (!dialogs.confirm(text)) interpreter.SetMode(scriptCancelled);
  }
}

void cmdProgress(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk()) return;
  const int position = interpreter.IntegerArg(cv::field(arguments, 1));
  const int count = interpreter.IntegerArg(cv::field(arguments, 2));
  const QString text = interpreter.StringArg(cv::field(arguments, 3));
  // Shown only for positions 0 to count-2, so the last position and any count of 1 or less show
  // nothing. The percentage is computed in 64 bits so that large positions cannot overflow:
  // position 3 of count 8 gives 300/8 = 37.
  if (count > 1 && position >= 0 && position < count - 1)
    cv::dialogs().showProgress(text, static_cast<int>(static_cast<qint64>(position) * 100 / count));
}

// Not gated on the mode, so a cancelled script can still close the progress display.
void cmdProgressStop(TScriptInterpreter&, int&, const QString&) { cv::dialogs().closeProgress(); }

}  // namespace

void RegisterDialogCommands(TScriptCommandTable& table) {
  table.insert(QStringLiteral("message"), &cmdMessage);
  table.insert(QStringLiteral("dialog"), &cmdDialog);
  table.insert(QStringLiteral("progress"), &cmdProgress);
  table.insert(QStringLiteral("progress_stop"), &cmdProgressStop);
}
