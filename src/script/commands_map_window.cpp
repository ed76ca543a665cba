// Map-wide commands that act on the map window and its table of contents: set_map_properties,
// zoom_rectangle, set_map_timer, lock_view, toc_index, toc_layer, toc_move. They read their
// lines as the map writer lays them out; without a map window (or a layer manager where one is
// needed) they do nothing.
#include <QGuiApplication>
#include <QPalette>

#include "common/fields.h"
#include "component/colour.h"
#include "component/geometry_types.h"
#include "document/layer_manager.h"
#include "document/text_encodings.h"
#include "script/command_catalogue.h"
#include "script/script_interpreter.h"
#include "script/script_parent.h"
#include "script/script_toc.h"

namespace {

// The window's white and the reader defaults of the fields older maps lack.
constexpr int kWhite = 16777215;

// Registers seven script commands that change the map window, its layer manager and its table of
// contents. Each handler returns at once when the interpreter is not ok or when the object it
// needs is absent. Handlers read comma fields by position through cv::field and convert them with
// the interpreter's argument readers. set_map_properties applies the window placement and lock
// first, then the layer manager settings, fills defaults for trailing fields the line lacks, and
// ends with a repaint. windowTextColour gives the default highlight colour from the application
// palette, or 0 when no GUI application is running.
int windowTextColour() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 0;
  return cv::mc::colourValue(QGuiApplication::palette().color(QPalette::WindowText));
}

// Fields 1 to 10 go to the window even without a layer manager; the rest go to the manager. has(n)
// is true when the line has at least n fields. For example, a 14-field line takes the background
// colour from field 11, the refresh count from field 13 (field 12 is never read) and the default
// scale from field 14. Everything after that falls back to defaults: highlight off, map units, 3
// decimals, a buffer of 1048576, an offset of 0.5 and scroll bars on.
void cmdSetMapProperties(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk() || !interpreter.Parent) return;
  TScriptParent& window = *interpreter.Parent;
  const int count = cv::fieldCount(arguments);
  auto has = [&](int n) { return count >= n; };

  TMapWindowProperties placement;
  placement.title = interpreter.StringArg(cv::field(arguments, 1));
  placement.allowInternet = interpreter.BooleanArg(cv::field(arguments, 2));
  placement.left = interpreter.IntegerArg(cv::field(arguments, 3));
  placement.top = interpreter.IntegerArg(cv::field(arguments, 4));
  placement.width = interpreter.IntegerArg(cv::field(arguments, 5));
  placement.height = interpreter.IntegerArg(cv::field(arguments, 6));
  placement.state = interpreter.IntegerArg(cv::field(arguments, 7));
  placement.tocWidth = interpreter.IntegerArg(cv::field(arguments, 8));
  const bool locked = interpreter.BooleanArg(cv::field(arguments, 9));
  const QString password = interpreter.StringArg(cv::field(arguments, 10));
  window.ApplyMapWindowProperties(placement);
  window.SetLockPassword(password);
  window.SwitchViewLock(locked);

  TLayerManager* manager = interpreter.Manager;
  if (!manager) return;
  manager->SetBackgroundColour(count > 10 ? interpreter.ColourArg(cv::field(arguments, 11)) : kWhite);
  manager->SetRefreshCount(count > 10 ? interpreter.IntegerArg(cv::field(arguments, 13)) : 10000);
  manager->DefaultScale = has(14) ? interpreter.FloatArg(cv::field(arguments, 14)) : 1000.0;
  if (has(15)) {
    manager->HighlightTOC = interpreter.BooleanArg(cv::field(arguments, 15));
    manager->HighlightTOCColour = interpreter.ColourArg(cv::field(arguments, 16));
  } else {
    manager->HighlightTOC = false;
    manager->HighlightTOCColour = windowTextColour();
  }
  // The window's TOC highlight is set from the manager's values, whether they were read from the
  // line or defaulted above.
  window.SetTOCHighlight(manager->HighlightTOC, manager->HighlightTOCColour);
  // The six unit fields, 17 to 22, are taken as a group: any line with more than 16 fields reads
  // all six, and any shorter line gets all six defaults.
  if (count > 16) {
    manager->DistanceUnitName = interpreter.StringArg(cv::field(arguments, 17));
    manager->DistanceUnitAbbreviation = interpreter.StringArg(cv::field(arguments, 18));
    manager->DistanceFactor = interpreter.FloatArg(cv::field(arguments, 19));
    manager->AreaUnitName = interpreter.StringArg(cv::field(arguments, 20));
    manager->AreaUnitAbbreviation = interpreter.StringArg(cv::field(arguments, 21));
    manager->AreaFactor = interpreter.FloatArg(cv::field(arguments, 22));
  } else {
    manager->DistanceUnitName = QStringLiteral("map units");
    manager->DistanceUnitAbbreviation = QStringLiteral("mu");
    manager->DistanceFactor = 1.0;
    manager->AreaUnitName = QStringLiteral("square map units");
    manager->AreaUnitAbbreviation = QStringLiteral("sqmu");
    manager->AreaFactor = 1.0;
  }
  manager->DistanceDecimals = has(23) ? interpreter.IntegerArg(cv::field(arguments, 23)) : 3;
  manager->AreaDecimals = has(23) ? interpreter.IntegerArg(cv::field(arguments, 24)) : 3;
  manager->SetMaxFileBuffer(has(25) ? interpreter.IntegerArg(cv::field(arguments, 25)) : 1048576);
  manager->PanningOffset = has(26) ? interpreter.FloatArg(cv::field(arguments, 26)) : 0.5;
  manager->SetScrollBars(has(27) ? interpreter.BooleanArg(cv::field(arguments, 27)) : true);
  window.RepaintMapWindow();
}

// A line of exactly four fields gives xmin, ymin, xmax and ymax, passed to the braces in the order
// xmin, ymax, xmax, ymin. Any other line is read as shape text in field 1. If that text does not
// parse or is not a rectangle, the extent stays unchanged.
void cmdZoomRectangle(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk() || !interpreter.Manager) return;
  cv::mc::Rect rectangle;
  if (cv::fieldCount(arguments) == 4) {
    const double xmin = interpreter.FloatArg(cv::field(arguments, 1)), ymin = interpreter.FloatArg(cv::field(arguments, 2));
    const double xmax = interpreter.FloatArg(cv::field(arguments, 3)), ymax = interpreter.FloatArg(cv::field(arguments, 4));
    rectangle = cv::mc::Rect{xmin, ymax, xmax, ymin};
  } else {
    const std::optional<cv::mc::Shape> shape = TextToShape(cv::field(arguments, 1));
    if (!shape || shape->type() != cv::mc::shapeRectangle) return;
    rectangle = shape->rect();
  }
  // The current extent is pushed before the rectangle is set. The rectangle is then also recorded
  // as the requested extent.
  interpreter.Manager->PushExtent();
  interpreter.Manager->SetExtent(rectangle, false);
  interpreter.Manager->RememberRequestedExtent(rectangle);
}

// The timer script, cycle and enabled flag are stored on the manager even when there is no window.
// The window's timer is restarted only when a window exists.
void cmdSetMapTimer(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk() || !interpreter.Manager) return;
  TLayerManager& manager = *interpreter.Manager;
  manager.TimerScript = interpreter.StringArg(cv::field(arguments, 1));
  manager.TimerCycle = interpreter.IntegerArg(cv::field(arguments, 2));
  manager.TimerEnabled = interpreter.BooleanArg(cv::field(arguments, 3));
  if (interpreter.Parent) interpreter.Parent->RestartMapTimer();
}

// Field 1 is the lock flag and field 2 the password. The password is set before the lock is
// switched, the same order set_map_properties uses.
void cmdLockView(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk() || !interpreter.Parent) return;
  const bool locked = interpreter.BooleanArg(cv::field(arguments, 1));
  interpreter.Parent->SetLockPassword(interpreter.StringArg(cv::field(arguments, 2)));
  interpreter.Parent->SwitchViewLock(locked);
}

// Selects a TOC row by the integer in field 1 and sets the interpreter's LayerChosen flag.
void cmdTocIndex(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk()) return;
  TScriptTOC* toc = interpreter.TOC;
  if (!toc) return;
  toc->SelectRow(interpreter.IntegerArg(cv::field(arguments, 1)));
  interpreter.LayerChosen = true;
}

// Field 2 tells LayerArg whether field 1 names the layer by its file name. After selecting the
// layer, LayerChosen is set just as toc_index does.
void cmdTocLayer(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk()) return;
  TScriptTOC* toc = interpreter.TOC;
  if (!toc) return;
  const bool byFileName = interpreter.BooleanArg(cv::field(arguments, 2));
  toc->SelectLayer(interpreter.LayerArg(cv::field(arguments, 1), byFileName));
  interpreter.LayerChosen = true;
}

// Passes field 1 and then field 2, both as integers, to MoveEntry; LayerChosen is left untouched.
void cmdTocMove(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk()) return;
  TScriptTOC* toc = interpreter.TOC;
  if (!toc) return;
  toc->MoveEntry(interpreter.IntegerArg(cv::field(arguments, 1)), interpreter.IntegerArg(cv::field(arguments, 2)));
}

}  // namespace

// Each handler is inserted under the command name that scripts use.
void RegisterMapWindowCommands(TScriptCommandTable& table) {
  table.insert(QStringLiteral("set_map_properties"), &cmdSetMapProperties);
  table.insert(QStringLiteral("zoom_rectangle"), &cmdZoomRectangle);
  table.insert(QStringLiteral("set_map_timer"), &cmdSetMapTimer);
  table.insert(QStringLiteral("lock_view"), &cmdLockView);
  table.insert(QStringLiteral("toc_index"), &cmdTocIndex);
  table.insert(QStringLiteral("toc_layer"), &cmdTocLayer);
  table.insert(QStringLiteral("toc_move"), &cmdTocMove);
}
