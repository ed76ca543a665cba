// Shape computation and import: clip_shape, trim_shape, buffer_shape, transform_shape and
// convert_shape compute a shape from a theme and a shape text into a script variable (a tool
// script refines a drawn shape with them before storing it); import_into_theme copies the features
// of another shapefile into a theme, through TEditRun so that the copy is logged for undo and the
// data set holds all of it or none.
#include "common/dialogs.h"
#include "common/fields.h"
#include "component/geometry.h"
#include "component/map_layer.h"
#include "component/record_set.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/text_encodings.h"
#include "editing/editing_command.h"
#include "editing/feature_import.h"
#include "editing/shape_computation.h"
#include "script/command_catalogue.h"
#include "script/script_interpreter.h"

#include <QFileInfo>

#include <functional>
#include <optional>

namespace {

using cv::mc::Shape;

// The map theme named by the first field, when the script runs and has a map; null otherwise.
TLayer* shapeTheme(TScriptInterpreter& interpreter, const QString& arguments) {
  if (!interpreter.IsOk() || !interpreter.Manager) return nullptr;
  TLayer* layer = interpreter.LayerArg(cv::field(arguments, 1));
  return layer && layer->IsMapLayer() && layer->MapLayer() ? layer : nullptr;
}

const cv::mc::CoordinateSystem* mapSystem(const TScriptInterpreter& interpreter) {
  return interpreter.Manager->MapCoordinateSystem.get();
}

// The shape of a shape text; none (message shown) when the text is not a shape.
std::optional<Shape> readShape(const QString& text, const QString& command) {
  std::optional<Shape> shape = TextToShape(text);
  if (shape && !shape->isNull()) return shape;
  cv::dialogs().error(QStringLiteral("%1: the text \"%2\" is not a shape; the variable was not changed.")
                          .arg(command, text.left(80)));
  return std::nullopt;
}

// An empty value for no shape, the shape text otherwise.
void storeShape(TScriptInterpreter& interpreter, const QString& variable, const Shape& shape) {
  interpreter.SetVariable(variable, shape.isNull() ? QString() : ShapeToText(shape));
}

// clip_shape and trim_shape: theme,coordinates ("map" or other),shape,variable; the computation
// runs in the theme's coordinates.
void computeAgainstTheme(TScriptInterpreter& interpreter, const QString& arguments, const QString& command,
                         const std::function<Shape(TLayer&, const Shape&)>& compute) {
  TLayer* layer = shapeTheme(interpreter, arguments);
  if (!layer) return;
  const bool mapMode = interpreter.StringArg(cv::field(arguments, 2)) == QLatin1String("map");
  const QString variable = interpreter.StringArg(cv::field(arguments, 4));
  std::optional<Shape> shape = readShape(cv::field(arguments, 3), command);
  if (!shape) return;
  if (mapMode) *shape = layer->MapToLayer(*shape, mapSystem(interpreter));
  Shape result = compute(*layer, *shape);
  if (mapMode && !result.isNull()) result = layer->LayerToMap(result, mapSystem(interpreter));
  storeShape(interpreter, variable, result);
}

// clip_shape theme,coordinates,shape,variable[,keep own feature]
void cmdClipShape(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  const bool keepOwn = cv::fieldCount(arguments) >= 5 && interpreter.BooleanArg(cv::field(arguments, 5));
  computeAgainstTheme(interpreter, arguments, QStringLiteral("clip_shape"),
                      [&](TLayer& layer, const Shape& shape) { return shapes::ClipShape(layer, shape, keepOwn); });
}

// trim_shape theme,coordinates,shape,variable
void cmdTrimShape(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  computeAgainstTheme(interpreter, arguments, QStringLiteral("trim_shape"),
                      [](TLayer& layer, const Shape& shape) { return shapes::TrimShape(layer, shape); });
}

// buffer_shape theme,coordinates ("layer" or other),shape,variable,distance: the distance is
// always in map units, so a shape in the theme's coordinates is buffered in the map's.
void cmdBufferShape(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  TLayer* layer = shapeTheme(interpreter, arguments);
  if (!layer) return;
  const bool layerMode = interpreter.StringArg(cv::field(arguments, 2)) == QLatin1String("layer");
  const QString variable = interpreter.StringArg(cv::field(arguments, 4));
  const double distance = interpreter.FloatArg(cv::field(arguments, 5));
  std::optional<Shape> shape = readShape(cv::field(arguments, 3), QStringLiteral("buffer_shape"));
  if (!shape) return;
  if (layerMode) *shape = layer->LayerToMap(*shape, mapSystem(interpreter));
  Shape result = cv::mc::geometry::buffer(*shape, distance);
  if (layerMode && !result.isNull()) result = layer->MapToLayer(result, mapSystem(interpreter));
  storeShape(interpreter, variable, result);
}

// transform_shape theme,direction ("to_map" or other),shape text,variable
void cmdTransformShape(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  TLayer* layer = shapeTheme(interpreter, arguments);
  if (!layer) return;
  const bool toMap = interpreter.StringArg(cv::field(arguments, 2)) == QLatin1String("to_map");
  const QString text = interpreter.StringArg(cv::field(arguments, 3));
  const QString variable = interpreter.StringArg(cv::field(arguments, 4));
  if (text.isEmpty()) return;
  const std::optional<Shape> shape = readShape(text, QStringLiteral("transform_shape"));
  if (!shape) return;
  storeShape(interpreter, variable,
             toMap ? layer->LayerToMap(*shape, mapSystem(interpreter)) : layer->MapToLayer(*shape, mapSystem(interpreter)));
}

// convert_shape theme,target kind ("polygon" or "ellipse"),shape text,variable: the converted
// shape, the text as given when there is nothing to convert, empty when it holds no shape.
void cmdConvertShape(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!shapeTheme(interpreter, arguments)) return;
  const QString kind = interpreter.StringArg(cv::field(arguments, 2));
  const QString text = interpreter.StringArg(cv::field(arguments, 3));
  const QString variable = interpreter.StringArg(cv::field(arguments, 4));
  const std::optional<Shape> shape = TextToShape(text);
  if (!shape || shape->isNull()) {
    interpreter.SetVariable(variable, QString());
    return;
  }
  bool converted = false;
  const Shape result = shapes::ConvertShape(*shape, kind, &converted);
  interpreter.SetVariable(variable, converted ? ShapeToText(result) : text);
}

// import_into_theme theme,source file,show progress: every feature of the source added to the
// theme with the values of the fields both have. A source that cannot be opened is passed over
// silently; a source of another shape type, a theme that cannot be written, or a record that
// cannot be stored cancel the script, and then nothing of the source reaches the theme.
void cmdImportIntoTheme(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  TLayer* layer = shapeTheme(interpreter, arguments);
  if (!layer) return;
  const QString file = interpreter.InputFileArg(cv::field(arguments, 2));
  const bool showProgress = interpreter.BooleanArg(cv::field(arguments, 3));
  if (file.isEmpty() || !QFileInfo::exists(file)) return;
  const std::shared_ptr<cv::mc::MapLayer> source = cv::mc::MapLayer::open(file);
  if (!source || !source->records()) return;
  const TImportResult result = ImportIntoTheme(*layer, *source, showProgress);
  if (result == TImportResult::ShapeTypesDiffer)
    cv::dialogs().error(QStringLiteral("The features of %1 cannot be imported into %2:\rtheir shape types differ.")
                            .arg(QFileInfo(file).fileName(), layer->Name()));
  if (result != TImportResult::ShapeTypesDiffer) interpreter.Manager->Refresh(true);
  if (result != TImportResult::Imported) interpreter.SetMode(scriptCancelled);
}

}  // namespace

void RegisterShapeCommands(TScriptCommandTable& table) {
  table.insert(QStringLiteral("clip_shape"), &cmdClipShape);
  table.insert(QStringLiteral("trim_shape"), &cmdTrimShape);
  table.insert(QStringLiteral("buffer_shape"), &cmdBufferShape);
  table.insert(QStringLiteral("transform_shape"), &cmdTransformShape);
  table.insert(QStringLiteral("convert_shape"), &cmdConvertShape);
  table.insert(QStringLiteral("import_into_theme"), &cmdImportIntoTheme);
}
