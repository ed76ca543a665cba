/*
 * Exports the map view and its themes to files, and prints the view. ExportView sends a menu tag
 * to the DXF, picture, metafile or PDF/SVG path. Each path asks for a file name, may also ask for
 * a scale factor, a quality or a coordinate system, then writes under a busy cursor and reports
 * any failure in an error box. ExportTheme writes one theme as DXF, or as a shapefile of all,
 * selected, in-view or expression-matched records. QuickPrint fits the view's extent in metres
 * onto the printer page, and the free parsing functions turn typed answers into bounded numbers.
 */
#include "mapwindow/view_export.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "common/dialogs.h"
#include "component/coordinate_system.h"
#include "component/geometry.h"
#include "component/map_layer.h"
#include "component/map_view.h"
#include "component/record_set.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "export/dxf_export.h"
#include "export/page_rectangle.h"
#include "export/shapefile_export.h"
#include "export/view_metafile.h"
#include "export/view_picture.h"
#include "script/script_parent.h"
#include "widgets/run_form.h"

namespace {

// Builds save-dialog options from a caption, a filter of description|pattern pairs and a default
// extension, with the path-must-exist and overwrite-prompt flags set.
cv::FileDialogOptions saveDialog(const char* title, const char* filter, const char* extension) {
  cv::FileDialogOptions options;
  options.title = QLatin1String(title);
  options.filter = QLatin1String(filter);
  options.defaultExt = QLatin1String(extension);
  options.pathMustExist = true;
  options.overwritePrompt = true;
  return options;
}

// The "DXF Options" form: the accessible feature themes to write (checked when visible), base or
// rendered features, and the text height.
class TfrmDxfOptions : public QDialog {
public:
  explicit TfrmDxfOptions(const TLayerManager& manager) {
    setWindowTitle(QStringLiteral("DXF Options"));
    setObjectName(QStringLiteral("frmDxfOptions"));
    themes_ = new QListWidget(this);
    themes_->setObjectName(QStringLiteral("lstThemes"));
    for (const auto& theme : manager.Layers()) {
      // Only map layers marked Accessible are offered; visible ones start checked.
      if (!theme->IsMapLayer() || !theme->Accessible) continue;
      auto* item = new QListWidgetItem(theme->Name(), themes_);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(theme->IsVisible ? Qt::Checked : Qt::Unchecked);
    }
    base_ = new QRadioButton(QStringLiteral("Export &Base Spatial Features"), this);
    base_->setObjectName(QStringLiteral("rbBaseFeatures"));
    rendered_ = new QRadioButton(QStringLiteral("Thematically &Rendered Features"), this);
    rendered_->setObjectName(QStringLiteral("rbRenderedFeatures"));
    rendered_->setChecked(true);
    height_ = new QLineEdit(QStringLiteral("10.0"), this);
    height_->setObjectName(QStringLiteral("edtFontHeight"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Fixed Font Height"), height_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(themes_);
    layout->addWidget(base_);
    layout->addWidget(rendered_);
    layout->addLayout(form);
    layout->addWidget(buttons);
  }

  QStringList CheckedThemes() const {
    QStringList names;
    for (int i = 0; i < themes_->count(); ++i)
      if (themes_->item(i)->checkState() == Qt::Checked) names << themes_->item(i)->text();
    return names;
  }
  int Mode() const { return base_->isChecked() ? dxfBaseFeatures : dxfRenderedFeatures; }
  double TextHeight() const {
    bool ok = false;
    const double height = height_->text().trimmed().toDouble(&ok);
    // Text that does not parse as a number gives the default height of 10.0.
    return ok ? height : 10.0;
  }

private:
  QListWidget* themes_;
  QRadioButton* base_;
  QRadioButton* rendered_;
  QLineEdit* height_;
};

// The DXF drawing of the named themes in view, with the hourglass; an error box when it fails.
void writeDxf(TLayerManager& manager, const QString& file, const QStringList& themes,
              const cv::mc::CoordinateSystem* target, double textHeight, int mode) {
  QString error;
  bool written = false;
  {
    cv::BusyCursor hourglass;
    written = ExportDXF(manager, file, themes, target, textHeight, mode, &error);
  }
  if (!written)
    cv::dialogs().error(QStringLiteral("The DXF file ") + file + QStringLiteral(" could not be written:\r") + error);
}

}  // namespace

double ExportFactorFromAnswer(const QString& answer) {
  bool ok = false;
  const double factor = answer.trimmed().toDouble(&ok);
  // Non-numeric, zero, negative or non-finite answers give 1.0; for example "2.5" gives 2.5 and
  // "-3" gives 1.0.
  return ok && factor > 0 && std::isfinite(factor) ? factor : 1.0;
}

int JpegQualityFromAnswer(const QString& answer) {
  bool ok = false;
  const int quality = answer.trimmed().toInt(&ok);
  // Out-of-range numbers are clamped, so "150" gives 100 and "0" gives 1; text that is not an
  // integer gives 90.
  return ok ? std::clamp(quality, 1, 100) : 90;
}

double FitPageScale(double width, double height, double pageWidth, double pageHeight) {
  // The larger of the two ratios governs, so both dimensions fit. An extent 1000 by 500 on a 0.2
  // by 0.25 page gives max(500/0.25, 1000/0.2) = max(2000, 5000) = 5000.
  return std::max(height / pageHeight, width / pageWidth);
}

TViewExport::TViewExport(TLayerManager& manager, TScriptParent& panel, QObject* parent)
    : QObject(parent), manager_(manager), panel_(panel), printer_(std::make_unique<QPrinter>()) {}

TViewExport::~TViewExport() = default;

void TViewExport::ExportView(int tag) {
  // Every path draws from the map view, so nothing is done without one; a tag that matches none of
  // the branches is ignored.
  if (!manager_.Map()) return;
  if (tag == exportViewDXF)
    ExportDXF();
  else if (tag == exportViewBitmap || tag == exportViewJPEG || tag == exportViewPNG)
    ExportPicture(tag);
  else if (tag == exportViewMetafile)
    ExportMetafile();
  else if (tag == exportViewPDF || tag == exportViewSVG)
    ExportDocument(tag);
}

void TViewExport::ExportDocument(int tag) {
  const bool pdf = tag == exportViewPDF;
  QString file;
  // Cancelling the file dialog ends the export without writing.
  if (!cv::dialogs().saveFile(pdf ? saveDialog("Save PDF Document...", "PDF Documents (*.pdf)|*.pdf|All Files (*.*)|*.*", "pdf")
                                  : saveDialog("Save SVG Drawing...", "SVG Drawings (*.svg)|*.svg|All Files (*.*)|*.*", "svg"),
                              file))
    return;
  QString error;
  bool written = false;
  {
    cv::BusyCursor hourglass;
    // The format name passed to SaveViewDocument follows the tag.
    written = SaveViewDocument(*manager_.Map(), file, pdf ? "PDF" : "SVG", &error);
  }
  if (!written)
    cv::dialogs().error((pdf ? QStringLiteral("The PDF document ") : QStringLiteral("The SVG drawing ")) + file +
                        QStringLiteral(" could not be written:\r") + error);
}

void TViewExport::ExportMetafile() {
  QString file;
  if (!cv::dialogs().saveFile(
          saveDialog("Save Enhanced Metafile...", "Enhanced Metafiles (*.emf)|*.emf|All Files (*.*)|*.*", "emf"),
          file))
    return;
  double factor = 1.0;
  if (!AskExportFactor(factor)) return;
  QString error;
  bool written = false;
  {
    cv::BusyCursor hourglass;
    written = ExportViewMetafile(*manager_.Map(), file, factor, &error);
  }
  if (!written)
    cv::dialogs().error(QStringLiteral("The metafile ") + file + QStringLiteral(" could not be written:\r") + error);
}

bool TViewExport::AskExportFactor(double& factor) {
  // When any theme is an image layer, the factor stays 1.0 and the user is not asked. A false
  // result means the user cancelled the prompt, and the caller stops the export.
  factor = 1.0;
  for (const auto& theme : manager_.Layers())
    if (theme->IsImageLayer()) return true;
  QString answer = QStringLiteral("1.0");
  if (!cv::dialogs().inputBox(QStringLiteral("Export View..."), QStringLiteral("Scale Factor"), answer)) return false;
  factor = ExportFactorFromAnswer(answer);
  return true;
}

void TViewExport::ExportPicture(int tag) {
  const bool jpeg = tag == exportViewJPEG, png = tag == exportViewPNG;
  QString file;
  const cv::FileDialogOptions options =
      jpeg  ? saveDialog("Save JPEG Image...", "JPEG Files (*.jpg;*.jpeg)|*.jpg;*.jpeg|All Files (*.*)|*.*", "jpg")
      : png ? saveDialog("Save PNG Image...", "PNG Images (*.png)|*.png|All Files (*.*)|*.*", "png")
            : saveDialog("Save Bitmap...", "Bitmap Files (*.bmp)|*.bmp|All Files (*.*)|*.*", "bmp");
  if (!cv::dialogs().saveFile(options, file)) return;
  double factor = 1.0;
  if (!AskExportFactor(factor)) return;
  int quality = -1;
  if (jpeg) {
    QString answer = QStringLiteral("90");
    if (!cv::dialogs().inputBox(QStringLiteral("Quality..."), QStringLiteral("Quality (1..100%)"), answer)) return;
    quality = JpegQualityFromAnswer(answer);
  }

  cv::mc::MapView& view = *manager_.Map();
  // The extent captured here is used both for rendering and for the world file, so the two agree.
  const cv::mc::Rect extent = view.extent();
  const QSize size = ExportPictureSize(view.size(), factor);
  QString error;
  bool written = false;
  {
    cv::BusyCursor hourglass;
    // A picture shrunk to the size limit draws its symbols smaller by the same amount.
    const double symbolFactor = double(size.width()) / std::max(1, view.width());
    written = SavePicture(RenderViewPicture(view, extent, size, symbolFactor), file, jpeg ? "JPG" : png ? "PNG" : "BMP",
                          quality, &error);
  }
  if (!written) {
    cv::dialogs().error(QStringLiteral("The picture ") + file + QStringLiteral(" could not be written:\r") + error);
    return;
  }
  // The world file is offered only after the picture is written. Its extension follows the format,
  // and it uses the same extent and pixel size as the picture.
  if (cv::dialogs().confirm(QStringLiteral("Would you like to write a world file?")) &&
      !WriteWorldFile(file, jpeg ? QStringLiteral(".jgw") : png ? QStringLiteral(".pgw") : QStringLiteral(".bpw"), extent, size.width(),
                      size.height(), &error))
    cv::dialogs().error(QStringLiteral("The world file of ") + file + QStringLiteral(" could not be written:\r") +
                        error);
}

void TViewExport::ExportDXF() {
  TfrmDxfOptions options(manager_);
  // The options form comes before the file dialog, so cancelling it asks for no file.
  if (!cv::runForm(options)) return;
  QString file;
  if (!cv::dialogs().saveFile(saveDialog("Save AutoCAD DXF...", "DXF Files (*.dxf)|*.dxf|All Files (*.*)|*.*", "dxf"),
                              file))
    return;
  const cv::mc::CoordinateSystem* target = nullptr;
  // Without a map coordinate system no question is asked, and the target stays null so each theme
  // is written in its own system.
  if (manager_.MapCoordinateSystem &&
      cv::dialogs().confirm(QStringLiteral(
          "Would you like to export the DXF file\rin the current map coordinate system?\rSelecting `No` will result "
          "in the DXF file\rbeing exported in the selected theme(s)\rcoordinate system.")))
    target = manager_.MapCoordinateSystem.get();
  writeDxf(manager_, file, options.CheckedThemes(), target, options.TextHeight(), options.Mode());
}

bool TViewExport::WriteInMapSystem(const TLayer& theme, const QString& text) const {
  // With no map system, the theme is written in its own. A theme of unknown system is written in
  // the map system without asking; otherwise the user decides.
  if (!manager_.MapCoordinateSystem) return false;
  if (theme.CoordinateSystemType() == csUnknown) return true;
  return cv::dialogs().confirm(text);
}

void TViewExport::ExportTheme(TLayer& theme, int kind) {
  cv::mc::MapLayer* layer = theme.MapLayer();
  cv::mc::MapView* view = manager_.Map();
  if (!layer || !view) return;
  const cv::mc::CoordinateSystem* map = manager_.MapCoordinateSystem.get();
  const cv::mc::CoordinateSystem* own = theme.CoordinateSystem.get();
  QString file;
  if (kind == exportThemeDXF) {
    if (!cv::dialogs().saveFile(
            saveDialog("Save AutoCAD DXF...", "DXF Files (*.dxf)|*.dxf|All Files (*.*)|*.*", "dxf"), file))
      return;
    const bool inMap = WriteInMapSystem(
        theme, QStringLiteral("Would you like to export the DXF file\rin the current map coordinate system?\rSelecting "
                              "`No` will result in the DXF file\rbeing exported in the current theme\rcoordinate "
                              "system."));
    // A single theme is written with the default text height and rendered features, without the
    // options form.
    writeDxf(manager_, file, {theme.Name()}, inMap ? map : nullptr, 10.0, dxfRenderedFeatures);
    return;
  }

  QString expression;
  if (kind == exportThemeSQL &&
      !cv::dialogs().inputBox(QStringLiteral("Export Shapefile..."), QStringLiteral("SQL Text"), expression))
    return;
  if (!cv::dialogs().saveFile(
          saveDialog("Export ArcInfo Shapefile...", "Shapefiles (*.shp)|*.shp|All Files (*.*)|*.*", "shp"), file))
    return;
  const QString question = QStringLiteral(
      "Would you like to export the shapefile\rin the current map coordinate system?\rSelecting `No` will result in "
      "the shapefile\rbeing exported in the current themes\rcoordinate system.");
  const cv::mc::CoordinateSystem* source = own;
  const cv::mc::CoordinateSystem* target = map;
  // Projected export always converts from the theme's own system to the map system. The other
  // kinds ask, and a No writes in the theme's own system.
  if (kind != exportThemeProjected && !WriteInMapSystem(theme, question)) {
    target = nullptr;
    // The selection's records keep the coordinates they are stored in.
    if (kind == exportThemeSelected) source = nullptr;
  }

  cv::BusyCursor hourglass;
  std::unique_ptr<cv::mc::RecordSet> records;
  // The view's extent is converted into the theme's coordinates and matched by extent overlap,
  // giving the records in view.
  if (kind == exportThemeExtent)
    records = layer->searchShape(theme.MapToLayer(cv::mc::Shape::rectangle(view->extent()), map),
                                 cv::mc::relationExtentOverlap);
  else if (kind == exportThemeSQL)
    records = layer->searchExpression(expression);
  else if (kind == exportThemeSelected)
    records = theme.SelectedRecords();
  else
    records = layer->records();
  // A null record set means the search itself failed, which is reported separately from a failed
  // write.
  if (!records)
    cv::dialogs().error(QStringLiteral("The records of ") + theme.Name() + QStringLiteral(" could not be searched."));
  else if (!ExportRecordsToShapefile(*records, int(layer->shapeType()), file, {}, GShapefileExport(), true, source,
                                     target))
    cv::dialogs().error(QStringLiteral("The shapefile ") + file + QStringLiteral(" could not be written."));
}

cv::mc::Rect TViewExport::ExtentInMetres() const {
  const cv::mc::Rect extent = manager_.Map()->extent();
  const cv::mc::CoordinateSystem* map = manager_.MapCoordinateSystem.get();
  // Extents in projected, invalid or missing systems are returned as they are.
  if (!map || !map->isValid() || !map->isGeographic()) return extent;
  const cv::mc::CoordinateSystem metres = cv::mc::CoordinateSystem::metreBasedFor(*map);
  const auto there = map->transformTo(metres);
  // The corners are two x,y pairs transformed in place; if no transform is available or it fails,
  // the unconverted extent is returned.
  double corners[4] = {extent.left, extent.bottom, extent.right, extent.top};
  if (!there || !there->transform(corners, 2)) return extent;
  return cv::mc::Rect::fromPoints(corners[0], corners[1], corners[2], corners[3]);
}

void TViewExport::QuickPrint() {
  if (!manager_.Map()) return;
  QPrintDialog dialog(printer_.get());
  dialog.setWindowTitle(QStringLiteral("Print"));
  if (!cv::runForm(dialog)) return;

  // The panel is hidden again at the end whether or not anything was printed.
  panel_.ShowHidePanel(QStringLiteral("Generating Quick Print..."), true);
  const cv::mc::Rect metres = ExtentInMetres();
  // The printable area, kept symmetric on the page: the page less twice its left and top margins.
  QPrinter& printer = *printer_;
  const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
  const QRectF page = printer.pageRect(QPrinter::DevicePixel);
  // Example: paper 5100 device pixels wide with the page starting 150 in gives 5100 - 300 = 4800.
  const double pageWidth = paper.width() - 2 * (page.left() - paper.left());
  const double pageHeight = paper.height() - 2 * (page.top() - paper.top());
  const double dpiX = printer.resolution(), dpiY = printer.resolution();
  // Device pixels to metres: 4800 pixels at 600 dpi are 8 inches, 203.2 mm, 0.2032 m.
  const double widthM = pageWidth / dpiX * 25.4 / 1000, heightM = pageHeight / dpiY * 25.4 / 1000;
  // A zero-size page would divide by zero in FitPageScale, so drawing is skipped for it and for an
  // extent of no size.
  if (pageWidth > 0 && pageHeight > 0 && metres.width() > 0 && metres.height() > 0) {
    const double scale = FitPageScale(metres.width(), metres.height(), widthM, heightM);
    // The page size is passed in millimetres, together with the fitting scale.
    const cv::mc::Rect shown = PageRectangle(manager_, widthM * 1000, heightM * 1000, scale);
    cv::BusyCursor hourglass;
    QPainter painter;
    // A painter that cannot start on the printer is reported by the printer's name instead of
    // drawing.
    if (painter.begin(&printer)) {
      manager_.Map()->drawTo(painter, QSizeF(pageWidth, pageHeight), dpiX, shown);
      painter.end();
    } else {
      cv::dialogs().error(QStringLiteral("The view could not be printed on ") + printer.printerName() +
                          QStringLiteral("."));
    }
  }
  panel_.ShowHidePanel(QStringLiteral("Processing Request"), false);
}
