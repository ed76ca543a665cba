// A damaged shapefile is drawn without the records that cannot be read, and the user hears of
// them once for the theme, whether the worker or the view itself draws it, however often.
#include "../component/shapefile_fixture.h"
#include "map_window_fixture.h"

namespace {

class UnreadRecordsTest : public MapWindowTest {
protected:
  // Three points at (20, 20), (50, 40) and (80, 60); the middle record says it is a polyline in a
  // file of points, so it cannot be read.
  TLayer* addDamagedTheme() {
    QByteArray bad = fixture::pointRecord(50, 40);
    bad[0] = 3;
    const auto file = fixture::shapefileOf({fixture::pointRecord(20, 20), bad, fixture::pointRecord(80, 60)}, 1,
                                           cv::mc::Rect{20, 60, 80, 20});
    shp = dir.filePath("damaged.shp");
    EXPECT_TRUE(fixture::write(file, shp));
    QFile table(dir.filePath("damaged.dbf"));
    EXPECT_TRUE(table.open(QIODevice::WriteOnly) && table.write(fixture::tableOf(3)) > 0);
    table.close();
    EXPECT_TRUE(manager().AddLayerFile(shp, false, false, false, 0, QString(), "Damaged", false, false, shapeArc, true));
    TLayer* theme = manager().GetLayer(0);
    theme->IsVisible = true;
    manager().RefreshLayerVisibility(0, false);
    cv::mc::Symbol dot = theme->DefaultSymbol();
    dot.setSize(6);
    theme->SetDefaultSymbol(dot);
    setExtent(0, 0, 100, 75);  // 4 pixels a unit on the 400 x 300 view
    return theme;
  }

  static bool drawnAt(const QImage& picture, double x, double y) {
    const QPoint at(int(x * 4), int(300 - y * 4));
    return !picture.isNull() && QColor(picture.pixel(at)) != Qt::white;
  }

  QString expectedWarning() const {
    return "The theme Damaged is drawn without the records that could not be read.\r1 of the records of " + shp +
           " could not be read and were left out. Record 2 of " + shp + " is malformed.";
  }

  QString shp;
};

TEST_F(UnreadRecordsTest, TheWorkersPicturesShowTheGoodRecordsAndWarnOnce) {
  addDamagedTheme();
  window->show();
  ASSERT_TRUE(window->mapView->DrawsInBackground());
  ASSERT_TRUE(window->mapView->WaitForPicture(5000));
  const QImage picture = window->mapViewWidget->grab().toImage();
  EXPECT_TRUE(drawnAt(picture, 20, 20));
  EXPECT_FALSE(drawnAt(picture, 50, 40));
  EXPECT_TRUE(drawnAt(picture, 80, 60));
  QCoreApplication::processEvents();
  EXPECT_EQ(messages("WARNING"), QStringList{expectedWarning()});

  // A pan draws the file again, passing the record over again, and says nothing more.
  setExtent(5, 0, 100, 75);
  ASSERT_TRUE(window->mapView->WaitForPicture(5000));
  QCoreApplication::processEvents();
  EXPECT_EQ(messages("WARNING").size(), 1);
  EXPECT_TRUE(messages("ERROR").isEmpty());
}

// As a batch run draws its picture: on the view's own thread, with the window never shown.
TEST_F(UnreadRecordsTest, PicturesDrawnInPlaceWarnOncePerTheme) {
  addDamagedTheme();
  const QImage first = view().image();
  EXPECT_TRUE(drawnAt(first, 20, 20));
  EXPECT_FALSE(drawnAt(first, 50, 40));
  EXPECT_TRUE(drawnAt(first, 80, 60));
  EXPECT_TRUE(messages("WARNING").isEmpty()) << "no message box inside a drawing";
  QCoreApplication::processEvents();
  EXPECT_EQ(messages("WARNING"), QStringList{expectedWarning()});

  // A second theme of the same file is a theme of its own: it is reported once as well.
  ASSERT_TRUE(manager().AddLayerFile(shp, false, false, false, 0, QString(), "Again", false, false, shapeArc, true));
  manager().GetLayer(0)->IsVisible = true;
  manager().RefreshLayerVisibility(0, false);
  for (int i = 0; i < 2; ++i) {
    view().image();
    QCoreApplication::processEvents();
  }
  ASSERT_EQ(messages("WARNING").size(), 2);
  EXPECT_TRUE(messages("WARNING").last().startsWith("The theme Again is drawn without"));
}

}  // namespace
