// mark_bad_polygons and mark_holes: the polygon checks of a theme, their findings put on the map
// as drawing objects of the groups "BAD_POLYGONS" and "TOPOLOGY_HOLES". Features are never changed.
#include "common/dialogs.h"
#include "common/fields.h"
#include "common/numberformat.h"
#include "component/colour.h"
#include "component/map_view.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/text_encodings.h"
#include "editing/marker_list.h"
#include "editing/topology_checks.h"
#include "script/command_catalogue.h"
#include "script/script_interpreter.h"

namespace {

// Every marker these commands add carries one of these group names, and each command deletes its
// own group before adding markers, so running it again replaces the earlier findings instead of
// adding to them.
const QString kBadPolygons = QStringLiteral("BAD_POLYGONS");
const QString kTopologyHoles = QStringLiteral("TOPOLOGY_HOLES");

// The symbol of a symbol text, or the default when the text is empty or not a symbol.
cv::mc::Symbol symbolOr(const QString& text, int type, int style, qint64 colour, int size) {
  // TextToSymbol can give no value or throw TTextEncodingError; both cases fall through to a
  // symbol built from the given type, style, colour value and size. For example, mark_bad_polygons
  // builds its polygon default as a fill symbol with style 0, colour value 255 and size 1.
  try {
    if (const auto symbol = TextToSymbol(text)) return *symbol;
  } catch (const TTextEncodingError&) {
  }
  cv::mc::Symbol symbol(static_cast<cv::mc::SymbolType>(type));
  symbol.setStyle(style);
  symbol.setColour(cv::mc::colourFromValue(colour));
  symbol.setSize(size);
  return symbol;
}

// The marker list takes ownership of the new marker. Kind records whether it outlines a polygon or
// marks a point, and the group tags it so that DeleteGroup can remove it later.
void addMarker(TMarkerList& markers, const cv::mc::Shape& shape, const cv::mc::Symbol& symbol, int kind,
               const QString& group) {
  auto marker = std::make_unique<TMarker>();
  marker->Shape = shape;
  marker->SetSymbol(symbol);
  marker->Kind = kind;
  marker->Group = group;
  markers.Add(std::move(marker));
}

// Each check has one counter. A check that is not run keeps its zero, so total() is zero both when
// nothing was found and when no check ran.
struct BadPolygonCounts {
  int twists = 0, slivers = 0, spikes = 0, area = 0, partArea = 0, holes = 0, overlaps = 0;
  int total() const { return twists + slivers + spikes + area + partArea + holes + overlaps; }
};

// Lines are joined with carriage returns, and a zero count writes no line. For example, 2 twists
// and 1 hole give "…found:\r\r2 polygon(s) with twists.\r1 hole(s) in the polygons.\r\rThe
// polygons are marked accordingly."
QString reportText(const BadPolygonCounts& n, double areaTolerance, double partAreaTolerance) {
  QString text = QStringLiteral("The routine checked the specified features and found:\r\r");
  auto line = [&](int count, const QString& rest) {
    if (count != 0) text += QString::number(count) + rest + u'\r';
  };
  line(n.twists, QStringLiteral(" polygon(s) with twists."));
  line(n.slivers, QStringLiteral(" sliver polygon(s)."));
  line(n.spikes, QStringLiteral(" spike(s) within the polygons."));
  line(n.area, QStringLiteral(" polygon(s) with an area less than the tolerance (") +
                   cv::formatFloat(QStringLiteral("#,##0.00000"), areaTolerance) + QStringLiteral(")."));
  line(n.partArea, QStringLiteral(" polygon part(s) with an area less than the tolerance (") +
                       cv::formatFloat(QStringLiteral("#,##0.00000"), partAreaTolerance) + QStringLiteral(")."));
  line(n.holes, QStringLiteral(" hole(s) in the polygons."));
  line(n.overlaps, QStringLiteral(" overlapping polygon(s)."));
  return text + QStringLiteral("\rThe polygons are marked accordingly.");
}

// mark_bad_polygons theme,area,shape symbol,point symbol,checks,sliver ratio,spike angle,spike
// segment,area tolerance,part-area tolerance,minimum hole,maximum hole,show progress,report
void cmdMarkBadPolygons(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  // Without a manager, or with an unknown theme, the command returns before anything is deleted,
  // so the markers of an earlier run stay on the map.
  if (!interpreter.IsOk() || !interpreter.Manager) return;
  auto field = [&](int n) { return cv::field(arguments, n); };
  TLayer* theme = interpreter.LayerArg(field(1));
  if (!theme) return;
  // Area text that cannot be read gives a default Shape, and that default is passed to the checks
  // unchanged.
  const cv::mc::Shape area = TextToShape(field(2)).value_or(cv::mc::Shape());
  const cv::mc::Symbol shapeSymbol = symbolOr(field(3), cv::mc::symbolFill, 0, 255, 1);
  const cv::mc::Symbol pointSymbol = symbolOr(field(4), cv::mc::symbolMarker, 2, 128, 3);
  // Check names are trimmed and lower-cased, so "Twists, Holes" selects "twists" and "holes". An
  // empty list, or a list holding one empty name, turns every check on, and that includes
  // "crossings".
  QStringList checks = interpreter.ListArg(field(5));
  for (QString& check : checks) check = check.trimmed().toLower();
  const bool all = checks.isEmpty() || (checks.size() == 1 && checks[0].isEmpty());
  auto wanted = [&](const char* name) { return all || checks.contains(QLatin1String(name)); };
  const double sliverRatio = interpreter.FloatArg(field(6));
  const double spikeAngle = interpreter.FloatArg(field(7));
  const double spikeSegment = interpreter.FloatArg(field(8));
  const double areaTolerance = interpreter.FloatArg(field(9));
  const double partAreaTolerance = interpreter.FloatArg(field(10));
  const double minimumHole = interpreter.FloatArg(field(11));
  const double maximumHole = interpreter.FloatArg(field(12));
  const bool showProgress = interpreter.BooleanArg(field(13));
  const bool report = interpreter.BooleanArg(field(14));

  // The checks run even without a marker list, so the counts and the report stay complete. Only
  // the drawing is skipped.
  TMarkerList* markers = interpreter.Manager->Markers;
  // The old group is removed before the new findings are added, so the map shows only the results
  // of this run.
  if (markers) markers->DeleteGroup(kBadPolygons);
  TTopologyChecks run(*interpreter.Manager, *theme, area, showProgress);
  // mark draws every shape of a finding with the polygon symbol and returns the finding's Count,
  // which is what the report shows.
  auto mark = [&](const TopologyFindings& found) {
    if (markers)
      for (const cv::mc::Shape& shape : found.Shapes) addMarker(*markers, shape, shapeSymbol, markerPolygon, kBadPolygons);
    return found.Count;
  };
  BadPolygonCounts n;
  // Twists are not handled through mark, because each twisted polygon can also get point markers
  // at its self-crossings, drawn with the point symbol. The break only stops the drawing; the
  // count is already stored.
  if (wanted("twists")) {
    const TopologyFindings twists = run.CheckTwists();
    n.twists = twists.Count;
    for (const cv::mc::Shape& polygon : twists.Shapes) {
      if (!markers) break;
      addMarker(*markers, polygon, shapeSymbol, markerPolygon, kBadPolygons);
      if (!wanted("crossings")) continue;
      for (const cv::mc::Point& p : TTopologyChecks::FindCrossings(polygon))
        addMarker(*markers, cv::mc::Shape::point(p.x, p.y), pointSymbol, markerPoint, kBadPolygons);
    }
  }
  // The checks run in this fixed order, and their markers are appended in the same order. Each
  // check gets its own tolerances from the arguments.
  if (wanted("spikes")) n.spikes = mark(run.CheckSpikes(spikeAngle, spikeSegment));
  if (wanted("slivers")) n.slivers = mark(run.CheckSlivers(sliverRatio));
  if (wanted("area")) n.area = mark(run.CheckArea(areaTolerance));
  if (wanted("part_area")) n.partArea = mark(run.CheckPartArea(partAreaTolerance));
  if (wanted("overlaps")) n.overlaps = mark(run.CheckOverlaps());
  if (wanted("holes")) n.holes = mark(run.CheckHoles(minimumHole, maximumHole));

  // The tracking layer is redrawn so the new markers appear on the map, even when no report is
  // wanted.
  if (cv::mc::MapView* map = interpreter.Manager->Map()) map->refreshTrackingLayer();
  if (!report) return;
  // A run with no findings gives an information box; any finding lists the nonzero counts in an
  // error box.
  if (n.total() < 1)
    cv::dialogs().information(QStringLiteral("The routine completed successfully and found no problems."));
  else
    cv::dialogs().error(reportText(n, areaTolerance, partAreaTolerance));
}

// mark_holes theme,area (theme coordinates),minimum area,maximum area,point symbol
void cmdMarkHoles(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk() || !interpreter.Manager) return;
  auto field = [&](int n) { return cv::field(arguments, n); };
  TLayer* theme = interpreter.LayerArg(field(1));
  if (!theme) return;
  TLayerManager& manager = *interpreter.Manager;
  // The area is given in theme coordinates and is converted to map coordinates here. The default
  // shape from unreadable text is converted as well.
  const cv::mc::Shape area =
      theme->LayerToMap(TextToShape(field(2)).value_or(cv::mc::Shape()), manager.MapCoordinateSystem.get());
  const double minimum = interpreter.FloatArg(field(3));
  const double maximum = interpreter.FloatArg(field(4));
  // When the symbol text is unusable, the default is a marker symbol with style 0, colour value
  // 255 and size 5.
  const cv::mc::Symbol symbol = symbolOr(field(5), cv::mc::symbolMarker, 0, 255, 5);
  TMarkerList* markers = manager.Markers;
  // Unlike mark_bad_polygons, this command runs no check at all when the manager has no marker
  // list.
  if (!markers) return;
  markers->DeleteGroup(kTopologyHoles);
  // FindHoles runs with its progress display off, and each shape it returns becomes a point marker
  // in the holes group.
  for (const cv::mc::Shape& point : TTopologyChecks(manager, *theme, area, false).FindHoles(minimum, maximum).Shapes)
    addMarker(*markers, point, symbol, markerPoint, kTopologyHoles);
  if (cv::mc::MapView* map = manager.Map()) map->refreshTrackingLayer();
}

}  // namespace

// Registration binds the script words to their handlers. Both handlers ignore the int& argument.
void RegisterTopologyCommands(TScriptCommandTable& table) {
  table.insert(QStringLiteral("mark_bad_polygons"), &cmdMarkBadPolygons);
  table.insert(QStringLiteral("mark_holes"), &cmdMarkHoles);
}
