// Export of the view: bitmap and JPEG pictures read back with their world files, the DXF drawing
// read back through GDAL, Quick Print onto a PDF printer, and every prompt that can end the command.
#include <QAction>
#include <QListWidget>
#include <QRadioButton>
#include <QPrintDialog>
#include <QProcess>
#include <QPrinter>

#include "../export/dxf_support.h"
#include "../export/metafile_support.h"
#include "map_window_fixture.h"
#include "mapwindow/view_export.h"
#include "export/view_picture.h"

#include <ogrsf_frmts.h>

namespace {

// Each case starts with the World theme over Europe. setExtent takes left, bottom, width and
// height, so the view spans x -20 to 20 and y 30 to 60. That is why the pictures below are checked
// against a top edge of 60.
class ViewExportTest : public MapWindowTest {
protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    addTheme("vector/world.shp", "World");
    setExtent(-20, 30, 40, 30);  // Europe, 0.1 degree per pixel of the 400 x 300 view
  }

  QString path(const QString& name) const { return dir.filePath(name); }

  QAction* item(const char* name) const { return window->findChild<QAction*>(QLatin1String(name)); }

  // Queues the answers the command's prompts will take, in order, then triggers the menu action.
  // An ASSERT failure here returns only from this helper, so the calling test still runs its own
  // checks.
  void exportView(const char* name, const QStringList& answers) {
    dialogs.setAnswers(answers);
    QAction* action = item(name);
    ASSERT_TRUE(action);
    ASSERT_TRUE(action->isEnabled()) << name;
    action->trigger();
  }

  // Reads a world file as CRLF-separated lines, dropping empty ones, so the trailing CRLF adds no
  // entry. A file that cannot be opened gives an empty list, which fails the comparisons instead
  // of crashing.
  static QStringList lines(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  }

  // The picture's pixel at a map point, the picture showing the extent left, top, width, height.
  static QColor at(const QImage& picture, double x, double y, double left, double top, double width, double height) {
    // Map x is measured from the left edge and map y down from the top, each scaled to pixels.
    // France at (2.5, 47) in the 800 x 600 picture falls at x = 22.5 / 40 × 800 = 450 and y = 13 /
    // 30 × 600 = 260.
    return picture.pixelColor(int((x - left) / width * picture.width()), int((top - y) / height * picture.height()));
  }
};

// The answers are the file, a scale factor of 2, and yes to a world file. The picture doubles to
// 800 x 600, so a pixel covers 0.05 degree instead of 0.1. The world file lists the x pixel size,
// two zero rotation terms, the negative y pixel size, and the upper-left corner (-20, 60). The
// yes/no answer is not among the INPUT prompts.
TEST_F(ViewExportTest, ABitmapAtTwiceTheSizeShowsTheCountriesAndItsWorldFilePlacesIt) {
  exportView("mniExportBitmap", {path("view.bmp"), QStringLiteral("2"), QStringLiteral("yes")});
  const QImage picture(path("view.bmp"), "BMP");
  ASSERT_FALSE(picture.isNull()) << messages().join(u'|').toStdString();
  EXPECT_EQ(picture.size(), QSize(800, 600));
  EXPECT_NE(at(picture, 2.5, 47, -20, 60, 40, 30), QColor(Qt::white)) << "France is drawn";
  EXPECT_EQ(at(picture, -15, 45, -20, 60, 40, 30), QColor(Qt::white)) << "the Atlantic is background";
  EXPECT_EQ(lines(path("view.bpw")),
            (QStringList{"0.05000000000000", "0.00000000000000", "0.00000000000000", "-0.05000000000000",
                         "-20.00000000000000", "60.00000000000000"}));
  EXPECT_EQ(messages(QStringLiteral("INPUT")), (QStringList{"Save Bitmap...", "Scale Factor"}));
}

// A factor of 0 falls back to 1, so the size stays 400 x 300 and the pixel size 0.1. JPEG shifts
// colours, so France is checked by its summed distance from white rather than by inequality.
TEST_F(ViewExportTest, AJpegWithAFactorOfZeroAndTooHighAQualityIsWrittenAtFactorOne) {
  exportView("mniExportJPEG", {path("view.jpg"), QStringLiteral("0"), QStringLiteral("150"), QStringLiteral("yes")});
  const QImage picture(path("view.jpg"), "JPG");
  ASSERT_FALSE(picture.isNull()) << messages().join(u'|').toStdString();
  EXPECT_EQ(picture.size(), QSize(400, 300));
  const QColor france = at(picture, 2.5, 47, -20, 60, 40, 30);
  EXPECT_GT(std::abs(france.red() - 255) + std::abs(france.green() - 255) + std::abs(france.blue() - 255), 40);
  const QStringList world = lines(path("view.jgw"));
  ASSERT_EQ(world.size(), 6);
  EXPECT_EQ(world[0], QStringLiteral("0.10000000000000"));
  EXPECT_EQ(world[3], QStringLiteral("-0.10000000000000"));
}

// Any factor that is not a positive number becomes 1, while a positive number, fractions included,
// is kept. A quality is clamped to 1..100, and text that is not a whole number, such as abc or
// 2.5, gives 90. Both trim surrounding spaces, as the last case shows.
TEST_F(ViewExportTest, AnswersAreReadAsTheyShouldBe) {
  const struct {
    const char* answer;
    double factor;
    int quality;
  } cases[] = {{"0", 1.0, 1}, {"150", 150.0, 100}, {"abc", 1.0, 90}, {"-2", 1.0, 1}, {"2.5", 2.5, 90}, {" 40 ", 40.0, 40}};
  for (const auto& c : cases) {
    EXPECT_EQ(ExportFactorFromAnswer(QLatin1String(c.answer)), c.factor) << c.answer;
    EXPECT_EQ(JpegQualityFromAnswer(QLatin1String(c.answer)), c.quality) << c.answer;
  }
}

// 2000 units over 1000 pixels gives 2 per pixel in x. 1000 units over 500 pixels gives 2 in y,
// written negative since rows run downward. The rectangle is left, top, right, bottom, so the
// corner is (0, 1000). Every line, the last one too, has fourteen decimals and ends in CRLF.
TEST_F(ViewExportTest, TheWorldFileOfAThousandPixelViewOfTwoThousandUnits) {
  EXPECT_EQ(WorldFileText(cv::mc::Rect{0, 1000, 2000, 0}, 1000, 500),
            QStringLiteral("2.00000000000000\r\n0.00000000000000\r\n0.00000000000000\r\n-2.00000000000000\r\n"
                           "0.00000000000000\r\n1000.00000000000000\r\n"));
}

// !cancel ends the prompt it answers. The three lists cancel at the file, the factor and the
// quality prompt in turn, and none may leave a file. Answering no to the world file still writes
// the picture, but no .bpw, and no command is left running.
TEST_F(ViewExportTest, EveryCancelledPromptEndsTheCommandWithoutAFile) {
  const QStringList cancelAt[] = {{QStringLiteral("!cancel")},
                                  {path("a.jpg"), QStringLiteral("!cancel")},
                                  {path("a.jpg"), QStringLiteral("1"), QStringLiteral("!cancel")}};
  for (const QStringList& answers : cancelAt) exportView("mniExportJPEG", answers);
  EXPECT_FALSE(QFile::exists(path("a.jpg")));
  exportView("mniExportBitmap", {path("a.bmp"), QStringLiteral("1"), QStringLiteral("no")});
  EXPECT_TRUE(QFile::exists(path("a.bmp")));
  EXPECT_FALSE(QFile::exists(path("a.bpw"))) << "no world file after No";
  EXPECT_FALSE(window->CommandRunning);
}

// With an image theme in the map the factor prompt is skipped. The two answers go to the file and
// the world-file question, and the picture keeps the view's size.
TEST_F(ViewExportTest, AMapWithAnImageThemeExportsWithoutAskingForAFactor) {
  addTheme("raster/l7_rgb.bmp", "Landsat");
  exportView("mniExportBitmap", {path("image.bmp"), QStringLiteral("no")});
  EXPECT_EQ(QImage(path("image.bmp")).size(), QSize(400, 300));
  EXPECT_EQ(messages(QStringLiteral("INPUT")), QStringList{"Save Bitmap..."});
}

// A path into a folder that does not exist yields exactly one error, naming the file, and no file.
TEST_F(ViewExportTest, AFolderThatDoesNotExistGivesAnErrorAndNoFile) {
  exportView("mniExportBitmap", {path("missing/view.bmp"), QStringLiteral("1")});
  EXPECT_FALSE(QFile::exists(path("missing/view.bmp")));
  ASSERT_EQ(messages(QStringLiteral("ERROR")).size(), 1);
  EXPECT_TRUE(messages(QStringLiteral("ERROR"))[0].contains(QStringLiteral("view.bmp")));
}

// rclBounds is inclusive, so its right and bottom plus one give 800 and 600 at factor 2. The
// second export, into a missing folder, accounts for the whole test's single error, since the
// first export reported none.
TEST_F(ViewExportTest, AMetafileOfTheViewAtTwiceTheSizeDrawsTheCountries) {
  exportView("mniExportEMF", {path("view.emf"), QStringLiteral("2")});
  const EmfFile emf = readEmf(path("view.emf"));
  ASSERT_TRUE(emf.valid) << messages().join(u'|').toStdString();
  EXPECT_EQ(emf.header.rclBounds.right + 1, 800);
  EXPECT_EQ(emf.header.rclBounds.bottom + 1, 600);
  EXPECT_FALSE(emf.of(U_EMR_POLYGON).size() + emf.of(U_EMR_POLYPOLYGON).size() == 0) << "countries are drawn";
  EXPECT_EQ(messages(QStringLiteral("INPUT")), (QStringList{"Save Enhanced Metafile...", "Scale Factor"}));
  EXPECT_FALSE(QFile::exists(path("view.bpw"))) << "a metafile has no world file";

  exportView("mniExportEMF", {path("missing/view.emf"), QStringLiteral("1")});
  EXPECT_FALSE(QFile::exists(path("missing/view.emf")));
  EXPECT_EQ(messages(QStringLiteral("ERROR")).size(), 1);
}

TEST_F(ViewExportTest, TheDxfOfTheViewHoldsTheCheckedThemesFeaturesInView) {
  QStringList themes;
  // The handler lists the themes the DXF form offers, picks rbBaseFeatures and accepts. Every
  // entity read back lies on WORLD, the theme's name in capitals.
  dialogs.setFormHandler([&](QDialog& form) {
    auto* list = form.findChild<QListWidget*>(QStringLiteral("lstThemes"));
    for (int i = 0; list && i < list->count(); ++i) themes << list->item(i)->text();
    form.findChild<QRadioButton*>(QStringLiteral("rbBaseFeatures"))->setChecked(true);
    return true;
  });
  exportView("mniExportDXF", {path("view.dxf")});
  EXPECT_EQ(themes, QStringList{"World"});
  bool opened = false;
  const std::vector<ReadEntity> entities = readDxf(path("view.dxf"), &opened);
  ASSERT_TRUE(opened) << messages().join(u'|').toStdString();
  EXPECT_GT(entities.size(), 10u);
  for (const ReadEntity& e : entities) EXPECT_EQ(e.layer, QStringLiteral("WORLD"));
  EXPECT_TRUE(messages(QStringLiteral("QUESTION")).isEmpty()) << "no coordinate question without a map system";
}

TEST_F(ViewExportTest, QuickPrintPrintsTheViewOnOnePageOfTheChosenPrinter) {
  const QString pdf = path("quick.pdf");
  // The print dialog is steered to a PDF file, and any other form is refused.
  dialogs.setFormHandler([&](QDialog& form) {
    auto* printDialog = qobject_cast<QPrintDialog*>(&form);
    if (!printDialog) return false;
    printDialog->printer()->setOutputFormat(QPrinter::PdfFormat);
    printDialog->printer()->setOutputFileName(pdf);
    return true;
  });
  item("mniQuickPrint")->trigger();
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << messages().join(u'|').toStdString();
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF"));
  // A page object is counted as /Type /Page followed by a newline, return or space, so the /Pages
  // tree node is not counted.
  EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1);
  EXPECT_GT(bytes.size(), 5000) << "the countries are drawn";
  EXPECT_FALSE(window->ProcessingPanelVisible());
  EXPECT_FALSE(window->CommandRunning);
  // A cancelled print dialog prints nothing.
  QFile::remove(pdf);
  dialogs.setFormHandler([](QDialog&) { return false; });
  item("mniQuickPrint")->trigger();
  EXPECT_FALSE(QFile::exists(pdf));
}

// The share of pixels of an image in the land colour of the world theme's default fill (grey-green
// or any colour that is neither white paper nor the black of outlines), within a rectangle.
double inkShare(const QImage& image, const QRect& area) {
  // Counts pixels with lightness below 235 as ink, so near-white paper is left out. An empty
  // rectangle gives 0 instead of dividing by zero.
  qint64 ink = 0, all = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      ++all;
      const QColor c = image.pixelColor(x, y);
      ink += c.lightness() < 235;
    }
  return all > 0 ? double(ink) / all : 0;
}

// A map in degrees prints what its view shows: the printed page, rendered, holds the countries
// over the same share of the map as the view (a page of metres over degrees shows a dot, or nothing).
TEST_F(ViewExportTest, QuickPrintOfAGeographicMapShowsWhatTheViewShows) {
  ASSERT_TRUE(manager().SetMapCoordinateSystemFile(testData("vector/world.prj")));
  ASSERT_TRUE(manager().MapCoordinateSystem && manager().MapCoordinateSystem->isGeographic());
  setExtent(-20, 30, 40, 30);
  const QImage view = window->mapView->image();
  const double viewInk = inkShare(view, view.rect());
  // The view must be over a fifth ink for the comparison to mean something.
  ASSERT_GT(viewInk, 0.2);
  const QString pdf = path("geographic.pdf");
  dialogs.setFormHandler([&](QDialog& form) {
    auto* printDialog = qobject_cast<QPrintDialog*>(&form);
    if (!printDialog) return false;
    printDialog->printer()->setOutputFormat(QPrinter::PdfFormat);
    printDialog->printer()->setOutputFileName(pdf);
    printDialog->printer()->setPageOrientation(QPageLayout::Landscape);
    return true;
  });
  item("mniQuickPrint")->trigger();
  ASSERT_TRUE(QFile::exists(pdf)) << messages().join(u'|').toStdString();
  QProcess render;
  // pdftoppm renders the page at 40 dpi, and -singlefile names the output page.png. Only the
  // middle halves of page and view are compared, so margins do not count.
  render.start("pdftoppm", {"-r", "40", "-png", "-singlefile", pdf, path("page")});
  ASSERT_TRUE(render.waitForFinished(60000));
  const QImage page(path("page.png"));
  ASSERT_FALSE(page.isNull()) << render.readAllStandardError().toStdString();
  // The map fills the middle of the page; its land share is the view's.
  const QRect middle(page.width() / 4, page.height() / 4, page.width() / 2, page.height() / 2);
  const QRect viewMiddle(view.width() / 4, view.height() / 4, view.width() / 2, view.height() / 2);
  EXPECT_NEAR(inkShare(page, middle), inkShare(view, viewMiddle), 0.15);
}

// PNG, PDF and SVG show the view as it is: the PNG at the view's size with its world file, the PDF
// a page that, rendered, holds as much land in its middle as the view, the SVG drawn with paths.
TEST_F(ViewExportTest, PngPdfAndSvgShowTheView) {
  const QImage view = window->mapView->image();
  const QRect viewMiddle(view.width() / 4, view.height() / 4, view.width() / 2, view.height() / 2);
  // Only the PNG asks for a scale factor, answered 1, so it keeps the view's 400 x 300 and pixel
  // size 0.1. The PDF and SVG take just a file name, as the prompt list at the end shows.
  exportView("mniExportPNG", {path("view.png"), QStringLiteral("1"), QStringLiteral("yes")});
  const QImage png(path("view.png"), "PNG");
  ASSERT_FALSE(png.isNull()) << messages().join(u'|').toStdString();
  EXPECT_EQ(png.size(), QSize(400, 300));
  EXPECT_NE(at(png, 2.5, 47, -20, 60, 40, 30), QColor(Qt::white)) << "France is drawn";
  EXPECT_EQ(lines(path("view.pgw")).value(0), QStringLiteral("0.10000000000000"));

  exportView("mniExportPDF", {path("view.pdf")});
  ASSERT_TRUE(QFile::exists(path("view.pdf"))) << messages().join(u'|').toStdString();
  QProcess render;
  render.start("pdftoppm", {"-r", "96", "-png", "-singlefile", path("view.pdf"), path("pdfpage")});
  ASSERT_TRUE(render.waitForFinished(60000));
  const QImage page(path("pdfpage.png"));
  ASSERT_FALSE(page.isNull()) << render.readAllStandardError().toStdString();
  // Rendered at 96 dpi, the PDF page comes out within 2 pixels of the view's 400 pixel width.
  EXPECT_NEAR(page.width(), 400, 2);
  const QRect middle(page.width() / 4, page.height() / 4, page.width() / 2, page.height() / 2);
  EXPECT_NEAR(inkShare(page, middle), inkShare(view, viewMiddle), 0.1);

  exportView("mniExportSVG", {path("view.svg")});
  QFile svg(path("view.svg"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly)) << messages().join(u'|').toStdString();
  const QByteArray drawing = svg.readAll();
  EXPECT_TRUE(drawing.contains("<svg"));
  EXPECT_TRUE(drawing.contains("viewBox=\"0 0 400 300\""));
  EXPECT_GT(drawing.count("<path"), 10) << "the countries are drawn as paths";
  EXPECT_EQ(messages(QStringLiteral("INPUT")),
            (QStringList{"Save PNG Image...", "Scale Factor", "Save PDF Document...", "Save SVG Drawing..."}));
}

// A print file of a map in degrees gives its page extent in degrees around the requested point:
// at 1:10,000,000 the 0.267 m of printable A4 height cover 2,670 km, about 24 degrees of latitude.
TEST_F(ViewExportTest, APrintFileOfAGeographicMapKeepsItsExtentInDegrees) {
  // The print command writes a zip, and unzip -p pipes out its print.pdt, whose sixth line holds
  // left, top, right and bottom. The height is 2,670,000 m over 111,000 m a degree, about 24.05
  // degrees. The width keeps the ratio 0.18 / 0.267, that is 0.21 and 0.297 each less twice 0.015,
  // with no correction for latitude.
  ASSERT_TRUE(manager().SetMapCoordinateSystemFile(testData("vector/world.prj")));
  settings->setZipMaps(true);
  const QString out = path("page.zip");
  run({"print xy,10,50,false," + out + ",,0.05,10000000,0.21,0.297,0.015,a4,portrait"});
  QProcess unzip;
  unzip.start("unzip", {"-p", out, "print.pdt"});
  ASSERT_TRUE(unzip.waitForFinished(30000));
  const QStringList pdt = QString::fromLatin1(unzip.readAllStandardOutput()).split("\r\n");
  ASSERT_GT(pdt.size(), 6) << messages().join(u'|').toStdString();
  const QStringList extent = pdt[5].split(u',');
  ASSERT_EQ(extent.size(), 4) << pdt[5].toStdString();
  const double left = extent[0].toDouble(), top = extent[1].toDouble(), right = extent[2].toDouble(),
               bottom = extent[3].toDouble();
  EXPECT_NEAR((left + right) / 2, 10, 1e-6);
  EXPECT_NEAR((top + bottom) / 2, 50, 1e-6);
  EXPECT_NEAR(top - bottom, 2670000 / 111000.0, 1.0);
  EXPECT_NEAR((right - left) / (top - bottom), 0.18 / 0.267, 1e-6);
}

// FitPageScale takes the larger of extent width over page width and extent height over page
// height. Swapped, 1000 / 0.2 = 5000 loses to 10000 / 0.28 ≈ 35714.
TEST_F(ViewExportTest, AWideExtentOnAPortraitPageTakesItsScaleFromTheWidth) {
  // 10 km by 1 km on 0.2 m by 0.28 m: the width needs 1:50000, the height only 1:3571.
  EXPECT_DOUBLE_EQ(FitPageScale(10000, 1000, 0.2, 0.28), 50000);
  EXPECT_DOUBLE_EQ(FitPageScale(1000, 10000, 0.2, 0.28), 10000 / 0.28);
}

// Feature envelopes of a shapefile read back through OGR; none when it cannot be opened.
std::vector<OGREnvelope> readEnvelopes(const QString& file) {
  // Drivers are registered before each open, and a file GDAL cannot open yields an empty list.
  // Only the first layer is read. A feature without geometry still adds an untouched envelope, so
  // the count is the feature count.
  GDALAllRegister();
  std::vector<OGREnvelope> envelopes;
  GDALDatasetUniquePtr data(GDALDataset::Open(file.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
  if (!data) return envelopes;
  for (auto& feature : *data->GetLayer(0)) {
    OGREnvelope e;
    if (const OGRGeometry* g = feature->GetGeometryRef()) g->getEnvelope(&e);
    envelopes.push_back(e);
  }
  return envelopes;
}

class ThemeExportTest : public ViewExportTest {
protected:
  // World is made current and the command states refreshed, so the theme export items are enabled
  // before exportView asserts it.
  void SetUp() override {
    ViewExportTest::SetUp();
    toc().SetCurrentLayer(manager().FindLayer(QStringLiteral("World"), false));
    window->UpdateCommandStates();
  }
};

TEST_F(ThemeExportTest, ExtentWritesWholeFeaturesWhoseExtentOverlapsTheView) {
  exportView("mniExportThemeExtent", {path("extent.shp")});
  const std::vector<OGREnvelope> envelopes = readEnvelopes(path("extent.shp"));
  // 30 countries meet the view (-20..20, 30..60); their boxes do too, and fewer than all 177.
  EXPECT_GE(envelopes.size(), 30u) << messages().join(u'|').toStdString();
  EXPECT_LT(envelopes.size(), 177u);
  // Each envelope must overlap the view box. One reaching past x 100 shows that features are
  // written whole rather than clipped to the view.
  bool beyond = false;
  for (const OGREnvelope& e : envelopes) {
    EXPECT_TRUE(e.MinX <= 20 && e.MaxX >= -20 && e.MinY <= 60 && e.MaxY >= 30);
    beyond = beyond || e.MaxX > 100;
  }
  EXPECT_TRUE(beyond) << "features are not cut at the view (Russia reaches far east)";
}

TEST_F(ThemeExportTest, SqlWritesTheMatchingRecordsAndCancelWritesNothing) {
  // The first run cancels at the query and the second at the file, and neither may leave a
  // shapefile in the folder. The third writes the records matching the query, 39 of them.
  exportView("mniExportThemeSQL", {QStringLiteral("!cancel")});
  exportView("mniExportThemeSQL", {QStringLiteral("continent = 'Europe'"), QStringLiteral("!cancel")});
  EXPECT_TRUE(QDir(dir.path()).entryList({"*.shp"}).isEmpty());
  exportView("mniExportThemeSQL", {QStringLiteral("continent = 'Europe'"), path("europe.shp")});
  EXPECT_EQ(readEnvelopes(path("europe.shp")).size(), 39u);
}

TEST_F(ThemeExportTest, TheThemeAsDxfHoldsItsFeaturesInView) {
  exportView("mniExportThemeDXF", {path("theme.dxf")});
  bool opened = false;
  const std::vector<ReadEntity> entities = readDxf(path("theme.dxf"), &opened);
  ASSERT_TRUE(opened) << messages().join(u'|').toStdString();
  // The theme's DXF must hold at least as many entities as the 30 countries in view.
  EXPECT_GE(entities.size(), 30u);
}

}  // namespace
