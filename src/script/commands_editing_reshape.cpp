// Feature editing that reshapes features: move_feature, split_feature and build_line_network.
// Each works on a theme that allows editing, logs every change (the changes of one run linked, so
// one undo reverses them) and writes through TEditRun, which leaves the data set with all of a
// run's changes or none.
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
#include "editing/feature_splitting.h"
#include "editing/operation_progress.h"
#include "editing/shape_computation.h"
#include "editing/topology_geometry.h"
#include "script/command_catalogue.h"
#include "script/editing_script_support.h"
#include "script/script_interpreter.h"

#include <cmath>
#include <optional>

namespace {

using cv::mc::Point;
using cv::mc::Shape;

// move_feature theme,x,y[,correct]
// move_feature theme,point or line (shape text, recognised by its "@")[,correct]
// The feature at the point (the line's first vertex) moves by the vector from the line's first
// vertex to the last of its first part; without a line the user draws one on the map. Positions
// are the map's.
void cmdMoveFeature(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  TLayer* layer = EditableTheme(interpreter, arguments);
  if (!layer) return;
  auto field = [&](int n) { return cv::field(arguments, n); };
  const cv::mc::CoordinateSystem* mapSystem = interpreter.Manager->MapCoordinateSystem.get();
  const QString position = interpreter.StringArg(field(2));
  const bool shapeGiven = position.contains(u'@');
  const bool correct = interpreter.BooleanArg(field(shapeGiven ? 3 : 4));
  Point pick;
  std::optional<Shape> moveLine;
  if (!shapeGiven) {
    pick = {interpreter.FloatArg(field(2)), interpreter.FloatArg(field(3))};
  } else {
    const std::optional<Shape> given = ShapeArgument(*layer, position);
    if (!given || given->parts().empty()) return;
    pick = given->parts().front().front();
    if (given->type() == cv::mc::shapeLine) moveLine = given;
  }
  const qint64 id = FeatureAtPoint(*layer, ThemePoint(interpreter, *layer, pick.x, pick.y, true));
  if (id < 0) return;
  if (!moveLine) {
    // A map that is not shown cannot be drawn on (unattended runs): its tracking gives nothing.
    if (cv::mc::MapView* map = interpreter.Manager->Map()) moveLine = map->trackLine();
    if (!moveLine || moveLine->parts().empty() || moveLine->parts().front().empty()) return;
  }
  const auto& part = moveLine->parts().front();
  const Shape ends = layer->MapToLayer(Shape::line({{part.front(), part.back()}}), mapSystem);
  if (ends.isNull()) return;
  const Point from = ends.parts().front().front(), to = ends.parts().front().back();
  FlashFeature(interpreter, *layer, id, 5);
  Shape moved = layer->MapLayer()->shapeOf(id);
  moved.offset(to.x - from.x, to.y - from.y);
  if (!CorrectWhenAsked(*layer, correct, moved, id)) return;
  TEditRun run(*layer, false);
  if (run.Begin() && run.Change(id, &moved, {}) && run.Finish()) interpreter.Manager->Refresh(true);
}

QString lineSplitMessage() {
  return QStringLiteral(
      "There was an error splitting the selected line.\rThis tool only allows the splitting of single part\rlines. If "
      "this line does not have these characteristics,\rplease use one of the other tools to achieve the "
      "desired\rresult.");
}

QString polygonPartsSplitMessage() {
  return QStringLiteral(
      "There was an error splitting the selected polygon.\rThis tool only allows the splitting of single "
      "part\rpolygons and polygons without any `holes`. If this\rpolygon does not have these characteristics, "
      "please\ruse one of the other tools to achieve the desired result.");
}

QString invalidSplitMessage() {
  return QStringLiteral(
      "There was an error splitting the selected polygon.\rYou must specify a valid split in order for this\rtool "
      "to function properly.");
}

// What a split does: the features cut (deleted) and the pieces added in their place with the
// cut feature's values.
struct TSplit {
  std::vector<qint64> cut;
  std::vector<std::pair<Shape, TFieldValues>> pieces;
};

// The pieces one feature is cut into; none when it is not cut (a message shown with report when
// it cannot be).
using TCutter = std::optional<std::vector<Shape>> (*)(const Shape& feature, const Shape& cutter, double t,
                                                      const TLayer& layer, bool report);

// Lines: cut at the points where the cutter crosses them; a line of several parts stays (message).
std::optional<std::vector<Shape>> cutLine(const Shape& feature, const Shape& cutter, double t, const TLayer&, bool report) {
  const Shape crossing = cv::mc::geometry::crossings(feature, cutter);
  if (crossing.isNull()) return std::nullopt;
  if (feature.parts().size() != 1) {
    if (report) cv::dialogs().error(lineSplitMessage());
    return std::nullopt;
  }
  std::vector<Shape> pieces;
  for (auto& piece : splitting::CutLineAtPoints(feature.parts().front(), crossing.parts().front(), t))
    pieces.push_back(Shape::line({std::move(piece)}));
  return pieces;
}

// Polygons crossed by a cutting line: in two along it, or along it lengthened by t at both ends.
std::optional<std::vector<Shape>> cutPolygonByLine(const Shape& feature, const Shape& cutter, double t, const TLayer&,
                                                   bool report) {
  const splitting::Path& line = cutter.parts().front();
  if (cv::mc::geometry::crossings(feature, Shape::line({line})).isNull()) return std::nullopt;
  auto halves = splitting::CutPolygonAlongLine(feature, line, t);
  if (!halves) halves = splitting::CutPolygonAlongLine(feature, splitting::LengthenedLine(line, t), t);
  if (!halves) {
    if (report) cv::dialogs().error(polygonPartsSplitMessage());
    return std::nullopt;
  }
  return std::vector<Shape>{halves->first, halves->second};
}

// Polygons under a cutting polygon: the part outside it and the part inside it.
std::optional<std::vector<Shape>> cutPolygonByPolygon(const Shape& feature, const Shape& cutter, double, const TLayer& layer,
                                                      bool report) {
  const Shape outside = topology::Difference(feature, cutter, ThemeClip(layer));
  const Shape inside = topology::Intersect(feature, cutter, ThemeClip(layer));
  if (outside.isNull() || inside.isNull()) {
    if (report) cv::dialogs().error(invalidSplitMessage());
    return std::nullopt;
  }
  return std::vector<Shape>{outside, inside};
}

// The features a split works on: the selection, or those the search finds.
std::vector<qint64> splitCandidates(const TLayer& layer, const Shape& search, int relation) {
  if (layer.Selection.Count() > 0) return SelectedIds(layer);
  auto found = layer.MapLayer()->searchShape(search, relation);
  return found ? found->ids() : std::vector<qint64>{};
}

TSplit splitFeatures(const TLayer& layer, const std::vector<qint64>& ids, const Shape& cutter, double t, bool report,
                     TCutter cut) {
  TSplit split;
  auto records = layer.MapLayer()->recordsWithIds(ids);
  for (; records && !records->isEOF(); records->moveNext()) {
    const std::optional<std::vector<Shape>> pieces = cut(records->shape(), cutter, t, layer, report);
    if (!pieces) continue;
    split.cut.push_back(records->currentId());
    const TFieldValues values = RecordValues(*records);
    for (const Shape& piece : *pieces) split.pieces.push_back({piece, values});
  }
  return split;
}

// split_feature theme,cutting shape,tolerance,report: lines are cut where the cutting shape
// crosses them, polygons along a cutting line or by a cutting polygon. Each feature cut is
// replaced by its pieces, which carry its values and are published as the results.
void cmdSplitFeature(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  TLayer* layer = EditableThemeOfKind(interpreter, arguments, true, true);
  if (!layer) return;
  auto field = [&](int n) { return cv::field(arguments, n); };
  std::optional<Shape> cutter = ShapeArgument(*layer, interpreter.StringArg(field(2)));
  if (!cutter) return;
  const double t = std::abs(interpreter.FloatArg(field(3)));
  const bool report = interpreter.BooleanArg(field(4));
  PublishResults(interpreter, *layer, {});
  const bool areaCutter = cutter->type() == cv::mc::shapePolygon || cutter->type() == cv::mc::shapeRectangle ||
                          cutter->type() == cv::mc::shapeEllipse;
  if (areaCutter) *cutter = shapes::ConvertShape(*cutter, QStringLiteral("polygon"));
  const auto& firstPart = cutter->parts().empty() ? splitting::Path{} : cutter->parts().front();
  TSplit split;
  {
    cv::BusyCursor busy;
    if (layer->MapLayer()->shapeType() == cv::mc::shapeLine) {
      if (firstPart.size() < 2) return;
      split = splitFeatures(*layer, splitCandidates(*layer, *cutter, cv::mc::relationCommonPointOrLineCross), *cutter, t,
                            report, &cutLine);
    } else if (areaCutter) {
      // Without a selection, the polygon under the cutter's second vertex.
      if (firstPart.size() < 2) return;
      const Shape pick = Shape::point(firstPart[1].x, firstPart[1].y);
      split = splitFeatures(*layer, splitCandidates(*layer, pick, cv::mc::relationPointInPolygon), *cutter, t, report,
                            &cutPolygonByPolygon);
    } else if (cutter->type() == cv::mc::shapeLine) {
      split = splitFeatures(*layer, splitCandidates(*layer, *cutter, cv::mc::relationCommonPointOrLineCross), *cutter, t,
                            report, &cutPolygonByLine);
    }
  }
  if (split.cut.empty()) return;
  TEditRun run(*layer, true);
  if (!run.Begin() || !DeleteRecords(run, split.cut)) return;
  std::vector<Shape> added;
  for (const auto& [shape, values] : split.pieces) {
    if (run.Add(shape, values) < 0) return;
    added.push_back(shape);
  }
  if (!run.Finish()) return;
  // The cut records are gone and the ids after them renumbered.
  layer->ClearSelection();
  PublishResults(interpreter, *layer, added);
  interpreter.Manager->Refresh(true);
}

// The points a line is noded at: every vertex of the other features near it and every point
// where it crosses them.
std::vector<Point> nodeCandidates(const TLayer& layer, qint64 id, const Shape& line, double t, const QString& expression) {
  std::vector<Point> candidates;
  const Shape area = topology::BufferShape(line, t, ThemeClip(layer));
  // A tolerance of 0 has no buffer: the features that meet the line itself.
  auto found = area.isNull() ? layer.MapLayer()->searchShape(line, cv::mc::relationCommonPointOrLineCross, expression)
                             : layer.MapLayer()->searchShape(area, cv::mc::relationAreaIntersect, expression);
  for (; found && !found->isEOF(); found->moveNext()) {
    if (found->currentId() == id) continue;
    const Shape other = found->shape();
    if (other.isNull() || topology::SameShape(other, line)) continue;
    for (const auto& part : other.parts()) candidates.insert(candidates.end(), part.begin(), part.end());
    const Shape crossing = cv::mc::geometry::crossings(line, other);
    for (const auto& part : crossing.parts()) candidates.insert(candidates.end(), part.begin(), part.end());
  }
  return candidates;
}

// build_line_network theme,tolerance,expression,prompt,progress: every line (those matching the
// expression, else the selected, else all) gains a vertex wherever another line's vertex or a
// crossing lies on it within the tolerance. Lines are not split into separate features.
void cmdBuildLineNetwork(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  TLayer* layer = EditableThemeOfKind(interpreter, arguments, true, false);
  if (!layer) return;
  auto field = [&](int n) { return cv::field(arguments, n); };
  const double t = std::abs(interpreter.FloatArg(field(2)));
  const QString expression = interpreter.StringArg(field(3)).trimmed();
  const bool prompt = interpreter.BooleanArg(field(4));
  const bool showProgress = interpreter.BooleanArg(field(5));
  const cv::mc::MapLayer& source = *layer->MapLayer();
  std::vector<qint64> ids;
  if (expression.isEmpty()) {
    ids = SelectedOrAllIds(*layer);
  } else if (auto matching = source.searchExpression(expression)) {
    ids = matching->ids();
  } else {
    cv::dialogs().error(QStringLiteral("The expression %1 cannot be used on %2:\r%3").arg(expression, layer->Name(), source.lastError()));
    return;
  }
  if (ids.empty()) return;
  if (prompt && !cv::dialogs().confirm(QStringLiteral(
                    "Are you sure that you want to calculate\rthe line network of the currently selected features?\rIf "
                    "you do not have any selected features, then the\rentire dataset will be used in the process.")))
    return;
  std::vector<std::pair<qint64, Shape>> noded;
  {
    TOperationProgress progress(QStringLiteral("Building Network..."), showProgress);
    for (size_t k = 0; k < ids.size(); ++k) {
      if (!progress.Step(k, ids.size())) return;  // cancelled before anything was written
      const Shape line = source.shapeOf(ids[k]);
      if (line.isNull()) continue;
      const std::vector<Point> candidates = nodeCandidates(*layer, ids[k], line, t, expression);
      if (candidates.empty()) continue;
      const Shape rebuilt = shapes::InsertPointsIntoLine(line, candidates, t);
      if (rebuilt.vertexCount() > line.vertexCount()) noded.push_back({ids[k], rebuilt});
    }
  }
  if (noded.empty()) return;
  TEditRun run(*layer, noded.size() > 1);
  if (!run.Begin()) return;
  for (const auto& [id, shape] : noded)
    if (!run.Change(id, &shape, {})) return;
  if (run.Finish()) interpreter.Manager->Refresh(true);
}

}  // namespace

void RegisterReshapeEditingCommands(TScriptCommandTable& table) {
  table.insert(QStringLiteral("move_feature"), &cmdMoveFeature);
  table.insert(QStringLiteral("split_feature"), &cmdSplitFeature);
  table.insert(QStringLiteral("build_line_network"), &cmdBuildLineNetwork);
}
