// Feeds arbitrary bytes through what every script line goes through before a command sees it:
// decoding, line splitting, variable substitution, placeholder expansion and the argument decoders.
// Commands are not dispatched (they would touch files and start programs).
#include "common/dialogs.h"
#include "common/fields.h"
#include "common/scripteddialogs.h"
#include "common/settings.h"
#include "common/textcodec.h"
#include "script/script_interpreter.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

struct Environment {
  Environment() : application(argc, argv), settings(dir.filePath("m.ini"), dir.filePath("u.ini")) {
    settings.setInstallDir(dir.path());
    settings.setTempDir(dir.filePath("temp"));
    SetServerInitialize(&settings);
    cv::setDialogs(&dialogs);
  }
  int argc = 1;
  char name[8] = "fuzzer";
  char* argv[2] = {name, nullptr};
  QCoreApplication application;
  QTemporaryDir dir;
  TServerInitialize settings;
  cv::ScriptedDialogs dialogs;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Environment* environment = new Environment;
  environment->dialogs.clear();
  const QStringList lines = cv::splitLines(cv::decodeText(QByteArray(reinterpret_cast<const char*>(data), int(size))));
  TScriptInterpreter interpreter;
  // The first lines define variables, so values can refer to each other and to themselves.
  for (int i = 0; i < lines.size() && i < 4; ++i) interpreter.SetVariable(cv::field(lines[i], 1, u'='), cv::restFrom(lines[i], 2, u'='));
  for (const QString& line : lines) {
    const QString prepared = interpreter.PrepareLine(line);
    const QString arguments = ScriptArgumentText(prepared);
    for (int n = 1; n <= qMin(cv::fieldCount(arguments), 12); ++n) {
      const QString field = cv::field(arguments, n);
      interpreter.StringArg(field);
      interpreter.IntegerArg(field);
      interpreter.FloatArg(field);
      interpreter.BooleanArg(field);
      interpreter.ScaleArg(field);
      interpreter.FilterArg(field);
      interpreter.ListArg(field);
      interpreter.ColourArg(field);
      interpreter.TextSymbolArg(field);
      interpreter.FontArg(field);
      interpreter.InputFileArg(field);
    }
    cv::restFrom(arguments, 3);
  }
  return 0;
}
