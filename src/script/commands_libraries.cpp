// Extension library calls: run, execute, execute_interactive. Calling into a library is not
// available in this version: a library that exists is refused with a message and cancels the
// script, since what the procedure would have answered cannot be known.
#include "common/dialogs.h"
#include "common/fields.h"
#include "common/paths.h"
#include "script/command_catalogue.h"
#include "script/script_interpreter.h"

namespace {

void cmdExecute(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk()) return;
  const QString library = interpreter.InputFileArg(cv::field(arguments, 1));
  const QString procedure = cv::field(arguments, 2);
  interpreter.SetMode(scriptCancelled);
  if (!cv::fileExists(library)) {
    cv::dialogs().error(QStringLiteral("Unable to locate library...\r") + library);
    return;
  }
  cv::dialogs().error(QStringLiteral("Unable to call ") + procedure + QStringLiteral(" in the library...\r") + library +
                      QStringLiteral("\rExtension libraries cannot be called in this version."));
}

}  // namespace

void RegisterLibraryCommands(TScriptCommandTable& table) {
  table.insert(QStringLiteral("run"), &cmdExecute);
  table.insert(QStringLiteral("execute"), &cmdExecute);
  table.insert(QStringLiteral("execute_interactive"), &cmdExecute);
}
