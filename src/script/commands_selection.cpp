// select kind,theme,...: selects features of a map theme by point, rectangle, shape, attribute,
// another theme, expression, validity, size or repeated values. Does nothing while the script is
// cancelled, without a layer manager, or for a theme that is not a map theme.
#include "common/dialogs.h"
#include "common/fields.h"
#include "component/geometry.h"
#include "component/record_set.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/query_selection.h"
#include "document/text_encodings.h"
#include "script/command_catalogue.h"
#include "script/feature_lookup.h"
#include "script/script_interpreter.h"

namespace {

// Shift states of a click: Shift adds, Ctrl toggles (Shift wins); neither replaces the selection.
constexpr int kShift = 1;
constexpr int kCtrl = 4;

int modeForShiftState(TLayer& layer, int shift) {
  if (shift & kShift) return selectionAdd;
  if (shift & kCtrl) return selectionToggle;
  layer.ClearSelection();
  return selectionToggle;
}

// A point of the map in the theme's coordinates, with the theme's ID tolerance brought along.
std::optional<TLayerPoint> themePoint(TScriptInterpreter& interpreter, const TLayer& layer, const QString& xField,
                                      const QString& yField) {
  const cv::mc::Point point{interpreter.FloatArg(xField), interpreter.FloatArg(yField)};
  return PointInLayer(*interpreter.Manager, layer, point, layer.IDTolerance);
}

// A text for a message: a query or a reason may be as long as a script line, and is shown by its
// beginning.
QString shortened(const QString& text) {
  constexpr qsizetype kShown = 300;
  return text.size() <= kShown ? text : text.left(kShown) + QStringLiteral("...");
}

// Selects by kind; false when the kind asks not to redraw.
bool selectByKind(TScriptInterpreter& interpreter, TLayer& layer, const QString& kind, const QString& arguments) {
  TLayerManager& manager = *interpreter.Manager;
  auto field = [&](int n) { return cv::field(arguments, n); };
  const int count = cv::fieldCount(arguments);
  if (kind == QLatin1String("xy")) {
    const std::optional<TLayerPoint> at = themePoint(interpreter, layer, field(3), field(4));
    const int mode = modeForShiftState(layer, interpreter.IntegerArg(field(5)));
    if (at) layer.SelectNearPoint(mode, at->point.x, at->point.y, at->tolerance);
  } else if (kind == QLatin1String("rectangle")) {
    const std::optional<TLayerPoint> first = themePoint(interpreter, layer, field(3), field(4));
    const std::optional<TLayerPoint> second = themePoint(interpreter, layer, field(5), field(6));
    const int mode = modeForShiftState(layer, interpreter.IntegerArg(field(7)));
    if (first && second) {
      const cv::mc::Rect box = cv::mc::Rect::fromPoints(first->point.x, first->point.y, second->point.x, second->point.y);
      layer.SelectContaining(cv::mc::Shape::rectangle(box), mode);
    }
  } else if (kind == QLatin1String("polygon")) {
    const std::optional<cv::mc::Shape> shape = TextToShape(field(3));
    const int mode = modeForShiftState(layer, interpreter.IntegerArg(field(4)));
    const int relation = interpreter.IntegerArg(field(5));
    const QString expression = count >= 6 ? interpreter.StringArg(field(6)) : QString();
    const bool redraw = count >= 6 ? interpreter.BooleanArg(field(7)) : true;
    if (shape && !shape->isNull())
      layer.SelectByShapeRelation(layer.MapToLayer(*shape, manager.MapCoordinateSystem.get()), relation, true, mode,
                                  expression);
    return redraw;
  } else if (kind == QLatin1String("all")) {
    layer.SelectAll();
  } else if (kind == QLatin1String("none")) {
    layer.ClearSelection();
    return count < 3 || interpreter.BooleanArg(field(3));
  } else if (kind == QLatin1String("attribute")) {
    const QString name = interpreter.StringArg(field(3));
    const QString value = interpreter.StringArg(field(4));
    layer.ClearSelection();
    // The shape found is compared in the theme's own coordinates, where it came from, so that a
    // theme and a map with different coordinate systems still find the feature.
    const cv::mc::Shape shape = FindAttributeShape(layer, name, value);
    if (!shape.isNull()) layer.SelectByShapeRelation(shape, cv::mc::relationIdentical, true, selectionToggle);
  } else if (kind == QLatin1String("spatialoverlay")) {
    TLayer* other = interpreter.LayerArg(field(3));
    const int relation = interpreter.IntegerArg(field(4));
    const bool clearFirst = count > 4 ? interpreter.BooleanArg(field(5)) : true;
    const int mode = count > 4 ? interpreter.IntegerArg(field(6)) : selectionAdd;
    if (other && other->IsMapLayer()) {
      if (clearFirst) layer.ClearSelection();
      layer.SelectByTheme(*other, relation, true, mode);
    }
  } else if (kind == QLatin1String("sql")) {
    const QString expression = interpreter.StringArg(field(3));
    const bool clearFirst = count > 3 ? interpreter.BooleanArg(field(4)) : true;
    const int mode = count > 3 ? interpreter.IntegerArg(field(5)) : selectionAdd;
    if (clearFirst) layer.ClearSelection();
    QString error;
    const auto records = SearchExpression(layer, expression, &error);
    if (records)
      layer.SelectRecords(records.get(), mode);
    else
      cv::dialogs().error(QStringLiteral("Unable to select the features of ") + layer.Name() +
                          QStringLiteral(" with the query:\r") + shortened(expression) + QStringLiteral("\r\r") +
                          shortened(error));
  } else if (kind == QLatin1String("invalid")) {
    layer.ClearSelection();
    layer.SelectInvalid();
  } else if (kind == QLatin1String("small")) {
    const double area = interpreter.FloatArg(field(3));
    layer.ClearSelection();
    layer.SelectSmall(area);
  } else if (kind == QLatin1String("contour")) {
    const QString name = interpreter.StringArg(field(3));
    const int interval = interpreter.IntegerArg(field(4));
    layer.ClearSelection();
    layer.SelectMultiples(name, interval);
  }
  return true;
}

void cmdSelect(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk() || !interpreter.Manager) return;
  const QString kind = interpreter.StringArg(cv::field(arguments, 1));
  TLayer* layer = interpreter.LayerArg(cv::field(arguments, 2));
  if (!layer || !layer->IsMapLayer()) return;
  bool redraw;
  {
    cv::BusyCursor busy;
    redraw = selectByKind(interpreter, *layer, kind, arguments);
  }
  if (redraw) interpreter.Manager->Refresh(true);
}

}  // namespace

void RegisterSelectionCommands(TScriptCommandTable& table) {
  table.insert(QStringLiteral("select"), &cmdSelect);
}
