// Theme files: save_layer writes the block of one theme, as the map writer lays it out, to a file
// of its own; without such a theme it copies a fallback file there instead.
#include "common/dialogs.h"
#include "common/fields.h"
#include "common/textcodec.h"
#include "document/map_writer.h"
#include "script/command_catalogue.h"
#include "script/script_interpreter.h"

namespace {

void cmdSaveLayer(TScriptInterpreter& interpreter, int& position, const QString& arguments) {
  if (!interpreter.IsOk()) return;
  TLayer* layer = interpreter.LayerArg(cv::field(arguments, 1));
  if (!layer) {
    // The fallback file is copied exactly as the copy command copies it.
    interpreter.DispatchLine(position, QStringLiteral("copy ") + cv::field(arguments, 3) + u',' + cv::field(arguments, 2));
    return;
  }
  const QString output = interpreter.OutputFileArg(cv::field(arguments, 2));
  if (output.isEmpty()) return;
  QStringList lines;
  WriteLayer(*layer, output, lines);
  // The file is replaced only when written whole; a failure is said, never passed over.
  if (!cv::writeTextFile(output, lines)) cv::dialogs().error(QStringLiteral("Unable to save the theme file:\r") + output);
}

}  // namespace

void RegisterThemeFileCommands(TScriptCommandTable& table) {
  table.insert(QStringLiteral("save_layer"), &cmdSaveLayer);
}
