// draw and draw_sql: groups of drawing objects put on the map from a file of shapes and texts or
// from the features of a theme that satisfy an expression.
#include "common/fields.h"
#include "common/textcodec.h"
#include "component/map_layer.h"
#include "component/map_view.h"
#include "component/record_set.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/text_encodings.h"
#include "editing/marker_list.h"
#include "script/command_catalogue.h"
#include "script/script_interpreter.h"

namespace {

// Turns a symbol text into a symbol, and turns the TTextEncodingError that TextToSymbol can throw
// into an empty result, so that a bad symbol text drops one line or one command instead of ending
// the script with an exception.
std::optional<cv::mc::Symbol> symbolOfText(const QString& text) {
  try {
    return TextToSymbol(text);
  } catch (const TTextEncodingError&) {
    return std::nullopt;
  }
}

// One line of a drawing file: "shape,shape text,symbol text" or "text,shape text,text symbol,text".
void addFromLine(TScriptInterpreter& interpreter, TMarkerList& markers, const QString& line, const QString& group) {
  // The kind is compared after trimming and lowering case, so " Shape" and "TEXT" both count; a
  // line of any other kind is skipped without any message.
  const QString kind = cv::field(line, 1).trimmed().toLower();
  if (kind != QLatin1String("shape") && kind != QLatin1String("text")) return;
  const std::optional<cv::mc::Shape> shape = TextToShape(cv::field(line, 2));
  // A shape text that cannot be parsed, or that gives a null shape, drops the whole line before a
  // marker is built.
  if (!shape || shape->isNull()) return;
  auto marker = std::make_unique<TMarker>();
  marker->Shape = *shape;
  // Both kinds of line take their marker kind from the parsed shape's type.
  marker->Kind = TMarker::KindOfShape(shape->type());
  marker->Group = group;
  if (kind == QLatin1String("shape")) {
    const std::optional<cv::mc::Symbol> symbol = symbolOfText(cv::field(line, 3));
    // A shape line whose symbol text cannot be read is dropped, and the marker built so far is
    // freed by its unique_ptr without being added.
    if (!symbol) return;
    marker->SetSymbol(*symbol);
  } else {
    marker->IsText = true;
    marker->SetTextSymbol(TextSymbolFromFields(interpreter.TextSymbolArg(cv::field(line, 3))));
    // The text is everything from field 4 on, so it may itself contain commas; it is decoded into
    // a single line of the marker.
    marker->Lines = QStringList{cv::decodeFieldText(cv::restFrom(line, 4))};
  }
  markers.Add(std::move(marker));
}

// draw remove,group | draw add,file,group
void cmdDraw(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  // Does nothing while the script is not running normally, or when there is no layer manager or
  // marker list.
  if (!interpreter.IsOk() || !interpreter.Manager || !interpreter.Manager->Markers) return;
  TMarkerList& markers = *interpreter.Manager->Markers;
  const QString action = interpreter.StringArg(cv::field(arguments, 1)).toLower();
  if (action == QLatin1String("remove")) {
    markers.DeleteGroup(interpreter.StringArg(cv::field(arguments, 2)));
  } else if (action == QLatin1String("add")) {
    const QString file = interpreter.InputFileArg(cv::field(arguments, 2));
    const QString group = interpreter.StringArg(cv::field(arguments, 3));
    // Add replaces the group rather than appending to it, so running the same draw add twice
    // leaves one copy of the markers. The group is cleared even when the file name is empty or the
    // file cannot be read.
    markers.DeleteGroup(group);
    QStringList lines;
    if (!file.isEmpty() && cv::readTextFile(file, lines))
      for (const QString& raw : lines) {
        // Script variables are substituted into each line before it is parsed; a line that is
        // blank after substitution is skipped.
        const QString line = interpreter.SubstituteVariables(raw);
        if (!line.trimmed().isEmpty()) addFromLine(interpreter, markers, line, group);
      }
  } else {
    // An unknown action leaves the markers alone and skips the refresh below.
    return;
  }
  // The tracking layer is redrawn so that added or removed markers show at once.
  if (cv::mc::MapView* map = interpreter.Manager->Map()) map->refreshTrackingLayer();
}

// draw_sql theme,expression,symbol,group
void cmdDrawSql(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk() || !interpreter.Manager || !interpreter.Manager->Markers) return;
  TLayer* theme = interpreter.LayerArg(cv::field(arguments, 1));
  const QString expression = interpreter.StringArg(cv::field(arguments, 2));
  const std::optional<cv::mc::Symbol> symbol = symbolOfText(cv::field(arguments, 3));
  const QString group = interpreter.StringArg(cv::field(arguments, 4));
  // A missing theme or unreadable symbol returns before the group is deleted, so the old markers
  // stay. From the next step on, a failed search still leaves the group emptied.
  if (!theme || !symbol) return;
  TMarkerList& markers = *interpreter.Manager->Markers;
  markers.DeleteGroup(group);
  cv::mc::MapLayer* layer = theme->MapLayer();
  if (!layer) return;
  const auto records = layer->searchExpression(expression);
  if (!records) return;
  const cv::mc::CoordinateSystem* mapSystem = interpreter.Manager->MapCoordinateSystem.get();
  for (records->moveFirst(); !records->isEOF(); records->moveNext()) {
    // Each matching record's shape is converted from the theme's coordinates into map coordinates,
    // and null shapes are skipped.
    const cv::mc::Shape shape = theme->LayerToMap(records->shape(), mapSystem);
    if (shape.isNull()) continue;
    auto marker = std::make_unique<TMarker>();
    marker->Shape = shape;
    marker->SetSymbol(*symbol);
    const int type = shape.type();
    // Point, line and polygon shapes get their own marker kinds, and any other shape type gets
    // markerNone.
    marker->Kind = type == cv::mc::shapePoint     ? markerPoint
                   : type == cv::mc::shapeLine    ? markerLine
                   : type == cv::mc::shapePolygon ? markerPolygon
                                                  : markerNone;
    marker->Group = group;
    markers.Add(std::move(marker));
  }
}

}  // namespace

// Adds both commands to the script command table under the names that scripts use.
void RegisterMarkerCommands(TScriptCommandTable& table) {
  table.insert(QStringLiteral("draw"), &cmdDraw);
  table.insert(QStringLiteral("draw_sql"), &cmdDrawSql);
}
