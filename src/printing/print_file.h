#pragma once
// The print file generator: one request makes one print file (or one per map book page) for the
// print layout program. Each print file packages the map view, its legend, a title, a map book
// index picture and a scale bar as metafiles with three small text files that describe the page
// ("print.pdt"), place the pieces ("print.prn") and list them ("files.lst"). The package is a zip
// archive, or this system's own package format.

#include <QString>
#include <QStringList>

#include "component/geometry_types.h"
#include "printing/print_layout.h"

class TLayerManager;

// How the coordinate grid over the printed view looks.
struct TPrintGridSettings {
  int GridType = 0;           // 0 lines, 1 ticks, 2 crosses, 3 crosses with circles
  int GridTextType = 0;       // 0 one axis, 1 both axes, 2 no text
  double GridCrossSize = 20;  // millimetres of paper
  int GridColour = 0;         // colour values: red in the low byte
  QString GridFontName = QStringLiteral("Courier New");
  int GridFontColour = 0;
  int GridFontSize = 8;
  bool GridFontBold = false;
};

// How the map book index picture looks, and the map book's control and index shapefiles.
struct TMapBookSettings {
  QString IndexFontName = QStringLiteral("Times New Roman");
  int IndexFontColour = 0;  // kept for the font dialog; the index picture draws in the font's default colour
  int TitleColour = 13364988;      // RGB 252, 238, 203
  int CellColour = 14942207;       // RGB 255, 255, 227
  int HighlightColour = 16770764;  // RGB 204, 230, 255
  int IndexFontSize = 12;
  QString ClipShapefile;   // only pages meeting its shapes are produced
  QString IndexShapefile;  // one polygon record per page produced
  bool IndexAppend = false;
};

// The page settings a print tool of the map window reuses from the previous request.
struct TPrintDefaults {
  int PaperSize = paperFeature;
  int Orientation = 0;
  double Buffer = 0.05;
  double Scale = 1000;
};
// The settings of the last request whose page dialog was confirmed, since the program started.
TPrintDefaults& LastPrintDefaults();

class GPrint {
public:
  // A request on the map of manager, with the settings' resolution, size limit, packaging and
  // folders and the spheroid and zone of the map's projection file.
  explicit GPrint(TLayerManager& manager);

  TLayerManager& Manager() const { return manager_; }

  // The request.
  cv::mc::Rect Area;  // map units; a point is a rectangle of no size
  QStringList ExtraFiles;
  QString OutputFile;

  // Page settings (metres of paper).
  int PaperSize = paperFeature;
  int Orientation = 0;
  double Buffer = 0.05;
  double Scale = 1000;
  double MapWidth = 0, MapHeight = 0;  // computed by the layout
  double PaperWidth = 0, PaperHeight = 0, Margin = 0;
  QString Title;
  int Spheroid = 0;  // 0 none, 1 Clarke 1880, 2 WGS 1984
  int Zone = 0;      // 0 none, 1 to 12: central meridians 15, 17, ... 37 east
  bool Grid = true;
  int GridInterval = 1000;  // map units
  bool MapBook = false;
  bool SingleRow = false;
  double Overlap = 0.015;
  TPrintGridSettings GridSettings;
  TMapBookSettings MapBookSettings;

  // Where and how the files are made.
  QString WorkingFolder;   // the pieces are written in a private folder inside it
  QString ResourceFolder;  // holds "scale.wmf"
  bool UseZip = true;      // a zip archive; otherwise the own package format
  int Resolution = 600;    // dots per inch of "view.emf"
  bool SizeLimit = false;  // keep each side of "view.emf" within 16384 pixels

  // Spheroid and zone from the name of the map's projection file.
  void ReadProjectionName(const QString& projectionFile);
  // Resolution, size limit, packaging and folders from the settings.
  void ReadSettings();

  bool IsPointRequest() const { return Area.width() == 0 && Area.height() == 0; }
  TPrintLayoutRequest LayoutRequest() const;

  enum Result {
    Succeeded,
    Failed,  // the page dialog was cancelled or the layout failed (a scale that is not positive)
    Error,   // a file could not be written; ErrorText() says which and why
  };
  // Makes the print file or files; with showDialog the page dialog comes first.
  Result Generate(bool showDialog);
  const QString& ErrorText() const { return error_; }
  // Whether the request made a map book of more than one page, and the print files it made.
  bool MadeMapBook() const { return layout_.PageCount() > 1; }
  const QStringList& PrintFiles() const { return printFiles_; }
  // Print files that were made but could not be packaged (each with its reason).
  const QStringList& PackageProblems() const { return packageProblems_; }
  // Shows the package problems and, after an Error, the error, each in an error box.
  void ReportProblems(Result result) const;

  // The texts of one page, as written.
  QString PageDescription(const cv::mc::Rect& pageExtent) const;  // "print.pdt"
  QString PieceLayout(bool mapBookPage) const;                     // "print.prn"
  QString FileList(bool mapBookPage) const;                        // "files.lst"
  // The pieces in package order.
  QStringList PackageOrder(bool mapBookPage) const;

private:
  bool buildPrintFile(const QString& folder, const QString& output, const cv::mc::Rect& page, int column, int row);
  bool fail(const QString& text);

  TLayerManager& manager_;
  TPrintLayout layout_;
  QString error_;
  QStringList printFiles_;
  QStringList packageProblems_;
};
