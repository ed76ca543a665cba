// The theme's dialogs opened by a script: adjust_layer_properties theme,which opens the theme's
// editing properties when which is "editing" and its properties (Theme Properties or Image Theme
// Properties) for any other word. Nothing happens while the script is cancelled, without a layer
// manager or when the theme is not found.
#include "common/fields.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "script/command_catalogue.h"
#include "script/script_interpreter.h"

namespace {

void cmdAdjustLayerProperties(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk() || !interpreter.Manager) return;
  TLayer* layer = interpreter.LayerArg(cv::field(arguments, 1), false);
  if (!layer) return;
  TLayerManager& manager = *interpreter.Manager;
  if (interpreter.StringArg(cv::field(arguments, 2)) == QLatin1String("editing"))
    layer->ShowEditingProperties(manager, manager.Map());
  else
    layer->ShowProperties(manager, manager.Map());
}

}  // namespace

void RegisterThemePropertiesCommands(TScriptCommandTable& table) {
  table.insert(QStringLiteral("adjust_layer_properties"), &cmdAdjustLayerProperties);
}
