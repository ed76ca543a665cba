#include "script/editing_script_support.h"

#include "common/dialogs.h"
#include "common/fields.h"
#include "component/geometry.h"
#include "component/map_layer.h"
#include "component/map_view.h"
#include "component/record_set.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "editing/editing_command.h"
#include "editing/shape_correction.h"
#include "script/script_interpreter.h"

TLayer* EditableTheme(TScriptInterpreter& interpreter, const QString& arguments) {
  if (!interpreter.IsOk() || !interpreter.Manager) return nullptr;
  TLayer* layer = interpreter.LayerArg(cv::field(arguments, 1));
  return CheckEditingAllowed(layer) ? layer : nullptr;
}

std::vector<qint64> SelectedIds(const TLayer& layer) {
  return {layer.Selection.Ids().begin(), layer.Selection.Ids().end()};
}

std::vector<qint64> SelectedOrAllIds(const TLayer& layer) {
  if (layer.Selection.Count() > 0) return SelectedIds(layer);
  auto all = layer.MapLayer()->records();
  return all ? all->ids() : std::vector<qint64>{};
}

bool CorrectWhenAsked(const TLayer& layer, bool correct, cv::mc::Shape& shape, qint64 ownId) {
  if (!correct) return true;
  cv::mc::Shape corrected;
  if (CorrectShape(*layer.MapLayer(), shape, ownId, corrected) == TCorrectionResult::NothingLeft) {
    cv::dialogs().error(QStringLiteral("Nothing is left of the shape once the parts that overlap other features of "
                                       "%1 are cut away; nothing was stored.")
                            .arg(layer.Name()));
    return false;
  }
  shape = corrected;
  return true;
}

qint64 FeatureAtPoint(const TLayer& layer, const cv::mc::Point& point) {
  const cv::mc::MapLayer& source = *layer.MapLayer();
  const cv::mc::Shape at = cv::mc::Shape::point(point.x, point.y);
  const cv::mc::ShapeType type = source.shapeType();
  auto found = type == cv::mc::shapePolygon ? source.searchShape(at, cv::mc::relationContainedBy)
                                            : source.searchByDistance(at, layer.IDTolerance);
  return found && !found->isEOF() ? found->currentId() : -1;
}

cv::mc::Point ThemePoint(TScriptInterpreter& interpreter, const TLayer& layer, double x, double y, bool mapMode) {
  if (!mapMode) return {x, y};
  const cv::mc::Shape shape = layer.MapToLayer(cv::mc::Shape::point(x, y), interpreter.Manager->MapCoordinateSystem.get());
  return {shape.x(), shape.y()};
}

void FlashFeature(TScriptInterpreter& interpreter, const TLayer& layer, qint64 id, int times) {
  cv::mc::MapView* map = interpreter.Manager->Map();
  if (!map || id < 0) return;
  map->flashShape(layer.LayerToMap(layer.MapLayer()->shapeOf(id), interpreter.Manager->MapCoordinateSystem.get()), times);
}
