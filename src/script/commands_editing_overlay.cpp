// Feature editing by overlay: calculate_selected_union, calculate_selected_difference,
// calculate_selected_breakup, grow_feature, shrink_feature, shrink_features and modify_feature. Each works on a
// theme that allows editing, logs every change (the changes of one run linked, so one undo
// reverses them) and writes through TEditRun, which leaves the data set with all of a run's
// changes or none.
#include "common/dialogs.h"
#include "common/fields.h"
#include "component/geometry.h"
#include "component/map_layer.h"
#include "component/record_set.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/text_encodings.h"
#include "editing/editing_command.h"
#include "editing/shape_computation.h"
#include "editing/topology_geometry.h"
#include "editing/union_shapes.h"
#include "editing/union_theme.h"
#include "script/command_catalogue.h"
#include "script/editing_script_support.h"
#include "script/script_interpreter.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using cv::mc::Shape;

QString selectedCount(const std::vector<qint64>& ids) { return QString::number(ids.size()); }

// calculate_selected_union theme,as new feature,prompt,join lines,join tolerance
void cmdCalculateSelectedUnion(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  TLayer* layer = EditableThemeOfKind(interpreter, arguments, true, true);
  if (!layer) return;
  auto field = [&](int n) { return cv::field(arguments, n); };
  const bool asNewFeature = interpreter.BooleanArg(field(2));
  const bool prompt = interpreter.BooleanArg(field(3));
  const bool joinLines = interpreter.BooleanArg(field(4));
  const double joinTolerance = interpreter.FloatArg(field(5));
  const bool selected = layer->Selection.Count() > 0;
  const qint64 count = selected ? layer->Selection.Count() : layer->MapLayer()->featureCount();
  if (count == 0) return;
  if (prompt && !cv::dialogs().confirm(QStringLiteral("Are you sure that you want to calculate\rthe union of the currently "
                                                      "selected features?\r\rYou currently have ") +
                                       (count < 0 ? QStringLiteral("an unknown number of") : QString::number(count)) +
                                       QStringLiteral(" records selected!")))
    return;
  Shape united;
  {
    cv::BusyCursor busy;
    // Without a selection all records are read in file order, faster than one by one by id.
    auto records = selected ? layer->MapLayer()->recordsWithIds(SelectedIds(*layer)) : layer->MapLayer()->records();
    bool failed = true;
    // Not clipped: the features lie within the theme's extent, so clipping to it would change
    // nothing and cost one more overlay of the whole union.
    if (records) united = topology::UnionOfRecordSet(*records, {}, 0, Shape{}, &failed);
    if (failed || united.isNull()) {
      cv::dialogs().error(QStringLiteral("The union of the features of %1 could not be formed; nothing was changed.")
                              .arg(layer->Name()));
      return;
    }
    if (joinLines && united.type() == cv::mc::shapeLine) united = topology::JoinLineParts(united, joinTolerance);
  }
  TEditRun run(*layer, !asNewFeature);
  if (!run.Begin()) return;
  // The records replaced (read only when needed: all the theme's ids without a selection).
  const std::vector<qint64> ids = asNewFeature ? std::vector<qint64>{} : SelectedOrAllIds(*layer);
  if (asNewFeature) {
    run.Add(united, {});
  } else if (!ids.empty() && run.Change(ids.front(), &united, {})) {
    DeleteRecords(run, {ids.begin() + 1, ids.end()});
  }
  if (!run.Finish()) return;
  // The ids of the records after a deleted one have changed.
  if (!asNewFeature) layer->ClearSelection();
  interpreter.Manager->Refresh(true);
}

// calculate_selected_difference theme,prompt: the first selected feature loses what the second
// covers; it is deleted when nothing of it is left.
void cmdCalculateSelectedDifference(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  TLayer* layer = EditableThemeOfKind(interpreter, arguments, true, true);
  if (!layer) return;
  const bool prompt = interpreter.BooleanArg(cv::field(arguments, 2));
  const std::vector<qint64> ids = SelectedIds(*layer);
  if (ids.size() != 2) {
    cv::dialogs().error(QStringLiteral("You can only calculate the difference between two\rselected features. Please "
                                       "ensure that you have\rselected only two features."));
    return;
  }
  if (prompt && !cv::dialogs().confirm(QStringLiteral(
                    "Are you sure that you want to calculate the\rdifference of the currently selected features?")))
    return;
  const cv::mc::MapLayer& source = *layer->MapLayer();
  const Shape rest = topology::Difference(source.shapeOf(ids[0]), source.shapeOf(ids[1]), ThemeClip(*layer));
  TEditRun run(*layer, rest.isNull());
  if (!run.Begin()) return;
  if (rest.isNull() ? run.Delete(ids[0]) : run.Change(ids[0], &rest, {})) {
    if (!run.Finish()) return;
  } else {
    return;
  }
  if (rest.isNull()) layer->ClearSelection();
  interpreter.Manager->Refresh(true);
}

// The parts of a polygon: each outer ring (one inside an even number of other rings) with the
// holes directly inside it; a hole is not a part of its own.
std::vector<Shape> polygonParts(const Shape& polygon) {
  const auto& rings = polygon.parts();
  const size_t count = rings.size();
  std::vector<Shape> ringAreas;
  for (size_t i = 0; i < count; ++i) ringAreas.push_back(Shape::polygon({rings[i]}));
  // For each ring: how many rings hold it, and the smallest of them (its direct parent).
  std::vector<int> depth(count, 0);
  std::vector<int> parent(count, -1);
  for (size_t i = 0; i < count; ++i) {
    if (rings[i].empty()) continue;
    for (size_t j = 0; j < count; ++j) {
      if (i == j || !cv::mc::geometry::pointInPolygon(rings[i].front(), ringAreas[j])) continue;
      ++depth[i];
      if (parent[i] < 0 || std::abs(ringAreas[j].area()) < std::abs(ringAreas[size_t(parent[i])].area())) parent[i] = int(j);
    }
  }
  std::vector<Shape> parts;
  for (size_t i = 0; i < count; ++i) {
    if (depth[i] % 2 != 0) continue;
    std::vector<std::vector<cv::mc::Point>> part{rings[i]};
    for (size_t j = 0; j < count; ++j)
      if (parent[j] == int(i) && depth[j] % 2 != 0) part.push_back(rings[j]);
    parts.push_back(Shape::polygon(std::move(part)));
  }
  return parts;
}

// The parts of a shape as shapes of their own: each line part a line, each polygon part a
// polygon with its holes. One entry for a shape of one part.
std::vector<Shape> partsOf(const Shape& shape) {
  if (shape.type() == cv::mc::shapePolygon && shape.parts().size() > 1) return polygonParts(shape);
  std::vector<Shape> parts;
  if (shape.type() == cv::mc::shapeLine)
    for (const auto& part : shape.parts()) parts.push_back(Shape::line({part}));
  if (parts.empty()) parts.push_back(shape);
  return parts;
}

// calculate_selected_breakup theme,keep multi-part records,prompt
void cmdCalculateSelectedBreakup(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  TLayer* layer = EditableThemeOfKind(interpreter, arguments, true, true);
  if (!layer) return;
  const bool keep = interpreter.BooleanArg(cv::field(arguments, 2));
  const bool prompt = interpreter.BooleanArg(cv::field(arguments, 3));
  const std::vector<qint64> ids = SelectedOrAllIds(*layer);
  if (ids.empty()) return;
  if (prompt && cv::dialogs().message(cv::MessageKind::Confirmation, QStringLiteral("Confirm"),
                                      QStringLiteral("Are you sure that you want to break apart\rall of the currently "
                                                     "selected features?\r\rYou currently have ") +
                                          selectedCount(ids) + QStringLiteral(" records selected!"),
                                      cv::MessageButtons::YesNoCancel) != cv::DialogResult::Yes)
    return;
  cv::BusyCursor busy;
  std::vector<std::pair<Shape, TFieldValues>> pieces;
  std::vector<qint64> broken;
  {
    auto records = layer->MapLayer()->recordsWithIds(ids);
    for (; records && !records->isEOF(); records->moveNext()) {
      const std::vector<Shape> parts = partsOf(records->shape());
      if (parts.size() < 2) continue;
      const TFieldValues values = RecordValues(*records);
      for (const Shape& part : parts) pieces.push_back({part, values});
      broken.push_back(records->currentId());
    }
  }
  if (pieces.empty()) return;
  TEditRun run(*layer, true);
  if (!run.Begin()) return;
  if (!keep) DeleteRecords(run, broken);
  for (const auto& [shape, values] : pieces)
    if (run.Add(shape, values) < 0) break;
  if (!run.Finish()) return;
  if (!keep) layer->ClearSelection();
  interpreter.Manager->Refresh(true);
}

// The shape text of a command read in the theme's coordinates; none (message shown) when it is
// not an area.
std::optional<Shape> areaArgument(const TLayer& layer, const QString& text) {
  std::optional<Shape> shape = ShapeArgument(layer, text);
  QString error;
  if (!shape) return std::nullopt;
  if (!ShapeFitsTheme(layer, *shape, error)) {
    cv::dialogs().error(error);
    return std::nullopt;
  }
  return shape;
}

struct TResizeWords {
  QString tooMany, none, question;
  int pickVertex;  // the vertex of the shape that picks the feature without a selection
};

// grow_feature and shrink_feature theme,shape,as new feature,prompt,correct: the selected
// polygon, or the one under the shape's pick vertex, changed by the shape.
void resizeFeature(TScriptInterpreter& interpreter, const QString& arguments, const TResizeWords& words,
                   Shape (*overlay)(const Shape&, const Shape&, const topology::Clip&)) {
  TLayer* layer = EditableThemeOfKind(interpreter, arguments, false, true);
  if (!layer) return;
  auto field = [&](int n) { return cv::field(arguments, n); };
  const std::optional<Shape> shape = areaArgument(*layer, interpreter.StringArg(field(2)));
  if (!shape) return;
  const bool asNewFeature = interpreter.BooleanArg(field(3));
  const bool prompt = interpreter.BooleanArg(field(4));
  const bool correct = interpreter.BooleanArg(field(5));
  interpreter.SetVariable(QStringLiteral("result_count"), QStringLiteral("0"));
  std::vector<qint64> ids = SelectedIds(*layer);
  if (ids.empty()) {
    const auto& ring = shape->parts();
    if (!ring.empty() && int(ring.front().size()) > words.pickVertex) {
      const cv::mc::Point at = ring.front()[size_t(words.pickVertex)];
      auto found = layer->MapLayer()->searchShape(Shape::point(at.x, at.y), cv::mc::relationPointInPolygon);
      if (found) ids = found->ids();
    }
  }
  if (ids.size() != 1) {
    cv::dialogs().error(ids.empty() ? words.none : words.tooMany);
    return;
  }
  if (prompt && !cv::dialogs().confirm(words.question)) return;
  const qint64 id = ids.front();
  Shape changed = overlay(layer->MapLayer()->shapeOf(id), *shape, {});
  if (changed.isNull()) {
    cv::dialogs().error(QStringLiteral("Nothing would be left of the feature; %1 was not changed.").arg(layer->Name()));
    return;
  }
  if (!CorrectWhenAsked(*layer, correct, changed, asNewFeature ? -1 : id)) return;
  TEditRun run(*layer, false);
  if (!run.Begin()) return;
  const bool stored = asNewFeature ? run.Add(changed, {}) >= 0 : run.Change(id, &changed, {});
  if (!stored || !run.Finish()) return;
  interpreter.SetVariable(QStringLiteral("result_count"), QStringLiteral("1"));
  interpreter.SetVariable(QStringLiteral("result"),
                          ShapeToText(layer->LayerToMap(changed, interpreter.Manager->MapCoordinateSystem.get())));
  layer->ClearSelection();
  interpreter.Manager->Refresh(true);
}

void cmdGrowFeature(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  resizeFeature(interpreter, arguments,
                {QStringLiteral("You can only grow one feature at a time."),
                 QStringLiteral("You need to either select the feature that you\rwant to grow or the start point of the "
                                "polygon\rmust fall within the feature."),
                 QStringLiteral("Are you sure that you want to grow\rthe selected polygon by the specified line?"), 0},
                &topology::Union);
}

void cmdShrinkFeature(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  resizeFeature(interpreter, arguments,
                {QStringLiteral("You can only shrink one feature at a time."),
                 QStringLiteral("You need to either select the feature that you\rwant to shrink or the second point of "
                                "the polygon\rmust fall within the feature."),
                 QStringLiteral("Are you sure that you want to shrink\rthe selected polygon by the specified shape?"), 1},
                &topology::Difference);
}

// shrink_features theme,shape,add,prompt,correct: the shape is cut out of every feature under it
// and, with add, stored as a new feature. Asked, "No" only adds and "Cancel" stops the script.
void cmdShrinkFeatures(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  TLayer* layer = EditableThemeOfKind(interpreter, arguments, false, true);
  if (!layer) return;
  auto field = [&](int n) { return cv::field(arguments, n); };
  const std::optional<Shape> shape = areaArgument(*layer, interpreter.StringArg(field(2)));
  if (!shape) return;
  const bool add = interpreter.BooleanArg(field(3));
  const bool prompt = interpreter.BooleanArg(field(4));
  const bool correct = interpreter.BooleanArg(field(5));
  bool shrink = true;
  if (prompt) {
    const cv::DialogResult answer = cv::dialogs().message(
        cv::MessageKind::Confirmation, QStringLiteral("Confirm"),
        QStringLiteral("There may be features in the dataset under the defined feature.\rDo you want to shrink these "
                       "features to accomodate the new feature?\rSelecting `Yes` will shrink the existing "
                       "features.\rSelecting `No` will not shrink existing features."),
        cv::MessageButtons::YesNoCancel);
    if (answer == cv::DialogResult::Cancel) {
      interpreter.SetMode(scriptCancelled);
      return;
    }
    shrink = answer == cv::DialogResult::Yes;
  }
  std::vector<std::pair<qint64, Shape>> shrunk;
  if (shrink) {
    auto found = layer->MapLayer()->searchShape(*shape, cv::mc::relationAreaIntersect);
    for (; found && !found->isEOF(); found->moveNext()) {
      const Shape rest = topology::Difference(found->shape(), *shape, ThemeClip(*layer));
      if (!rest.isNull()) shrunk.push_back({found->currentId(), rest});
    }
    if (shrunk.empty()) {
      cv::dialogs().error(QStringLiteral("Unable to shrink any of the specified features.\rPlease ensure that you have "
                                         "entered the control\rfeature correctly."));
      if (!add) return;
    }
  }
  // Once the features under it are shrunk nothing overlaps the new feature; otherwise it is
  // corrected as add_feature does.
  Shape added = *shape;
  if (add && !CorrectWhenAsked(*layer, correct && shrunk.empty(), added, -1)) return;
  if (shrunk.empty() && !add) return;
  TEditRun run(*layer, true);
  if (!run.Begin()) return;
  std::vector<Shape> results;
  for (const auto& [id, rest] : shrunk) {
    if (!run.Change(id, &rest, {})) break;
    results.push_back(rest);
  }
  if (add) run.Add(added, {});
  if (!run.Finish()) return;
  PublishResults(interpreter, *layer, results);
  interpreter.Manager->Refresh(true);
}


// A distance in the working coordinates (the theme's, or the map's in map mode) near the shape,
// in another theme's units: from the shape's centre the distance eastwards, both ends converted.
double distanceInTheme(TScriptInterpreter& interpreter, const TLayer& layer, const TLayer& other, const Shape& shape,
                       bool mapMode, double distance) {
  const cv::mc::CoordinateSystem* mapSystem = interpreter.Manager->MapCoordinateSystem.get();
  const cv::mc::Point centre = shape.extent().center();
  Shape ends = Shape::line({{centre, {centre.x + distance, centre.y}}});
  if (!mapMode) ends = layer.LayerToMap(ends, mapSystem);
  ends = other.MapToLayer(ends, mapSystem);
  if (ends.isNull()) return distance;
  const auto& points = ends.parts().front();
  return std::hypot(points.back().x - points.front().x, points.back().y - points.front().y);
}

// The shape after one operation of modify_feature, in the working coordinates (the theme's, or
// the map's in map mode); a null shape when nothing is left or the operation is unknown. The
// tolerance (working units) is what "clip" and "trim" clean the other theme's polygons with.
Shape modifiedShape(TScriptInterpreter& interpreter, TLayer& layer, qint64 id, const Shape& shape, bool mapMode,
                    const QString& operation, const QString& parameter, double tolerance, bool& correct) {
  const cv::mc::CoordinateSystem* mapSystem = interpreter.Manager->MapCoordinateSystem.get();
  auto toWorking = [&](const Shape& theme) { return mapMode ? layer.LayerToMap(theme, mapSystem) : theme; };
  if (operation == QLatin1String("correct")) {
    correct = true;
    return shape;
  }
  // Not clipped to the theme's extent: a feature at its edge grows beyond it.
  if (operation == QLatin1String("buffer")) return cv::mc::geometry::buffer(shape, interpreter.FloatArg(parameter));
  if (operation == QLatin1String("buffer_erase")) {
    const double distance = std::abs(interpreter.FloatArg(parameter));
    std::vector<qint64> others = SelectedIds(layer);
    if (others.empty()) {
      const Shape themeShape = layer.MapLayer()->shapeOf(id);
      auto found = layer.MapLayer()->searchShape(cv::mc::geometry::buffer(themeShape, distance), cv::mc::relationAreaIntersect);
      if (found) others = found->ids();
    }
    Shape rest = shape;
    for (qint64 other : others) {
      const Shape otherShape = toWorking(layer.MapLayer()->shapeOf(other));
      if (other == id || topology::SameShape(otherShape, shape)) continue;
      rest = topology::Difference(rest, cv::mc::geometry::buffer(otherShape, distance));
      if (rest.isNull()) break;
    }
    return rest;
  }
  if (operation != QLatin1String("clip") && operation != QLatin1String("trim")) return {};
  // The work with the other theme is done in its own coordinates.
  TLayer* other = interpreter.LayerArg(parameter);
  if (!other || !other->IsMapLayer() || !other->MapLayer()) return {};
  const Shape inMap = mapMode ? shape : layer.LayerToMap(shape, mapSystem);
  const Shape inOther = other->MapToLayer(inMap, mapSystem);
  const double otherTolerance = distanceInTheme(interpreter, layer, *other, shape, mapMode, std::abs(tolerance));
  const Shape result = operation == QLatin1String("clip") ? shapes::ClipShape(*other, inOther, false, otherTolerance)
                                                           : shapes::TrimShape(*other, inOther, otherTolerance);
  if (result.isNull()) return {};
  const Shape resultInMap = other->LayerToMap(result, mapSystem);
  return mapMode ? resultInMap : layer.MapToLayer(resultInMap, mapSystem);
}

// modify_feature theme,x,y,flash,redraw,coordinates mode,operation,correct,parameter,tolerance:
// reshapes the feature at (x, y) by "buffer" (parameter: distance), "buffer_erase" (distance),
// "clip" or "trim" (parameter: another theme, whose polygons are united and cleaned of parts
// smaller than the tolerance) or "correct". When no feature is found or the change fails, the
// script is cancelled.
void cmdModifyFeature(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  TLayer* layer = EditableTheme(interpreter, arguments);
  if (!layer) return;
  auto field = [&](int n) { return cv::field(arguments, n); };
  const bool flash = interpreter.BooleanArg(field(4));
  const bool redraw = interpreter.BooleanArg(field(5));
  const bool mapMode = interpreter.StringArg(field(6)).trimmed().toLower() == QLatin1String("map");
  const QString operation = interpreter.StringArg(field(7)).toLower();
  bool correct = interpreter.BooleanArg(field(8));
  const cv::mc::CoordinateSystem* mapSystem = interpreter.Manager->MapCoordinateSystem.get();
  const qint64 id = FeatureAtPoint(*layer, ThemePoint(interpreter, *layer, interpreter.FloatArg(field(2)),
                                                      interpreter.FloatArg(field(3)), mapMode));
  bool changed = false;
  if (id >= 0) {
    if (flash) FlashFeature(interpreter, *layer, id, 1);
    const Shape own = layer->MapLayer()->shapeOf(id);
    Shape shape = modifiedShape(interpreter, *layer, id, mapMode ? layer->LayerToMap(own, mapSystem) : own, mapMode,
                                operation, field(9), interpreter.FloatArg(field(10)), correct);
    if (mapMode && !shape.isNull()) shape = layer->MapToLayer(shape, mapSystem);
    QString error;
    if (shape.isNull()) {
      cv::dialogs().error(QStringLiteral("modify_feature: the operation \"%1\" leaves no shape; %2 was not changed.")
                              .arg(operation, layer->Name()));
    } else if (!ShapeFitsTheme(*layer, shape, error)) {
      cv::dialogs().error(error);
    } else if (CorrectWhenAsked(*layer, correct, shape, id)) {
      TEditRun run(*layer, false);
      changed = run.Begin() && run.Change(id, &shape, {}) && run.Finish();
    }
  }
  if (!changed) interpreter.SetMode(scriptCancelled);
  if (changed) interpreter.Manager->Refresh(redraw);
}

}  // namespace

void RegisterOverlayEditingCommands(TScriptCommandTable& table) {
  table.insert(QStringLiteral("calculate_selected_union"), &cmdCalculateSelectedUnion);
  table.insert(QStringLiteral("calculate_selected_difference"), &cmdCalculateSelectedDifference);
  table.insert(QStringLiteral("calculate_selected_breakup"), &cmdCalculateSelectedBreakup);
  table.insert(QStringLiteral("grow_feature"), &cmdGrowFeature);
  table.insert(QStringLiteral("shrink_feature"), &cmdShrinkFeature);
  table.insert(QStringLiteral("shrink_features"), &cmdShrinkFeatures);
  table.insert(QStringLiteral("modify_feature"), &cmdModifyFeature);
}
