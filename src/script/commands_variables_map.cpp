// The kinds of "variable" that read the map's themes and the map: theme names and settings, file
// names, field lists, extents, coordinate systems, editing state, the selection and centroids.
#include "script/commands_variables_map.h"

#include "common/fields.h"
#include "common/numberformat.h"
#include "common/paths.h"
#include "component/geometry_types.h"
#include "component/map_layer.h"
#include "component/map_view.h"
#include "component/record_set.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/text_encodings.h"
#include "editing/union_theme.h"
#include "script/script_interpreter.h"
#include "script/script_parent.h"

#include <QHash>

#include <functional>
#include <iterator>
#include <optional>

namespace {

// Coordinates stored in variables keep full precision, as in shape texts.
QString coordinateText(double value) { return cv::formatPrintf("%.15f", value); }

// Extents are stored as the shape text of a rectangle, so they can be read back the same way as
// any other shape variable.
QString rectangleText(const cv::mc::Rect& rect) { return ShapeToText(cv::mc::Shape::rectangle(rect)); }

// Field type codes of the theme's attribute fields named by the words of a type list.
int fieldTypeSet(const QString& typeWords) {
  // Each type word found anywhere in the text, in any case, sets the bit for its code. For
  // example, "Integer,string" gives (1 << 1) | (1 << 4) = 18. Words not in the table add nothing.
  static const struct {
    const char* word;
    int code;
  } kinds[] = {{"integer", 1}, {"double", 2}, {"date", 3}, {"string", 4}, {"boolean", 5}};
  int set = 0;
  for (const auto& kind : kinds)
    if (typeWords.contains(QLatin1String(kind.word), Qt::CaseInsensitive)) set |= 1 << kind.code;
  return set;
}

// A variable per editing setting of the theme, named by the given name and the setting's key.
void storeEditingProperties(TScriptInterpreter& interpreter, const QString& name, const TLayer& layer,
                            const TLayerManager& manager) {
  const GEditingProperties& p = layer.EditingProperties;
  // Each setting becomes a variable named by the given name followed by the key, so the name "ed"
  // gives "edSNAP". Values are encoded by their type.
  auto text = [&](const char* key, const QString& value) { interpreter.SetVariable(name + key, EncodeText(value)); };
  auto flag = [&](const char* key, bool value) { interpreter.SetVariable(name + key, EncodeBoolean(value)); };
  auto integer = [&](const char* key, qint64 value) { interpreter.SetVariable(name + key, EncodeInteger(value)); };
  auto real = [&](const char* key, double value) { interpreter.SetVariable(name + key, EncodeReal(value)); };

  text("FORMCAPTION", p.FormCaption);
  text("FORMFILE", p.FormFile);
  text("DEFAULTSFILE", p.DefaultsFile);
  integer("LABELWIDTH", p.LabelWidth);
  integer("CONTROLWIDTH", p.ControlWidth);
  flag("PROMPTONDELETE", p.PromptOnDelete);
  flag("PROMPTONADD", p.PromptOnAdd);
  flag("CLEARSELECTION", p.ClearSelectionAfterEdit);
  real("XCONSTANT", p.XConstant);
  real("YCONSTANT", p.YConstant);
  flag("EXCHANGE", p.Exchange);
  flag("NEGATEX", p.NegateX);
  flag("NEGATEY", p.NegateY);
  integer("COORDINATEDP", p.CoordinateDP);
  real("FEATUREIDENTITYTOLERANCE", p.FeatureIdentityTolerance);
  real("FEATUREINSERTTOLERANCE", p.FeatureInsertTolerance);
  real("FEATUREDUPLICATETOLERANCE", p.FeatureDuplicateTolerance);
  flag("SNAP", p.Snap);
  integer("SNAPMODE", p.SnapMode);
  text("SNAPLAYER", p.SnapLayer);
  flag("AUTOSNAP", p.AutoSnap);
  real("SNAPTOLERANCE", p.SnapTolerance);
  integer("FEATUREINSERTMODE", p.FeatureInsertMode);
  text("CC", p.CC);
  text("NC", p.NC);
  text("CL", p.CL);
  text("NL", p.NL);
  text("CP", p.CP);
  text("NP", p.NP);
  text("CT", p.CT);
  flag("DRAWTEXT", p.DrawText);
  real("TEXTOFFSET", p.TextOffset);
  integer("DIRECTIONDP", p.DirectionDP);
  integer("DIRECTIONNORTH", p.DirectionNorth);
  integer("DIRECTIONUNIT", p.DirectionUnit);
  integer("DISTANCEDP", p.DistanceDP);

  QString distanceAbbreviation = manager.DistanceUnitAbbreviation;
  // The manager's factor is inverted, and zero stays zero instead of dividing by it: a
  // DistanceFactor of 4 gives 0.25. Distance units 1 and 2 replace both the abbreviation and the
  // factor with fixed values; any other unit keeps the manager's.
  double distanceFactor = manager.DistanceFactor == 0 ? 0 : 1 / manager.DistanceFactor;
  if (p.DistanceUnit == 1) {
    distanceAbbreviation = QStringLiteral("ft");
    distanceFactor = 0.3047972654;
  } else if (p.DistanceUnit == 2) {
    distanceAbbreviation = QStringLiteral("m");
    distanceFactor = 3.2808693302;
  }
  text("DISTANCEABREV", distanceAbbreviation);
  real("DISTANCEFACTOR", distanceFactor);
  // The area settings come from the manager, not from the theme.
  integer("AREADP", manager.AreaDecimals);
  text("AREAABREV", manager.AreaUnitAbbreviation);
  real("AREAFACTOR", manager.AreaFactor);
}

// The id of the n-th selected feature of a theme (from 1), in the selection's order; none when
// fewer are selected.
std::optional<qint64> selectedId(const TLayer& layer, int n) {
  const cv::mc::MapLayer* source = layer.MapLayer();
  // No id is given when n lies outside 1..Count, or when the selection belongs to another source
  // layer. For example, n = 3 with 2 features selected gives none. std::next walks the ids from
  // the start, one step at a time.
  if (!source || n < 1 || n > layer.Selection.Count() || layer.Selection.SourceLayer().get() != source)
    return std::nullopt;
  return *std::next(layer.Selection.Ids().begin(), n - 1);
}

// Stores x and y of a shape text's centroid in two variables.
void storeCentroid(TScriptInterpreter& interpreter, const QString& name, const QString& arguments) {
  // Field 3 names the variable for y, and field 4 holds the shape text. Text that cannot be read,
  // or a null shape, stores nothing.
  const QString secondName = interpreter.StringArg(cv::field(arguments, 3));
  const std::optional<cv::mc::Shape> shape = TextToShape(cv::field(arguments, 4));
  if (!shape || shape->isNull()) return;
  const cv::mc::Point centre = shape->centroid();
  interpreter.SetVariable(name, coordinateText(centre.x));
  interpreter.SetVariable(secondName, coordinateText(centre.y));
}

}  // namespace

bool StoreMapVariable(TScriptInterpreter& interpreter, const QString& kind, const QString& name,
                      const QString& arguments) {
  TLayerManager* manager = interpreter.Manager;
  // The return value is true when the kind is handled here, even if nothing was stored, and false
  // when the manager is missing or the kind is unknown.
  if (!manager) return false;
  auto set = [&](const QString& value) { interpreter.SetVariable(name, value); };
  // theme() reads field 3 each time it is called, and only the kinds that need a theme call it.
  auto theme = [&] { return interpreter.LayerArg(cv::field(arguments, 3)); };

  // Texts of a theme: empty without one.
  static const QHash<QString, std::function<QString(const TLayer&)>> themeTexts = {
      {QStringLiteral("theme"), [](const TLayer& l) { return EncodeText(l.Name()); }},
      {QStringLiteral("theme_idfield"), [](const TLayer& l) { return EncodeText(l.IDField); }},
      {QStringLiteral("theme_id"), [](const TLayer& l) { return EncodeText(l.LayerID); }},
      {QStringLiteral("theme_filter"), [](const TLayer& l) { return EncodeText(l.FilterExpression()); }},
      {QStringLiteral("theme_idtolerance"), [](const TLayer& l) { return EncodeReal(l.IDTolerance); }},
  };
  // A table kind with no theme stores empty text instead of leaving the variable unchanged.
  if (const auto text = themeTexts.constFind(kind); text != themeTexts.cend()) {
    const TLayer* layer = theme();
    set(layer ? (*text)(*layer) : QString());
    return true;
  }

  if (kind == QLatin1String("filename")) {
    const TLayer* layer = theme();
    // When field 4 is true, only the file name without its extension is stored.
    const bool nameOnly = interpreter.BooleanArg(cv::field(arguments, 4));
    if (!layer)
      set(QString());
    else
      set(EncodeText(nameOnly ? cv::fileNameWithoutExt(layer->Filename()) : layer->Filename()));
  } else if (kind == QLatin1String("attributes")) {
    const TLayer* layer = theme();
    // Only shapefile map layers yield a table path: the theme file with its extension changed to
    // ".dbf". Any other theme stores empty text.
    const bool hasTable = layer && layer->IsMapLayer() && layer->TypeOfLayer == layerShapefile;
    set(hasTable ? EncodeText(cv::changeFileExt(layer->Filename(), QStringLiteral(".dbf"))) : QString());
  } else if (kind == QLatin1String("undo_count")) {
    const TLayer* layer = theme();
    set(EncodeInteger(layer ? layer->UndoList.Count() : 0));
  } else if (kind == QLatin1String("editable") || kind == QLatin1String("topology")) {
    const TLayer* layer = theme();
    const bool on = layer && (kind == QLatin1String("editable") ? layer->AllowEditing : layer->EnforceTopology);
    set(EncodeBoolean(on));
  } else if (kind == QLatin1String("shape")) {
    // "shape" stores the theme's own shape code, and "moshape" stores its map layer's shape type.
    // Either is 0 when that object is missing.
    const TLayer* layer = theme();
    set(EncodeInteger(layer ? int(layer->Shape) : 0));
  } else if (kind == QLatin1String("moshape")) {
    const TLayer* layer = theme();
    const cv::mc::MapLayer* source = layer ? layer->MapLayer() : nullptr;
    set(EncodeInteger(source ? int(source->shapeType()) : 0));
  } else if (kind == QLatin1String("selected_count")) {
    const TLayer* layer = theme();
    set(EncodeInteger(layer ? layer->Selection.Count() : 0));
  } else if (kind == QLatin1String("selected_filename")) {
    TLayer* layer = theme();
    set(layer ? EncodeText(layer->SelectionFile(manager->TemporaryFolder())) : QString());
  } else if (kind == QLatin1String("sum_selected")) {
    const TLayer* layer = theme();
    const QString field = interpreter.StringArg(cv::field(arguments, 4));
    const QString format = interpreter.StringArg(cv::field(arguments, 5));
    // The sum uses SumField with its second argument true. The format "integer" rounds the sum
    // half to even before it is stored.
    const double sum = layer ? layer->SumField(field, true) : 0;
    set(format == QLatin1String("integer") ? EncodeInteger(cv::roundHalfEvenToInteger(sum)) : EncodeReal(sum));
  } else if (kind == QLatin1String("themes")) {
    const bool mapLayersOnly = interpreter.BooleanArg(cv::field(arguments, 3));
    // A shape code of 0 accepts every shape. Inaccessible themes are always skipped, and the names
    // keep the manager's layer order.
    const int shape = interpreter.IntegerArg(cv::field(arguments, 4));
    QStringList names;
    for (const auto& layer : manager->Layers()) {
      if (!layer->Accessible) continue;
      if (shape != 0 && int(layer->Shape) != shape) continue;
      if (mapLayersOnly && !layer->IsMapLayer()) continue;
      names << layer->Name();
    }
    set(EncodeList(names));
  } else if (kind == QLatin1String("fields") || kind == QLatin1String("keyfields")) {
    TLayer* layer = theme();
    // With no theme, "fields" and "keyfields" leave the variable unchanged. "keyfields" with no
    // known type word stores an empty list.
    if (!layer) return true;
    QStringList names;
    if (kind == QLatin1String("fields")) {
      layer->GetFieldNames(0, &names, false, false);
    } else if (const int types = fieldTypeSet(interpreter.StringArg(cv::field(arguments, 4))); types != 0) {
      layer->GetFieldNames(types, &names, false, false);
    }
    set(EncodeList(names));
  } else if (kind == QLatin1String("layerextent")) {
    const TLayer* layer = theme();
    if (!layer) return true;
    // The theme extent is converted to map coordinates, and its bounding rectangle is what gets
    // stored.
    const cv::mc::Shape extent = cv::mc::Shape::rectangle(layer->Extent());
    set(rectangleText(layer->LayerToMap(extent, manager->MapCoordinateSystem.get()).extent()));
  } else if (kind == QLatin1String("layer_coordinate_system")) {
    const TLayer* layer = theme();
    // With no theme, nothing is stored.
    if (layer) set(EncodeText(layer->CoordinateSystemFilename));
  } else if (kind == QLatin1String("map_coordinate_system")) {
    set(EncodeText(manager->MapCoordinateSystemFile));
  } else if (kind == QLatin1String("theme_editing")) {
    const TLayer* layer = theme();
    if (layer) storeEditingProperties(interpreter, name, *layer, *manager);
  } else if (kind == QLatin1String("mapextent") || kind == QLatin1String("fullextent")) {
    const cv::mc::MapView* map = manager->Map();
    // "mapextent" is the extent currently shown and "fullextent" the whole map. Without a map,
    // nothing is stored.
    if (map) set(rectangleText(kind == QLatin1String("mapextent") ? map->extent() : map->fullExtent()));
  } else if (kind == QLatin1String("centre")) {
    // Field 3 names the variable for y. Both coordinates come from the centre of the current
    // extent, written with full precision.
    const QString secondName = interpreter.StringArg(cv::field(arguments, 3));
    if (const cv::mc::MapView* map = manager->Map()) {
      const cv::mc::Point centre = map->extent().center();
      interpreter.SetVariable(name, coordinateText(centre.x));
      interpreter.SetVariable(secondName, coordinateText(centre.y));
    }
  } else if (kind == QLatin1String("mapname")) {
    set(interpreter.Parent ? EncodeText(interpreter.Parent->MapName()) : QString());
  } else if (kind == QLatin1String("index")) {
    const TLayer* layer = theme();
    set(EncodeInteger(layer ? manager->IndexOf(layer) : -1));
  } else if (kind == QLatin1String("keys")) {
    const TLayer* layer = theme();
    const QString field = interpreter.StringArg(cv::field(arguments, 4));
    const std::unique_ptr<cv::mc::RecordSet> records = layer ? layer->SelectedRecords() : nullptr;
    // A missing theme, no selected records, or a field the records lack leaves the variable
    // unchanged. Otherwise the field's text from each selected record is stored as one list.
    if (!records || !records->hasField(field)) return true;
    QStringList values;
    for (records->moveFirst(); !records->isEOF(); records->moveNext()) values << records->text(field);
    set(EncodeList(values));
  } else if (kind == QLatin1String("selected_attribute")) {
    const TLayer* layer = theme();
    const int n = interpreter.IntegerArg(cv::field(arguments, 4));
    const QString field = interpreter.StringArg(cv::field(arguments, 5));
    const std::optional<qint64> id = layer ? selectedId(*layer, n) : std::nullopt;
    std::unique_ptr<cv::mc::RecordSet> records =
        id ? layer->MapLayer()->searchExpression(QStringLiteral("FID = ") + QString::number(*id)) : nullptr;
    if (records) records->moveFirst();
    set(records && !records->isEOF() ? EncodeText(records->text(field)) : QString());
  } else if (kind == QLatin1String("selected_shape")) {
    const TLayer* layer = theme();
    const int n = interpreter.IntegerArg(cv::field(arguments, 4));
    // Only the word "map" in field 5 converts the shape to map coordinates; any other word keeps
    // theme coordinates. No feature stores the text of a null shape.
    const bool inMap = interpreter.StringArg(cv::field(arguments, 5)) == QLatin1String("map");
    const std::optional<qint64> id = layer ? selectedId(*layer, n) : std::nullopt;
    cv::mc::Shape shape = id ? layer->MapLayer()->shapeOf(*id) : cv::mc::Shape();
    if (inMap && !shape.isNull()) shape = layer->LayerToMap(shape, manager->MapCoordinateSystem.get());
    set(ShapeToText(shape));
  } else if (kind == QLatin1String("union")) {
    const TLayer* layer = theme();
    const bool selectedOnly = interpreter.BooleanArg(cv::field(arguments, 4));
    const double tolerance = interpreter.FloatArg(cv::field(arguments, 5));
    // Only line and polygon themes get a union. Other themes leave the variable unchanged, while a
    // missing theme empties it.
    const bool linesOrAreas = layer && (layer->Shape == shapeArc || layer->Shape == shapePolygon);
    if (!layer)
      set(QString());
    else if (linesOrAreas)
      set(ShapeToText(topology::ThemeUnion(*layer, selectedOnly, tolerance, manager->MapCoordinateSystem.get())));
  } else if (kind == QLatin1String("polygon_centroid") || kind == QLatin1String("line_centroid")) {
    // The centroid kinds read no theme: they take a shape text from field 4.
    storeCentroid(interpreter, name, arguments);
  } else {
    // false marks the kind as unknown, which cmdVariable ignores.
    return false;
  }
  return true;
}
