// Renderer commands: add_classbreaks_renderer, add_dotdensity_renderer, add_label_renderer,
// add_valuemap_renderer, add_labelplacer_renderer, add_access2000_renderer, add_buffer_renderer,
// add_boundary_renderer, add_dissolve_renderer, add_dangles_renderer, add_intersection_renderer,
// add_flu_renderer, add_sql_valuemap_renderer, add_sql_classbreaks_renderer (layer,renderer text),
// add_group_renderer (layer,kind,renderer text), remove_renderer (layer), and the value maps that
// scripts build: add_variable_renderer and add_unique_renderer. Each does nothing while the
// script is cancelled, without a layer manager, or when the theme is not found; a renderer text
// whose symbol cannot be read fails its line only.
//
// A theme's background renderer records belong to its main renderer: a command that replaces the
// main renderer drops them, so that a group or label placer never takes over the records of the
// renderer before it.
#include <QRandomGenerator>

#include "common/fields.h"
#include "component/group_renderer.h"
#include "component/label_placer_renderer.h"
#include "component/map_layer.h"
#include "component/record_set.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/text_encodings.h"
#include "script/command_catalogue.h"
#include "script/script_interpreter.h"
#include "styling/colour_ramp.h"
#include "styling/renderer_catalogue.h"
#include "styling/renderer_codec.h"
#include "styling/renderer_text.h"
#include "styling/value_map_builders.h"

namespace {

// Texts, file names and colours of renderer texts read through the interpreter, which asks the
// user about fields that begin with "?".
class TInterpreterRendererReader : public TRendererTextReader {
public:
  explicit TInterpreterRendererReader(TScriptInterpreter& interpreter) : interpreter_(interpreter) {}
  QString String(const QString& field) override { return interpreter_.StringArg(field); }
  QString InputFile(const QString& field) override { return interpreter_.InputFileArg(field); }
  int Colour(const QString& field) override { return interpreter_.ColourArg(field); }

private:
  TScriptInterpreter& interpreter_;
};

// The theme of field 1, or none while cancelled, without a layer manager or when not found.
TLayer* theme(TScriptInterpreter& interpreter, const QString& arguments) {
  if (!interpreter.IsOk() || !interpreter.Manager) return nullptr;
  return interpreter.LayerArg(cv::field(arguments, 1), false);
}

std::shared_ptr<cv::mc::Renderer> decode(TScriptInterpreter& interpreter, int kind, const QString& text) {
  TInterpreterRendererReader reader(interpreter);
  return TextToRenderer(kind, text, reader);
}

void dropBackgroundRecords(TLayer& layer) {
  while (layer.BackgroundRendererCount() > 0) layer.RemoveBackgroundRenderer(layer.BackgroundRendererCount() - 1, false);
}

// Makes the renderer the theme's main renderer; library renderers get the map view (and the
// advanced label renderer the map's units and decimals).
void attach(TScriptInterpreter& interpreter, TLayer& layer, std::shared_ptr<cv::mc::Renderer> renderer, int kind) {
  dropBackgroundRecords(layer);
  layer.SetRenderer(std::move(renderer), TLayerRendererType(kind));
  if (IsLibraryRendererKind(kind)) layer.ApplyRendererSettings(*interpreter.Manager, interpreter.Manager->Map());
}

// add_..._renderer layer,text for one kind.
template <TLayerRendererType Kind>
void cmdAddRenderer(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  TLayer* layer = theme(interpreter, arguments);
  if (!layer) return;
  std::shared_ptr<cv::mc::Renderer> renderer = decode(interpreter, Kind, cv::restFrom(arguments, 2));
  if (!renderer) return;
  attach(interpreter, *layer, renderer, Kind);
  // A main label placer records its background renderer with the theme.
  if constexpr (Kind == rendererLabelPlacer) {
    const auto background = static_cast<const cv::mc::LabelPlacerRenderer&>(*renderer).backgroundRenderer();
    if (background) layer->AddBackgroundRenderer(background, RendererTypeOf(*background), false);
  }
}

bool isGroupMemberKind(int kind) {
  return kind == rendererClassBreaks || kind == rendererDotDensity || kind == rendererLabel ||
         kind == rendererValueMap || kind == rendererLabelPlacer;
}

// add_group_renderer layer,kind,text: the theme's renderer becomes a group (without background)
// unless it is one, and a renderer of kind 1, 2, 3, 4 or 7 joins it. A label placer member keeps
// its background renderer to itself: it is written with the placer, not as a member of its own.
void cmdAddGroupRenderer(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  TLayer* layer = theme(interpreter, arguments);
  if (!layer) return;
  if (layer->Renderer() != rendererGroup) {
    auto group = std::make_shared<cv::mc::GroupRenderer>();
    group->setDrawBackground(false);
    attach(interpreter, *layer, group, rendererGroup);
  }
  const int kind = cv::toInteger(cv::field(arguments, 2), 0);
  if (!isGroupMemberKind(kind)) return;
  if (auto renderer = decode(interpreter, kind, cv::restFrom(arguments, 3))) layer->AddBackgroundRenderer(renderer, kind, true);
}

void cmdRemoveRenderer(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (TLayer* layer = theme(interpreter, arguments)) attach(interpreter, *layer, nullptr, rendererNone);
}

// The template symbol of the script-built value maps; a new symbol of the theme's type when the
// field is empty.
cv::mc::Symbol templateSymbol(const TLayer& layer, const QString& text) {
  if (const auto symbol = TextToSymbol(text)) return *symbol;
  return cv::mc::Symbol(cv::mc::SymbolType(layer.DefaultSymbol().symbolType()));
}

// add_variable_renderer layer,field,symbol,valueprefix,colourprefix,labelprefix,colourmode: one
// value per variable valueprefix1, valueprefix2, ... up to the first that does not exist.
void cmdAddVariableRenderer(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  TLayer* layer = theme(interpreter, arguments);
  if (!layer) return;
  const QStringList fields = cv::splitList(arguments, u',');
  auto raw = [&fields](int n) { return n <= fields.size() ? fields[n - 1] : QString(); };
  const QString field = interpreter.StringArg(raw(2));
  const cv::mc::Symbol symbol = templateSymbol(*layer, raw(3));
  const QString valuePrefix = interpreter.StringArg(raw(4));
  const QString colourPrefix = interpreter.StringArg(raw(5));
  const QString labelPrefix = interpreter.StringArg(raw(6));
  const int colourMode = interpreter.IntegerArg(raw(7));

  QList<TVariableClass> classes;
  for (int k = 1;; ++k) {
    bool exists = false;
    const QString value = interpreter.VariableValue(valuePrefix + QString::number(k), &exists);
    if (!exists) break;
    classes.append({value, cv::toInteger(interpreter.VariableValue(colourPrefix + QString::number(k)), 0),
                    interpreter.VariableValue(labelPrefix + QString::number(k))});
  }
  const int symbolType = layer->DefaultSymbol().symbolType();
  attach(interpreter, *layer, BuildVariableValueMap(symbolType, field, symbol, classes, colourMode), rendererValueMap);
}

// add_unique_renderer layer,field,heading,symbol,ramp[,fromcolour,tocolour]: one class per
// distinct value of the field, coloured from the ramp file or the generated ramp.
void cmdAddUniqueRenderer(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  TLayer* layer = theme(interpreter, arguments);
  if (!layer) return;
  const QStringList fields = cv::splitList(arguments, u',');
  auto raw = [&fields](int n) { return n <= fields.size() ? fields[n - 1] : QString(); };
  const QString field = interpreter.StringArg(raw(2));
  const QString heading = interpreter.StringArg(raw(3));
  const cv::mc::Symbol symbol = templateSymbol(*layer, raw(4));
  const QString ramp = interpreter.StringArg(raw(5));
  const int fromColour = interpreter.ColourArg(raw(6));
  const int toColour = interpreter.ColourArg(raw(7));

  const QStringList colours = UniqueRendererColours(ramp, fromColour, toColour, *QRandomGenerator::global());
  QStringList values;
  if (const cv::mc::MapLayer* mapLayer = layer->MapLayer())
    if (const auto records = mapLayer->records()) values = DistinctFieldTexts(*records, field);
  const int symbolType = layer->DefaultSymbol().symbolType();
  attach(interpreter, *layer, BuildUniqueValueMap(symbolType, field, heading, symbol, values, colours),
         rendererValueMap);
}

}  // namespace

void RegisterRendererCommands(TScriptCommandTable& table) {
  table.insert(QStringLiteral("add_classbreaks_renderer"), &cmdAddRenderer<rendererClassBreaks>);
  table.insert(QStringLiteral("add_dotdensity_renderer"), &cmdAddRenderer<rendererDotDensity>);
  table.insert(QStringLiteral("add_label_renderer"), &cmdAddRenderer<rendererLabel>);
  table.insert(QStringLiteral("add_valuemap_renderer"), &cmdAddRenderer<rendererValueMap>);
  table.insert(QStringLiteral("add_labelplacer_renderer"), &cmdAddRenderer<rendererLabelPlacer>);
  table.insert(QStringLiteral("add_access2000_renderer"), &cmdAddRenderer<rendererAccess2000>);
  table.insert(QStringLiteral("add_buffer_renderer"), &cmdAddRenderer<rendererBuffer>);
  table.insert(QStringLiteral("add_sql_valuemap_renderer"), &cmdAddRenderer<rendererSQLValueMap>);
  table.insert(QStringLiteral("add_boundary_renderer"), &cmdAddRenderer<rendererBoundary>);
  table.insert(QStringLiteral("add_dissolve_renderer"), &cmdAddRenderer<rendererDissolve>);
  table.insert(QStringLiteral("add_dangles_renderer"), &cmdAddRenderer<rendererDangles>);
  table.insert(QStringLiteral("add_intersection_renderer"), &cmdAddRenderer<rendererIntersection>);
  table.insert(QStringLiteral("add_sql_classbreaks_renderer"), &cmdAddRenderer<rendererSQLClassBreaks>);
  table.insert(QStringLiteral("add_flu_renderer"), &cmdAddRenderer<rendererFLU>);
  table.insert(QStringLiteral("add_group_renderer"), &cmdAddGroupRenderer);
  table.insert(QStringLiteral("remove_renderer"), &cmdRemoveRenderer);
  table.insert(QStringLiteral("add_variable_renderer"), &cmdAddVariableRenderer);
  table.insert(QStringLiteral("add_unique_renderer"), &cmdAddUniqueRenderer);
}
