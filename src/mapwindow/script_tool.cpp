// Script tools on the map: a tool button made by a script hands what the user gives on the map
// (a point, a rectangle, a polygon, a feature's shape, or a sketch drawn with snapping) to its
// script in variables, then runs the script.
#include <QApplication>
#include <QCursor>

#include "common/numberformat.h"
#include "common/paths.h"
#include "component/map_view.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/text_encodings.h"
#include "documentwindows/layer_toc.h"
#include "mapwindow/map_canvas.h"
#include "mapwindow/map_window.h"
#include "mapwindow/script_controls.h"

namespace {

// Coordinates are formatted with three fixed decimals and up to seven more.
QString coordinate(double value) { return cv::formatFloat(QStringLiteral("0.000#######"), value); }

// Shift adds 1, Alt 2 and Control 4, so Shift with Control gives "5"; any other modifier is
// ignored.
QString shiftOf(Qt::KeyboardModifiers keys) {
  return QString::number((keys & Qt::ShiftModifier ? 1 : 0) + (keys & Qt::AltModifier ? 2 : 0) +
                         (keys & Qt::ControlModifier ? 4 : 0));
}

// Tests two ranges of the command enumeration, so the snapping commands must stay contiguous
// within each range; a command inserted inside either range counts as a snap tool.
bool isSnapTool(TToolbarCommand command) {
  return (command >= commandFeatureSnap && command <= commandSnapPolygon) ||
         (command >= commandSnapRectangle && command <= commandSnapCircle);
}

// The sketch kind a snapping tool starts; commandFeatureSnap follows the theme's shape.
std::optional<GSketchKind> sketchKindOf(TToolbarCommand command, TLayerShape shape) {
  switch (command) {
    case commandSnapLine: return sketchPolyline;
    case commandSnapArrow: return sketchArrow;
    case commandSnapPoint: return sketchPoint;
    case commandSnapPolygon: return sketchPolygon;
    case commandSnapRectangle: return sketchRectangle;
    case commandSnapEllipse: return sketchEllipse;
    case commandSnapCircle: return sketchCircle;
    default: break;
  }
  // Only commands without a sketch kind of their own reach this switch. Multipoint themes sketch
  // single points, and any other shape gives no kind, so the click is ignored.
  switch (shape) {
    case shapePoint:
    case shapeMultiPoint: return sketchPoint;
    case shapeArc: return sketchPolyline;
    case shapePolygon: return sketchPolygon;
    default: return std::nullopt;
  }
}

// The theme shapes a snapping sketch can become, matching the four shape cases that sketchKindOf
// maps.
bool snapsOnShape(TLayerShape shape) {
  return shape == shapePoint || shape == shapeArc || shape == shapePolygon || shape == shapeMultiPoint;
}

}  // namespace

// Sets the variables, then runs the current tool button's script with the hourglass showing.
void TfrmMap::RunScriptTool(const QList<std::pair<QString, QString>>& variables) {
  // Only a script button carries a script; when the current button is not one, nothing runs.
  auto* button = qobject_cast<TScriptButton*>(toolbarCollectionActions.Button());
  if (!button) return;
  // Variables are set before the file check, so they stay in the interpreter even when no script
  // runs.
  for (const auto& [name, value] : variables) scriptinterpreterMap.SetVariable(name, value);
  if (button->Script.isEmpty() || !cv::fileExists(button->Script)) return;  // a missing script does nothing
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The script may close this window. The guard is checked after the run so that a destroyed
  // window is not touched, while the cursor is restored in either case.
  QPointer<TfrmMap> alive(this);
  // CommandRunning stays set for the whole run and is cleared only if the window survives.
  CommandRunning = true;
  scriptinterpreterMap.RunSubScript(button->Script);
  QApplication::restoreOverrideCursor();
  if (!alive) return;
  CommandRunning = false;
  UpdateCommandStates();
}

void TfrmMap::ScriptToolClick(Qt::KeyboardModifiers modifiers, const cv::mc::Point& at) {
  const TToolbarCommand command = toolbarCollectionActions.Command();
  const QAbstractButton* button = toolbarCollectionActions.Button();
  if (!button) return;
  const cv::mc::CoordinateSystem* mapSystem = layermanagerMap->MapCoordinateSystem.get();
  TLayer* theme = layertocView->CurrentLayer();
  // Shapes are converted from map to layer coordinates through the current theme; with no theme,
  // the map shape is used unchanged.
  auto toLayer = [&](const cv::mc::Shape& shape) { return theme ? theme->MapToLayer(shape, mapSystem) : shape; };
  const QString shift = shiftOf(modifiers);

  // The feature tool draws in the theme's own shape. A click gives a point, or a one-point
  // multipoint, directly, while arc and polygon themes start an interactive track on the view.
  if (command == commandFeature) {
    if (!theme) return;
    std::optional<cv::mc::Shape> drawn;
    switch (theme->Shape) {
      case shapePoint: drawn = cv::mc::Shape::point(at.x, at.y); break;
      case shapeMultiPoint: drawn = cv::mc::Shape::multiPoint({at}); break;
      case shapeArc: drawn = mapView->trackLine(); break;
      case shapePolygon: drawn = mapView->trackPolygon(); break;
      default: return;
    }
    if (!drawn || drawn->isNull()) return;  // abandoned: nothing runs
    RunScriptTool({{QStringLiteral("shape"), ShapeToText(toLayer(*drawn))}, {QStringLiteral("shift"), shift}});
    return;
  }
  // Other tools are chosen by the tag ScriptToolKind gave the button: 1 is a rectangle and 8 a
  // polygon. Any other tag, snap tags included, is handled as a point click.
  switch (button->property("tag").toInt()) {
    case 1: {  // a rectangle; when none results the script runs with the variables as they were
      QList<std::pair<QString, QString>> variables{{QStringLiteral("shift"), shift}};
      const std::optional<cv::mc::Rect> dragged = mapView->trackRectangle();
      // Map variables use the dragged rectangle directly. Layer variables use the extent of the
      // whole converted rectangle rather than its corners alone.
      if (dragged && !dragged->isEmpty()) {
        const cv::mc::Rect inLayer = toLayer(cv::mc::Shape::rectangle(*dragged)).extent();
        variables = {{QStringLiteral("shift"), shift},
                     {QStringLiteral("min_mapx"), coordinate(dragged->left)},
                     {QStringLiteral("max_mapx"), coordinate(dragged->right)},
                     {QStringLiteral("min_mapy"), coordinate(dragged->bottom)},
                     {QStringLiteral("max_mapy"), coordinate(dragged->top)},
                     {QStringLiteral("min_layerx"), coordinate(inLayer.left)},
                     {QStringLiteral("max_layerx"), coordinate(inLayer.right)},
                     {QStringLiteral("min_layery"), coordinate(inLayer.bottom)},
                     {QStringLiteral("max_layery"), coordinate(inLayer.top)}};
      } else {
        // The shift entry is dropped as well, so a cancelled or empty drag sets no variables at
        // all.
        variables.clear();
      }
      RunScriptTool(variables);
      break;
    }
    case 8: {  // a polygon
      const std::optional<cv::mc::Shape> drawn = mapView->trackPolygon();
      // mappoly keeps map coordinates and layerpoly the theme's coordinates. A cancelled polygon
      // runs the script with nothing set.
      if (drawn && !drawn->isNull())
        RunScriptTool({{QStringLiteral("shift"), shift},
                       {QStringLiteral("mappoly"), ShapeToText(*drawn)},
                       {QStringLiteral("layerpoly"), ShapeToText(toLayer(*drawn))}});
      else
        RunScriptTool({});
      break;
    }
    default: {  // a point
      // A point click reports both coordinate pairs; layerx and layery equal mapx and mapy when no
      // theme is current.
      const cv::mc::Shape inLayer = toLayer(cv::mc::Shape::point(at.x, at.y));
      RunScriptTool({{QStringLiteral("shift"), shift},
                     {QStringLiteral("mapx"), coordinate(at.x)},
                     {QStringLiteral("mapy"), coordinate(at.y)},
                     {QStringLiteral("layerx"), coordinate(inLayer.x())},
                     {QStringLiteral("layery"), coordinate(inLayer.y())}});
      break;
    }
  }
}

void TfrmMap::SnapToolClick(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const cv::mc::Point& at) {
  TLayer* theme = layertocView->CurrentLayer();
  // Snapping needs a current theme whose shape is point, multipoint, arc or polygon; otherwise the
  // click does nothing.
  if (!theme || !snapsOnShape(theme->Shape)) return;
  const std::optional<GSketchKind> kind = sketchKindOf(toolbarCollectionActions.Command(), theme->Shape);
  if (!kind) return;
  // The snapping manager collects clicks and returns true only once the sketch is complete.
  // Command states are refreshed after every click so they follow the sketch.
  const bool complete = snappingManager_.Click(mapView, *layermanagerMap, *kind, button, modifiers, at.x, at.y);
  UpdateCommandStates();
  if (!complete) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QString text;
  // The sketch passes through its text form before conversion to layer coordinates. Unreadable
  // sketch text leaves shape empty, and the script still runs.
  if (const std::optional<cv::mc::Shape> sketch = TextToShape(snappingManager_.SketchText()))
    text = ShapeToText(theme->MapToLayer(*sketch, layermanagerMap->MapCoordinateSystem.get()));
  QPointer<TfrmMap> alive(this);
  RunScriptTool({{QStringLiteral("shape"), text}, {QStringLiteral("shift"), shiftOf(modifiers)}});
  // The sketch is cleared for the next one only when the window survives the script.
  if (alive) ResetSnapSketch();
  QApplication::restoreOverrideCursor();
}

void TfrmMap::SnapToolMouseMove(double pixelX, double pixelY) {
  const TToolbarCommand command = toolbarCollectionActions.Command();
  // Only a snapping tool with a sketch under way draws the tail to the pointer.
  if (!isSnapTool(command) || snappingManager_.IsEmpty()) return;
  const cv::mc::Point p = mapView->toMapPoint(pixelX, pixelY);
  snappingManager_.DrawTail(mapView, p.x, p.y);
  const TLayer* theme = layertocView->CurrentLayer();
  // Hover tracing uses the theme's tracing interval and tolerance, and only for the feature snap
  // tool. Command states are refreshed only when HoverMove returns true.
  if (theme && command == commandFeatureSnap &&
      snappingManager_.HoverMove(mapView, *layermanagerMap, int(pixelX), int(pixelY), p.x, p.y,
                                 theme->EditingProperties.TracingInterval, theme->EditingProperties.TracingTolerance))
    UpdateCommandStates();
}

void TfrmMap::ResetSnapSketch() {
  if (!snappingManager_.IsEmpty()) snappingManager_.ResetSketch(mapView);
}
