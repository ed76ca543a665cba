// The edit log: undo theme[,report], undo_file theme,file, set_edit_linked flag.
#include "common/dialogs.h"
#include "common/fields.h"
#include "common/textcodec.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "editing/edit_log.h"
#include "editing/feature_commands.h"
#include "script/command_catalogue.h"
#include "script/script_interpreter.h"

namespace {

// undo theme[,report]: it needs a layer manager and a theme that is a map layer, and it reports
// only when a second field is given and true. The undoing itself is done by UndoLastEdits.
void cmdUndo(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk() || !interpreter.Manager) return;
  TLayer* layer = interpreter.LayerArg(cv::field(arguments, 1));
  const bool report = cv::fieldCount(arguments) >= 2 && interpreter.BooleanArg(cv::field(arguments, 2));
  if (!layer || !layer->IsMapLayer()) return;
  UndoLastEdits(*layer, *interpreter.Manager, report);
}

void cmdUndoFile(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk() || !interpreter.Manager) return;
  TLayer* layer = interpreter.LayerArg(cv::field(arguments, 1));
  const QString file = interpreter.OutputFileArg(cv::field(arguments, 2));
  // A missing theme or an empty undo list cancels the script without a message, so a following
  // line can rely on the file having been written.
  if (!layer || layer->UndoList.IsEmpty()) {
    interpreter.SetMode(scriptCancelled);
    return;
  }
  QString error;
  // The lines written are those of the theme's last edit group; a write failure is shown with its
  // reason and also cancels the script.
  if (!cv::writeTextFile(file, LastEditGroupLines(*layer), &error)) {
    cv::dialogs().error(QStringLiteral("The undo file %1 cannot be written: %2").arg(file, error));
    interpreter.SetMode(scriptCancelled);
  }
}

void cmdSetEditLinked(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  // Only the setting changes here; no theme is touched.
  if (interpreter.IsOk()) SetEditLinkSetting(interpreter.BooleanArg(cv::field(arguments, 1)));
}

}  // namespace

void RegisterEditLogCommands(TScriptCommandTable& table) {
  table.insert(QStringLiteral("undo"), &cmdUndo);
  table.insert(QStringLiteral("undo_file"), &cmdUndoFile);
  table.insert(QStringLiteral("set_edit_linked"), &cmdSetEditLinked);
}
