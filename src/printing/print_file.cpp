/*
 * Turns a print request into print files. Generate can first show the page dialog, then computes
 * the layout and walks the pages column by column. For each page that meets the control shapefile,
 * buildPrintFile writes the description, file list and layout text files and the view, legend,
 * title, map book and scale bar pictures into a temporary folder, then packs them into a zip or
 * print package. Each page made is added to the index shapefile, which is committed once at the
 * end. Errors go to error_ and missing-piece notices to packageProblems_; ReportProblems shows
 * both.
 */
#include "printing/print_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>

#include "common/dialogs.h"
#include "common/numberformat.h"
#include "common/paths.h"
#include "common/settings.h"
#include "common/textcodec.h"
#include "common/zip_archive.h"
#include "document/layer_manager.h"
#include "export/legend_metafile.h"
#include "export/page_rectangle.h"
#include "export/scale_bar_metafile.h"
#include "export/view_metafile.h"
#include "printing/map_book_index.h"
#include "printing/page_size_dialog.h"
#include "printing/print_package.h"

namespace {

// Piece file names shared by PieceLayout, FileList, PackageOrder and buildPrintFile; a piece is
// found in the package under the same name all four use.
const QString kView = QStringLiteral("view.emf");
const QString kLegend = QStringLiteral("legend.emf");
const QString kTitle = QStringLiteral("title.emf");
const QString kMapBook = QStringLiteral("mapbook.emf");
const QString kScaleBar = QStringLiteral("scale.wmf");
const QString kDescription = QStringLiteral("print.pdt");
const QString kLayout = QStringLiteral("print.prn");
const QString kFileList = QStringLiteral("files.lst");

// The status text of the map's processing panel, when the map window shows one.
void setStatusText(TLayerManager& manager, const QString& text) {
  if (!manager.HidePanel) return;
  if (auto* label = manager.HidePanel->findChild<QLabel*>(QStringLiteral("labelProcessingRequest"))) label->setText(text);
}

// "out.zip" with "(c1-r2)" before its extension: "out(c1-r2).zip".
QString withPageSuffix(const QString& file, const QString& suffix) {
  const QString ext = cv::extractFileExt(file);
  return file.left(file.size() - ext.size()) + suffix + ext;
}

// The text of "#,##0." with the thousands separator the print layout program reads.
QString wholeNumber(double value) { return cv::formatFloat(QStringLiteral("#,##0."), value); }

}  // namespace

// One set shared by every request in the process; Generate stores the paper size, orientation,
// buffer and scale here after the dialog is used.
TPrintDefaults& LastPrintDefaults() {
  static TPrintDefaults defaults;
  return defaults;
}

GPrint::GPrint(TLayerManager& manager) : manager_(manager) {
  ReadSettings();
  ReadProjectionName(manager.MapCoordinateSystemFile);
}

void GPrint::ReportProblems(Result result) const {
  for (const QString& problem : packageProblems_) cv::dialogs().error(problem);
  if (result == Error) cv::dialogs().error(error_);
}

// Reads only the file name: "clarke" gives spheroid 1 and "wgs" gives 2, with "wgs" winning if
// both appear. For example, "wgs84_lo29.prj" gives Spheroid 2 and Zone 8, because 13 + 2 × 8 = 29.
void GPrint::ReadProjectionName(const QString& projectionFile) {
  const QString name = QFileInfo(projectionFile).fileName();
  Spheroid = 0;
  Zone = 0;
  if (name.contains(QLatin1String("clarke"))) Spheroid = 1;
  if (name.contains(QLatin1String("wgs"))) Spheroid = 2;
  for (int zone = 1; zone <= 12; ++zone)
    if (name.contains(QStringLiteral("lo%1").arg(13 + 2 * zone))) Zone = zone;
}

void GPrint::ReadSettings() {
  const TServerInitialize& settings = ServerInitialize();
  Resolution = settings.printingDpi();
  SizeLimit = settings.windows95();
  UseZip = settings.zipMaps();
  ResourceFolder = settings.resourceDir();
  WorkingFolder = manager_.TemporaryFolder();
}

TPrintLayoutRequest GPrint::LayoutRequest() const {
  TPrintLayoutRequest request;
  request.area = Area;
  request.paper = PaperSize;
  request.scale = Scale;
  // Map units per metre are taken at the centre of the area.
  request.unitsPerMetre = MapUnitsPerMetre(manager_, Area.center());
  request.buffer = Buffer;
  request.page = {PaperWidth, PaperHeight, Margin};
  request.overlap = Overlap;
  request.mapBook = MapBook;
  request.singleRow = SingleRow;
  return request;
}

// Always returns false, so it can end a return or an || chain while recording the message.
bool GPrint::fail(const QString& text) {
  error_ = text;
  return false;
}

// Builds the description text: lines joined and ended with CRLF. The page corners are in the order
// left, top, right, bottom with eight decimals, and three blank lines keep the later lines in
// place. At Scale 25000 the scale line reads "MAP SCALE 1:25,000"; Zone 8 adds "CENTRAL MERIDIAN
// 29 EAST".
QString GPrint::PageDescription(const cv::mc::Rect& page) const {
  static const QString kMeridian = QStringLiteral("CENTRAL MERIDIAN %1 EAST");
  const QString spheroid = Spheroid == 1   ? QStringLiteral("CLARKE 1880 SPHEROID")
                           : Spheroid == 2 ? QStringLiteral("WGS 1984 SPHEROID")
                                           : QString();
  const QStringList lines = {
      QStringLiteral("cartoveris"),
      QStringLiteral("0"),
      QString::number(PaperSize),
      QString::number(Orientation),
      cv::formatPrintf("%.4f", PaperWidth) + u',' + cv::formatPrintf("%.4f", PaperHeight) + u',' +
          cv::formatPrintf("%.4f", Margin),
      cv::formatPrintf("%.8f", page.left) + u',' + cv::formatPrintf("%.8f", page.top) + u',' +
          cv::formatPrintf("%.8f", page.right) + u',' + cv::formatPrintf("%.8f", page.bottom),
      cv::formatPrintf("%.4f", MapWidth) + u',' + cv::formatPrintf("%.4f", MapHeight),
      cv::formatPrintf("%.4f", Scale),
      QString(),
      QString(),
      QString(),
      QStringLiteral("MAP SCALE 1:") + wholeNumber(Scale),
      QStringLiteral("GAUSS CONFORM PROJECTION, ") +
          (Zone >= 1 && Zone <= 12 ? kMeridian.arg(13 + 2 * Zone) : QString()),
      spheroid,
      Grid ? QStringLiteral("GRID ") + wholeNumber(GridInterval) + QStringLiteral("m SA COORDINATE SYSTEM")
           : QString(),
  };
  return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString GPrint::PieceLayout(bool mapBookPage) const {
  static const QString kNoPlace = QStringLiteral(" 0.0,0.0,0.0,0.0,");
  // A4 to A0 get a different flag set on the view line than feature or user-defined sizes.
  const bool standardPaper = PaperSize >= paperA4 && PaperSize <= paperA0;
  // Only the view is placed, at the margin and with the map's width and height; the other pieces
  // get zero placement. Each extra file becomes a piece named after its file name without
  // extension.
  QStringList lines = {
      QStringLiteral("view ") + cv::formatPrintf("%.4f", Margin) + u',' + cv::formatPrintf("%.4f", Margin) + u',' +
          cv::formatPrintf("%.4f", MapWidth) + u',' + cv::formatPrintf("%.4f", MapHeight) +
          (standardPaper ? QStringLiteral(",true,false,false,true,") : QStringLiteral(",false,false,false,true,")) +
          kView,
      QStringLiteral("legend") + kNoPlace + QStringLiteral("false,true,false,false,") + kLegend,
      QStringLiteral("scale") + kNoPlace + QStringLiteral("false,false,false,false,") + kScaleBar,
  };
  if (!Title.isEmpty()) lines << QStringLiteral("title") + kNoPlace + QStringLiteral("false,true,true,false,") + kTitle;
  if (mapBookPage) lines << QStringLiteral("mapbook") + kNoPlace + QStringLiteral("false,true,true,false,") + kMapBook;
  for (const QString& extra : ExtraFiles) {
    const QString name = cv::extractFileName(extra);
    lines << cv::fileNameWithoutExt(name) + kNoPlace + QStringLiteral("false,true,true,false,") + name;
  }
  return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString GPrint::FileList(bool mapBookPage) const {
  // Lists the three text files themselves last, after the pictures and extras.
  QStringList lines = {kView, kScaleBar, kLegend};
  if (!Title.isEmpty()) lines << kTitle;
  if (mapBookPage) lines << kMapBook;
  for (const QString& extra : ExtraFiles) lines << cv::extractFileName(extra);
  lines << kDescription << kLayout << kFileList;
  return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QStringList GPrint::PackageOrder(bool mapBookPage) const {
  QStringList files = {kView, kLegend};
  if (!Title.isEmpty()) files << kTitle;
  if (mapBookPage) files << kMapBook;
  files << kScaleBar << kDescription << kLayout << kFileList;
  // An extra file named like a piece has replaced that piece; the package holds it once.
  for (const QString& extra : ExtraFiles)
    if (!files.contains(cv::extractFileName(extra), Qt::CaseInsensitive)) files << cv::extractFileName(extra);
  return files;
}

GPrint::Result GPrint::Generate(bool showDialog) {
  error_.clear();
  printFiles_.clear();
  packageProblems_.clear();
  if (showDialog) {
    if (!ShowPageDialog(*this)) return Failed;
    if (MapBook && SingleRow) {
      // A strip: one row of pages on paper as high as the strip.
      const TPrintLayout strip = ComputePrintLayout(LayoutRequest());
      PaperSize = paperUserDefined;
      PaperHeight = strip.grid.height() / strip.scale + 2 * Margin;
      SingleRow = false;
    }
    // The defaults are recorded only when the dialog was used.
    LastPrintDefaults() = {PaperSize, Orientation, Buffer, Scale};
  }
  layout_ = ComputePrintLayout(LayoutRequest());
  // An invalid layout gives Failed, not Error, so it is not reported as a problem.
  if (!layout_.valid) return Failed;
  MapWidth = layout_.mapWidth;
  MapHeight = layout_.mapHeight;

  setStatusText(manager_, QStringLiteral("Generating Cartoveris Print File..."));
  // The pieces of every page are made in a folder of this request's own, so requests that run at
  // the same time (the spool service and a map window) never mix their pieces.
  QDir().mkpath(WorkingFolder);
  // The folder and anything left in it are removed when pieces goes out of scope at the end of
  // Generate.
  QTemporaryDir pieces(cv::withTrailingSeparator(WorkingFolder) + QStringLiteral("print-XXXXXX"));
  // When the folder cannot be made, fail sets the message and ok is false, so the page loop never
  // runs.
  bool ok = pieces.isValid() || fail(QStringLiteral("No folder for the pieces of the print file can be made in ") +
                                     WorkingFolder + QStringLiteral("."));
  // The clip is opened once for all pages.
  const TMapBookClip clip(MapBookSettings.ClipShapefile);
  std::unique_ptr<TMapBookIndexShapefile> index;
  // A blank index name means no index shapefile is kept.
  if (!MapBookSettings.IndexShapefile.trimmed().isEmpty())
    index = std::make_unique<TMapBookIndexShapefile>(MapBookSettings.IndexShapefile, MapBookSettings.IndexAppend);
  // The title is saved so each map book page's suffix can be undone after that page.
  const QString title = Title;
  // Stops at the first page that fails. A page outside the clip makes no file and no index record.
  for (int column = 1; ok && column <= layout_.columns; ++column)
    for (int row = 1; ok && row <= layout_.rows; ++row) {
      QString output = OutputFile;
      if (MadeMapBook()) {
        // Column 2, row 3 gives "(c2-r3)": "out.zip" becomes "out(c2-r3).zip" and the title "Town"
        // becomes "Town(c2-r3)".
        const QString suffix = QStringLiteral("(c%1-r%2)").arg(column).arg(row);
        Title = title + suffix;
        output = withPageSuffix(OutputFile, suffix);
      }
      const cv::mc::Rect page = layout_.PageExtent(column, row);
      if (clip.Meets(page)) {
        ok = buildPrintFile(pieces.path(), output, page, column, row);
        if (ok && index) index->Add(page, column, row, output);
      }
      Title = title;
    }
  QString indexError;
  // The index is committed only when it has records, even after a page failed. A commit error
  // replaces the result only when every page succeeded, so an earlier page error is the one kept.
  if (index && index->Count() > 0 && !index->Commit(&indexError) && ok) ok = fail(indexError);
  setStatusText(manager_, QStringLiteral("Processing Request"));
  return ok ? Succeeded : Error;
}

bool GPrint::buildPrintFile(const QString& folder, const QString& output, const cv::mc::Rect& page, int column,
                            int row) {
  // The steps run in order: text files, pictures, copied files, then the package and cleanup. Any
  // failure before the package returns false through fail.
  const bool mapBookPage = MadeMapBook();
  const QString dir = cv::withTrailingSeparator(folder);
  const QString notWritten = QStringLiteral("The print file ") + output + QStringLiteral(" could not be written:\r");
  QString error;
  // The || chain stops at the first file that cannot be written.
  if (!cv::writeFileAtomically(dir + kDescription, cv::encodeText(PageDescription(page)), &error) ||
      !cv::writeFileAtomically(dir + kFileList, cv::encodeText(FileList(mapBookPage)), &error) ||
      !cv::writeFileAtomically(dir + kLayout, cv::encodeText(PieceLayout(mapBookPage)), &error))
    return fail(notWritten + error);

  TGridOptions grid;
  grid.draw = Grid;
  grid.interval = GridInterval;
  grid.labelSize = GridSettings.GridFontSize;
  grid.style = GridSettings.GridType;
  grid.placement = GridSettings.GridTextType;
  grid.tickSize = GridSettings.GridCrossSize;
  grid.colour = GridSettings.GridColour;
  grid.font = GridSettings.GridFontName;
  grid.labelColour = GridSettings.GridFontColour;
  grid.bold = GridSettings.GridFontBold;
  grid.labelKind = 0;
  // The map size goes in as millimetres: a MapWidth of 0.25 is passed as 250.
  if (!ExportRectangleMetafile(manager_, dir + kView, page, Scale, MapWidth * 1000, MapHeight * 1000, Resolution,
                               !SizeLimit, grid, &error) ||
      !ExportLegendMetafile(manager_, dir + kLegend, false, false, &error) ||
      (!Title.isEmpty() && !WriteTitleMetafile(dir + kTitle, QStringLiteral("Times New Roman"), 48, Title, false, &error)) ||
      (mapBookPage && !WriteMapBookIndexPicture(dir + kMapBook, MapBookSettings, PaperWidth, PaperHeight,
                                                layout_.columns, layout_.rows, column, row, &error)))
    return fail(notWritten + error);

  // The scale bar and the caller's extra files are copied in; a missing one is left out of the
  // package (below).
  auto copyIn = [&](const QString& from, const QString& name) {
    // Removes the previous page's copy first, so a file that has since gone missing is not packed
    // from an old copy.
    QFile::remove(dir + name);
    if (cv::fileExists(from)) QFile::copy(cv::resolvePath(from), dir + name);
  };
  copyIn(ScaleBarFile(ResourceFolder), kScaleBar);
  for (const QString& extra : ExtraFiles) copyIn(extra, cv::extractFileName(extra));

  QStringList files, missing;
  // Records each expected piece not found in the folder.
  for (const QString& name : PackageOrder(mapBookPage)) {
    files << dir + name;
    if (!QFileInfo::exists(dir + name)) missing << name;
  }
  bool written = true;
  // Without zip, any missing piece stops the package and is only noted in packageProblems_; the
  // page still counts as written. With zip, the whole list goes to CreateZipArchive.
  if (!UseZip && !missing.isEmpty())
    packageProblems_ << notWritten + missing.join(QStringLiteral(", ")) + QStringLiteral(" missing.");
  else if (UseZip ? CreateZipArchive(output, files, &error) : WritePrintPackage(output, files, &error))
    printFiles_ << output;
  else
    written = fail(notWritten + error);
  // Each page's pieces are deleted, so the next page starts with an empty folder.
  for (const QString& file : files) QFile::remove(file);
  return written;
}
