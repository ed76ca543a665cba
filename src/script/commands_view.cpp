// The view of the running map: zoom_extent, zoom_selected_extent, zoom_sql_extent, flash_shape. Every command does
// nothing while the script is cancelled or without a layer manager.
#include "common/dialogs.h"
#include "common/fields.h"
#include "component/map_layer.h"
#include "component/map_view.h"
#include "component/record_set.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/navigation.h"
#include "document/query_selection.h"
#include "document/text_encodings.h"
#include "script/command_catalogue.h"
#include "script/script_interpreter.h"

namespace {

bool acts(const TScriptInterpreter& interpreter) { return interpreter.IsOk() && interpreter.Manager; }

void cmdZoomExtent(TScriptInterpreter& interpreter, int&, const QString&) {
  if (!acts(interpreter)) return;
  if (const cv::mc::MapView* map = interpreter.Manager->Map()) interpreter.Manager->SetExtent(map->fullExtent(), true);
}

// Shows a box of features in map coordinates: a single point at the map's default scale, a box
// grown by the margin (percent) about its centre.
void zoomToFeatures(TLayerManager& manager, cv::mc::Rect box, double margin) {
  if (box.width() == 0 && box.height() == 0) {
    TMapNavigator(manager).ZoomToScale(manager.DefaultScale, box.left, box.top);
    return;
  }
  if (margin != 0) box.scaleAboutCenter(1 + margin / 100);
  manager.SetExtent(box, true);
}

// zoom_selected_extent layer,margin
void cmdZoomSelectedExtent(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!acts(interpreter)) return;
  const TLayer* layer = interpreter.LayerArg(cv::field(arguments, 1));
  const double margin = interpreter.FloatArg(cv::field(arguments, 2));
  if (!layer) return;
  if (const std::optional<cv::mc::Rect> box = TMapNavigator(*interpreter.Manager).SelectedExtent(*layer))
    zoomToFeatures(*interpreter.Manager, *box, margin);
}

// zoom_sql_extent layer,expression,margin,file: the box of the features matching the expression,
// read from the matching features alone. The file named last once served as scratch space; it is
// neither written nor deleted, so a file of that name is safe.
void cmdZoomSqlExtent(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!acts(interpreter)) return;
  const TLayer* layer = interpreter.LayerArg(cv::field(arguments, 1));
  const QString expression = interpreter.StringArg(cv::field(arguments, 2));
  const double margin = interpreter.FloatArg(cv::field(arguments, 3));
  const cv::mc::MapLayer* source = layer && layer->IsMapLayer() ? layer->MapLayer() : nullptr;
  if (!source) return;
  std::optional<cv::mc::Rect> box;
  {
    cv::BusyCursor busy;
    const std::unique_ptr<cv::mc::RecordSet> records = SearchExpression(*layer, expression);
    if (records) {
      for (records->moveFirst(); !records->isEOF(); records->moveNext()) {
        const cv::mc::Shape shape = records->shape();
        if (!shape.isNull()) box = box ? box->united(shape.extent()) : shape.extent();
      }
    }
  }
  if (!box) return;
  TLayerManager& manager = *interpreter.Manager;
  const cv::mc::Shape mapped = layer->LayerToMap(cv::mc::Shape::rectangle(*box), manager.MapCoordinateSystem.get());
  if (!mapped.isNull()) box = mapped.type() == cv::mc::shapeRectangle ? mapped.rect() : mapped.extent();
  zoomToFeatures(manager, *box, margin);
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
  table.insert(QStringLiteral("zoom_sql_extent"), &cmdZoomSqlExtent);
  table.insert(QStringLiteral("flash_shape"), &cmdFlashShape);
}
