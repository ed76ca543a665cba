// Feature editing: add_feature, edit_feature, delete_feature, delete_selected_features,
// calculate_selected_attribute, calculate_key, transform_selected_features and calculate_centroid. Each command works on a theme that allows
// editing, logs every change for undo and writes through TEditRun (src/editing), which takes a
// failed change back and writes runs of several records so that the data set holds all of them
// or none.
#include "common/dialogs.h"
#include "common/fields.h"
#include "common/numberformat.h"
#include "common/paths.h"
#include "common/textcodec.h"
#include "component/geometry.h"
#include "component/map_layer.h"
#include "component/map_view.h"
#include "component/record_set.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/text_encodings.h"
#include "editing/attribute_file.h"
#include "editing/edit_log.h"
#include "editing/editing_command.h"
#include "editing/feature_commands.h"
#include "editing/operation_progress.h"
#include "export/plane_geometry.h"
#include "script/command_catalogue.h"
#include "script/editing_script_support.h"
#include "script/script_interpreter.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using cv::mc::Shape;

// How many records a command over ids affects, as its question says it.
QString affectedRecords(const TLayer& layer, const std::vector<qint64>& ids) {
  // Meant for ids from SelectedOrAllIds. With a selection it gives the count, for example "3
  // records"; with none it reads "all of the records".
  return layer.Selection.Count() > 0 ? QString::number(ids.size()) : QStringLiteral("all of the");
}

TMeasureSettings measureSettings(const TLayerManager& manager) {
  // Brace order must match TMeasureSettings: area factor, distance factor, area decimals, distance
  // decimals, decimals.
  return {manager.AreaFactor, manager.DistanceFactor, manager.AreaDecimals, manager.DistanceDecimals, manager.Decimals};
}

bool isMapMode(TScriptInterpreter& interpreter, const QString& field) {
  // " Map " and "MAP" both count; anything else, including an empty or missing field, means theme
  // coordinates.
  return interpreter.StringArg(field).trimmed().toLower() == QLatin1String("map");
}

// The attribute file's values with the shape tokens replaced for shape (in map coordinates).
TFieldValues valuesFor(const TAttributeFile& file, const Shape& mapShape, const TMeasureSettings& settings) {
  TFieldValues values;
  // Names are trimmed but values are not. The shape tokens are filled from the shape in map
  // coordinates with the manager's factors and decimals.
  for (const TAttributeLine& line : file.values)
    values.append({line.name.trimmed(), ReplaceShapeTokens(line.value, mapShape, settings)});
  return values;
}

// A shape text read into a shape of the theme, converted from map coordinates when asked;
// none (message shown) when it is not a shape, or not one the theme can hold.
std::optional<Shape> themeShape(TScriptInterpreter& interpreter, const TLayer& layer, const QString& text, bool mapMode) {
  std::optional<Shape> shape = TextToShape(text);
  // A shape that reads but is null is also rejected; only the first 80 characters of the text are
  // quoted in the message.
  if (!shape || shape->isNull()) {
    cv::dialogs().error(QStringLiteral("The text \"%1\" is not a shape; nothing was stored in %2.").arg(text.left(80), layer.Name()));
    return std::nullopt;
  }
  // Conversion happens before the fit test, so ShapeFitsTheme always sees theme coordinates.
  if (mapMode) *shape = layer.MapToLayer(*shape, interpreter.Manager->MapCoordinateSystem.get());
  QString error;
  if (!ShapeFitsTheme(layer, *shape, error)) {
    cv::dialogs().error(error);
    return std::nullopt;
  }
  return shape;
}

// Adds one feature per shape text with the file's values; stops at the first that fails.
void addFeatures(TScriptInterpreter& interpreter, TLayer& layer, const QStringList& shapeTexts,
                 const TAttributeFile& file, bool correct, bool mapMode) {
  // The several-records flag is set only for more than one shape text, so a run of many features
  // is written as one whole.
  TEditRun run(layer, shapeTexts.size() > 1);
  if (!run.Begin()) return;
  const TMeasureSettings settings = measureSettings(*interpreter.Manager);
  {
    cv::BusyCursor busy;
    for (const QString& text : shapeTexts) {
      std::optional<Shape> shape = themeShape(interpreter, layer, text, mapMode);
      // The first shape that cannot be read, fit or corrected ends the loop. The id -1 tells
      // CorrectWhenAsked that the feature has no record yet.
      if (!shape || !CorrectWhenAsked(layer, correct, *shape, -1)) break;
      // Tokens are computed from the shape as stored, after any correction, taken back to map
      // coordinates.
      const Shape mapShape = layer.LayerToMap(*shape, interpreter.Manager->MapCoordinateSystem.get());
      // A negative result from Add is a failed add and also ends the loop.
      if (run.Add(*shape, valuesFor(file, mapShape, settings)) < 0) break;
    }
  }
  // Finish and the redraw happen only when at least one feature was added; if the first shape
  // fails, nothing is written.
  if (run.Changes() > 0 && run.Finish()) interpreter.Manager->Refresh(true);
}

// add_feature file,theme,attributes[,correct[,mode]]
// add_feature shape,theme,shape text,attributes[,correct[,mode]]
// add_feature shapes,theme,shape list file,attributes,correct[,mode]
void cmdAddFeature(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk() || !interpreter.Manager) return;
  auto field = [&](int n) { return cv::field(arguments, n); };
  const QString kind = interpreter.StringArg(field(1)).trimmed().toLower();
  TLayer* layer = interpreter.LayerArg(field(2));
  if (!CheckEditingAllowed(layer)) return;
  // The attributes field moves with the kind: "file,roads,a.txt" reads it from field 3, while
  // "shape,roads,<text>,a.txt,true,map" reads it from field 4, with correct in field 5 and mode in
  // field 6.
  const int attributesAt = kind == QLatin1String("file") ? 3 : 4;
  QString error;
  TAttributeFile file;
  if (!ReadAttributeFile(interpreter.InputFileArg(field(attributesAt)), file, &error)) {
    cv::dialogs().error(error);
    return;
  }
  // Correction is on only when a field follows the attributes and that field is true.
  const bool correct = cv::fieldCount(arguments) > attributesAt && interpreter.BooleanArg(field(attributesAt + 1));
  const bool mapMode = isMapMode(interpreter, field(attributesAt + 2));
  QStringList shapeTexts;
  if (kind == QLatin1String("file")) {
    // In file mode the geometry must come from the attribute file's SHAPE line.
    if (!file.shapeText) {
      cv::dialogs().error(QStringLiteral("The attribute file has no SHAPE line; no feature was added to %1.").arg(layer->Name()));
      return;
    }
    shapeTexts << *file.shapeText;
  } else if (kind == QLatin1String("shape")) {
    shapeTexts << interpreter.StringArg(field(3));
  } else if (kind == QLatin1String("shapes")) {
    QStringList lines;
    if (!cv::readTextFile(interpreter.InputFileArg(field(3)), lines, &error)) {
      cv::dialogs().error(error);
      return;
    }
    // Each non-blank line of the list file is one shape text, trimmed.
    for (const QString& line : lines)
      if (!line.trimmed().isEmpty()) shapeTexts << line.trimmed();
  } else {
    // An unknown kind does nothing, although the attribute file has already been read.
    return;
  }
  addFeatures(interpreter, *layer, shapeTexts, file, correct, mapMode);
}

// edit_feature theme,x,y,(ignored),flash,attributes,clear selection[,correct,mode]
// edit_feature theme,shape text,(empty),(ignored),flash,attributes,clear selection[,correct,mode]
void cmdEditFeature(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  TLayer* layer = EditableTheme(interpreter, arguments);
  if (!layer) return;
  auto field = [&](int n) { return cv::field(arguments, n); };
  const bool flashIt = interpreter.BooleanArg(field(5));
  QString error;
  TAttributeFile file;
  if (!ReadAttributeFile(interpreter.InputFileArg(field(6)), file, &error)) {
    cv::dialogs().error(error);
    return;
  }
  const bool clearSelection = interpreter.BooleanArg(field(7));
  const bool correct = cv::fieldCount(arguments) >= 8 && interpreter.BooleanArg(field(8));
  const bool mapMode = isMapMode(interpreter, field(9));
  qint64 id = -1;
  // An empty field 3 selects the shape-text form. The record is the one whose shape matches within
  // the theme's FeatureIdentityTolerance; otherwise fields 2 and 3 are a point.
  if (interpreter.StringArg(field(3)).isEmpty()) {
    std::optional<Shape> shape = TextToShape(interpreter.StringArg(field(2)));
    if (!shape || shape->isNull()) return;
    // The shape to match is taken into theme coordinates first, since records are compared in
    // theme coordinates.
    if (mapMode) *shape = layer->MapToLayer(*shape, interpreter.Manager->MapCoordinateSystem.get());
    id = FindRecordOfShape(*layer->MapLayer(), *shape, layer->EditingProperties.FeatureIdentityTolerance);
  } else {
    id = FeatureAtPoint(*layer, ThemePoint(interpreter, *layer, interpreter.FloatArg(field(2)),
                                           interpreter.FloatArg(field(3)), mapMode));
  }
  // No record found ends the command quietly; the script mode is unchanged.
  if (id < 0) return;
  if (flashIt) FlashFeature(interpreter, *layer, id, 1);
  std::optional<Shape> newShape;
  // A SHAPE line replaces the geometry. Without one only attributes change, and tokens use the
  // record's current shape.
  if (file.shapeText) {
    newShape = themeShape(interpreter, *layer, *file.shapeText, mapMode);
    if (!newShape || !CorrectWhenAsked(*layer, correct, *newShape, id)) return;
  }
  const Shape shapeForTokens = newShape ? *newShape : layer->MapLayer()->shapeOf(id);
  const TFieldValues values = valuesFor(file, layer->LayerToMap(shapeForTokens, interpreter.Manager->MapCoordinateSystem.get()),
                                        measureSettings(*interpreter.Manager));
  TEditRun run(*layer, false);
  // A null shape pointer keeps the stored geometry. Any failure of Begin, Change or Finish ends
  // before the selection or the map is touched.
  if (!run.Begin() || !run.Change(id, newShape ? &*newShape : nullptr, values) || !run.Finish()) return;
  if (clearSelection) layer->ClearSelection();
  interpreter.Manager->Refresh(true);
}

// delete_feature theme,x,y,(ignored),prompt[,cancel script on failure]
void cmdDeleteFeature(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  TLayer* layer = EditableTheme(interpreter, arguments);
  if (!layer) return;
  auto field = [&](int n) { return cv::field(arguments, n); };
  const bool prompt = interpreter.BooleanArg(field(5));
  const bool cancelOnFailure = cv::fieldCount(arguments) >= 6 && interpreter.BooleanArg(field(6));
  // The point is passed as given, with no map-mode conversion.
  const qint64 id = FeatureAtPoint(*layer, {interpreter.FloatArg(field(2)), interpreter.FloatArg(field(3))});
  bool deleted = false;
  if (id >= 0) {
    FlashFeature(interpreter, *layer, id, 1);
    if (!prompt || cv::dialogs().confirm(DeleteFeatureQuestion(*layer, id))) deleted = DeleteFeatures(*layer, {id});
  }
  // With field 6 true the script is cancelled when no feature lies at the point, the user
  // declines, or the delete fails.
  if (deleted) {
    interpreter.Manager->Refresh(true);
  } else if (cancelOnFailure) {
    interpreter.SetMode(scriptCancelled);
  }
}

// delete_selected_features theme,prompt
void cmdDeleteSelectedFeatures(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  TLayer* layer = EditableTheme(interpreter, arguments);
  if (!layer) return;
  const bool prompt = interpreter.BooleanArg(cv::field(arguments, 2));
  // Only selected records are affected, and an empty selection does nothing.
  const std::vector<qint64> ids = SelectedIds(*layer);
  if (ids.empty()) return;
  if (prompt && !cv::dialogs().confirm(DeleteSelectedQuestion())) return;
  if (!DeleteFeatures(*layer, ids, true)) return;
  layer->ClearSelection();
  interpreter.Manager->Refresh(true);
}

// calculate_selected_attribute theme,field,expression
void cmdCalculateSelectedAttribute(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  TLayer* layer = EditableTheme(interpreter, arguments);
  if (!layer) return;
  const QString fieldName = interpreter.StringArg(cv::field(arguments, 2));
  const QString expression = interpreter.StringArg(cv::field(arguments, 3));
  // Only selected records are passed; the map is redrawn only when the calculation reports
  // success.
  if (CalculateAttribute(*layer, interpreter.Manager->MapCoordinateSystem.get(), SelectedIds(*layer), fieldName, expression))
    interpreter.Manager->Refresh(true);
}

// calculate_key theme,field,start,step,prefix,progress,prompt
void cmdCalculateKey(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  TLayer* layer = EditableTheme(interpreter, arguments);
  if (!layer) return;
  auto field = [&](int n) { return cv::field(arguments, n); };
  const QString fieldName = interpreter.StringArg(field(2));
  // A start that is not a number counts as 0 and a step as 1. Start 10, step 5 and prefix "R" on a
  // text field give R10, R15, R20.
  const qint64 start = cv::toSaturatedInteger(interpreter.StringArg(field(3)), 0);
  const qint64 step = cv::toSaturatedInteger(interpreter.StringArg(field(4)), 1);
  const QString prefix = interpreter.StringArg(field(5));
  const bool showProgress = interpreter.BooleanArg(field(6));
  const bool prompt = interpreter.BooleanArg(field(7));
  const int index = layer->MapLayer()->fieldIndex(fieldName);
  const QList<cv::mc::FieldInfo> fields = layer->MapLayer()->fields();
  // A missing field counts as unknown and is refused by the type test below with a message.
  const cv::mc::FieldType type = index < 0 ? cv::mc::fieldUnknown : fields[index].type;
  if (type != cv::mc::fieldInteger && type != cv::mc::fieldString) {
    cv::dialogs().error(QStringLiteral("The field %1 of %2 must hold whole numbers or text to take a key.")
                            .arg(fieldName, layer->Name()));
    return;
  }
  // With no selection every record of the theme is keyed.
  const std::vector<qint64> ids = SelectedOrAllIds(*layer);
  if (ids.empty()) return;
  const QString affected = affectedRecords(*layer, ids);
  if (prompt && !cv::dialogs().confirm(QStringLiteral("Are you sure that you want to calculate\ra key for the field \"") +
                                       fieldName + QStringLiteral("\"?\rThis operation will affect ") + affected +
                                       QStringLiteral(" records!")))
    return;
  TEditRun run(*layer, ids.size() > 1);
  if (!run.Begin()) return;
  {
    TOperationProgress progress(QStringLiteral("Calculating Key..."), showProgress);
    qint64 number = start;
    for (std::size_t i = 0; i < ids.size(); ++i) {
      // A false Step, as from the progress display, stops before record i.
      if (!run.Step(progress, i, ids.size())) break;
      const qint64 id = ids[i];
      // Integer fields take the bare number; the prefix applies only to text fields.
      const QVariant value = type == cv::mc::fieldInteger ? QVariant(number) : QVariant(prefix + QString::number(number));
      if (!run.Change(id, nullptr, {{fields[index].name, value}})) break;
      number += step;
    }
  }
  // Finish is reached after a break too; the run decides what is kept.
  if (run.Finish()) interpreter.Manager->Refresh(true);
}

// The control pairs of a transformation file: x1,y1,x2,y2 per line (a number that cannot be read
// counts as 0); blank lines and pairs of equal points are passed over.
void readControlPairs(const QStringList& lines, std::vector<cv::mc::Point>& from, std::vector<cv::mc::Point>& to) {
  // Line "5,5,5,5" is passed over as equal points; "10,20,x,7" gives the pair (10,20) to (0,7).
  for (const QString& line : lines) {
    if (line.trimmed().isEmpty()) continue;
    const cv::mc::Point a{cv::toNumber(cv::field(line, 1), 0), cv::toNumber(cv::field(line, 2), 0)};
    const cv::mc::Point b{cv::toNumber(cv::field(line, 3), 0), cv::toNumber(cv::field(line, 4), 0)};
    if (a == b) continue;
    from.push_back(a);
    to.push_back(b);
  }
}

// transform_selected_features theme,transformation file,prompt
void cmdTransformSelectedFeatures(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  TLayer* layer = EditableTheme(interpreter, arguments);
  if (!layer) return;
  const QString file = interpreter.InputFileArg(cv::field(arguments, 2));
  const bool prompt = interpreter.BooleanArg(cv::field(arguments, 3));
  QStringList lines;
  if (!cv::fileExists(file) || !cv::readTextFile(file, lines)) return;
  std::vector<cv::mc::Point> from, to;
  readControlPairs(lines, from, to);
  // A similarity is fitted only when at least one pair remains. A missing transformation or an
  // empty selection ends the command before any prompt.
  const std::optional<GSimilarity> transformation = from.empty() ? std::nullopt : FitSimilarity(from, to);
  const std::vector<qint64> ids = SelectedIds(*layer);
  if (!transformation || ids.empty()) return;
  if (prompt && !cv::dialogs().confirm(QStringLiteral(
                    "Are you sure that you want\rto transform all of the selected\rrecords in the current theme?")))
    return;
  const cv::mc::CoordinateSystem* mapSystem = interpreter.Manager->MapCoordinateSystem.get();
  TEditRun run(*layer, ids.size() > 1);
  if (!run.Begin()) return;
  {
    TOperationProgress progress(QStringLiteral("Transforming Features..."), true);
    for (std::size_t i = 0; i < ids.size(); ++i) {
      if (!run.Step(progress, i, ids.size())) break;
      const qint64 id = ids[i];
      // The transformation is applied in map coordinates and the result is taken back to theme
      // coordinates, so the control points are read as map coordinates.
      Shape shape = layer->LayerToMap(layer->MapLayer()->shapeOf(id), mapSystem);
      for (auto& part : shape.parts())
        for (cv::mc::Point& point : part) point = ApplySimilarity(point, *transformation);
      const Shape moved = layer->MapToLayer(shape, mapSystem);
      if (!run.Change(id, &moved, {})) break;
    }
  }
  if (run.Finish()) interpreter.Manager->Refresh(true);
}

// calculate_centroid theme,x field,y field,progress,prompt: a point's own position, another
// shape's centroid; integer fields take the values rounded.
void cmdCalculateCentroid(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  TLayer* layer = EditableTheme(interpreter, arguments);
  if (!layer) return;
  auto field = [&](int n) { return cv::field(arguments, n); };
  const QString xField = interpreter.StringArg(field(2));
  const QString yField = interpreter.StringArg(field(3));
  const bool showProgress = interpreter.BooleanArg(field(4));
  const bool prompt = interpreter.BooleanArg(field(5));
  const cv::mc::MapLayer& source = *layer->MapLayer();
  // The message names the x field when it is missing, and otherwise the y field.
  if (source.fieldIndex(xField) < 0 || source.fieldIndex(yField) < 0) {
    cv::dialogs().error(QStringLiteral("The theme %1 has no field %2.")
                            .arg(layer->Name(), source.fieldIndex(xField) < 0 ? xField : yField));
    return;
  }
  const std::vector<qint64> ids = SelectedOrAllIds(*layer);
  if (ids.empty()) return;
  const QString affected = affectedRecords(*layer, ids);
  if (prompt && !cv::dialogs().confirm(QStringLiteral("Are you sure that you want to calculate\rthe centroid into the fields (") +
                                       xField + u',' + yField + QStringLiteral(")?\rThis operation will affect ") +
                                       affected + QStringLiteral(" records!")))
    return;
  const QList<cv::mc::FieldInfo> fields = source.fields();
  auto valueFor = [&](const QString& name, double value) {
    // Integer fields get llround, which rounds halves away from zero: 12.5 gives 13 and -2.5 gives
    // -3. Other fields get the double.
    return fields[source.fieldIndex(name)].type == cv::mc::fieldInteger ? QVariant(qint64(std::llround(value)))
                                                                        : QVariant(value);
  };
  TEditRun run(*layer, ids.size() > 1);
  if (!run.Begin()) return;
  {
    TOperationProgress progress(QStringLiteral("Calculating Centroid..."), showProgress);
    for (std::size_t i = 0; i < ids.size(); ++i) {
      if (!run.Step(progress, i, ids.size())) break;
      const qint64 id = ids[i];
      const Shape shape = source.shapeOf(id);
      // Records without a shape are passed over and keep their values.
      if (shape.isNull()) continue;
      // The position is taken from the theme's own shape, so it is in theme coordinates, not map
      // coordinates.
      const cv::mc::Point at = shape.type() == cv::mc::shapePoint ? cv::mc::Point{shape.x(), shape.y()} : shape.centroid();
      if (!run.Change(id, nullptr, {{xField, valueFor(xField, at.x)}, {yField, valueFor(yField, at.y)}})) break;
    }
  }
  if (run.Finish()) interpreter.Manager->Refresh(true);
}

}  // namespace

void RegisterEditingCommands(TScriptCommandTable& table) {
  // Each word maps to one handler, and reinserting a word replaces its earlier handler.
  table.insert(QStringLiteral("add_feature"), &cmdAddFeature);
  table.insert(QStringLiteral("edit_feature"), &cmdEditFeature);
  table.insert(QStringLiteral("delete_feature"), &cmdDeleteFeature);
  table.insert(QStringLiteral("delete_selected_features"), &cmdDeleteSelectedFeatures);
  table.insert(QStringLiteral("calculate_selected_attribute"), &cmdCalculateSelectedAttribute);
  table.insert(QStringLiteral("calculate_key"), &cmdCalculateKey);
  table.insert(QStringLiteral("transform_selected_features"), &cmdTransformSelectedFeatures);
  table.insert(QStringLiteral("calculate_centroid"), &cmdCalculateCentroid);
}
