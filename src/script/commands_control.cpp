// Control flow and sub-scripts: if, ifnot, goto, rem, cancel, set_mode, close_on_completion, script, spawn.
#include "common/fields.h"
#include "common/paths.h"
#include "script/command_catalogue.h"
#include "script/script_interpreter.h"

namespace {

void compareAndDispatch(TScriptInterpreter& interpreter, int& position, const QString& arguments, bool whenEqual) {
  if (!interpreter.IsOk()) return;
  const QString a = interpreter.StringArg(cv::field(arguments, 1));
  const QString b = interpreter.StringArg(cv::field(arguments, 2));
  if ((a == b) == whenEqual) interpreter.DispatchLine(position, cv::restFrom(arguments, 3));
}

void cmdIf(TScriptInterpreter& interpreter, int& position, const QString& arguments) {
  compareAndDispatch(interpreter, position, arguments, true);
}

void cmdIfNot(TScriptInterpreter& interpreter, int& position, const QString& arguments) {
  compareAndDispatch(interpreter, position, arguments, false);
}

// Continues at the 0-based line n; a target that is not a number counts as -1.
void cmdGoto(TScriptInterpreter& interpreter, int& position, const QString& arguments) {
  if (!interpreter.IsOk()) return;
  position = cv::toInteger(cv::field(arguments, 1), -1) - 1;
}

void cmdRem(TScriptInterpreter&, int&, const QString&) {}

void cmdCancel(TScriptInterpreter& interpreter, int&, const QString&) { interpreter.SetMode(scriptCancelled); }

void cmdSetMode(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  const QString word = interpreter.StringArg(cv::field(arguments, 1));
  if (word == QLatin1String("ok"))
    interpreter.SetMode(scriptOk);
  else if (word == QLatin1String("cancelled"))
    interpreter.SetMode(scriptCancelled);
}

void cmdCloseOnCompletion(TScriptInterpreter& interpreter, int&, const QString&) {
  if (interpreter.IsOk()) interpreter.SetCloseOnCompletion(true);
}

// script file[,condition]: runs the file when the caller is ok or the condition is false.
void cmdScript(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  const QString file = interpreter.InputFileArg(cv::field(arguments, 1));
  const bool condition = cv::fieldCount(arguments) < 2 ? true : interpreter.BooleanArg(cv::field(arguments, 2));
  if (!cv::fileExists(file)) return;
  if (interpreter.IsOk() || !condition) interpreter.SetMode(interpreter.RunSubScript(file));
}

// spawn a,b,file: runs the file when a equals b.
void cmdSpawn(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk()) return;
  const QString a = interpreter.StringArg(cv::field(arguments, 1));
  const QString b = interpreter.StringArg(cv::field(arguments, 2));
  const QString file = interpreter.InputFileArg(cv::field(arguments, 3));
  if (a == b && cv::fileExists(file)) interpreter.SetMode(interpreter.RunSubScript(file));
}

}  // namespace

void RegisterControlCommands(TScriptCommandTable& table) {
  table.insert(QStringLiteral("if"), &cmdIf);
  table.insert(QStringLiteral("ifnot"), &cmdIfNot);
  table.insert(QStringLiteral("goto"), &cmdGoto);
  table.insert(QStringLiteral("rem"), &cmdRem);
  table.insert(QStringLiteral("cancel"), &cmdCancel);
  table.insert(QStringLiteral("set_mode"), &cmdSetMode);
  table.insert(QStringLiteral("close_on_completion"), &cmdCloseOnCompletion);
  table.insert(QStringLiteral("script"), &cmdScript);
  table.insert(QStringLiteral("spawn"), &cmdSpawn);
}
