// Queries that fill variables: attribute, attributefile, find_attribute, find_feature_extent,
// find_layer, check_layer_field, check_database. Every search goes through the theme's spatial or
// attribute search, so only the features near the point or matching the value are read.
#include <QFile>

#include <cmath>
#include <limits>
#include <optional>

#include "common/dialogs.h"
#include "common/fields.h"
#include "common/numberformat.h"
#include "common/paths.h"
#include "common/textcodec.h"
#include "component/field_types.h"
#include "component/geometry.h"
#include "component/map_layer.h"
#include "component/map_view.h"
#include "component/record_set.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/named_databases.h"
#include "document/navigation.h"
#include "document/query_selection.h"
#include "document/text_encodings.h"
#include "script/command_catalogue.h"
#include "script/feature_lookup.h"
#include "script/script_interpreter.h"

namespace {

// Name of the script variable that each lookup command sets to tell the script whether it found
// something.
const QString kFeatureFound = QStringLiteral("feature_found");

// This is called on every lookup, so a failed lookup overwrites a true value left by an earlier
// command.
void setFound(TScriptInterpreter& interpreter, bool found) {
  interpreter.SetVariable(kFeatureFound, EncodeBoolean(found));
}

// The point of fields 2 and 3: two numbers, or, when field 3 is empty, a point as shape text in
// field 2. None when that text is not a point.
std::optional<cv::mc::Point> pointArgument(TScriptInterpreter& interpreter, const QString& arguments) {
  // With arguments "roads,100,200,..." the point is (100,200), read through FloatArg. When field 3
  // is empty, field 2 is read as shape text instead.
  if (cv::field(arguments, 3).isEmpty()) {
    const std::optional<cv::mc::Shape> shape = TextToShape(interpreter.StringArg(cv::field(arguments, 2)));
    // A text that is not a point, or gives a null point, yields no point, so the lookup reports
    // not found.
    if (!shape || shape->type() != cv::mc::shapePoint || shape->isNull()) return std::nullopt;
    return cv::mc::Point{shape->x(), shape->y()};
  }
  return cv::mc::Point{interpreter.FloatArg(cv::field(arguments, 2)), interpreter.FloatArg(cv::field(arguments, 3))};
}

// A feature found at a point: the record set positioned on it and its shape in map coordinates.
struct TFoundFeature {
  // Positioned on the winning record so that text() reads its attributes; the struct owns it and
  // moves it out to the caller.
  std::unique_ptr<cv::mc::RecordSet> records;
  // The feature's shape as the theme stores it; mapShape below is the same shape converted into
  // map coordinates.
  cv::mc::Shape layerShape;
  cv::mc::Shape mapShape;
};

// Searches a map theme at a point given in map coordinates (see PointInLayer). Area themes are
// searched for the features containing the point, the others for the features within the
// tolerance. Of several, the nearest to the point wins (for polygon themes with nearestCentroid,
// the one whose centroid is nearest), the first of equal distances.
std::optional<TFoundFeature> featureAtPoint(const TLayerManager& manager, const TLayer& layer,
                                            const cv::mc::Point& mapPoint, double mapTolerance, bool nearestCentroid) {
  const cv::mc::MapLayer* source = layer.MapLayer();
  if (!source) return std::nullopt;
  // PointInLayer gives the point and tolerance in the theme's own coordinates, or none, which ends
  // the search.
  const std::optional<TLayerPoint> inLayer = PointInLayer(manager, layer, mapPoint, mapTolerance);
  if (!inLayer) return std::nullopt;
  const cv::mc::Shape point = cv::mc::Shape::point(inLayer->point.x, inLayer->point.y);
  const double tolerance = inLayer->tolerance;

  const cv::mc::ShapeType type = source->shapeType();
  // Rectangle, ellipse and polygon themes are searched by containment, and the tolerance is not
  // used for them. Other themes are searched by distance within the tolerance.
  const bool area = type == cv::mc::shapePolygon || type == cv::mc::shapeRectangle || type == cv::mc::shapeEllipse;
  std::unique_ptr<cv::mc::RecordSet> records =
      area ? source->searchShape(point, cv::mc::relationContainedBy) : source->searchByDistance(point, tolerance);
  if (!records || records->count() == 0) return std::nullopt;

  // Centroid distance is used only when the caller asks for it and the theme is a polygon theme;
  // in every other case the geometric distance from the shape to the point is used.
  const bool byCentroid = nearestCentroid && layer.Shape == shapePolygon;
  qint64 bestIndex = -1;
  // Starting at infinity lets the first record with a usable distance win.
  double bestDistance = std::numeric_limits<double>::infinity();
  cv::mc::Shape bestShape;
  qint64 index = 0;
  // The index counts every record, including skipped null shapes, so that it matches the record's
  // position when the set is walked again below.
  for (records->moveFirst(); !records->isEOF(); records->moveNext(), ++index) {
    const cv::mc::Shape shape = records->shape();
    if (shape.isNull()) continue;
    double distance;
    if (byCentroid) {
      const cv::mc::Point c = shape.centroid();
      distance = std::hypot(c.x - point.x(), c.y - point.y());
    } else {
      distance = cv::mc::geometry::distance(shape, point);
    }
    // The strict comparison keeps the first of equal distances, and a negative distance is never
    // taken.
    if (distance >= 0 && distance < bestDistance) {
      bestDistance = distance;
      bestIndex = index;
      bestShape = shape;
    }
  }
  if (bestIndex < 0) return std::nullopt;
  // The loop left the set at its end, so it is rewound and stepped bestIndex times to land on the
  // winner; for example, bestIndex 2 means two moveNext calls after moveFirst.
  records->moveFirst();
  for (qint64 i = 0; i < bestIndex; ++i) records->moveNext();
  TFoundFeature found{std::move(records), bestShape, layer.LayerToMap(bestShape, manager.MapCoordinateSystem.get())};
  return found;
}

// The attribute fields of a record set, without its geometry column.
QStringList attributeFields(const cv::mc::RecordSet& records) {
  // Only fields whose type comes before fieldShapePoint are kept, which leaves out the geometry
  // column.
  QStringList names;
  for (const cv::mc::FieldInfo& info : records.fields())
    if (info.type < cv::mc::fieldShapePoint) names << info.name;
  return names;
}

// Flashes the shape the given number of times, or does nothing when there is no map view.
void flash(const TLayerManager& manager, const cv::mc::Shape& shape, int times) {
  if (cv::mc::MapView* map = manager.Map()) map->flashShape(shape, times);
}

// The feature of a map theme at the point (see featureAtPoint); sets feature_found and flashes
// the feature once when asked.
std::optional<TFoundFeature> lookUp(TScriptInterpreter& interpreter, const TLayer* layer,
                                    const std::optional<cv::mc::Point>& point, double tolerance,
                                    bool nearestCentroid, bool flashIt) {
  std::optional<TFoundFeature> found;
  // A lookup needs a theme that is a map layer and a readable point; otherwise it reports not
  // found without searching.
  if (layer && layer->IsMapLayer() && point)
    found = featureAtPoint(*interpreter.Manager, *layer, *point, tolerance, nearestCentroid);
  // feature_found is set before the caller writes any result variables.
  setFound(interpreter, found.has_value());
  if (found && flashIt) flash(*interpreter.Manager, found->mapShape, 1);
  return found;
}

// attribute layer,x,y,tolerance,field,name,flash
void cmdAttribute(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk() || !interpreter.Manager) return;
  TLayer* layer = interpreter.LayerArg(cv::field(arguments, 1));
  const std::optional<cv::mc::Point> point = pointArgument(interpreter, arguments);
  const double tolerance = interpreter.FloatArg(cv::field(arguments, 4));
  const QString field = interpreter.StringArg(cv::field(arguments, 5));
  const QString name = interpreter.StringArg(cv::field(arguments, 6));
  const bool flashIt = interpreter.BooleanArg(cv::field(arguments, 7));
  // Passing true makes polygon themes choose the feature whose centroid is nearest to the point.
  const std::optional<TFoundFeature> found = lookUp(interpreter, layer, point, tolerance, true, flashIt);
  if (!found) return;
  const cv::mc::RecordSet& records = *found->records;
  // "*" writes one variable per attribute field, plus the shape: with name "f" and a field NAME,
  // it writes f_NAME and f_shape.
  if (field == QLatin1String("*")) {
    for (const QString& fieldName : attributeFields(records))
      interpreter.SetVariable(name + u'_' + fieldName, EncodeText(records.text(fieldName)));
    interpreter.SetVariable(name + QStringLiteral("_shape"), ShapeToText(found->mapShape));
    // Point features also set spatial_X and spatial_Y, padded to 15 characters with 8 decimals;
    // for example, 12.5 becomes "    12.50000000".
    if (found->mapShape.type() == cv::mc::shapePoint) {
      interpreter.SetVariable(QStringLiteral("spatial_X"), cv::formatPrintf("%15.8f", found->mapShape.x()));
      interpreter.SetVariable(QStringLiteral("spatial_Y"), cv::formatPrintf("%15.8f", found->mapShape.y()));
    }
  } else if (field == QLatin1String("shape")) {
    // The shape is written in map coordinates.
    interpreter.SetVariable(name, ShapeToText(found->mapShape));
  } else if (field.isEmpty()) {
    // An empty field name clears the variable.
    interpreter.SetVariable(name, QString());
  } else if (records.hasField(field)) {  // a field the theme lacks leaves the variable as it was
    interpreter.SetVariable(name, EncodeText(records.text(field)));
  }
}

// attributefile layer,x,y,(unused),flash,write shape,file[,map coordinates]
void cmdAttributeFile(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk() || !interpreter.Manager) return;
  TLayer* layer = interpreter.LayerArg(cv::field(arguments, 1));
  const std::optional<cv::mc::Point> point = pointArgument(interpreter, arguments);
  const bool flashIt = interpreter.BooleanArg(cv::field(arguments, 5));
  const bool writeShape = interpreter.BooleanArg(cv::field(arguments, 6));
  const QString file = interpreter.InputFileArg(cv::field(arguments, 7));
  // Field 8 is optional and is read only when there are more than 7 fields; without it the shape
  // is written in the theme's coordinates.
  const bool mapCoordinates = cv::fieldCount(arguments) > 7 && interpreter.BooleanArg(cv::field(arguments, 8));
  // The file is deleted before the search, so a failed lookup leaves no file behind from an
  // earlier run.
  cv::deleteNamedFile(file);
  const std::optional<TFoundFeature> found =
      lookUp(interpreter, layer, point, layer ? layer->IDTolerance : 0, false, flashIt);
  if (!found) return;
  QStringList lines;
  for (const QString& fieldName : attributeFields(*found->records))
    lines << fieldName + u'=' + found->records->text(fieldName);
  if (writeShape) lines << QStringLiteral("SHAPE=") + ShapeToText(mapCoordinates ? found->mapShape : found->layerShape);
  QString error;
  // If the file cannot be written, the error is shown and the script is cancelled.
  if (!cv::writeTextFile(file, lines, &error)) {
    cv::dialogs().error(error);
    interpreter.SetMode(scriptCancelled);
  }
}

// Zooms the map to a found feature: to its box (lines and polygons) enlarged twice about its
// centre, or to the scale about the point.
void zoomToFeature(TLayerManager& manager, const TLayer& layer, const cv::mc::Shape& mapShape, double scale) {
  TMapNavigator navigator(manager);
  // Only features of arc or polygon themes that are not points get a box. Any other feature zooms
  // to the scale about the point, or about the centre of its extent.
  const bool hasBox = (layer.Shape == shapeArc || layer.Shape == shapePolygon) && mapShape.type() != cv::mc::shapePoint;
  if (!hasBox) {
    const cv::mc::Point centre = mapShape.type() == cv::mc::shapePoint ? cv::mc::Point{mapShape.x(), mapShape.y()}
                                                                      : mapShape.extent().center();
    navigator.ZoomToScale(scale, centre.x, centre.y);
    return;
  }
  cv::mc::Rect box = mapShape.extent();
  if (box.width() == 0) {
    box.left -= box.height() * 0.05;
    box.right += box.height() * 0.05;
  } else if (box.height() == 0) {
    box.bottom -= box.width() * 0.05;
    box.top += box.width() * 0.05;
  }
  box.scaleAboutCenter(2);
  // A nonzero scale zooms to that scale about the box centre; a zero scale fits the whole box.
  if (scale != 0)
    navigator.ZoomToScale(scale, box.center().x, box.center().y);
  else
    navigator.ZoomToRectangle(box, true);
}

// find_attribute layer,field,value,report,scale
void cmdFindAttribute(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk() || !interpreter.Manager) return;
  TLayer* layer = interpreter.LayerArg(cv::field(arguments, 1));
  const QString field = interpreter.StringArg(cv::field(arguments, 2));
  const QString value = interpreter.StringArg(cv::field(arguments, 3));
  const bool report = interpreter.BooleanArg(cv::field(arguments, 4));
  const double scale = interpreter.FloatArg(cv::field(arguments, 5));
  cv::BusyCursor busy;

  // The shape is in the theme's coordinates, and it is null when there is no theme or no matching
  // record.
  const cv::mc::Shape layerShape = layer ? FindAttributeShape(*layer, field, value) : cv::mc::Shape();
  const bool found = !layerShape.isNull();
  setFound(interpreter, found);
  if (!found) {
    if (report)
      cv::dialogs().error(QStringLiteral("No matching record found!\rName : ") + (layer ? layer->Name() : QString()) +
                          QStringLiteral("\rField : ") + field + QStringLiteral("\rValue : ") + value);
    return;
  }
  TLayerManager& manager = *interpreter.Manager;
  const cv::mc::Shape mapShape = layer->LayerToMap(layerShape, manager.MapCoordinateSystem.get());
  // The current extent is pushed onto the extent stack before the view changes.
  manager.PushExtent();
  zoomToFeature(manager, *layer, mapShape, scale);
  // The map is redrawn before the flash, so the flash shows on the new view.
  if (cv::mc::MapView* map = manager.Map()) map->refresh();
  flash(manager, mapShape, 3);
}

// find_feature_extent layer,expression,report,prefix
void cmdFindFeatureExtent(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk() || !interpreter.Manager) return;
  TLayer* layer = interpreter.LayerArg(cv::field(arguments, 1));
  const QString expression = interpreter.StringArg(cv::field(arguments, 2));
  const bool report = interpreter.BooleanArg(cv::field(arguments, 3));
  const QString prefix = interpreter.StringArg(cv::field(arguments, 4));
  cv::BusyCursor busy;
  std::optional<cv::mc::Rect> extent;
  if (layer && layer->MapLayer()) {
    // The records matching the expression are applied to the theme's selection in toggle mode, and
    // the extent of what is then selected is read back.
    layer->SelectRecords(SearchExpression(*layer, expression).get(), selectionToggle);
    extent = TMapNavigator(*interpreter.Manager).SelectedExtent(*layer);
  }
  setFound(interpreter, extent.has_value());
  if (!extent) {
    if (report) cv::dialogs().error(QStringLiteral("No matching records found!"));
    return;
  }
  // The extent goes into four variables; with prefix "e_", these are e_left, e_top, e_right and
  // e_bottom.
  interpreter.SetVariable(prefix + QStringLiteral("left"), EncodeReal(extent->left));
  interpreter.SetVariable(prefix + QStringLiteral("top"), EncodeReal(extent->top));
  interpreter.SetVariable(prefix + QStringLiteral("right"), EncodeReal(extent->right));
  interpreter.SetVariable(prefix + QStringLiteral("bottom"), EncodeReal(extent->bottom));
}

// find_layer attribute,field,name,report
void cmdFindLayer(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk() || !interpreter.Manager) return;
  // Only the "attribute" mode exists; any other first field returns without setting anything, not
  // even feature_found.
  if (interpreter.StringArg(cv::field(arguments, 1)) != QLatin1String("attribute")) return;
  const QString field = interpreter.StringArg(cv::field(arguments, 2));
  const QString name = interpreter.StringArg(cv::field(arguments, 3));
  const bool report = interpreter.BooleanArg(cv::field(arguments, 4));
  // Themes are checked in the manager's order. The first map theme with a field of exactly that
  // name, compared case-sensitively, wins, and its name is stored.
  for (const auto& layer : interpreter.Manager->Layers()) {
    const cv::mc::MapLayer* source = layer->IsMapLayer() ? layer->MapLayer() : nullptr;
    if (!source) continue;
    for (const cv::mc::FieldInfo& info : source->fields()) {
      if (info.name != field) continue;
      interpreter.SetVariable(name, EncodeText(layer->Name()));
      return;
    }
  }
  // When no theme has the field, the variable keeps its old value, and the script is cancelled
  // only when report is set.
  if (!report) return;
  cv::dialogs().error(QStringLiteral("Unable to locate a layer with\rthe attribute ") + field + u'.');
  interpreter.SetMode(scriptCancelled);
}

// check_layer_field layer,fields,message
void cmdCheckLayerField(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk() || !interpreter.Manager) return;
  TLayer* layer = interpreter.LayerArg(cv::field(arguments, 1));
  const QStringList wanted = interpreter.ListArg(cv::field(arguments, 2));
  const QString message = interpreter.StringArg(cv::field(arguments, 3));
  if (!layer) {
    cv::dialogs().error(QStringLiteral("No theme selected!"));
    interpreter.SetMode(scriptCancelled);
    return;
  }
  // The check passes if any one of the wanted names matches a field, ignoring case; a theme that
  // is not a map layer always fails.
  if (const cv::mc::MapLayer* source = layer->IsMapLayer() ? layer->MapLayer() : nullptr) {
    for (const cv::mc::FieldInfo& info : source->fields())
      if (wanted.contains(info.name, Qt::CaseInsensitive)) return;
  }
  cv::dialogs().error(message);
  interpreter.SetMode(scriptCancelled);
}

// check_database name,message
void cmdCheckDatabase(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk()) return;
  const QString name = interpreter.StringArg(cv::field(arguments, 1));
  const QString message = interpreter.StringArg(cv::field(arguments, 2));
  // An open database lets the script go on; otherwise the script is cancelled, and the message is
  // shown only if it is not empty.
  if (NamedDatabases().IsOpen(name)) return;
  if (!message.isEmpty()) cv::dialogs().error(message);
  interpreter.SetMode(scriptCancelled);
}

}  // namespace

// Adds each query command to the script command table under the name that scripts use.
void RegisterQueryCommands(TScriptCommandTable& table) {
  table.insert(QStringLiteral("attribute"), &cmdAttribute);
  table.insert(QStringLiteral("attributefile"), &cmdAttributeFile);
  table.insert(QStringLiteral("find_attribute"), &cmdFindAttribute);
  table.insert(QStringLiteral("find_feature_extent"), &cmdFindFeatureExtent);
  table.insert(QStringLiteral("find_layer"), &cmdFindLayer);
  table.insert(QStringLiteral("check_layer_field"), &cmdCheckLayerField);
  table.insert(QStringLiteral("check_database"), &cmdCheckDatabase);
}
