// The snapping commands: tracing switches hover tracing of the window's sketches on or off;
// get_snapping_points writes the snapping candidates around a point, or around every vertex of a
// shape, to a file.
#include "common/dialogs.h"
#include "common/fields.h"
#include "document/layer_manager.h"
#include "editing/snapping_gather.h"
#include "editing/snapping_manager.h"
#include "script/command_catalogue.h"
#include "script/script_interpreter.h"
#include "script/script_parent.h"
#include "script/script_toc.h"

namespace {

void cmdTracing(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk()) return;
  const bool on = interpreter.BooleanArg(cv::field(arguments, 1));
  if (auto* host = dynamic_cast<TSnappingHost*>(interpreter.Parent)) host->SnappingManager().SetTracing(on);
}

// A coordinate of a shape text; one that does not read as a number counts as -99999999.
double coordinate(const QStringList& items, int index) {
  bool ok = false;
  const double value = index < items.size() ? items[index].trimmed().toDouble(&ok) : 0;
  return ok ? value : -99999999.0;
}

// The vertices of a shape text in order: a point's point, every vertex of every part of a line or
// polygon, the points of a multipoint, the corners of a rectangle or ellipse.
std::vector<std::pair<double, double>> shapeVertices(const QString& text) {
  const QStringList items = text.split(u'@');
  std::vector<std::pair<double, double>> vertices;
  auto count = [&](int index) { return index < items.size() ? std::max(0, items[index].trimmed().toInt()) : 0; };
  const int code = count(0);
  int at = 1;
  auto takePoints = [&](int n) {
    for (int i = 0; i < n && at + 1 < items.size(); ++i, at += 2)
      vertices.emplace_back(coordinate(items, at), coordinate(items, at + 1));
  };
  switch (code) {
    case 21: takePoints(1); break;
    case 22:
    case 23: {
      const int parts = count(at++);
      for (int part = 0; part < parts && at < items.size(); ++part) takePoints(count(at++));
      break;
    }
    case 24: takePoints(count(at++)); break;
    case 25:
    case 26: {  // left, top, right, bottom: the four corners clockwise from the top left
      const double left = coordinate(items, 1), top = coordinate(items, 2);
      const double right = coordinate(items, 3), bottom = coordinate(items, 4);
      vertices = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
      break;
    }
    default: break;
  }
  return vertices;
}

void cmdGetSnappingPoints(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk() || !interpreter.Manager) return;
  const TLayerManager& manager = *interpreter.Manager;
  const int count = cv::fieldCount(arguments);
  const QString form = interpreter.StringArg(cv::field(arguments, 1)).toLower();
  const bool xy = form == QLatin1String("xy");
  if (!xy && form != QLatin1String("shape")) return;
  const int shift = xy ? 1 : 0;  // the xy form has one field more
  const double tolerance = interpreter.FloatArg(cv::field(arguments, 3 + shift));
  const QString output = interpreter.OutputFileArg(cv::field(arguments, 4 + shift));
  const bool currentOnly = interpreter.BooleanArg(cv::field(arguments, 5 + shift));
  int mode = currentOnly ? 0 : 1;
  if (count >= 6 + shift) mode = interpreter.IntegerArg(cv::field(arguments, 6 + shift));
  const TLayer* theme = nullptr;  // none: every snapping theme
  if (mode == 0) {
    if (TScriptTOC* toc = interpreter.TOC) theme = manager.FindLayer(toc->CurrentLayerName(), false);
  } else if (mode == 2) {
    theme = manager.FindLayer(interpreter.StringArg(cv::field(arguments, 7 + shift)), false);
  }
  if (output.isEmpty()) return;

  QStringList lines;
  if (xy) {
    GSnappingCoordinateList list;
    GatherSnappingPoints(manager, list, theme, false, tolerance, interpreter.FloatArg(cv::field(arguments, 2)),
                         interpreter.FloatArg(cv::field(arguments, 3)));
    list.AppendTo(lines);
  } else {
    bool first = true;
    for (const auto& [x, y] : shapeVertices(interpreter.StringArg(cv::field(arguments, 2)))) {
      if (!first) lines << QStringLiteral("@");
      first = false;
      GSnappingCoordinateList list;
      GatherSnappingPoints(manager, list, theme, false, tolerance, x, y);
      list.AppendTo(lines);
    }
  }
  QString error;
  if (!GSnappingCoordinateList::WriteLines(output, lines, &error))
    cv::dialogs().error(QStringLiteral("Unable to write the snapping points to\r") + output + u'\r' + error);
}

}  // namespace

void RegisterSnappingCommands(TScriptCommandTable& table) {
  table.insert(QStringLiteral("tracing"), &cmdTracing);
  table.insert(QStringLiteral("get_snapping_points"), &cmdGetSnappingPoints);
}
