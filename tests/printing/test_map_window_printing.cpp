// The map window's print tools and "Generate Print File" items: each asks for the file, shows the
// page dialog with the previous request's settings and makes the print file.

#include <QAction>
#include <QToolButton>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <zip.h>

#include "../mapwindow/map_window_fixture.h"
#include "printing/print_file.h"

namespace {

// Reads one member of a zip archive as Latin-1 text. It returns marker strings when the archive
// cannot be opened or the member is missing or unreadable, so a failed comparison shows a readable
// value.
QString zippedText(const QString& archive, const char* name) {
  int error = 0;
  zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
  if (!zip) return QStringLiteral("<no archive>");
  QString text = QStringLiteral("<missing>");
  zip_stat_t stat;
  if (zip_stat(zip, name, 0, &stat) == 0) {
    QByteArray bytes(qsizetype(stat.size), '\0');
    zip_file_t* file = zip_fopen(zip, name, 0);
    if (file && zip_fread(file, bytes.data(), stat.size) == zip_int64_t(stat.size)) text = QString::fromLatin1(bytes);
    if (file) zip_fclose(file);
  }
  zip_close(zip);
  return text;
}

// Fixture with zipped print files at 50 dpi, a parcels theme holding one polygon from 500,500 to
// 1500,2500, and a view extent of 4000 by 3000.
class MapWindowPrintTest : public MapWindowTest {
protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    // The remembered print settings are reset so each test starts from the defaults.
    LastPrintDefaults() = {};
    settings->setZipMaps(true);
    settings->setPrintingDpi(50);
    parcels = addCurrentTheme(makeParcels(), "parcels");
    setExtent(0, 0, 4000, 3000);
  }
  QString makeParcels() {
    GDALAllRegister();
    const QString file = dir.filePath("parcels.shp");
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    // The dataset is closed when data leaves scope, which writes the feature to disk.
    GDALDatasetUniquePtr data(driver->Create(file.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
    OGRLayer* layer = data->CreateLayer("parcels", nullptr, wkbPolygon, nullptr);
    OGRFeature feature(layer->GetLayerDefn());
    OGRGeometry* shape = nullptr;
    OGRGeometryFactory::createFromWkt("POLYGON ((500 500,1500 500,1500 2500,500 2500,500 500))", nullptr, &shape);
    // SetGeometryDirectly takes ownership of shape.
    feature.SetGeometryDirectly(shape);
    EXPECT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    return file;
  }
  // The sixth CRLF-separated line of print.pdt holds the page extent.
  QString pageExtentLine(const QString& archive) { return zippedText(archive, "print.pdt").split("\r\n").value(5); }
  TLayer* parcels = nullptr;
};

TEST_F(MapWindowPrintTest, TheViewExtentItemAsksForTheFileAndShowsThePageDialog) {
  QAction* item = window->MenuAction("mniPrintViewExtent");
  ASSERT_TRUE(item);
  EXPECT_TRUE(item->isEnabled());
  const QString out = dir.filePath("view.zip");
  // The answers are used in order: the output file, then Ok in the page dialog.
  dialogs.setAnswers({out, "ok"});
  item->trigger();
  // Feature size at 1:1000 with a 50 mm buffer: the view grown by 50 map units on every side.
  EXPECT_EQ(pageExtentLine(out), "-50.00000000,3050.00000000,4050.00000000,-50.00000000");
  ASSERT_GE(dialogs.records().size(), 2);
  EXPECT_EQ(dialogs.records()[0].caption, "Cartoveris Print File..");
  EXPECT_EQ(dialogs.records()[1].caption, "Scale and Page Size");
  EXPECT_EQ(dialogs.records().last().text, "The print file was written:\r" + out) << "the user is told where it went";
  EXPECT_FALSE(window->panelProcessingRequest->isVisible());
}

TEST_F(MapWindowPrintTest, ThePrintRectangleToolPrintsTheDraggedRectangleWithThePreviousSettings) {
  // These are the previous request's settings, A4 at scale 2000, which the tool reuses.
  LastPrintDefaults() = {paperA4, 0, 0.01, 2000};
  window->ToolButton("buttonPrintRectangle")->click();
  EXPECT_EQ(window->toolbarCollectionActions.Command(), commandPrintRectangle);
  // The tracker supplies the dragged rectangle 1000..1200 by 1000..1400, centred on 1100,1200, and
  // the click below ends the tool.
  tracker->push(cv::mc::Shape::rectangle(cv::mc::Rect::fromPoints(1000, 1000, 1200, 1400)));
  const QString out = dir.filePath("rectangle.zip");
  dialogs.setAnswers({out, "ok"});
  QTest::mouseClick(window->mapViewWidget, Qt::LeftButton, Qt::NoModifier, QPoint(100, 150));
  // A4 portrait at 1:2000: 360 x 534 map units centred on the rectangle.
  EXPECT_EQ(pageExtentLine(out), "920.00000000,1467.00000000,1280.00000000,933.00000000");
  EXPECT_EQ(zippedText(out, "print.pdt").split("\r\n").value(4), "0.2100,0.2970,0.0150");
}

TEST_F(MapWindowPrintTest, PrintingTheSelectionAsksWhetherToClearItFirst) {
  parcels->SelectAll();
  window->UpdateCommandStates();
  QAction* item = window->MenuAction("mniPrintSelectedExtent");
  ASSERT_TRUE(item->isEnabled());
  // The first question is whether to clear the selection. Cancel stops before the file is asked
  // for and keeps the selection.
  dialogs.setAnswers({"cancel"});
  item->trigger();
  EXPECT_EQ(dialogs.records().size(), 1) << "Cancel ends before the file is asked for";
  EXPECT_EQ(parcels->Selection.Count(), 1);

  const QString out = dir.filePath("selected.zip");
  // Answering yes clears the selection before printing. The extent is the parcel's 500..1500 by
  // 500..2500, grown by 50 on each side.
  dialogs.setAnswers({"yes", out, "ok"});
  item->trigger();
  EXPECT_EQ(parcels->Selection.Count(), 0);
  EXPECT_EQ(pageExtentLine(out), "450.00000000,2550.00000000,1550.00000000,450.00000000");
}

}  // namespace
