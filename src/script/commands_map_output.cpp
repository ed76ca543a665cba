// Map output: bmp writes a bitmap of the view (view, snapshot), of its image themes alone
// (background) or of its feature themes alone (foreground). Nothing happens while the script is
// cancelled; the fields are read (their prompts appear) even without a layer manager.
#include "common/dialogs.h"
#include "common/fields.h"
#include "component/geometry_types.h"
#include "document/layer_manager.h"
#include "export/view_picture.h"
#include "script/command_catalogue.h"
#include "script/script_interpreter.h"

#include <algorithm>

namespace {

// bmp view|background|foreground,file,scale,width,height,export factor
// bmp snapshot,file,left,bottom,right,top,width,height,rectangle factor,export factor
void cmdBmp(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk()) return;
  auto arg = [&](int n) { return cv::field(arguments, n); };
  const QString kind = arg(1);
  TPictureThemes themes = TPictureThemes::All;
  if (kind == QLatin1String("background"))
    themes = TPictureThemes::ImagesOnly;
  else if (kind == QLatin1String("foreground"))
    themes = TPictureThemes::FeaturesOnly;
  else if (kind != QLatin1String("view") && kind != QLatin1String("snapshot"))
    return;

  const QString file = interpreter.OutputFileArg(arg(2));
  double scale = 0, width = 0, height = 0, factor = 0;
  if (kind == QLatin1String("snapshot")) {
    // The scale that fits the rectangle (grown or shrunk about its centre) into the picture; the
    // picture itself stays centred on the current view.
    const double left = interpreter.FloatArg(arg(3)), bottom = interpreter.FloatArg(arg(4));
    const double right = interpreter.FloatArg(arg(5)), top = interpreter.FloatArg(arg(6));
    width = interpreter.FloatArg(arg(7));
    height = interpreter.FloatArg(arg(8));
    const double rectangleFactor = interpreter.FloatArg(arg(9));
    factor = interpreter.FloatArg(arg(10));
    cv::mc::Rect rectangle = cv::mc::Rect::fromPoints(left, bottom, right, top);
    rectangle.scaleAboutCenter(rectangleFactor);
    if (width > 0 && height > 0)
      scale = std::max(rectangle.width() / width * 1000, rectangle.height() / height * 1000);
  } else {
    scale = interpreter.ScaleArg(arg(3));
    width = interpreter.FloatArg(arg(4));
    height = interpreter.FloatArg(arg(5));
    factor = interpreter.FloatArg(arg(6));
  }
  if (!interpreter.Manager) return;

  QString error;
  cv::BusyCursor hourglass;
  if (!ExportViewBitmap(*interpreter.Manager, file, scale, width, height, factor, themes, &error))
    cv::dialogs().error(QStringLiteral("The bitmap ") + file + QStringLiteral(" could not be written:\r") + error);
}

}  // namespace

void RegisterMapOutputCommands(TScriptCommandTable& table) { table.insert(QStringLiteral("bmp"), &cmdBmp); }
