// Map building: add_extension, add_layer, set_layer_properties, set_layer_hotlink_properties,
// set_layer_editing_properties, set_layer_attribute_properties, set_layer_filter,
// set_layer_filterfields, add_layer_attribute_index, build_layer_attribute_index, set_layer_hints,
// set_maplayer_symbol, set_layer_projection, set_layer_editing, add_relate, add_geoindex,
// add_sde_connection, add_catalog, set_projection, set_other_map_properties,
// set_internet_properties, set_map_full_extent, disable_save. Each reads its line as the map
// writer lays it out and applies the reader defaults to fields that older files lack. Without a
// layer manager they do nothing.
#include "common/dialogs.h"
#include "common/fields.h"
#include "common/paths.h"
#include "common/settings.h"
#include "component/map_layer.h"
#include "document/field_index_manager.h"
#include "document/layer_manager.h"
#include "document/text_encodings.h"
#include "script/command_catalogue.h"
#include "script/script_interpreter.h"
#include "script/script_parent.h"

namespace {

// One line's fields, found as far as they are read: field n (from 1), whether it is present, and
// the decoders.
struct Line {
  TScriptInterpreter& in;
  cv::LazyFields fields;

  Line(TScriptInterpreter& interpreter, const QString& text) : in(interpreter), fields(text) {}

  QString raw(int n) const { return fields.at(n); }
  bool has(int n) const { return fields.has(n); }
  QString text(int n) const { return in.StringArg(raw(n)); }
  QString file(int n) const { return in.InputFileArg(raw(n)); }
  int integer(int n) const { return in.IntegerArg(raw(n)); }
  double real(int n) const { return in.FloatArg(raw(n)); }
  bool boolean(int n) const { return in.BooleanArg(raw(n)); }
  int colour(int n) const { return in.ColourArg(raw(n)); }
  double scale(int n) const { return in.ScaleArg(raw(n)); }
};

bool ready(const TScriptInterpreter& interpreter) {
  return interpreter.Mode() == scriptOk && interpreter.Manager != nullptr;
}

// The theme named by field 1 ("*" is the current theme of the table of contents).
TLayer* theme(const Line& line) { return line.in.LayerArg(line.raw(1), false); }

void recomputeVisibility(TLayerManager& manager, const TLayer* layer) {
  manager.RefreshLayerVisibility(manager.IndexOf(layer), false);
}

void reportMissing(const QString& text) {
  if (ServerInitialize().promptWhenNoFile()) cv::dialogs().error(text);
}

void cmdAddLayer(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!ready(interpreter)) return;
  const Line line(interpreter, arguments);
  const QString file = line.file(1);
  const int type = line.raw(2) == QLatin1String("true") ? int(layerCoverage) : line.integer(2);
  const bool accessible = line.boolean(3);
  const int shape = line.integer(4);
  const bool sharing = line.boolean(6);
  const QString name = line.has(7) ? line.text(7) : QString();
  const QString catalogPath = line.has(8) ? line.text(8) : QString();
  const int catalogOpenMode = line.has(8) ? line.integer(9) : 0;
  const bool markForDelete = line.has(10) ? line.boolean(10) : false;

  bool added = false;
  if (type == layerSDE) {
    const TConnectionKeyFields key = SplitConnectionKey(line.raw(5));
    added = interpreter.Manager->AddSDELayer(file, key.server, key.database, key.user, key.password, key.version, name);
  } else {
    added = interpreter.Manager->AddLayerFile(file, type == layerCoverage, markForDelete, false, catalogOpenMode,
                                              catalogPath, name, false, sharing, shape, accessible);
  }
  // The cause, when the data set was there but could not be loaded, follows on the next line.
  const QString cause = interpreter.Manager->LastLoadError;
  if (!added)
    reportMissing(QStringLiteral("Unable to locate the geodataset...\r") + file +
                  (cause.isEmpty() ? QString() : u'\r' + cause));
}

void cmdSetLayerProperties(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!ready(interpreter)) return;
  TLayerManager& manager = *interpreter.Manager;
  const Line line(interpreter, arguments);
  TLayer* layer = manager.FindLayer(line.text(1), true);
  if (!layer) layer = manager.FindLayer(line.text(2), true);
  if (!layer) return;

  const QString name = line.text(2);
  if (!name.isEmpty()) layer->SetName(name);
  layer->MaxScale = line.scale(3);
  layer->MinScale = line.scale(4);
  layer->IsVisible = line.boolean(5);
  if (line.has(16))
    if (const auto symbol = TextToSymbol(line.raw(16))) layer->Selection.SetSymbol(*symbol);
  // A theme without a selection symbol (an image) gets none from the colour alone.
  if (line.has(7) && layer->Selection.HasSymbol()) layer->Selection.SetSymbolColour(line.colour(7));
  layer->PrintInLegend = line.has(8) ? line.boolean(8) : true;
  layer->Expanded = line.has(9) ? line.boolean(9) : true;
  layer->SetTransparent(line.has(10) ? line.boolean(10) : false);
  layer->SetTransparentColour(line.has(11) ? line.colour(11) : 16777215);
  layer->IDTolerance = line.has(12) ? line.real(12) : 100.0;
  layer->IDField = line.has(13) ? line.text(13) : QString();
  layer->LayerID = line.has(14) ? line.text(14) : QString();
  layer->AlwaysVisibleInPrint = line.has(15) ? line.boolean(15) : true;
  recomputeVisibility(manager, layer);
}

void cmdSetLayerHotlinkProperties(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!ready(interpreter)) return;
  const Line line(interpreter, arguments);
  TLayer* layer = theme(line);
  if (!layer) return;
  layer->HotLinkField = line.text(2);
  layer->HotLinkBasePath = line.text(3);
  layer->HotLinkType = line.integer(4) == hlUserDefinedApplication ? hlUserDefinedApplication : hlDefaultApplication;
  layer->HotLinkApplication = line.text(5);
  layer->HotLinkCommandLine = line.text(6);
}

void cmdSetLayerEditingProperties(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!ready(interpreter)) return;
  const Line line(interpreter, arguments);
  TLayer* layer = theme(line);
  if (!layer) return;
  GEditingProperties& p = layer->EditingProperties;
  p.FormCaption = line.text(2);
  p.FormFile = line.text(3);
  p.DefaultsFile = line.text(4);
  p.LabelWidth = line.integer(5);
  p.ControlWidth = line.integer(6);
  p.PromptOnDelete = line.boolean(7);
  p.PromptOnAdd = line.boolean(8);
  p.ClearSelectionAfterEdit = line.boolean(9);
  p.XConstant = line.real(10);
  p.YConstant = line.real(11);
  p.Exchange = line.boolean(12);
  p.NegateX = line.boolean(13);
  p.CoordinateDP = line.integer(14);
  p.FeatureIdentityTolerance = line.real(15);
  p.FeatureInsertTolerance = line.real(16);
  p.FeatureDuplicateTolerance = line.real(17);
  p.Snap = line.boolean(18);
  p.SnapMode = line.integer(19);
  p.SnapLayer = line.text(20);
  p.AutoSnap = line.boolean(21);
  p.SnapTolerance = line.real(22);
  p.FeatureInsertMode = line.integer(23);
  // Symbol and text-symbol texts stand in the line as they are.
  p.CC = line.raw(24);
  p.NC = line.raw(25);
  p.CL = line.raw(26);
  p.NL = line.raw(27);
  p.CP = line.raw(28);
  p.NP = line.raw(29);
  p.CT = line.raw(30);
  p.DrawText = line.boolean(31);
  p.TextOffset = line.real(32);
  p.DirectionDP = line.integer(33);
  p.DistanceDP = line.integer(34);
  p.DirectionNorth = line.integer(35);
  p.DirectionUnit = line.integer(36);
  p.DistanceUnit = line.integer(37);
  p.TracingTolerance = line.has(38) ? line.integer(38) : 5;
  p.TracingInterval = line.has(38) ? line.integer(39) : 250;
  p.NegateY = line.has(40) ? line.boolean(40) : p.NegateX;
}

void cmdSetLayerAttributeProperties(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!ready(interpreter)) return;
  const Line line(interpreter, arguments);
  TLayer* layer = theme(line);
  if (!layer) return;
  TRecordSetSettings& settings = layer->RecordSetSettings;
  settings.FontName = line.text(2);
  settings.FontSize = line.integer(3);
  settings.Left = line.integer(4);
  settings.Top = line.integer(5);
  settings.Width = line.integer(6);
  settings.Height = line.integer(7);
  settings.ShowFooters = line.boolean(8);
  const int columns = line.integer(9);
  settings.Columns.clear();
  // A column count larger than the line holds reads only the columns that are there.
  for (int k = 0; k < columns && line.has(10 + 6 * k); ++k) {
    const int first = 10 + 6 * k;   // no overflow: a line holds fewer than 2^31 / 6 fields
    TRecordSetColumn column;
    column.FieldName = line.text(first);
    if (column.FieldName.isEmpty()) continue;
    column.DisplayName = line.text(first + 1);
    column.Width = line.integer(first + 2);
    column.Visible = line.boolean(first + 3);
    column.Decimals = line.integer(first + 4);
    column.Position = line.integer(first + 5);
    settings.Columns.push_back(column);
  }
}

void cmdSetLayerFilter(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!ready(interpreter)) return;
  const Line line(interpreter, arguments);
  TLayer* layer = theme(line);
  if (!layer) return;
  layer->SetFilterOrder(line.integer(2));
  layer->SetFilterExtent(line.real(3), line.real(4), line.real(5), line.real(6));
  layer->SetFilterExpression(interpreter.FilterArg(line.raw(7)));
  recomputeVisibility(*interpreter.Manager, layer);
}

void cmdSetLayerFilterFields(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!ready(interpreter)) return;
  const Line line(interpreter, arguments);
  if (TLayer* layer = theme(line)) layer->SetFilterFields(interpreter.ListArg(line.raw(2)));
}

// An index that cannot serve the theme (damaged, of a field the theme lacks) is reported; a missing
// file is skipped silently.
void addAttributeIndex(TLayer& layer, const QString& file) {
  QString error;
  if (!AddLayerAttributeIndex(layer, file, error) && !error.isEmpty())
    cv::dialogs().error(QStringLiteral("Unable to add the attribute index\r") + file + u'\r' + error);
}

void cmdAddLayerAttributeIndex(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!ready(interpreter)) return;
  const Line line(interpreter, arguments);
  if (TLayer* layer = theme(line)) addAttributeIndex(*layer, line.file(2));
}

void cmdSetLayerHints(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!ready(interpreter)) return;
  const Line line(interpreter, arguments);
  TLayer* layer = theme(line);
  if (!layer) return;
  layer->Hints = interpreter.ListArg(line.raw(2));
  recomputeVisibility(*interpreter.Manager, layer);
}

void cmdSetMapLayerSymbol(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!ready(interpreter)) return;
  const Line line(interpreter, arguments);
  TLayer* layer = theme(line);
  if (!layer) return;
  if (const auto symbol = TextToSymbol(line.raw(2))) layer->SetDefaultSymbol(*symbol);
}

void cmdSetLayerProjection(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!ready(interpreter)) return;
  const Line line(interpreter, arguments);
  TLayer* layer = theme(line);
  const QString file = line.file(2);
  if (layer && cv::fileExists(file)) layer->SetCoordinateSystemFile(file);
}

void cmdSetLayerEditing(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!ready(interpreter)) return;
  const Line line(interpreter, arguments);
  TLayer* layer = theme(line);
  if (!layer) return;
  layer->AllowEditing = line.boolean(2);
  layer->SnappingLayer = line.boolean(3);
  layer->SnappingTolerance = line.real(4);
  layer->SnappingTypes = line.integer(5) & 0xF;
  layer->EnforceTopology = line.has(6) ? line.boolean(6) : false;
  layer->SetAllowUndo(line.has(7) ? line.boolean(7) : true);
}

void cmdAddSdeConnection(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!ready(interpreter)) return;
  QString key = interpreter.StringArg(cv::field(arguments, 1));
  if (!key.contains(u',')) key = DecodeConnectionKey(key);
  interpreter.Manager->FindDataConnection(key);
}

void cmdAddCatalog(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!ready(interpreter)) return;
  TLayerManager& manager = *interpreter.Manager;
  const Line line(interpreter, arguments);
  const QString file = line.file(1);
  const QString name = line.text(2);
  const double maxScale = line.scale(3);
  const double minScale = line.scale(4);
  const bool visible = line.boolean(5);
  if (!cv::fileExists(file) || !manager.AddLayerFile(file, false, false, false, 0, QString(), name, false, true,
                                                      shapeArc, true)) {
    reportMissing(QStringLiteral("Unable to load image catalog...\r") + file);
    return;
  }
  manager.MoveLayer(0, -1, false);
  TLayer* layer = manager.GetLayer(manager.LayerCount() - 1);
  if (!layer) return;
  if (!name.isEmpty()) layer->SetName(name);
  layer->MaxScale = maxScale;
  layer->MinScale = minScale;
  layer->IsVisible = visible;
  layer->PrintInLegend = true;
  layer->Expanded = true;
  layer->SetTransparent(false);
  layer->SetTransparentColour(16777215);
  recomputeVisibility(manager, layer);
}

void cmdSetProjection(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!ready(interpreter)) return;
  TLayerManager& manager = *interpreter.Manager;
  const Line line(interpreter, arguments);
  manager.SwapXY = line.boolean(3);
  manager.NegateX = line.boolean(4);
  manager.NegateY = line.boolean(5);
  manager.Decimals = line.integer(6);
  const QString mapFile = line.file(7);
  if (!manager.SetMapCoordinateSystemFile(mapFile)) manager.ClearMapCoordinateSystem();
  const QString displayFile = line.has(8) ? line.file(8) : QString();
  if (!manager.SetDisplayCoordinateSystemFile(displayFile)) manager.ClearDisplayCoordinateSystem();
}

void cmdSetOtherMapProperties(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!ready(interpreter)) return;
  interpreter.Manager->SetRotationAngle(interpreter.FloatArg(cv::field(arguments, 1)));
}

// Only the file name is used. The extensions the settings run in every new map window have run
// already; any other runs as a sub-script and is recorded with the map.
void cmdAddExtension(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!ready(interpreter)) return;
  const QString name = cv::extractFileName(interpreter.StringArg(cv::field(arguments, 1))).trimmed();
  if (name.isEmpty()) return;
  QStringList active;
  ServerInitialize().ReadExtensions(active, nullptr, true);
  for (const QString& running : active)
    if (running.compare(name, Qt::CaseInsensitive) == 0) return;
  // Extensions are scripts of the startup folder: without one there is no extension to run (and
  // never a script of that name in whatever folder the program was started from).
  const QString startup = ServerInitialize().startupDir();
  if (!startup.trimmed().isEmpty()) interpreter.RunSubScript(cv::withTrailingSeparator(startup) + name);
  interpreter.Manager->Extensions.append(name);
}

// The index is recorded for the map (and written back by the map writer); the geocoding
// subsystem loads it.
void cmdAddGeoIndex(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!ready(interpreter)) return;
  const Line line(interpreter, arguments);
  const QString file = line.file(1);
  if (!cv::fileExists(file)) {
    reportMissing(QStringLiteral("Unable to load geoindex...\r") + file);
    return;
  }
  QStringList& indices = interpreter.Manager->GeoIndexFiles;
  for (const QString& known : indices)
    if (cv::samePathIgnoringCase(known, file)) return;
  indices.append(file);
}

// Kind 0 relates a database table (fields 2 to 9 and 13), kind 1 a data source through its
// connection and command (fields 2, 4, 5, 8, 11 and 12); field 3 is kept for both.
void cmdAddRelate(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!ready(interpreter)) return;
  const Line line(interpreter, arguments);
  TLayer* layer = theme(line);
  const int kind = line.has(10) ? line.integer(10) : 0;
  if (!layer || (kind != 0 && kind != 1)) return;
  auto relate = std::make_unique<TRelate>();
  relate->Kind = kind;
  relate->Database = line.text(2);
  relate->Table = line.text(3);
  relate->ThemeField = line.text(4);
  relate->TableField = line.text(5);
  relate->CheckFields = line.boolean(8);
  if (kind == 1) {
    relate->CommandType = line.has(11) ? line.integer(11) : 2;
    relate->CommandText = line.text(12);
  } else {
    relate->User = line.text(6);
    relate->Password = line.text(7);
    relate->Server = line.text(9);
    relate->DatabaseType = line.has(13) ? line.text(13) : QString();
  }
  const TRelate* added = relate.get();
  layer->AddRelate(std::move(relate));
  // A table that cannot be reached stays listed in silence; one the relate asked for in a way a
  // relate may not (a library, a second statement) is refused, and the map is told.
  const int count = layer->RelateCount();
  if (count > 0 && layer->Relate(count - 1) == added && added->Refused)
    cv::dialogs().error(QStringLiteral("The related table of the theme ") + layer->Name() +
                        QStringLiteral(" was refused:\r") + added->Error);
}

// build_layer_attribute_index theme, field, key width, index file, add, show progress: builds the
// index from the theme's features and, when asked, adds the file as add_layer_attribute_index does.
void cmdBuildLayerAttributeIndex(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!ready(interpreter)) return;
  const Line line(interpreter, arguments);
  TLayer* layer = theme(line);
  if (!layer || !layer->MapLayer()) return;
  const QString file = line.file(4);
  QString error;
  cv::BusyCursor busy;
  if (!BuildFieldIndex(file, *layer->MapLayer(), line.text(2), line.boolean(6), line.integer(3), error)) {
    cv::dialogs().error(QStringLiteral("Unable to build the attribute index\r") + file + u'\r' + error);
    return;
  }
  if (line.boolean(5) && cv::fileExists(file)) addAttributeIndex(*layer, file);
}

// Kind "extent" sets the map's full extent to the rectangle; any other lets the themes decide it.
void cmdSetMapFullExtent(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!ready(interpreter)) return;
  const Line line(interpreter, arguments);
  if (line.text(1).compare(QLatin1String("extent"), Qt::CaseInsensitive) != 0) {
    interpreter.Manager->SetMapFullExtent(std::nullopt);
    return;
  }
  const double xmin = line.real(2), ymin = line.real(3), xmax = line.real(4), ymax = line.real(5);
  interpreter.Manager->SetMapFullExtent(cv::mc::Rect{xmin, ymax, xmax, ymin});
}

// Acts while cancelled too.
void cmdDisableSave(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  const bool disabled = interpreter.BooleanArg(cv::field(arguments, 1));
  if (interpreter.Manager) interpreter.Manager->SaveEnabled = !disabled;
  if (interpreter.Parent) interpreter.Parent->SetSaveDisabled(disabled);
}

// set_internet_properties: maps made for internet publishing carry it; it is accepted and ignored.
void cmdSetInternetProperties(TScriptInterpreter&, int&, const QString&) {}

}  // namespace

void RegisterMapBuildingCommands(TScriptCommandTable& table) {
  table.insert(QStringLiteral("add_extension"), &cmdAddExtension);
  table.insert(QStringLiteral("add_layer"), &cmdAddLayer);
  table.insert(QStringLiteral("add_geoindex"), &cmdAddGeoIndex);
  table.insert(QStringLiteral("add_relate"), &cmdAddRelate);
  table.insert(QStringLiteral("build_layer_attribute_index"), &cmdBuildLayerAttributeIndex);
  table.insert(QStringLiteral("set_map_full_extent"), &cmdSetMapFullExtent);
  table.insert(QStringLiteral("set_layer_properties"), &cmdSetLayerProperties);
  table.insert(QStringLiteral("set_layer_hotlink_properties"), &cmdSetLayerHotlinkProperties);
  table.insert(QStringLiteral("set_layer_editing_properties"), &cmdSetLayerEditingProperties);
  table.insert(QStringLiteral("set_layer_attribute_properties"), &cmdSetLayerAttributeProperties);
  table.insert(QStringLiteral("set_layer_filter"), &cmdSetLayerFilter);
  table.insert(QStringLiteral("set_layer_filterfields"), &cmdSetLayerFilterFields);
  table.insert(QStringLiteral("add_layer_attribute_index"), &cmdAddLayerAttributeIndex);
  table.insert(QStringLiteral("set_layer_hints"), &cmdSetLayerHints);
  table.insert(QStringLiteral("set_maplayer_symbol"), &cmdSetMapLayerSymbol);
  table.insert(QStringLiteral("set_layer_projection"), &cmdSetLayerProjection);
  table.insert(QStringLiteral("set_layer_editing"), &cmdSetLayerEditing);
  table.insert(QStringLiteral("add_sde_connection"), &cmdAddSdeConnection);
  table.insert(QStringLiteral("add_catalog"), &cmdAddCatalog);
  table.insert(QStringLiteral("set_projection"), &cmdSetProjection);
  table.insert(QStringLiteral("set_other_map_properties"), &cmdSetOtherMapProperties);
  table.insert(QStringLiteral("disable_save"), &cmdDisableSave);
  table.insert(QStringLiteral("set_internet_properties"), &cmdSetInternetProperties);
}
