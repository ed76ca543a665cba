// Theme management of the running map (not written into map files): set_layer_name,
// set_layer_visible, set_layers_visible, remove_layer, remove_layers, remove_all_layers,
// remove_relates, new_layer, new_layers, set_layers_projection, set_layers_filter, set_clip_filter,
// create_empty_shapefile, view_attributes.
// Every command does nothing while the script is cancelled or without a layer manager.
#include <QFileInfo>

#include "common/dialogs.h"
#include "common/fields.h"
#include "common/paths.h"
#include "component/data_connection.h"
#include "component/map_layer.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "script/command_catalogue.h"
#include "script/script_interpreter.h"
#include "script/script_toc.h"

namespace {

bool acts(const TScriptInterpreter& interpreter) { return interpreter.IsOk() && interpreter.Manager; }

void rebuildContents(TScriptInterpreter& interpreter) {
  if (TScriptTOC* toc = interpreter.TOC) toc->Rebuild();
}

void setVisible(TLayerManager& manager, TLayer& layer, bool visible) {
  layer.IsVisible = visible;
  manager.RefreshLayerVisibility(manager.IndexOf(&layer), false);
}

void cmdSetLayerName(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!acts(interpreter)) return;
  TLayer* layer = interpreter.LayerArg(cv::field(arguments, 1));
  const QString name = interpreter.StringArg(cv::field(arguments, 2));
  if (layer) layer->SetName(name);
}

void cmdSetLayerVisible(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!acts(interpreter)) return;
  TLayer* layer = interpreter.LayerArg(cv::field(arguments, 1));
  const bool visible = interpreter.BooleanArg(cv::field(arguments, 2));
  if (layer) setVisible(*interpreter.Manager, *layer, visible);
}

// Whether a theme belongs to a group of set_layers_visible; an unknown word names no theme.
bool inGroup(const TLayer& layer, const QString& group) {
  const bool map = layer.IsMapLayer();
  if (group == QLatin1String("all")) return true;
  if (group == QLatin1String("label")) return layer.IsLabelLayer() || (map && layer.Shape == shapeText);
  if (group == QLatin1String("image"))
    return layer.TypeOfLayer == layerImage || layer.TypeOfLayer == layerImageCatalog || (map && layer.Shape == shapeImage);
  if (group == QLatin1String("shapefile")) return layer.TypeOfLayer == layerShapefile;
  if (group == QLatin1String("coverage")) return layer.TypeOfLayer == layerCoverage;
  if (group == QLatin1String("dxf")) return layer.TypeOfLayer == layerDXF;
  if (group == QLatin1String("sde")) return layer.TypeOfLayer == layerSDE;
  static const struct {
    const char* word;
    TLayerShape shape;
  } shapes[] = {{"points", shapePoint}, {"multipoints", shapeMultiPoint}, {"lines", shapeArc}, {"polygons", shapePolygon}};
  for (const auto& s : shapes)
    if (group == QLatin1String(s.word)) return map && layer.Shape == s.shape;
  return false;
}

void cmdSetLayersVisible(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!acts(interpreter)) return;
  const QString group = interpreter.StringArg(cv::field(arguments, 1));
  const bool visible = interpreter.BooleanArg(cv::field(arguments, 2));
  TLayerManager& manager = *interpreter.Manager;
  for (const auto& layer : manager.Layers())
    if (layer->Accessible && inGroup(*layer, group)) setVisible(manager, *layer, visible);
  manager.Refresh(true);
}

void removeTheme(TScriptInterpreter& interpreter, const QString& field) {
  if (TLayer* layer = interpreter.LayerArg(field)) interpreter.Manager->RemoveLayer(interpreter.Manager->IndexOf(layer));
}

void cmdRemoveLayer(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!acts(interpreter)) return;
  removeTheme(interpreter, cv::field(arguments, 1));
  rebuildContents(interpreter);
}

void cmdRemoveLayers(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!acts(interpreter)) return;
  for (const QString& field : arguments.split(u',')) removeTheme(interpreter, field);
  rebuildContents(interpreter);
}

void cmdRemoveAllLayers(TScriptInterpreter& interpreter, int&, const QString&) {
  if (!acts(interpreter)) return;
  TLayerManager& manager = *interpreter.Manager;
  // A theme the map refuses to let go (its removal event says no) ends the loop.
  for (int count = manager.LayerCount(); count > 0; count = manager.LayerCount()) {
    manager.RemoveLayer(0);
    if (manager.LayerCount() == count) break;
  }
  rebuildContents(interpreter);
}

void cmdRemoveRelates(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!acts(interpreter)) return;
  if (TLayer* layer = interpreter.LayerArg(cv::field(arguments, 1))) layer->RemoveRelates();
}

// view_attributes theme, refresh, only selected: opens the theme's attribute window (or brings an
// open one up to date with refresh).
void cmdViewAttributes(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!acts(interpreter)) return;
  TLayer* layer = interpreter.LayerArg(cv::field(arguments, 1));
  if (!layer || !layer->IsMapLayer()) return;
  layer->OpenRecordSetWindow(*interpreter.Manager, interpreter.BooleanArg(cv::field(arguments, 2)),
                             interpreter.BooleanArg(cv::field(arguments, 3)));
}

// Runs an add_layer line made of the given fields, as the map reader would.
void addLayer(TScriptInterpreter& interpreter, int& position, const QStringList& fields) {
  interpreter.DispatchLine(position, QStringLiteral("add_layer ") + fields.join(u','));
}

// new_layer fields 1 to 7 of add_layer, 8 ask first.
void cmdNewLayer(TScriptInterpreter& interpreter, int& position, const QString& arguments) {
  if (!acts(interpreter)) return;
  if (interpreter.BooleanArg(cv::field(arguments, 8)) &&
      !cv::dialogs().confirm(QStringLiteral("Would you like to add the new\rtheme to the view now?")))
    return;
  QStringList fields;
  for (int n = 1; n <= 7; ++n) fields << cv::field(arguments, n);
  addLayer(interpreter, position, fields);
}

// new_layers folder,names,fields 2 to 7 of add_layer,ask first.
void cmdNewLayers(TScriptInterpreter& interpreter, int& position, const QString& arguments) {
  if (!acts(interpreter)) return;
  const QString folder = interpreter.StringArg(cv::field(arguments, 1));
  const QStringList names = interpreter.ListArg(cv::field(arguments, 2));
  if (interpreter.BooleanArg(cv::field(arguments, 9)) &&
      !cv::dialogs().confirm(QStringLiteral("Would you like to add the new\rthemes to the view now?")))
    return;
  QStringList rest;
  for (int n = 3; n <= 8; ++n) rest << cv::field(arguments, n);
  for (const QString& name : names) {
    QString file = folder.endsWith(u'/') || folder.endsWith(u'\\') ? folder + name : folder + u'/' + name;
    if (!cv::fileExists(file)) file += QStringLiteral(".shp");
    if (!cv::fileExists(file)) continue;
    // The file name goes into a field of the line: its blanks and commas are encoded.
    addLayer(interpreter, position, QStringList{cv::encodeFieldText(file)} + rest);
  }
}

void cmdSetLayersProjection(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!acts(interpreter)) return;
  const QString file = interpreter.InputFileArg(cv::field(arguments, 1));
  for (const auto& layer : interpreter.Manager->Layers())
    if (layer->IsMapLayer() && layer->CoordinateSystemType() == csUnknown) layer->SetCoordinateSystemFile(file);
  rebuildContents(interpreter);
}

// set_layers_filter field,expression: every map theme with that field gets the expression, joined
// to a filter it has with AND.
void cmdSetLayersFilter(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!acts(interpreter)) return;
  const QString field = interpreter.StringArg(cv::field(arguments, 1));
  const QString expression = interpreter.StringArg(cv::field(arguments, 2));
  for (const auto& layer : interpreter.Manager->Layers()) {
    const cv::mc::MapLayer* source = layer->IsMapLayer() ? layer->MapLayer() : nullptr;
    if (!source || source->fieldIndex(field) < 0) continue;
    const QString old = layer->FilterExpression();
    layer->SetFilterExpression(old.isEmpty() ? expression
                                             : u'(' + old + QStringLiteral(") AND (") + expression + u')');
  }
  rebuildContents(interpreter);
}

// set_clip_filter order,left,bottom,right,top,redraw: the rectangle (map coordinates) becomes every
// map theme's filter rectangle, in the theme's coordinates.
void cmdSetClipFilter(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!acts(interpreter)) return;
  const int order = interpreter.IntegerArg(cv::field(arguments, 1));
  const double left = interpreter.FloatArg(cv::field(arguments, 2));
  const double bottom = interpreter.FloatArg(cv::field(arguments, 3));
  const double right = interpreter.FloatArg(cv::field(arguments, 4));
  const double top = interpreter.FloatArg(cv::field(arguments, 5));
  const bool redraw = interpreter.BooleanArg(cv::field(arguments, 6));
  TLayerManager& manager = *interpreter.Manager;
  const cv::mc::Shape rectangle = cv::mc::Shape::rectangle(cv::mc::Rect{left, top, right, bottom});
  for (const auto& layer : manager.Layers()) {
    if (!layer->IsMapLayer()) continue;
    const cv::mc::Shape converted = layer->MapToLayer(rectangle, manager.MapCoordinateSystem.get());
    const cv::mc::Rect box = converted.type() == cv::mc::shapeRectangle ? converted.rect() : converted.extent();
    layer->SetFilterOrder(order);
    layer->SetFilterExtent(box.left, box.bottom, box.right, box.top);
  }
  if (redraw) manager.Refresh(true);
}

// create_empty_shapefile model,new shapefile: an empty shapefile with the model theme's shape type
// and fields. Files of the same name are replaced, except those of a theme of the map: the map's
// own data is never emptied by it (the script is cancelled with a message instead).
void cmdCreateEmptyShapefile(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!acts(interpreter)) return;
  const TLayer* model = interpreter.LayerArg(cv::field(arguments, 1));
  const QString file = interpreter.OutputFileArg(cv::field(arguments, 2));
  const cv::mc::MapLayer* source = model && model->IsMapLayer() ? model->MapLayer() : nullptr;
  if (!source || file.isEmpty()) return;
  const QFileInfo target(cv::resolvePath(file));
  const QString name = target.completeBaseName();
  for (const auto& layer : interpreter.Manager->Layers()) {
    const QFileInfo used(cv::resolvePath(layer->Filename()));
    if (used.absolutePath() != target.absolutePath() || used.completeBaseName().compare(name, Qt::CaseInsensitive) != 0)
      continue;
    cv::dialogs().error(QStringLiteral("The theme ") + layer->Name() +
                        QStringLiteral(" shows this data set; it cannot be replaced by an empty one :\r") + file);
    interpreter.SetMode(scriptCancelled);
    return;
  }
  cv::mc::DataConnection connection;
  connection.setDatabase(target.absolutePath());
  if (!connection.connect()) return;
  connection.deleteDataSet(name);  // nothing there is no failure
  if (!connection.addShapefile(name, source->shapeType(), source->fields())) interpreter.SetMode(scriptCancelled);
}

}  // namespace

void RegisterThemeCommands(TScriptCommandTable& table) {
  table.insert(QStringLiteral("set_layer_name"), &cmdSetLayerName);
  table.insert(QStringLiteral("set_layer_visible"), &cmdSetLayerVisible);
  table.insert(QStringLiteral("set_layers_visible"), &cmdSetLayersVisible);
  table.insert(QStringLiteral("remove_layer"), &cmdRemoveLayer);
  table.insert(QStringLiteral("remove_layers"), &cmdRemoveLayers);
  table.insert(QStringLiteral("remove_all_layers"), &cmdRemoveAllLayers);
  table.insert(QStringLiteral("remove_relates"), &cmdRemoveRelates);
  table.insert(QStringLiteral("new_layer"), &cmdNewLayer);
  table.insert(QStringLiteral("new_layers"), &cmdNewLayers);
  table.insert(QStringLiteral("set_layers_projection"), &cmdSetLayersProjection);
  table.insert(QStringLiteral("set_layers_filter"), &cmdSetLayersFilter);
  table.insert(QStringLiteral("set_clip_filter"), &cmdSetClipFilter);
  table.insert(QStringLiteral("create_empty_shapefile"), &cmdCreateEmptyShapefile);
  table.insert(QStringLiteral("view_attributes"), &cmdViewAttributes);
}
