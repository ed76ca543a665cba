/*
 * Provides the shared TMapWindowHost script run: the comma list becomes interpreter variables, a
 * file is loaded and run, and the window is refreshed.
 */
#include "mapwindow/map_window_host.h"

#include "common/fields.h"
#include "common/paths.h"
#include "common/settings.h"
#include "script/script_interpreter.h"

void SetScriptVariables(TScriptInterpreter& interpreter, const QString& variables) {
  for (const QString& pair : cv::splitList(variables, u',')) {
    const QString name = cv::field(pair, 1, u'=');
    if (!name.isEmpty()) interpreter.SetVariable(name, cv::field(pair, 2, u'='));
  }
}

void TMapWindowHost::RunScriptFile(const QString& file, const QString& variables) {
  TScriptInterpreter& interpreter = Interpreter();
  interpreter.ClearScript();
  SetScriptVariables(interpreter, variables);
  const QString path = cv::extractFilePath(file).isEmpty() ? cv::withTrailingSeparator(ServerInitialize().scriptDir()) + file : file;
  // An unreadable file stops here: nothing runs and the window is not refreshed.
  if (!interpreter.LoadScriptFile(path)) return;
  interpreter.CheckDataSets(false, ServerInitialize().importScripts());
  interpreter.RunScriptLines();
  RefreshMapWindow();
}
