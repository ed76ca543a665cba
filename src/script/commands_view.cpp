// The view of the running map: zoom_extent, zoom_selected_extent, flash_shape. Every command does
// nothing while the script is cancelled or without a layer manager.
#include "common/fields.h"
#include "component/map_view.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/navigation.h"
#include "document/text_encodings.h"
#include "script/command_catalogue.h"
#include "script/script_interpreter.h"

namespace {

bool acts(const TScriptInterpreter& interpreter) { return interpreter.IsOk() && interpreter.Manager; }

void cmdZoomExtent(TScriptInterpreter& interpreter, int&, const QString&) {
  if (!acts(interpreter)) return;
  if (const cv::mc::MapView* map = interpreter.Manager->Map()) interpreter.Manager->SetExtent(map->fullExtent(), true);
}

// zoom_selected_extent layer,margin: one selected point is shown at the map's default scale; a box
// grows by the margin (percent) about its centre.
void cmdZoomSelectedExtent(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!acts(interpreter)) return;
  const TLayer* layer = interpreter.LayerArg(cv::field(arguments, 1));
  const double margin = interpreter.FloatArg(cv::field(arguments, 2));
  if (!layer) return;
  TLayerManager& manager = *interpreter.Manager;
  TMapNavigator navigator(manager);
  std::optional<cv::mc::Rect> box = navigator.SelectedExtent(*layer);
  if (!box) return;
  if (box->width() == 0 && box->height() == 0) {
    navigator.ZoomToScale(manager.DefaultScale, box->left, box->top);
    return;
  }
  if (margin != 0) box->scaleAboutCenter(1 + margin / 100);
  manager.SetExtent(*box, true);
}

// A flash holds the script for a quarter of a second: a count beyond this would hold the map window
// for minutes or days.
constexpr int kMaxFlashes = 100;

// flash_shape shape,count
void cmdFlashShape(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!acts(interpreter)) return;
  const std::optional<cv::mc::Shape> shape = TextToShape(cv::field(arguments, 1));
  const int count = qMin(interpreter.IntegerArg(cv::field(arguments, 2)), kMaxFlashes);
  cv::mc::MapView* map = interpreter.Manager->Map();
  if (map && shape && !shape->isNull()) map->flashShape(*shape, count);
}

}  // namespace

void RegisterViewCommands(TScriptCommandTable& table) {
  table.insert(QStringLiteral("zoom_extent"), &cmdZoomExtent);
  table.insert(QStringLiteral("zoom_selected_extent"), &cmdZoomSelectedExtent);
  table.insert(QStringLiteral("flash_shape"), &cmdFlashShape);
}
