// Map output: emf writes enhanced metafiles of the view (view, snapshot, print), of its legend, of
// a dBASE table and of a title; bmp writes a bitmap of the view (view, snapshot), of its image
// themes alone (background) or of its feature themes alone (foreground). Nothing happens while the
// script is cancelled; the fields are read (their prompts appear) even without a layer manager.
#include "common/dialogs.h"
#include "common/fields.h"
#include "component/geometry_types.h"
#include "document/layer_manager.h"
#include "component/colour.h"
#include "export/legend_metafile.h"
#include "export/table_metafile.h"
#include "export/view_metafile.h"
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

void metafileFailed(const QString& file, const QString& error) {
  cv::dialogs().error(QStringLiteral("The metafile ") + file + QStringLiteral(" could not be written:\r") + error);
}

// The grid's style fields (style, placement, tick size, grid colour, label font, label colour,
// bold) from field first on, when the line has them; the label kind from field first + 7.
void readGridStyle(TScriptInterpreter& interpreter, const cv::LazyFields& fields, int first, TGridOptions& grid) {
  if (!fields.has(first)) return;
  grid.style = interpreter.IntegerArg(fields.at(first));
  grid.placement = interpreter.IntegerArg(fields.at(first + 1));
  grid.tickSize = interpreter.FloatArg(fields.at(first + 2));
  grid.colour = interpreter.ColourArg(fields.at(first + 3));
  grid.font = interpreter.StringArg(fields.at(first + 4));
  grid.labelColour = interpreter.ColourArg(fields.at(first + 5));
  grid.bold = interpreter.BooleanArg(fields.at(first + 6));
  if (fields.has(first + 7)) grid.labelKind = interpreter.IntegerArg(fields.at(first + 7));
}

// Draw grid, grid interval and label size from field first on.
void readGrid(TScriptInterpreter& interpreter, const cv::LazyFields& fields, int first, TGridOptions& grid) {
  grid.draw = interpreter.BooleanArg(fields.at(first));
  grid.interval = interpreter.IntegerArg(fields.at(first + 1));
  grid.labelSize = interpreter.IntegerArg(fields.at(first + 2));
}

// emf view,file,scale,width mm,height mm,resolution,no size limit[,grid,interval,label size
//   [,style,placement,tick size,grid colour,label font,label colour,bold[,label kind]]]
// emf snapshot,file,left,bottom,right,top,width mm,height mm,rectangle factor,resolution,
//   no size limit,grid,interval,label size[,style ... bold[,label kind]]
// emf print,file,left,bottom,right,top,scale,width mm,height mm,resolution,no size limit
//   [,grid,interval,label size[,style ... bold[,label kind]]]
void exportViewMetafile(TScriptInterpreter& interpreter, const QString& kind, const cv::LazyFields& fields) {
  const QString file = interpreter.OutputFileArg(fields.at(2));
  TGridOptions grid;
  cv::mc::Rect rectangle;
  double scale = 0, width = 0, height = 0, resolution = 0;
  bool noSizeLimit = false;
  if (kind == QLatin1String("view")) {
    scale = interpreter.ScaleArg(fields.at(3));
    width = interpreter.FloatArg(fields.at(4));
    height = interpreter.FloatArg(fields.at(5));
    resolution = interpreter.FloatArg(fields.at(6));
    noSizeLimit = interpreter.BooleanArg(fields.at(7));
    if (fields.has(8)) readGrid(interpreter, fields, 8, grid);
    readGridStyle(interpreter, fields, 11, grid);
  } else {
    const double left = interpreter.FloatArg(fields.at(3)), bottom = interpreter.FloatArg(fields.at(4));
    const double right = interpreter.FloatArg(fields.at(5)), top = interpreter.FloatArg(fields.at(6));
    rectangle = cv::mc::Rect::fromPoints(left, bottom, right, top);
    if (kind == QLatin1String("snapshot")) {
      width = interpreter.FloatArg(fields.at(7));
      height = interpreter.FloatArg(fields.at(8));
      rectangle.scaleAboutCenter(interpreter.FloatArg(fields.at(9)));
      resolution = interpreter.FloatArg(fields.at(10));
      noSizeLimit = interpreter.BooleanArg(fields.at(11));
      readGrid(interpreter, fields, 12, grid);
      // The scale that fits the rectangle onto the paper.
      if (width > 0 && height > 0)
        scale = std::max(rectangle.width() / width * 1000, rectangle.height() / height * 1000);
    } else {
      scale = interpreter.ScaleArg(fields.at(7));
      width = interpreter.FloatArg(fields.at(8));
      height = interpreter.FloatArg(fields.at(9));
      resolution = interpreter.FloatArg(fields.at(10));
      noSizeLimit = interpreter.BooleanArg(fields.at(11));
      if (fields.has(12)) readGrid(interpreter, fields, 12, grid);
    }
    readGridStyle(interpreter, fields, 15, grid);
  }
  if (!interpreter.Manager) return;
  QString error;
  cv::BusyCursor hourglass;
  const bool written =
      kind == QLatin1String("view")
          ? ExportPageMetafile(*interpreter.Manager, file, scale, width, height, resolution, noSizeLimit, grid, &error)
          : ExportRectangleMetafile(*interpreter.Manager, file, rectangle, scale, width, height, resolution,
                                    noSizeLimit, grid, &error);
  if (!written) metafileFailed(file, error);
}

// emf table,file,dBASE table,heading,heading font,cell font,row height,row split,column count,
//   column 1 ... column n (field|width|alignment); fonts are name|size|colour|bold|italic
void exportTableMetafile(TScriptInterpreter& interpreter, const cv::LazyFields& fields) {
  TDBF2EMF table;
  table.EMFFilename = interpreter.OutputFileArg(fields.at(2));
  table.TableName = interpreter.InputFileArg(fields.at(3));
  table.Heading = interpreter.StringArg(fields.at(4));
  int colour = 0;
  table.SetHeadingFont(interpreter.FontArg(fields.at(5), &colour));
  table.HeadingColour = cv::mc::colourFromValue(colour);
  table.SetCellFont(interpreter.FontArg(fields.at(6), &colour));
  table.CellColour = cv::mc::colourFromValue(colour);
  table.RowHeight = interpreter.IntegerArg(fields.at(7));
  table.RowSplit = interpreter.IntegerArg(fields.at(8));
  const int columns = interpreter.IntegerArg(fields.at(9));
  QStringList info;
  for (int c = 0; c < columns && fields.has(10 + c); ++c)
    info << interpreter.StringArg(fields.at(10 + c)).replace(u'|', u',');
  table.SetColumnInfo(info);
  QString error;
  cv::BusyCursor hourglass;
  if (!table.Generate(&error)) metafileFailed(table.EMFFilename, error);
}

void cmdEmf(TScriptInterpreter& interpreter, int&, const QString& arguments) {
  if (!interpreter.IsOk()) return;
  const cv::LazyFields fields(arguments);
  const QString kind = fields.at(1);
  if (kind == QLatin1String("view") || kind == QLatin1String("snapshot") || kind == QLatin1String("print")) {
    exportViewMetafile(interpreter, kind, fields);
  } else if (kind == QLatin1String("legend")) {
    const QString file = interpreter.OutputFileArg(fields.at(2));
    const bool opaque = interpreter.BooleanArg(fields.at(3));
    const bool border = interpreter.BooleanArg(fields.at(4));
    if (!interpreter.Manager) return;
    QString error;
    if (!ExportLegendMetafile(*interpreter.Manager, file, opaque, border, &error)) metafileFailed(file, error);
  } else if (kind == QLatin1String("table")) {
    exportTableMetafile(interpreter, fields);
  } else if (kind == QLatin1String("title")) {
    const QString file = interpreter.OutputFileArg(fields.at(2));
    const QString font = interpreter.StringArg(fields.at(3));
    const int size = interpreter.IntegerArg(fields.at(4));
    const bool bold = interpreter.BooleanArg(fields.at(5));
    const QString text = interpreter.StringArg(fields.at(6));
    QString error;
    if (!WriteTitleMetafile(file, font, size, text, bold, &error)) metafileFailed(file, error);
  }
}

}  // namespace

void RegisterMapOutputCommands(TScriptCommandTable& table) {
  table.insert(QStringLiteral("bmp"), &cmdBmp);
  table.insert(QStringLiteral("emf"), &cmdEmf);
}
