// Feature export: shapefile (features chosen by area, point, expression, selection or all),
// export_selected_special (derived features of a theme's selection), export_selected_attributes
// (attribute values as text), dxf (the themes in view as a drawing) and the coordinate system
// they write in (set_export_coordinatesystem). Nothing happens while the
// script is cancelled or without a layer manager.
#include "common/dialogs.h"
#include "common/fields.h"
#include "component/coordinate_system.h"
#include "component/geometry.h"
#include "component/map_layer.h"
#include "component/map_view.h"
#include "component/record_set.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/text_encodings.h"
#include "export/degree_sheets.h"
#include "export/dxf_export.h"
#include "export/page_rectangle.h"
#include "export/shapefile_export.h"
#include "script/command_catalogue.h"
#include "script/script_interpreter.h"

#include <QDir>

namespace {

using cv::mc::Shape;

// All five commands test this before anything else, and afterwards they dereference Manager
// without checking it again.
bool acts(const TScriptInterpreter& interpreter) { return interpreter.IsOk() && interpreter.Manager; }

// Puts the script in the cancelled mode; the commands here use it for a missing theme, an unknown
// kind or a failed export.
void cancel(TScriptInterpreter& interpreter) { interpreter.SetMode(scriptCancelled); }

// Polygons, rectangles and ellipses count as areas; only the "xy" kind asks, to choose between a
// containment search and a distance search. MapLayer must not be null.
bool isAreaTheme(const TLayer& theme) {
  const cv::mc::ShapeType type = theme.MapLayer()->shapeType();
  return type == cv::mc::shapePolygon || type == cv::mc::shapeRectangle || type == cv::mc::shapeEllipse;
}

// The records a "shapefile" kind exports, and whether it writes only the one nearest to a point.
struct ShapefileSource {
  // Null means nothing is exported and cmdShapefile returns quietly.
  std::unique_ptr<cv::mc::RecordSet> records;
  // Set only by "center" and "xy"; when set, only the record nearest to this point is written.
  std::optional<cv::mc::Point> nearestTo;
  // True only for "selected" and "all", the kinds that may hold many records.
  bool progress = false;
};

// The records of a "shapefile" kind; records stays null for an unknown kind, a search that fails
// or a kind that needs a view when there is none.
ShapefileSource shapefileSource(TScriptInterpreter& interpreter, const QString& kind, TLayer& theme,
                                const QString& arguments) {
  // Fields 1 to 3 are the kind, file and theme, so each kind's own arguments start at field 4.
  auto arg = [&](int n) { return cv::field(arguments, n); };
  const cv::mc::MapLayer& layer = *theme.MapLayer();
  // May be null; "extent", "radius", "page" and "center" then leave records null.
  const cv::mc::MapView* view = interpreter.Manager->Map();
  ShapefileSource source;
  if (kind == QLatin1String("extent")) {
    const int mode = interpreter.IntegerArg(arg(4));
    const QString expression = interpreter.StringArg(arg(5));
    // The whole visible extent, searched with the relation given in field 4 and the expression in
    // field 5.
    if (view) source.records = layer.searchShape(Shape::rectangle(view->extent()), mode, expression);
  } else if (kind == QLatin1String("radius")) {
    const double distance = interpreter.FloatArg(arg(4));
    const QString expression = interpreter.StringArg(arg(5));
    if (view) {
      // The square spans distance on each side of the view's centre: centre (100,50) and distance
      // 10 give x 90..110 and y 40..60. It is searched with relationContaining rather than with a
      // mode from the arguments.
      const cv::mc::Point c = view->extent().center();
      const cv::mc::Rect square{c.x - distance, c.y + distance, c.x + distance, c.y - distance};
      source.records = layer.searchShape(Shape::rectangle(square), cv::mc::relationContaining, expression);
    }
  } else if (kind == QLatin1String("point") || kind == QLatin1String("rectangle")) {
    // "rectangle" takes its left, bottom, right and top edges from fields 5 to 8 and the expression
    // from field 9, laid out as "point".
    const int mode = interpreter.IntegerArg(arg(4));
    // For "point", a and b are the centre and c and d the width and height.
    const double a = interpreter.FloatArg(arg(5)), b = interpreter.FloatArg(arg(6));
    const double c = interpreter.FloatArg(arg(7)), d = interpreter.FloatArg(arg(8));
    const QString expression = interpreter.StringArg(arg(9));
    // Example for "point": a=10, b=20, c=4, d=6 give x 8..12 and y 17..23.
    const cv::mc::Rect box = kind == QLatin1String("point") ? cv::mc::Rect{a - c / 2, b + d / 2, a + c / 2, b - d / 2}
                                                            : cv::mc::Rect::fromPoints(a, b, c, d);
    source.records = layer.searchShape(Shape::rectangle(box), mode, expression);
  } else if (kind == QLatin1String("page")) {
    const int mode = interpreter.IntegerArg(arg(4));
    // Fields 5 to 7 give the scale and the page's width and height, which PageRectangle turns into
    // the searched rectangle.
    const double scale = interpreter.ScaleArg(arg(5));
    const double width = interpreter.FloatArg(arg(6)), height = interpreter.FloatArg(arg(7));
    const QString expression = interpreter.StringArg(arg(8));
    if (view) source.records = layer.searchShape(Shape::rectangle(PageRectangle(*interpreter.Manager, width, height, scale)), mode, expression);
  } else if (kind == QLatin1String("sql")) {
    // The expression alone chooses the records, so this kind needs no view.
    source.records = layer.searchExpression(interpreter.StringArg(arg(4)));
  } else if (kind == QLatin1String("center")) {
    const double distance = interpreter.FloatArg(arg(4));
    const QString expression = interpreter.StringArg(arg(5));
    if (view) {
      // Features within distance of the view's centre are found, and the nearest of them is
      // written.
      source.nearestTo = view->extent().center();
      source.records = layer.searchByDistance(Shape::point(source.nearestTo->x, source.nearestTo->y), distance, expression);
    }
  } else if (kind == QLatin1String("xy")) {
    const double distance = interpreter.FloatArg(arg(4));
    const QString expression = interpreter.StringArg(arg(5));
    // The point comes after the distance and expression fields, in fields 6 and 7.
    source.nearestTo = cv::mc::Point{interpreter.FloatArg(arg(6)), interpreter.FloatArg(arg(7))};
    const Shape point = Shape::point(source.nearestTo->x, source.nearestTo->y);
    // An area theme is searched for features in relationContainedBy with the point, other themes
    // by distance; either way nearestTo is set, so only one record is written.
    source.records = isAreaTheme(theme) ? layer.searchShape(point, cv::mc::relationContainedBy, expression)
                                        : layer.searchByDistance(point, distance, expression);
  } else if (kind == QLatin1String("selected")) {
    const bool evenWhenEmpty = interpreter.BooleanArg(arg(4));
    // With no selection and field 4 false, the user sees an error and the script is cancelled.
    // records stays null, so cmdShapefile stops; with field 4 true the empty selection is
    // exported.
    if (theme.Selection.Count() == 0 && !evenWhenEmpty) {
      cv::dialogs().error(QStringLiteral("There are no selected features for ") + theme.Name() + u'.');
      cancel(interpreter);
      return source;
    }
    source.records = theme.SelectedRecords();
    source.progress = true;
  } else if (kind == QLatin1String("all")) {
    source.records = layer.records();
    source.progress = true;
  }
  // An unknown kind arrives here with records null: no message is shown and the script is not
  // cancelled.
  return source;
}

// shapefile kind,output file,theme,...
void cmdShapefile(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!acts(interpreter)) return;
  const QString kind = interpreter.StringArg(cv::field(arguments, 1));
  const QString file = interpreter.OutputFileArg(cv::field(arguments, 2));
  TLayer* theme = interpreter.LayerArg(cv::field(arguments, 3));
  // A missing or non-map theme is the only shapefile error that both shows a message and cancels.
  if (!theme || !theme->IsMapLayer() || !theme->MapLayer()) {
    cv::dialogs().error(QStringLiteral("No theme selected!"));
    cancel(interpreter);
    return;
  }
  ShapefileSource source = shapefileSource(interpreter, kind, *theme, arguments);
  // Covers unknown kinds, failed searches and kinds that need the absent view.
  if (!source.records) return;
  const int shapeCode = int(theme->MapLayer()->shapeType());
  const cv::mc::CoordinateSystem* from = theme->CoordinateSystem.get();
  // This is null after set_export_coordinatesystem with any word but "map".
  const cv::mc::CoordinateSystem* to = interpreter.OutputCoordinateSystem.get();
  // The shapefile command does not look at whether the export succeeded: a script goes on.
  if (source.nearestTo) {
    // A single record is exported only when NearestRecord succeeds; otherwise nothing is written.
    if (NearestRecord(*source.nearestTo, *source.records))
      ExportRecordToShapefile(*source.records, shapeCode, file, from, to);
    return;
  }
  // It passes no field list, the default export settings, and progress only for "selected" and
  // "all".
  ExportRecordsToShapefile(*source.records, shapeCode, file, {}, GShapefileExport(), source.progress, from, to);
}

// The sheets of export_selected_special degree_sheet(s), clipped from the theme's selection or,
// without one, from the features under each sheet.
bool exportSheets(TScriptInterpreter& interpreter, TLayer& theme, const QString& file, bool progress,
                  TSheetSeries series, const QStringList& names, bool merge, const QString& expression) {
  const TLayerManager& manager = *interpreter.Manager;
  std::vector<std::pair<QString, Shape>> sheets;
  // One unknown sheet name fails the whole export before any file is written.
  for (const QString& name : names) {
    const Shape sheet = SheetShape(series, name);
    if (sheet.isNull()) return false;
    sheets.emplace_back(name, sheet);
  }
  if (sheets.empty()) return false;
  // Merging unites all sheets into one shape with an empty name, so a single file is written at
  // the given path.
  if (merge && sheets.size() > 1) {
    Shape all = sheets.front().second;
    for (std::size_t i = 1; i < sheets.size(); ++i) all = cv::mc::geometry::unite(all, sheets[i].second);
    sheets = {{QString(), all}};
  }
  const int shapeCode = int(theme.MapLayer()->shapeType());
  for (const auto& [name, sheet] : sheets) {
    std::unique_ptr<cv::mc::RecordSet> records;
    // A selection supplies the same records for every sheet, and each sheet clips them. Without
    // one, the search uses the sheet converted into the theme's coordinates, with the expression.
    if (theme.Selection.Count() > 0)
      records = theme.SelectedRecords();
    else
      records = theme.MapLayer()->searchShape(theme.MapToLayer(sheet, manager.MapCoordinateSystem.get()),
                                              cv::mc::relationAreaIntersect, expression);
    if (!records) return false;
    GShapefileExport how;
    how.kind = exportSheetClip;
    how.sheet = sheet;
    // With several sheets the file argument names a directory: file "out" and sheet "A1" give
    // "out/A1.shp".
    const QString target = sheets.size() > 1 ? QDir(file).filePath(name + QStringLiteral(".shp")) : file;
    // Writes from the theme's system into the map's. The first failure stops the loop, and the
    // files of sheets already written remain.
    if (!ExportRecordsToShapefile(*records, shapeCode, target, {}, how, progress, theme.CoordinateSystem.get(),
                                  manager.MapCoordinateSystem.get()))
      return false;
  }
  return true;
}

// export_selected_special theme,kind,output file,show progress,...
void cmdExportSelectedSpecial(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!acts(interpreter)) return;
  auto arg = [&](int n) { return cv::field(arguments, n); };
  TLayer* theme = interpreter.LayerArg(arg(1));
  const QString kind = interpreter.StringArg(arg(2));
  const QString file = interpreter.OutputFileArg(arg(3));
  const bool progress = interpreter.BooleanArg(arg(4));
  // Unlike shapefile, a missing theme cancels without a message.
  if (!theme || !theme->IsMapLayer() || !theme->MapLayer()) {
    cancel(interpreter);
    return;
  }
  cv::BusyCursor hourglass;
  // Each kind keeps the theme's shape type for its output unless it sets another below.
  const int themeShape = int(theme->MapLayer()->shapeType());
  GShapefileExport how;
  how.theme = theme;
  how.manager = interpreter.Manager;
  int shapeCode = themeShape;
  QStringList fields;
  if (kind == QLatin1String("buffer")) {
    how.kind = exportBuffer;
    how.distance = interpreter.FloatArg(arg(5));
    how.bufferUnmatched = interpreter.BooleanArg(arg(6));
    how.keepCase = interpreter.BooleanArg(arg(7));
    how.field = interpreter.StringArg(arg(8));
    how.valueDistances = interpreter.ListArg(arg(9));
    // The list alternates value and distance, and only the even positions (the values) are
    // upper-cased: "road,5,river,10" becomes "ROAD,5,RIVER,10".
    if (!how.keepCase)
      for (int i = 0; i < how.valueDistances.size(); i += 2) how.valueDistances[i] = how.valueDistances[i].toUpper();
    shapeCode = cv::mc::shapePolygon;
  } else if (kind == QLatin1String("dissolve")) {
    how.kind = exportDissolve;
    how.field = interpreter.StringArg(arg(5));
    // The dissolve field is the only attribute written.
    fields << how.field;
  } else if (kind == QLatin1String("contours")) {
    how.kind = exportContourMerge;
    how.field = interpreter.StringArg(arg(5));
    how.distance = interpreter.FloatArg(arg(6));
    how.secondTolerance = interpreter.FloatArg(arg(7));
    fields << how.field;
  } else if (kind == QLatin1String("labels")) {
    how.kind = exportLabelPoints;
    how.perPart = interpreter.BooleanArg(arg(5));
    fields = interpreter.ListArg(arg(6));
    // Label points always write point features, with the attribute fields listed in field 6.
    shapeCode = cv::mc::shapePoint;
  } else if (kind == QLatin1String("difference") || kind == QLatin1String("explode")) {
    interpreter.StringArg(arg(5));  // read and not used
    how.kind = exportExplode;
    // Both kinds export with exportExplode. "difference" takes its field list from GetFieldNames
    // with the mask shown and keeps the theme's shape type.
    if (kind == QLatin1String("difference")) theme->GetFieldNames(0b111110, &fields, false, false);
    // Parts of lines stay lines; a polygon file cannot hold them.
    if (kind == QLatin1String("explode") && themeShape != cv::mc::shapeLine) shapeCode = cv::mc::shapePolygon;
  } else if (kind == QLatin1String("no_duplicates")) {
    how.kind = exportNoDuplicates;
    how.decimals = interpreter.IntegerArg(arg(5));
  } else if (kind == QLatin1String("simple_lines")) {
    how.kind = exportCleanLines;
    how.tolerance = interpreter.FloatArg(arg(5));
    how.progressText = QStringLiteral("Exporting Clean Line Shapefile...");
    shapeCode = cv::mc::shapeLine;
  } else if (kind == QLatin1String("extend_lines")) {
    how.kind = exportExtend;
    // Shape text that cannot be read leaves a null outline.
    how.outline = TextToShape(interpreter.StringArg(arg(5))).value_or(Shape());
    how.distance = interpreter.FloatArg(arg(6));
  } else if (kind == QLatin1String("dangles")) {
    how.kind = exportDangles;
    how.distance = interpreter.FloatArg(arg(5));
    shapeCode = cv::mc::shapePoint;
  } else if (kind == QLatin1String("intersections")) {
    how.kind = exportIntersections;
    how.touching = interpreter.BooleanArg(arg(5));
    shapeCode = cv::mc::shapePoint;
  } else if (kind == QLatin1String("degree_sheet") || kind == QLatin1String("degree_sheets")) {
    // For degree_sheet, field 5 is the series, field 6 one name and field 8 the expression. For
    // degree_sheets, field 6 is a list, field 8 the merge flag and field 9 the expression; neither
    // reads field 7.
    const auto series = SheetSeriesFromWord(interpreter.StringArg(arg(5)));
    const bool several = kind == QLatin1String("degree_sheets");
    const QStringList names = several ? interpreter.ListArg(arg(6)) : QStringList{interpreter.StringArg(arg(6))};
    const bool merge = several && interpreter.BooleanArg(arg(8));
    const QString expression = interpreter.StringArg(arg(several ? 9 : 8));
    // An unknown series word or any failed sheet cancels the script. This kind returns here and
    // never reaches the shared export below.
    if (!series || !exportSheets(interpreter, *theme, file, progress, *series, names, merge, expression)) cancel(interpreter);
    return;
  } else {
    // An unknown kind both shows a message and cancels.
    cv::dialogs().error(QStringLiteral("The export \"") + kind + QStringLiteral("\" is not known."));
    cancel(interpreter);
    return;
  }
  std::unique_ptr<cv::mc::RecordSet> records;
  // For every kind a selection comes first. Without one, extend_lines takes the lines meeting the
  // outline in theme coordinates, and the others take all records.
  if (theme->Selection.Count() > 0)
    records = theme->SelectedRecords();
  else if (how.kind == exportExtend)  // without a selection, the lines the outline meets
    records = theme->MapLayer()->searchShape(theme->MapToLayer(how.outline, interpreter.Manager->MapCoordinateSystem.get()),
                                             cv::mc::relationAreaIntersect);
  else
    records = theme->MapLayer()->records();
  // A failed search or a failed export cancels the script. The export then writes from the theme's
  // system into the map's.
  if (!records || !ExportRecordsToShapefile(*records, shapeCode, file, fields, how, progress,
                                            theme->CoordinateSystem.get(),
                                            interpreter.Manager->MapCoordinateSystem.get()))
    cancel(interpreter);
}

// export_selected_attributes theme,output file,fields,coordinates mode,show progress
void cmdExportSelectedAttributes(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!acts(interpreter)) return;
  TLayer* theme = interpreter.LayerArg(cv::field(arguments, 1));
  const QString file = interpreter.InputFileArg(cv::field(arguments, 2));
  const QStringList fields = interpreter.ListArg(cv::field(arguments, 3));
  const QString mode = interpreter.StringArg(cv::field(arguments, 4));
  const bool progress = interpreter.BooleanArg(cv::field(arguments, 5));
  cv::BusyCursor hourglass;
  // A null theme or a failed text export cancels. The mode text from field 4 is passed to
  // ExportAttributeText as it is.
  if (!theme || !ExportAttributeText(*theme, *interpreter.Manager, file, progress, fields, mode)) cancel(interpreter);
}

// dxf extent,file,themes,base features,rendered features,text height
void cmdDxf(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  // The raw first field must be exactly "extent"; any other word makes the command do nothing.
  if (!acts(interpreter) || cv::field(arguments, 1) != QLatin1String("extent")) return;
  const QString file = interpreter.OutputFileArg(cv::field(arguments, 2));
  const QStringList themes = interpreter.ListArg(cv::field(arguments, 3));
  const bool base = interpreter.BooleanArg(cv::field(arguments, 4));
  const bool rendered = interpreter.BooleanArg(cv::field(arguments, 5));
  const double height = interpreter.FloatArg(cv::field(arguments, 6));
  // Bit flags: both true give dxfBaseFeatures | dxfRenderedFeatures, and both false give 0.
  const int mode = (base ? dxfBaseFeatures : 0) | (rendered ? dxfRenderedFeatures : 0);
  QString error;
  cv::BusyCursor hourglass;
  // An empty theme list goes as nullopt, which leaves the choice of themes to ExportDXF. A failure
  // shows the error text but does not cancel the script.
  if (!ExportDXF(*interpreter.Manager, file, themes.isEmpty() ? std::nullopt : std::optional<QStringList>(themes),
                 interpreter.OutputCoordinateSystem.get(), height, mode, &error))
    cv::dialogs().error(QStringLiteral("The DXF file ") + file + QStringLiteral(" could not be written:\r") + error);
}

// set_export_coordinatesystem word: "map" (any case) makes the feature exports write in the map's
// coordinate system; any other word in each theme's own.
void cmdSetExportCoordinateSystem(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!acts(interpreter)) return;
  // The raw field is compared without StringArg, and case is ignored, so "MAP" also counts.
  const bool map = cv::field(arguments, 1).compare(QLatin1String("map"), Qt::CaseInsensitive) == 0;
  // cmdShapefile and cmdDxf read this stored system as the one they write in.
  interpreter.OutputCoordinateSystem = map ? interpreter.Manager->MapCoordinateSystem : nullptr;
}

}  // namespace

// Links each command word to its handler in the interpreter's table.
void RegisterFeatureExportCommands(TScriptCommandTable& table) {
  table.insert(QStringLiteral("shapefile"), &cmdShapefile);
  table.insert(QStringLiteral("export_selected_special"), &cmdExportSelectedSpecial);
  table.insert(QStringLiteral("export_selected_attributes"), &cmdExportSelectedAttributes);
  table.insert(QStringLiteral("dxf"), &cmdDxf);
  table.insert(QStringLiteral("set_export_coordinatesystem"), &cmdSetExportCoordinateSystem);
}
