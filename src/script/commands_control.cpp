// Control flow and sub-scripts: if, ifnot, goto, rem, cancel, set_mode, close_on_completion, script, spawn.
#include "common/fields.h"
#include "common/paths.h"
#include "script/command_catalogue.h"
#include "script/script_interpreter.h"

#include <algorithm>
#include <climits>

namespace {

// if/ifnot a,b,line. The nested line may itself be an if or ifnot: such a chain is followed in
// one loop over the line, without copying the rest at each level, so a line of any length (or
// depth of nesting) costs time in proportion to its length and no stack.
void compareAndDispatch(TScriptInterpreter& interpreter, int& position, const QString& arguments, bool whenEqual) {
  qsizetype start = 0;   // where the arguments of the current if begin
  for (;;) {
    if (!interpreter.IsOk()) return;
    const qsizetype first = arguments.indexOf(u',', start);
    const qsizetype second = first < 0 ? -1 : arguments.indexOf(u',', first + 1);
    const QString a = interpreter.StringArg(first < 0 ? arguments.mid(start) : arguments.mid(start, first - start));
    const QString b = interpreter.StringArg(first < 0    ? QString()
                                            : second < 0 ? arguments.mid(first + 1)
                                                         : arguments.mid(first + 1, second - first - 1));
    if ((a == b) != whenEqual || second < 0) return;   // no third field: an empty line, which does nothing
    const qsizetype rest = second + 1;
    const qsizetype blank = arguments.indexOf(u' ', rest);
    const QStringView word = QStringView(arguments).mid(rest, blank < 0 ? -1 : blank - rest);
    if (word != u"if" && word != u"ifnot") {
      interpreter.DispatchLine(position, arguments.mid(rest));
      return;
    }
    if (blank < 0) return;   // a bare if compares two empty fields and runs an empty line
    whenEqual = word == u"if";
    start = blank + 1;
  }
}

void cmdIf(TScriptInterpreter& interpreter, int& position, const QString& arguments) {
  compareAndDispatch(interpreter, position, arguments, true);
}

void cmdIfNot(TScriptInterpreter& interpreter, int& position, const QString& arguments) {
  compareAndDispatch(interpreter, position, arguments, false);
}

// Continues at the 0-based line n; a target that is not a number counts as -1. Targets beyond the
// integers end the run (past the last line) or restart it (before the first), never wrap round.
void cmdGoto(TScriptInterpreter& interpreter, int& position, const QString& arguments) {
  if (!interpreter.IsOk()) return;
  const qint64 target = cv::toSaturatedInteger(cv::field(arguments, 1), -1);
  position = int(std::clamp<qint64>(target, -1, INT_MAX - 1) - 1);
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
