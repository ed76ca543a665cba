// print xy,x,y,...
// print rectangle,left,bottom,right,top,...
// print selected,theme,clear selection,...
// print extent,theme,...
// print view,...
// where ... is: show dialog,output file,extra files (joined by "@"),buffer,scale,paper width,
// paper height,margin,paper,orientation. Every field is read in every mode (its prompt appears);
// a missing number reads as 0.
#include "printing/print_command.h"

#include "common/dialogs.h"
#include "common/fields.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/navigation.h"
#include "printing/print_file.h"
#include "script/command_catalogue.h"
#include "script/script_interpreter.h"

#include <optional>

namespace {

// Reads the mode from field 1, then that mode's own fields, then the shared fields in the fixed
// order kept by next. An unknown mode ends the command before any shared field is read. When the
// interpreter is not OK, nothing at all is read.
void cmdPrint(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk()) return;
  const cv::LazyFields fields(arguments);
  const QString mode = fields.at(1);
  int next = 2;
  // Each call reads the next field as a number and moves on, so the order of calls is the order of
  // fields.
  auto number = [&] { return interpreter.FloatArg(fields.at(next++)); };
  std::optional<cv::mc::Rect> area;
  TLayer* theme = nullptr;
  bool clearSelection = false;
  if (mode == QLatin1String("xy")) {
    const double x = number(), y = number();
    // A point becomes a rectangle of zero width and height.
    area = cv::mc::Rect{x, y, x, y};
  } else if (mode == QLatin1String("rectangle")) {
    const double left = number(), bottom = number(), right = number(), top = number();
    area = cv::mc::Rect::fromPoints(left, bottom, right, top);
  } else if (mode == QLatin1String("selected") || mode == QLatin1String("extent")) {
    theme = interpreter.LayerArg(fields.at(next++));
    // Only the selected mode has a clear-selection field, so in extent mode the shared fields
    // start one field earlier.
    if (mode == QLatin1String("selected")) clearSelection = interpreter.BooleanArg(fields.at(next++));
  } else if (mode != QLatin1String("view")) {
    return;
  }
  const bool showDialog = interpreter.BooleanArg(fields.at(next++));
  const QString output = interpreter.OutputFileArg(fields.at(next++));
  const QStringList extras = interpreter.ListArg(fields.at(next++));
  const double buffer = number(), scale = number();
  const double paperWidth = number(), paperHeight = number(), margin = number();
  const int paper = PaperCodeFromText(interpreter.StringArg(fields.at(next++)));
  const int orientation = OrientationFromText(interpreter.StringArg(fields.at(next++)));
  // Every field has been read, and so prompted for, before this check.
  if (!interpreter.Manager) return;
  TLayerManager& manager = *interpreter.Manager;

  const TMapNavigator navigator(manager);
  if (mode == QLatin1String("view")) {
    // The view mode with no map leaves area empty, so nothing is printed.
    if (manager.Map()) area = navigator.Extent();
  } else if (theme && mode == QLatin1String("extent")) {
    area = navigator.ThemeExtent(*theme);
  } else if (theme) {
    area = navigator.SelectedExtent(*theme);
  }
  // A theme that is not there, a selection that is empty or a map without a view: nothing to print.
  if (!area) return;

  GPrint print(manager);
  print.Area = *area;
  print.ExtraFiles = extras;
  print.OutputFile = output;
  print.PaperSize = paper;
  print.Orientation = orientation;
  print.PaperWidth = paperWidth;
  print.PaperHeight = paperHeight;
  print.Margin = margin;
  print.Scale = scale;
  print.Buffer = buffer;
  GPrint::Result result;
  {
    cv::BusyCursor hourglass;
    // The busy cursor lasts only as long as this block, that is, only while Generate runs.
    result = print.Generate(showDialog);
  }
  // The selection is cleared whatever the result, as long as the theme was found.
  if (clearSelection && theme) theme->ClearSelection();
  print.ReportProblems(result);
  // Only Failed (the dialog was cancelled, or the layout was invalid) cancels the script. Error is
  // reported through ReportProblems, and the script goes on.
  if (result == GPrint::Failed) interpreter.SetMode(scriptCancelled);
}

}  // namespace

void InstallPrintCommand() { InstallScriptCommand(QStringLiteral("print"), &cmdPrint); }
