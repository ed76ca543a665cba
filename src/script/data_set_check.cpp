// The pre-pass that locates every data set a script names before it runs, and the relocation of
// index and catalogue files.
#include "common/dialogs.h"
#include "common/fields.h"
#include "common/paths.h"
#include "common/textcodec.h"
#include "script/script_interpreter.h"

namespace {

// The arguments with field n replaced (empty fields added when the line has fewer); the rest of
// the line is copied as it stands, however many fields it holds.
QString replaceField(const QString& arguments, int n, const QString& value) {
  // Walks past n-1 commas to find where field n begins. For example, replaceField("a,b,c", 2, "X")
  // stops with start at 2, finds the comma at 3, and returns "a," + "X" + ",c".
  qsizetype start = 0;
  for (int i = 1; i < n; ++i) {
    const qsizetype comma = arguments.indexOf(u',', start);
    // When the commas run out before field n, n-i commas are appended ahead of the value, so
    // replaceField("a", 3, "X") gives "a,,X".
    if (comma < 0) return arguments + QString(n - i, u',') + value;
    start = comma + 1;
  }
  const qsizetype end = arguments.indexOf(u',', start);
  // A negative end means field n is the last one, so nothing follows the new value.
  return arguments.left(start) + value + (end < 0 ? QString() : arguments.mid(end));
}

// Replaces every "script" line naming an existing file by that file's lines (one level deep).
QStringList importScriptLines(const TScriptInterpreter& interpreter, const QStringList& script) {
  QStringList result;
  for (const QString& line : script) {
    // The expansion goes only one level deep. Lines read from an imported file are appended as
    // they stand, so a "script" line inside them is not expanded again.
    if (ScriptCommandWord(line) == QLatin1String("script")) {
      const QString file = cv::decodeFieldText(cv::field(interpreter.PrepareLine(ScriptArgumentText(line)), 1));
      QStringList lines;
      // A name starting with '?' is never looked up. When the file is missing or unreadable, the
      // "script" line itself is kept.
      if (!file.startsWith(u'?') && cv::fileExists(file) && cv::readTextFile(file, lines)) {
        result.append(lines);
        continue;
      }
    }
    result.append(line);
  }
  return result;
}

// One kind of data-file line: its command word, the 1-based field that holds the file, and the
// kind text that LocateDataFile uses for the browse dialog's title and filter.
struct CheckedField {
  const char* word;
  int field;
  const char* kind;
};

// The lines other than add_layer whose file field is checked. The words are distinct, so at most
// one entry matches a line.
const CheckedField kDataFileLines[] = {
    {"add_geoindex", 1, "GeoIndex Files"},
    {"add_layer_attribute_index", 2, "Attribute Files"},
    {"add_catalog", 1, "Image Catalogs"},
};

}  // namespace

// Without a locator every line counts as found and the script is left untouched. The locator's
// relocations are cleared at both ends of the pass. The result is true only when every checked
// line's data set was located.
bool TScriptInterpreter::CheckDataSets(bool prompt, bool importScripts) {
  if (!Locator) return true;
  Locator->ClearRelocations();
  // Importing first lets the pass check the data sets of imported scripts too; Script is replaced
  // by the expanded lines.
  if (importScripts) Script = importScriptLines(*this, Script);

  bool allFound = true;
  for (int i = 0; i < Script.size(); ++i) {
    const QString word = ScriptCommandWord(Script[i]);
    bool tooLong = false;
    const QString arguments = PrepareLine(ScriptArgumentText(Script[i]), &tooLong);
    // A line that is too long once prepared, or that still holds '%', is left exactly as written:
    // it is neither checked nor marked.
    if (tooLong || arguments.contains(u'%')) continue;

    int checkedField = 0;
    bool found = false;
    QString located;
    QString asNamed;
    if (word == QLatin1String("add_layer")) {
      checkedField = 1;
      located = InputFileArg(cv::field(arguments, 1));
      asNamed = located;
      const QString typeField = cv::field(arguments, 2);
      // The literal "true" in field 2 is read as type 2; any other text is read as an integer.
      const int type = typeField == QLatin1String("true") ? 2 : IntegerArg(typeField);
      if (type == 4) {
        const QString key = StringArg(cv::field(arguments, 5));
        // Field 5 is split on '|', and its parts reach LocateSDELayer in the order 1, 5, 4, 3, 2.
        auto part = [&key](int n) { return cv::field(key, n, u'|'); };
        found = Locator->LocateSDELayer(located, part(1), prompt, part(5), part(4), part(3), part(2));
      } else {
        found = Locator->LocateFile(located, type == 2, prompt);
      }
    } else {
      for (const CheckedField& line : kDataFileLines) {
        if (word != QLatin1String(line.word)) continue;
        checkedField = line.field;
        located = InputFileArg(cv::field(arguments, line.field));
        asNamed = located;
        found = LocateDataFile(QLatin1String(line.kind), located, prompt);
      }
    }
    // Lines whose word is neither add_layer nor in the table stay as they are.
    if (checkedField == 0) continue;
    if (found) {
      // A line whose data set is where it says, and that names no variable, stays as written
      // (placeholders and all), so that the map writer can write it the same way again.
      if (located != asNamed || Script[i].contains(u'%'))
        Script[i] = word + u' ' + replaceField(arguments, checkedField, cv::encodeFieldText(located));
    } else {
      // An unlocated line gets a leading '*', and its prepared arguments replace the ones it was
      // written with.
      Script[i] = u'*' + word + u' ' + arguments;
      allFound = false;
    }
  }
  Locator->ClearRelocations();
  return allFound;
}

// Tries the path as given first, then each remembered candidate that exists, then (only when
// prompting) a browse dialog. The path is replaced only on success.
bool TScriptInterpreter::LocateDataFile(const QString& kind, QString& path, bool prompt) {
  if (cv::fileExists(path)) return true;

  TRelocationMemory& memory = Relocations();
  for (int i = 0; i < memory.Count(); ++i) {
    const QString candidate = memory.Candidate(path, i);
    if (candidate.isEmpty() || !cv::fileExists(candidate)) continue;
    // Without prompting, the first existing candidate is taken silently. When prompting, a refused
    // candidate moves the search on to the next one.
    const bool accept =
        !prompt || cv::dialogs().confirm(QStringLiteral("The Cartoveris data file : \r\r") + path +
                                         QStringLiteral("\r\rdoes not exist or has been moved. Another\r"
                                                        "data file with the same name was found at :\r\r") +
                                         candidate + QStringLiteral("\r\rWould you like to use this file instead?"));
    if (accept) {
      path = candidate;
      return true;
    }
  }

  if (!prompt) return false;
  if (!cv::dialogs().confirm(QStringLiteral("The Cartoveris data file : \r\r") + path +
                             QStringLiteral("\r\rdoes not exist or has been moved. Would you like to\r"
                                            "browse for the file now?")))
    return false;

  const QString extension = cv::extractFileExt(path);
  cv::FileDialogOptions options;
  options.title = kind + QStringLiteral("...");
  options.filter = kind + QStringLiteral(" (*") + extension + QStringLiteral(")|*") + extension +
                   QStringLiteral("|All Files (*.*)|*.*");
  // The first character of the extension is dropped and at most three are kept, so ".abcd" gives
  // "abc".
  options.defaultExt = extension.mid(1, 3);
  options.initialFile = path;
  options.fileMustExist = true;
  options.pathMustExist = true;
  QString chosen = path;
  // A cancelled dialog or an empty choice leaves path unchanged and returns false.
  if (!cv::dialogs().openFile(options, chosen) || chosen.isEmpty()) return false;
  // The choice is stored in the relocation memory against the missing path before path is
  // overwritten.
  memory.Learn(path, chosen);
  path = chosen;
  return true;
}
