// Feature editing of single vertices: move_feature_coordinate, edit_feature_coordinate,
// delete_feature_coordinate and insert_feature_coordinate. Every feature with a vertex at the
// point (the selected ones only, when the theme has a selection) changes in one run, so that
// neighbours sharing the vertex stay joined and one undo reverses them all. The new shapes are
// published as "result_count" and "result_1", "result_2"...
#include "common/dialogs.h"
#include "common/fields.h"
#include "component/geometry.h"
#include "component/map_layer.h"
#include "component/record_set.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/text_encodings.h"
#include "editing/editing_command.h"
#include "editing/vertex_editing.h"
#include "script/command_catalogue.h"
#include "script/editing_script_support.h"
#include "script/script_interpreter.h"

#include <cmath>
#include <functional>
#include <optional>

namespace {

using cv::mc::Point;
using cv::mc::Shape;
using vertices::TVertexChange;

// The new shape of a feature (theme coordinates), given the vertex tolerance.
using TVertexEdit = std::function<Shape(const Shape& shape, double vertexTolerance, TVertexChange& change)>;

// The vertices of a shape text's first part; none (message shown) when it holds no shape.
std::optional<std::vector<Point>> verticesArgument(TScriptInterpreter& interpreter, const TLayer& layer,
                                                   const QString& field) {
  const std::optional<Shape> shape = ShapeArgument(layer, interpreter.StringArg(field));
  if (!shape || shape->parts().empty() || shape->parts().front().empty()) return std::nullopt;
  return shape->parts().front();
}

// The first vertex of a shape text (a point's point).
std::optional<Point> vertexArgument(TScriptInterpreter& interpreter, const TLayer& layer, const QString& field) {
  const std::optional<std::vector<Point>> vertices = verticesArgument(interpreter, layer, field);
  return vertices ? std::optional<Point>(vertices->front()) : std::nullopt;
}

// Changes every feature with a vertex within the tolerance (map units) of the map point.
// Around the point, a square of half-side tolerance, converted into the theme's coordinates,
// finds the features; the vertex tolerance is the converted square's width / 20000.
void editVertices(TScriptInterpreter& interpreter, TLayer& layer, const Point& at, double tolerance, bool correct,
                  const TVertexEdit& edit) {
  PublishResults(interpreter, layer, {});
  const double t = std::abs(tolerance);
  const Shape square = layer.MapToLayer(
      Shape::rectangle(cv::mc::Rect::fromPoints(at.x - t, at.y - t, at.x + t, at.y + t)),
      interpreter.Manager->MapCoordinateSystem.get());
  if (square.isNull()) return;
  const double vertexTolerance = square.extent().width() / 20000;
  auto found = layer.MapLayer()->searchShape(square, cv::mc::relationAreaIntersect);
  if (!found) return;
  const bool selectedOnly = layer.Selection.Count() > 0;
  std::vector<std::pair<qint64, Shape>> changes;
  {
    cv::BusyCursor busy;
    for (; !found->isEOF(); found->moveNext()) {
      const qint64 id = found->currentId();
      if (selectedOnly && !layer.Selection.Contains(id)) continue;
      TVertexChange change = TVertexChange::None;
      Shape changed = edit(found->shape(), vertexTolerance, change);
      // A feature that would be left without a valid shape stays as it is.
      if (change != TVertexChange::Changed || !CorrectWhenAsked(layer, correct, changed, id)) continue;
      changes.push_back({id, changed});
    }
  }
  if (changes.empty()) return;
  TEditRun run(layer, changes.size() > 1);
  if (!run.Begin()) return;
  std::vector<Shape> results;
  for (const auto& [id, shape] : changes) {
    if (!run.Change(id, &shape, {})) return;
    results.push_back(shape);
  }
  if (!run.Finish()) return;
  PublishResults(interpreter, layer, results);
  interpreter.Manager->Refresh(true);
}

// A map point in the theme's coordinates.
Point inTheme(TScriptInterpreter& interpreter, const TLayer& layer, const Point& at) {
  return ThemePoint(interpreter, layer, at.x, at.y, true);
}

// Moves every vertex at the old map point to the new one.
void moveVertices(TScriptInterpreter& interpreter, TLayer& layer, const Point& from, const Point& to, double tolerance,
                  bool correct) {
  const Point oldPoint = inTheme(interpreter, layer, from);
  const Point newPoint = inTheme(interpreter, layer, to);
  editVertices(interpreter, layer, from, tolerance, correct, [&](const Shape& shape, double vertexTolerance, TVertexChange& change) {
    return vertices::MoveVertices(shape, oldPoint, newPoint, vertexTolerance, change);
  });
}

// move_feature_coordinate theme,line,tolerance[,correct]: the line runs from the old position to the new.
void cmdMoveFeatureCoordinate(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  TLayer* layer = EditableTheme(interpreter, arguments);
  if (!layer) return;
  auto field = [&](int n) { return cv::field(arguments, n); };
  const std::optional<std::vector<Point>> line = verticesArgument(interpreter, *layer, field(2));
  if (!line) return;
  moveVertices(interpreter, *layer, line->front(), line->back(), interpreter.FloatArg(field(3)),
               interpreter.BooleanArg(field(4)));
}

// edit_feature_coordinate theme,old point,new point,tolerance[,correct]
void cmdEditFeatureCoordinate(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  TLayer* layer = EditableTheme(interpreter, arguments);
  if (!layer) return;
  auto field = [&](int n) { return cv::field(arguments, n); };
  const std::optional<Point> from = vertexArgument(interpreter, *layer, field(2));
  const std::optional<Point> to = vertexArgument(interpreter, *layer, field(3));
  if (!from || !to) return;
  moveVertices(interpreter, *layer, *from, *to, interpreter.FloatArg(field(4)), interpreter.BooleanArg(field(5)));
}

// delete_feature_coordinate theme,point,tolerance[,correct]
void cmdDeleteFeatureCoordinate(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  TLayer* layer = EditableTheme(interpreter, arguments);
  if (!layer) return;
  auto field = [&](int n) { return cv::field(arguments, n); };
  const std::optional<Point> at = vertexArgument(interpreter, *layer, field(2));
  if (!at) return;
  const Point point = inTheme(interpreter, *layer, *at);
  editVertices(interpreter, *layer, *at, interpreter.FloatArg(field(3)), interpreter.BooleanArg(field(4)),
               [&](const Shape& shape, double vertexTolerance, TVertexChange& change) {
                 return vertices::DeleteVertices(shape, point, vertexTolerance, change);
               });
}

// insert_feature_coordinate theme,point,tolerance[,insert mode[,correct]]: the mode places the
// new vertex at the perpendicular foot (0, the default), at the point (1) or halfway (2).
void cmdInsertFeatureCoordinate(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  TLayer* layer = EditableTheme(interpreter, arguments);
  if (!layer) return;
  auto field = [&](int n) { return cv::field(arguments, n); };
  const std::optional<Point> at = vertexArgument(interpreter, *layer, field(2));
  if (!at) return;
  const int mode = cv::fieldCount(arguments) >= 4 ? interpreter.IntegerArg(field(4)) : 0;
  const vertices::TInsertMode insertMode = mode == 1   ? vertices::TInsertMode::Point
                                           : mode == 2 ? vertices::TInsertMode::Average
                                                       : vertices::TInsertMode::Foot;
  const Point point = inTheme(interpreter, *layer, *at);
  editVertices(interpreter, *layer, *at, interpreter.FloatArg(field(3)), interpreter.BooleanArg(field(5)),
               [&](const Shape& shape, double vertexTolerance, TVertexChange& change) {
                 return vertices::InsertVertices(shape, point, vertexTolerance, insertMode, change);
               });
}

}  // namespace

void RegisterVertexEditingCommands(TScriptCommandTable& table) {
  table.insert(QStringLiteral("move_feature_coordinate"), &cmdMoveFeatureCoordinate);
  table.insert(QStringLiteral("edit_feature_coordinate"), &cmdEditFeatureCoordinate);
  table.insert(QStringLiteral("delete_feature_coordinate"), &cmdDeleteFeatureCoordinate);
  table.insert(QStringLiteral("insert_feature_coordinate"), &cmdInsertFeatureCoordinate);
}
