#pragma once
// The map window's "Export View" commands (the view as a DXF drawing, a bitmap, an enhanced
// metafile or a JPEG picture, the pictures with a world file on request) and "Quick Print" (the view fitted to a printed page).
// Every file name, question and the printer come through the dialog seam.

#include <QObject>
#include <QString>
#include <memory>

#include "component/geometry_types.h"

class QPrinter;
class TLayer;
class TLayerManager;
class TScriptParent;

// The menu tags of the "Export View" items.
enum TViewExportKind {
  exportViewDXF = 1,
  exportViewBitmap = 2,
  exportViewMetafile = 3,
  exportViewJPEG = 4,
  exportViewPNG = 5,
  exportViewPDF = 6,
  exportViewSVG = 7
};

// The items of the "Export Theme" submenu.
enum TThemeExportKind { exportThemeExtent, exportThemeSQL, exportThemeSelected, exportThemeDXF, exportThemeProjected };

// The export factor an answer asks for: unreadable text, 0 or less give 1.
double ExportFactorFromAnswer(const QString& answer);
// The JPEG quality an answer asks for, within 1..100; unreadable text gives 90.
int JpegQualityFromAnswer(const QString& answer);
// The scale denominator that fits an extent of width x height metres onto a printable area of
// pageWidth x pageHeight metres: the larger of the two ratios.
double FitPageScale(double width, double height, double pageWidth, double pageHeight);

class TViewExport : public QObject {
  Q_OBJECT
public:
  // panel shows the processing panel while printing. Both are not owned.
  TViewExport(TLayerManager& manager, TScriptParent& panel, QObject* parent = nullptr);
  ~TViewExport() override;

  // One handler for the four "Export View" items (TViewExportKind).
  void ExportView(int tag);
  // Asks for a printer (remembered for the next time) and prints the view on one page.
  void QuickPrint();
  // Writes the current theme's features (the current manager theme) to a new shapefile, or to a
  // DXF drawing clipped to the view.
  void ExportTheme(TLayer& theme, int kind);
  // The printer Quick Print uses.
  QPrinter& Printer() { return *printer_; }

private:
  void ExportDXF();
  void ExportPicture(int tag);
  // PDF or SVG: the view as a vector document.
  void ExportDocument(int tag);
  void ExportMetafile();
  // The export factor: 1 without asking for a map with an image theme. False when cancelled.
  bool AskExportFactor(double& factor);
  // Whether to write in the map's coordinate system: asked only when the map and the theme both
  // have one. text is the question.
  bool WriteInMapSystem(const TLayer& theme, const QString& text) const;
  // The view's extent in metres (converted for a geographic map).
  cv::mc::Rect ExtentInMetres() const;

  TLayerManager& manager_;
  TScriptParent& panel_;
  std::unique_ptr<QPrinter> printer_;
};
