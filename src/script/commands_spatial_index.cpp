// Spatial indices of themes: build_spatial_index, build_layers_spatial_index. A shapefile theme's
// index is written beside the shapefile, where later opens of it find it. Without a layer manager
// they do nothing.
#include "common/fields.h"
#include "document/layer_manager.h"
#include "script/command_catalogue.h"
#include "script/script_interpreter.h"
#include "script/script_toc.h"

namespace {

// The force flag of field n: true when the field is absent.
bool forceFlag(TScriptInterpreter& interpreter, const QString& arguments, int n) {
  return cv::fieldCount(arguments) < n || interpreter.BooleanArg(cv::field(arguments, n));
}

void cmdBuildSpatialIndex(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk() || !interpreter.Manager) return;
  TLayer* layer = interpreter.LayerArg(cv::field(arguments, 1));
  if (!layer || !layer->IsMapLayer() || layer->TypeOfLayer != layerShapefile) return;
  layer->BuildSpatialIndex(forceFlag(interpreter, arguments, 2));
  interpreter.Manager->Refresh(true);
}

void cmdBuildLayersSpatialIndex(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk() || !interpreter.Manager) return;
  const bool force = forceFlag(interpreter, arguments, 1);
  for (const auto& layer : interpreter.Manager->Layers()) {
    if (!layer->IsMapLayer() || layer->TypeOfLayer != layerShapefile) continue;
    layer->BuildSpatialIndex(force);
    interpreter.Manager->Refresh(true);
  }
  if (TScriptTOC* toc = interpreter.TOC) {
    toc->BeginUpdate();  // the closing EndUpdate repaints the list
    toc->EndUpdate();
  }
}

}  // namespace

void RegisterSpatialIndexCommands(TScriptCommandTable& table) {
  table.insert(QStringLiteral("build_spatial_index"), &cmdBuildSpatialIndex);
  table.insert(QStringLiteral("build_layers_spatial_index"), &cmdBuildLayersSpatialIndex);
}
