/*
 * Helpers the editing script commands share: choosing a theme the command may change and checking
 * its kind, reading shape arguments, gathering record ids and field values, correcting shapes, and
 * publishing results as variables. Points and shapes cross between map and theme coordinates
 * through the manager's MapCoordinateSystem. EditableTheme checks that a manager exists;
 * PublishResults, map-mode ThemePoint and FlashFeature dereference it without checking. Failures
 * are shown through cv::dialogs() and returned as null, nullopt, false or -1.
 */
#include "script/editing_script_support.h"

#include "common/dialogs.h"
#include "common/fields.h"
#include "component/geometry.h"
#include "component/map_layer.h"
#include "component/map_view.h"
#include "component/record_set.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/text_encodings.h"
#include "editing/editing_command.h"
#include "editing/shape_correction.h"
#include "script/script_interpreter.h"

#include <algorithm>

TLayer* EditableTheme(TScriptInterpreter& interpreter, const QString& arguments) {
  // Refuses while the script is not running normally or has no layer manager, before any argument
  // is read.
  if (!interpreter.IsOk() || !interpreter.Manager) return nullptr;
  TLayer* layer = interpreter.LayerArg(cv::field(arguments, 1));
  return CheckEditingAllowed(layer) ? layer : nullptr;
}

TLayer* EditableThemeOfKind(TScriptInterpreter& interpreter, const QString& arguments, bool lines, bool polygons) {
  TLayer* layer = EditableTheme(interpreter, arguments);
  if (!layer) return nullptr;
  // The kind test reads the editable theme's MapLayer() without a null check.
  const cv::mc::ShapeType type = layer->MapLayer()->shapeType();
  if ((lines && type == cv::mc::shapeLine) || (polygons && type == cv::mc::shapePolygon)) return layer;
  cv::dialogs().error(WrongThemeKindMessage());
  return nullptr;
}

std::optional<cv::mc::Shape> ShapeArgument(const TLayer& layer, const QString& text) {
  std::optional<cv::mc::Shape> shape = TextToShape(text);
  if (shape && !shape->isNull()) return shape;
  // The offending text is cut to 80 characters in the message.
  cv::dialogs().error(QStringLiteral("The text \"%1\" is not a shape; %2 was not changed.").arg(text.left(80), layer.Name()));
  return std::nullopt;
}

topology::Clip ThemeClip(const TLayer& layer) {
  const cv::mc::Rect extent = layer.Extent();
  // An empty extent yields a default Clip rather than an empty rectangle.
  return extent.isEmpty() ? topology::Clip{} : topology::Clip{extent};
}

TFieldValues RecordValues(const cv::mc::RecordSet& record) {
  TFieldValues values;
  for (const cv::mc::FieldInfo& info : record.fields()) {
    // The shape column is skipped by name, ignoring case, and null values are left out, so neither
    // is copied.
    if (info.name.compare(QLatin1String("Shape"), Qt::CaseInsensitive) == 0) continue;
    const QVariant value = record.value(info.name);
    if (!value.isNull()) values.append({info.name, value});
  }
  return values;
}

bool DeleteRecords(TEditRun& run, std::vector<qint64> ids) {
  // Sorting through reverse iterators gives descending order, so {3, 9, 5} is deleted as 9, 5, 3.
  // The loop stops at the first failed delete.
  std::sort(ids.rbegin(), ids.rend());
  for (qint64 id : ids)
    if (!run.Delete(id)) return false;
  return true;
}

void PublishResults(TScriptInterpreter& interpreter, const TLayer& layer, const std::vector<cv::mc::Shape>& shapes) {
  // The count is always set. Variables result_N beyond the new count keep whatever values they
  // had.
  interpreter.SetVariable(QStringLiteral("result_count"), QString::number(shapes.size()));
  for (size_t i = 0; i < shapes.size(); ++i)
    interpreter.SetVariable(QStringLiteral("result_") + QString::number(i + 1),
                            ShapeToText(layer.LayerToMap(shapes[i], interpreter.Manager->MapCoordinateSystem.get())));
}

std::vector<qint64> SelectedIds(const TLayer& layer) {
  return {layer.Selection.Ids().begin(), layer.Selection.Ids().end()};
}

std::vector<qint64> SelectedOrAllIds(const TLayer& layer) {
  if (layer.Selection.Count() > 0) return SelectedIds(layer);
  // A null record set gives an empty list.
  auto all = layer.MapLayer()->records();
  return all ? all->ids() : std::vector<qint64>{};
}

bool CorrectWhenAsked(const TLayer& layer, bool correct, cv::mc::Shape& shape, qint64 ownId) {
  if (!correct) return true;
  cv::mc::Shape corrected;
  // Only NothingLeft refuses the shape; any other result replaces it with the corrected one.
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
  // Polygon themes search for features that contain the point; other themes search within
  // IDTolerance. The first record found is taken.
  auto found = type == cv::mc::shapePolygon ? source.searchShape(at, cv::mc::relationContainedBy)
                                            : source.searchByDistance(at, layer.IDTolerance);
  return found && !found->isEOF() ? found->currentId() : -1;
}

cv::mc::Point ThemePoint(TScriptInterpreter& interpreter, const TLayer& layer, double x, double y, bool mapMode) {
  // Outside map mode the coordinates are already the theme's own.
  if (!mapMode) return {x, y};
  const cv::mc::Shape shape = layer.MapToLayer(cv::mc::Shape::point(x, y), interpreter.Manager->MapCoordinateSystem.get());
  return {shape.x(), shape.y()};
}

void FlashFeature(TScriptInterpreter& interpreter, const TLayer& layer, qint64 id, int times) {
  cv::mc::MapView* map = interpreter.Manager->Map();
  // A negative id, such as -1 from FeatureAtPoint, or a missing map does nothing.
  if (!map || id < 0) return;
  map->flashShape(layer.LayerToMap(layer.MapLayer()->shapeOf(id), interpreter.Manager->MapCoordinateSystem.get()), times);
}
