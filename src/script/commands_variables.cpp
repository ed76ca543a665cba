// Variables and attribute files: set, variable, check_variable, load_variables,
// set_variables_in_attribute_file, add_to_attribute_file, prompt.
#include "common/dialogs.h"
#include "common/fields.h"
#include "common/inifile.h"
#include "common/numberformat.h"
#include "common/paths.h"
#include "common/settings.h"
#include "common/textcodec.h"
#include "document/text_encodings.h"
#include "export/degree_sheets.h"
#include "script/command_catalogue.h"
#include "script/commands_variables_map.h"
#include "script/script_interpreter.h"

#include <QCursor>
#include <QGuiApplication>
#include <QRandomGenerator>

#include <stdexcept>

namespace {

// The most variables one "variable colours" line makes (a palette far larger than any renderer's).
constexpr int kMaxColourVariables = 65536;

// Numbers computed by scripts: rounded half to even as an integer with the format "integer",
// otherwise written with two to seven decimals.
QString formatComputed(double value, const QString& format) {
  // With the format "integer", 7 / 2 = 3.5 becomes "4" and 2.5 becomes "2". Any other format
  // gives, for example, "3.50" for 3.5.
  if (format == QLatin1String("integer")) return QString::number(cv::roundHalfEvenToInteger(value));
  return cv::formatFloat(QStringLiteral("0.00#####"), value);
}

// The key of an attribute file line "key=value", for case-insensitive comparison.
QString attributeKey(const QString& line) { return cv::field(line, 1, u'=').trimmed(); }

// Saves an attribute file. A file that cannot be written completely (a full disk) keeps its old
// contents; the failure is shown and cancels the script, whose later lines would rely on it.
void saveAttributeFile(TScriptInterpreter& interpreter, const QString& file, const QStringList& lines) {
  QString error;
  // When writeTextFile fails, it fills error with the text shown to the user.
  if (cv::writeTextFile(file, lines, &error)) return;
  cv::dialogs().error(error);
  interpreter.SetMode(scriptCancelled);
}

// set name,a,operator,b,format. An operator other than *, +, - or / leaves the result 0 and still
// stores it. A zero divisor throws std::domain_error out of the command, so no variable is stored.
void cmdSet(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk()) return;
  const QString name = interpreter.StringArg(cv::field(arguments, 1));
  const double a = interpreter.FloatArg(cv::field(arguments, 2));
  const QString op = interpreter.StringArg(cv::field(arguments, 3));
  const double b = interpreter.FloatArg(cv::field(arguments, 4));
  const QString format = interpreter.StringArg(cv::field(arguments, 5));
  double result = 0;
  if (op == QLatin1String("*"))
    result = a * b;
  else if (op == QLatin1String("+"))
    result = a + b;
  else if (op == QLatin1String("-"))
    result = a - b;
  else if (op == QLatin1String("/")) {
    if (b == 0) throw std::domain_error("division by zero");
    result = a / b;
  }
  interpreter.SetVariable(name, formatComputed(result, format));
}

// The kinds of "variable" that read neither a theme nor the map.
bool storeEnvironmentValue(TScriptInterpreter& interpreter, const QString& kind, const QString& name,
                           const QString& arguments) {
  // Each kind reads its own arguments from field 3 on, because fields 1 and 2 hold the kind and
  // the variable name. The scale is written with no decimals.
  if (kind == QLatin1String("scale")) {
    interpreter.SetVariable(name, cv::formatPrintf("%.0f", interpreter.ScaleArg(cv::field(arguments, 3))));
  } else if (kind == QLatin1String("max") || kind == QLatin1String("min")) {
    // min and max go through the same formatting as set, so "integer" rounds the chosen value half
    // to even.
    const double a = interpreter.FloatArg(cv::field(arguments, 3));
    const double b = interpreter.FloatArg(cv::field(arguments, 4));
    const QString format = interpreter.StringArg(cv::field(arguments, 5));
    interpreter.SetVariable(name, formatComputed(kind == QLatin1String("max") ? qMax(a, b) : qMin(a, b), format));
  } else if (kind == QLatin1String("default")) {
    interpreter.SetVariable(name, interpreter.StringArg(cv::field(arguments, 3)));
  } else if (kind == QLatin1String("date")) {
    interpreter.SetVariable(name, cv::formatDateTime(interpreter.StringArg(cv::field(arguments, 3)),
                                                     QDateTime::currentDateTime()));
  } else if (kind == QLatin1String("elapsed_time")) {
    // When StartTime is not valid, the elapsed time counts as zero milliseconds.
    const qint64 ms = interpreter.StartTime.isValid() ? interpreter.StartTime.msecsTo(QDateTime::currentDateTime()) : 0;
    interpreter.SetVariable(name, cv::formatElapsed(ms));
  } else if (kind == QLatin1String("registry")) {
    const QString subkey = interpreter.InputFileArg(cv::field(arguments, 3));
    const QString section = interpreter.StringArg(cv::field(arguments, 4));
    const QString valueName = interpreter.StringArg(cv::field(arguments, 5));
    const QString def = interpreter.StringArg(cv::field(arguments, 6));
    // The subkey and section are joined with backslashes under a fixed root. The value read, or
    // the default, is encoded with encodeFieldText before it is stored.
    const QString path = QStringLiteral("Cartoveris\\") + subkey + u'\\' + section;
    interpreter.SetVariable(name,
                            cv::encodeFieldText(ServerInitialize().userStore().readString(path, valueName, def)));
  } else if (kind == QLatin1String("inifile")) {
    const QString file = interpreter.InputFileArg(cv::field(arguments, 3));
    const QString section = interpreter.StringArg(cv::field(arguments, 4));
    const QString key = interpreter.StringArg(cv::field(arguments, 5));
    const QString def = interpreter.StringArg(cv::field(arguments, 6));
    // The ini path goes through resolvePath before it is read. A missing key gives the default
    // from field 6.
    const cv::IniFile ini(cv::resolvePath(file));
    interpreter.SetVariable(name, cv::encodeFieldText(ini.readString(section, key, def)));
  } else if (kind == QLatin1String("colours")) {
    const QString file = interpreter.InputFileArg(cv::field(arguments, 3));
    const int n = interpreter.IntegerArg(cv::field(arguments, 4));
    QStringList lines;
    // A missing, unreadable or empty colour file stores nothing. It still returns true, so the
    // kind is not handed on to the map kinds.
    if (!cv::fileExists(file) || !cv::readTextFile(file, lines) || lines.isEmpty()) return true;
    // The limit is checked before the loop, so an oversized count stops the script without
    // creating any variable.
    if (n > kMaxColourVariables) {
      interpreter.StopForLimit(QStringLiteral("The colours of %1 cannot fill %2 variables; at most %3 can be made.")
                                   .arg(file)
                                   .arg(n)
                                   .arg(kMaxColourVariables));
      return true;
    }
    if (n >= 2) {
      for (int i = 0; i < n; ++i) interpreter.SetVariable(name + QString::number(i + 1), lines[i % lines.size()]);
    } else {
      interpreter.SetVariable(name, lines[QRandomGenerator::global()->bounded(lines.size())]);
    }
  } else if (kind == QLatin1String("stringitem")) {
    const QStringList items = interpreter.ListArg(cv::field(arguments, 3));
    const int n = interpreter.IntegerArg(cv::field(arguments, 4));
    // Items are counted from 1. An index out of range stores empty text.
    interpreter.SetVariable(name, n >= 1 && n <= items.size() ? items[n - 1] : QString());
  } else if (kind == QLatin1String("degree_sheet")) {
    // An unknown series stores nothing; a name that is no sheet of the series stores empty text.
    const auto series = SheetSeriesFromWord(interpreter.StringArg(cv::field(arguments, 3)));
    // Returning true for an unknown series stops the kind from reaching the map kinds, which could
    // not handle it either.
    if (!series) return true;
    const cv::mc::Shape sheet = SheetShape(*series, interpreter.StringArg(cv::field(arguments, 4)));
    interpreter.SetVariable(name, sheet.isNull() ? QString() : ShapeToText(sheet));
  } else if (kind == QLatin1String("attributefile")) {
    const QString file = interpreter.InputFileArg(cv::field(arguments, 3));
    const QString key = interpreter.StringArg(cv::field(arguments, 4));
    QStringList lines;
    // A missing or unreadable file leaves the variable unchanged.
    if (!cv::fileExists(file) || !cv::readTextFile(file, lines)) return true;
    for (const QString& line : lines) {
      // Lines without '=' are skipped. Only the first line whose key matches is used, and its
      // trimmed value is encoded before it is stored.
      if (!line.contains(u'=') || attributeKey(line).compare(key.trimmed(), Qt::CaseInsensitive) != 0) continue;
      interpreter.SetVariable(name, cv::encodeFieldText(cv::restFrom(line, 2, u'=').trimmed()));
      break;
    }
  } else {
    // false tells cmdVariable that this kind reads a theme or the map.
    return false;
  }
  return true;
}

void cmdVariable(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  const QString kind = interpreter.StringArg(cv::field(arguments, 1));
  // "mode" is handled before the IsOk check, so a script can still read "false" after it has been
  // cancelled.
  if (kind == QLatin1String("mode")) {
    interpreter.SetVariable(interpreter.StringArg(cv::field(arguments, 2)),
                            interpreter.Mode() == scriptOk ? QStringLiteral("true") : QStringLiteral("false"));
    return;
  }
  if (!interpreter.IsOk()) return;
  const QString name = interpreter.StringArg(cv::field(arguments, 2));
  // Environment kinds are tried first. Any kind left over goes to StoreMapVariable, whose return
  // value is ignored here, so an unknown kind is silently ignored.
  if (storeEnvironmentValue(interpreter, kind, name, arguments)) return;
  // The kinds that read themes or the map do nothing while the interpreter has no map.
  if (interpreter.Manager) StoreMapVariable(interpreter, kind, name, arguments);
}

void cmdCheckVariable(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk()) return;
  const QString a = interpreter.StringArg(cv::field(arguments, 1));
  const QString b = interpreter.StringArg(cv::field(arguments, 2));
  const QString message = interpreter.StringArg(cv::field(arguments, 3));
  // The comparison is exact and case-sensitive. A mismatch shows the message and cancels the
  // script.
  if (a == b) return;
  cv::dialogs().error(message);
  interpreter.SetMode(scriptCancelled);
}

void cmdLoadVariables(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk()) return;
  const QString file = interpreter.InputFileArg(cv::field(arguments, 1));
  QStringList lines;
  // Unlike the attribute file commands, a missing or unreadable variables file cancels the script.
  if (!cv::fileExists(file) || !cv::readTextFile(file, lines)) {
    interpreter.SetMode(scriptCancelled);
    return;
  }
  for (const QString& line : lines) {
    // Each line is split at its first '=': "a=b=c" stores "b=c" under "a". A line without '='
    // stores empty text under the whole line.
    const int equals = line.indexOf(u'=');
    if (equals < 0)
      interpreter.SetVariable(line, QString());
    else
      interpreter.SetVariable(line.left(equals), line.mid(equals + 1));
  }
}

void cmdSetVariablesInAttributeFile(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk()) return;
  const QString in = interpreter.InputFileArg(cv::field(arguments, 1));
  const QString out = interpreter.InputFileArg(cv::field(arguments, 2));
  QStringList lines;
  // A missing input file does nothing and leaves the output file untouched.
  if (!cv::fileExists(in) || !cv::readTextFile(in, lines)) return;
  for (QString& line : lines) {
    const int equals = line.indexOf(u'=');
    // Every line is rewritten as key=value with the variables substituted. A line without '='
    // gains one, so "title" becomes "title=".
    const QString key = equals < 0 ? line : line.left(equals);
    const QString value = equals < 0 ? QString() : line.mid(equals + 1);
    bool tooLong = false;
    line = key + u'=' + interpreter.SubstituteVariables(value, &tooLong);
    // The command stops at the first line that grows too long, before anything is written, so the
    // output file keeps its old contents.
    if (tooLong) {
      interpreter.StopForLimit(QStringLiteral("A line of %1 grows past %2 characters through its variables.")
                                   .arg(in)
                                   .arg(kMaxPreparedLineLength));
      return;
    }
  }
  saveAttributeFile(interpreter, out, lines);
}

void cmdAddToAttributeFile(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk()) return;
  const QString file = interpreter.InputFileArg(cv::field(arguments, 1));
  const QString key = interpreter.StringArg(cv::field(arguments, 2));
  // The value is the raw third field. Unlike the key, it does not go through StringArg.
  const QString value = cv::field(arguments, 3);
  QStringList lines;
  if (!cv::fileExists(file) || !cv::readTextFile(file, lines)) return;
  const QString entry = key + u'=' + value;
  bool replaced = false;
  for (QString& line : lines) {
    // Only the first line with a matching key is replaced; later duplicates stay. The entry uses
    // the key exactly as given, untrimmed.
    if (attributeKey(line).compare(key.trimmed(), Qt::CaseInsensitive) == 0) {
      line = entry;
      replaced = true;
      break;
    }
  }
  if (!replaced) lines.append(entry);
  // The file is written to resolveOutputPath of the input path, which is not necessarily the file
  // that was read.
  saveAttributeFile(interpreter, cv::resolveOutputPath(file), lines);
}

// Shows the normal arrow while a dialog asks the user, and restores the cursor afterwards.
class NormalCursor {
public:
  // The override cursor is set only when the application is a QGuiApplication, and active_ makes
  // the destructor restore only what was actually set.
  NormalCursor() : active_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    if (active_) QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
  }
  ~NormalCursor() {
    if (active_) QGuiApplication::restoreOverrideCursor();
  }

private:
  bool active_;
};

void cmdPrompt(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk()) return;
  const QString kind = interpreter.StringArg(cv::field(arguments, 1));
  const QString name = interpreter.StringArg(cv::field(arguments, 2));
  // The cursor object lives until the command returns, so it covers either dialog and every early
  // return.
  NormalCursor cursor;
  if (kind == QLatin1String("file_open") || kind == QLatin1String("file_save")) {
    cv::FileDialogOptions options;
    options.title = interpreter.StringArg(cv::field(arguments, 3));
    options.defaultExt = interpreter.StringArg(cv::field(arguments, 4));
    options.initialFile = interpreter.OutputFileArg(cv::field(arguments, 5));
    options.filter = interpreter.StringArg(cv::field(arguments, 6));
    options.initialDir = interpreter.StringArg(cv::field(arguments, 7));
    // Both file dialogs require an existing folder. Open also requires an existing file, and save
    // asks before overwriting.
    options.pathMustExist = true;
    // chosen starts as the initial file and receives the user's choice.
    QString chosen = options.initialFile;
    bool ok;
    if (kind == QLatin1String("file_open")) {
      options.fileMustExist = true;
      ok = cv::dialogs().openFile(options, chosen);
    } else {
      options.overwritePrompt = true;
      ok = cv::dialogs().saveFile(options, chosen);
    }
    // Closing either dialog without a choice cancels the rest of the script.
    if (!ok) {
      interpreter.SetMode(scriptCancelled);
      return;
    }
    interpreter.SetVariable(name, cv::encodeFieldText(chosen));
  } else if (kind == QLatin1String("item")) {
    const QString caption = interpreter.StringArg(cv::field(arguments, 3));
    QString value = interpreter.StringArg(cv::field(arguments, 4));
    const QStringList items = interpreter.ListArg(cv::field(arguments, 5));
    // value serves as the initial selection and then receives the chosen item, which is passed
    // through StringArg before it is stored.
    if (!cv::dialogs().chooseItem(caption, items, value)) {
      interpreter.SetMode(scriptCancelled);
      return;
    }
    interpreter.SetVariable(name, interpreter.StringArg(value));
  }
}

}  // namespace

// Registration binds each script word to its handler; an unknown prompt kind does nothing.
void RegisterVariableCommands(TScriptCommandTable& table) {
  table.insert(QStringLiteral("set"), &cmdSet);
  table.insert(QStringLiteral("variable"), &cmdVariable);
  table.insert(QStringLiteral("check_variable"), &cmdCheckVariable);
  table.insert(QStringLiteral("load_variables"), &cmdLoadVariables);
  table.insert(QStringLiteral("set_variables_in_attribute_file"), &cmdSetVariablesInAttributeFile);
  table.insert(QStringLiteral("add_to_attribute_file"), &cmdAddToAttributeFile);
  table.insert(QStringLiteral("prompt"), &cmdPrompt);
}
