// The view draws its layers on a worker thread: the picture equals the one drawn on the
// user-interface thread, follows extent and visibility changes, and is drawn again when the
// layers change in ways the view cannot see.
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <numeric>

#include "component/map_layer.h"
#include "component/symbol.h"
#include "map_window_fixture.h"

namespace {

class CanvasTest : public MapWindowTest {
protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    world = addTheme("vector/world.shp", "World");
    window->show();
    setExtent(-20, 30, 40, 30);  // Europe
  }

  // Share of pixels that differ between two pictures of the same size.
  static double difference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 1.0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    qint64 differing = 0;
    for (int row = 0; row < x.height(); ++row)
      for (int column = 0; column < x.width(); ++column) differing += x.pixel(column, row) != y.pixel(column, row);
    return double(differing) / (x.width() * x.height());
  }

  QImage shown() { return window->mapViewWidget->grab().toImage(); }

  TLayer* world = nullptr;
};

TEST_F(CanvasTest, ThePictureFromTheWorkerEqualsTheOneDrawnInPlace) {
  ASSERT_TRUE(window->mapView->DrawsInBackground());
  ASSERT_TRUE(window->mapView->WaitForPicture(5000));
  const QImage background = shown();
  const QImage inPlace = window->mapView->image();
  EXPECT_LT(difference(background, inPlace), 0.001);
  // Something was drawn: the land colour covers a good part of Europe.
  int land = 0;
  for (int x = 0; x < background.width(); x += 4) land += QColor(background.pixel(x, background.height() / 2)) != Qt::white;
  EXPECT_GT(land, background.width() / 16);
}

TEST_F(CanvasTest, ThemesInAnotherCoordinateSystemAreDrawnTransformedAsInPlace) {
  addTheme("vector/NY8_utm18.shp", "Tracts");
  ASSERT_TRUE(manager().SetMapCoordinateSystemFile(testData("vector/NY8_utm18.prj")));
  // Around the census tracts, in metres of UTM zone 18: the world's countries arrive transformed.
  setExtent(300000, 4650000, 200000, 150000);
  ASSERT_TRUE(window->mapView->DrawsInBackground());
  ASSERT_TRUE(window->mapView->WaitForPicture(5000));
  const QImage picture = shown();
  EXPECT_LT(difference(picture, window->mapView->image()), 0.001);
  int drawn = 0;
  for (int y = 0; y < picture.height(); y += 3)
    for (int x = 0; x < picture.width(); x += 3) drawn += QColor(picture.pixel(x, y)) != Qt::white;
  EXPECT_GT(drawn, 1000) << "both themes are on the picture";
}

TEST_F(CanvasTest, ANewExtentOrAHiddenThemeBringsANewPicture) {
  ASSERT_TRUE(window->mapView->WaitForPicture(5000));
  const int before = window->mapView->PicturesFinished();
  window->Navigator().PanByOffset(1, 0);
  EXPECT_FALSE(window->mapView->PictureCurrent());
  ASSERT_TRUE(window->mapView->WaitForPicture(5000));
  EXPECT_EQ(window->mapView->PicturesFinished(), before + 1);
  EXPECT_LT(difference(shown(), window->mapView->image()), 0.001);

  QTest::mouseClick(toc().viewport(), Qt::LeftButton, Qt::NoModifier, toc().CheckBoxRect(0).center());
  ASSERT_TRUE(window->mapView->WaitForPicture(5000));
  const QImage empty = shown();
  EXPECT_EQ(QColor(empty.pixel(200, 150)), Qt::white) << "the hidden theme is gone";
}

TEST_F(CanvasTest, ASymbolChangeIsDrawnWhenTheWindowAsksForIt) {
  ASSERT_TRUE(window->mapView->WaitForPicture(5000));
  cv::mc::Symbol red(cv::mc::symbolFill);
  red.setColour(QColor(255, 0, 0));
  red.setOutline(false);
  world->SetDefaultSymbol(red);
  window->RefreshMap();
  ASSERT_TRUE(window->mapView->WaitForPicture(5000));
  const QImage picture = shown();
  int reds = 0;
  for (int x = 0; x < picture.width(); ++x) reds += QColor(picture.pixel(x, picture.height() / 2)) == QColor(255, 0, 0);
  EXPECT_GT(reds, picture.width() / 8);
}

TEST_F(CanvasTest, SelectedFeaturesAreDrawnOverTheirThemeWithTheSelectionSymbol) {
  auto source = std::dynamic_pointer_cast<cv::mc::MapLayer>(world->SourceLayer);
  ASSERT_NE(source, nullptr);
  world->Selection.Bind(source);
  cv::mc::Symbol red(cv::mc::symbolFill);
  red.setColour(QColor(255, 0, 0));
  red.setOutline(false);
  world->Selection.SetSymbol(red);
  int countries = 0;
  for (qint64 id = 0; id < source->featureCount(); ++id)
    if (source->shapeOf(id).extent().intersects(view().extent())) {
      world->Selection.Combine({id}, selectionAdd);
      ++countries;
    }
  ASSERT_GT(countries, 10);
  window->RefreshMap();
  EXPECT_FALSE(window->mapView->DrawsInBackground()) << "selections are drawn between the layers";
  const QImage picture = shown();
  int reds = 0;
  for (int x = 0; x < picture.width(); ++x) reds += QColor(picture.pixel(x, picture.height() / 2)) == QColor(255, 0, 0);
  EXPECT_GT(reds, picture.width() / 8);
}

// A large selection in a zoomed-in view: every selected point in the view is drawn, though only
// those the layer finds in the view are read.
TEST_F(CanvasTest, ALargeSelectionIsDrawnWhereTheViewShowsIt) {
  GDALAllRegister();
  const QString file = dir.filePath("grid.shp");
  {
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    GDALDatasetUniquePtr data(driver->Create(file.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
    OGRLayer* points = data->CreateLayer("grid", nullptr, wkbPoint, nullptr);
    OGRFieldDefn code("CODE", OFTInteger);
    points->CreateField(&code);
    for (int i = 0; i < 1000; ++i) {
      OGRFeature feature(points->GetLayerDefn());
      feature.SetField("CODE", i);
      OGRPoint at(-10 + i % 40, 35 + (i / 40) * 0.5);
      feature.SetGeometry(&at);
      ASSERT_EQ(points->CreateFeature(&feature), OGRERR_NONE);
    }
  }
  TLayer* grid = addCurrentTheme(file, "Grid");
  ASSERT_TRUE(grid);
  auto source = std::dynamic_pointer_cast<cv::mc::MapLayer>(grid->SourceLayer);
  grid->Selection.Bind(source);
  cv::mc::Symbol red(cv::mc::symbolMarker);
  red.setColour(QColor(255, 0, 0));
  red.setSize(6);
  grid->Selection.SetSymbol(red);
  std::vector<qint64> all(1000);
  std::iota(all.begin(), all.end(), 0);
  grid->Selection.Combine(all, selectionAdd);
  setExtent(0.25, 40.1, 8, 6);
  window->RefreshMap();
  const QImage picture = shown();
  int inView = 0, drawn = 0;
  for (int i = 0; i < 1000; ++i) {
    const cv::mc::Point at{-10.0 + i % 40, 35 + (i / 40) * 0.5};
    if (!view().extent().contains(at)) continue;
    const QPointF pixel = view().fromMapPoint(at);
    if (pixel.x() < 2 || pixel.y() < 2 || pixel.x() > picture.width() - 3 || pixel.y() > picture.height() - 3) continue;
    ++inView;
    drawn += QColor(picture.pixel(pixel.toPoint())) == QColor(255, 0, 0);
  }
  ASSERT_GT(inView, 50);
  EXPECT_EQ(drawn, inView);
}

TEST_F(CanvasTest, ThemesTheWorkerCannotReadAreDrawnInPlace) {
  world->IsVisible = false;
  manager().RefreshLayerVisibility(manager().IndexOf(world), false);
  addTheme("cad/nc_counties.dxf", "Counties");
  EXPECT_FALSE(window->mapView->DrawsInBackground());
  EXPECT_TRUE(window->mapView->PictureCurrent());
  // North Carolina, 1.4 times its width: the county boundaries are drawn black through their vertices.
  const cv::mc::Rect counties = manager().GetLayer(0)->SourceLayer->extent();
  const double width = counties.width() * 1.4, height = width * 3 / 4;
  setExtent(counties.center().x - width / 2, counties.center().y - height / 2, width, height);
  const QImage picture = shown();
  int onBoundary = 0, corners = 0;
  auto drawing = std::static_pointer_cast<cv::mc::MapLayer>(manager().GetLayer(0)->SourceLayer);
  drawing->visitFeatures(counties, {}, [&](const cv::mc::FeatureGeometry& g, const QVariantList&) {
    const QPointF at = view().fromMapPoint({g.xy[0], g.xy[1]});
    ++corners;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (QColor(picture.pixel(int(at.x()) + dx, int(at.y()) + dy)).value() < 100) {
          ++onBoundary;
          return;
        }
  });
  EXPECT_EQ(corners, 108);
  EXPECT_EQ(onBoundary, corners);
}

TEST_F(CanvasTest, ImageThemesAreOnTheWorkersPictureAndOnTheViewsOwn) {
  TLayer* landsat = addTheme("raster/l7_rgb.bmp", "Landsat");
  ASSERT_TRUE(landsat);
  const cv::mc::Rect e = landsat->SourceLayer->extent();
  setExtent(e.center().x - e.height() * 2 / 3, e.bottom, e.height() * 4 / 3, e.height());
  ASSERT_TRUE(window->mapView->DrawsInBackground());
  ASSERT_TRUE(window->mapView->WaitForPicture(5000));
  const QImage fromWorker = shown(), fromView = window->mapView->image();
  EXPECT_LT(difference(fromWorker, fromView), 0.001);
  // The bitmap's own pixel under a few places of the view (349 x 352 pixels over its extent).
  const QImage bitmap(testData("raster/l7_rgb.bmp"));
  ASSERT_EQ(bitmap.size(), QSize(349, 352));
  for (const QPoint at : {QPoint(200, 150), QPoint(100, 40), QPoint(300, 260)}) {
    const cv::mc::Point p = view().toMapPoint(at.x() + 0.5, at.y() + 0.5);
    const QPoint pixel(int((p.x - e.left) / e.width() * 349), int((e.top - p.y) / e.height() * 352));
    const QColor expected = bitmap.pixelColor(pixel), drawn = fromWorker.pixelColor(at);
    EXPECT_LT(std::abs(drawn.red() - expected.red()) + std::abs(drawn.green() - expected.green()) +
                  std::abs(drawn.blue() - expected.blue()),
              60)
        << at.x() << "," << at.y() << ": " << drawn.name().toStdString() << " for " << expected.name().toStdString();
  }
}

}  // namespace

namespace {

class RedrawTest : public CanvasTest {
protected:
  // Counts the layers the view draws on this thread (the window's drawing events run around each).
  void countDrawingInPlace() {
    auto previous = window->mapView->BeforeLayer;
    window->mapView->BeforeLayer = [this, previous](int index, QPainter& painter) {
      ++drawnInPlace;
      if (previous) previous(index, painter);
    };
  }
  // Pixels of the middle row of a picture in a colour.
  static int inRow(const QImage& picture, const QColor& colour) {
    int n = 0;
    for (int x = 0; x < picture.width(); ++x) n += QColor(picture.pixel(x, picture.height() / 2)) == colour;
    return n;
  }
  int drawnInPlace = 0;
};


TEST_F(RedrawTest, AScriptEndingInRefreshMapLeavesTheViewsOwnPictureCurrent) {
  // Two copies of the countries: the upper one hides the lower. The script hides the upper one
  // and paints the lower one red; the picture of the run (what --picture writes) must show that.
  TLayer* upper = addTheme("vector/world.shp", "Upper");
  ASSERT_TRUE(upper && window->mapView->WaitForPicture(5000));
  EXPECT_EQ(inRow(window->mapView->image(), QColor(255, 0, 0)), 0);
  run({"set_layer_properties Upper,Upper,0,0,false,false,65535,true,true,false,16777215,100,,,true,",
       "set_maplayer_symbol World,2@1@0@255@0@false@false@@@-1@false@false", "refresh_map"});
  EXPECT_GT(inRow(window->mapView->image(), QColor(255, 0, 0)), 400 / 8);
  ASSERT_TRUE(window->mapView->WaitForPicture(5000));
  EXPECT_GT(inRow(shown(), QColor(255, 0, 0)), 400 / 8) << "and so is the worker's";
}

TEST_F(RedrawTest, RedrawsOfTheLayersAreDrawnOnceByTheWorker) {
  addTheme("vector/cycle_hire.shp", "Docks");
  ASSERT_TRUE(window->mapView->WaitForPicture(5000));
  countDrawingInPlace();
  // Moving a theme, a full refresh of the manager and the table of contents' redraws.
  const int before = window->mapView->PicturesFinished();
  manager().MoveLayer(0, 1, true);
  manager().Refresh(false);
  window->RefreshMap();
  EXPECT_FALSE(window->mapView->PictureCurrent());
  ASSERT_TRUE(window->mapView->WaitForPicture(5000));
  EXPECT_EQ(drawnInPlace, 0);
  EXPECT_EQ(window->mapView->PicturesFinished(), before + 1);
  // The view's own picture is the worker's: taking it draws nothing here.
  EXPECT_LT(difference(window->mapView->image(), shown()), 0.001);
  EXPECT_EQ(drawnInPlace, 0);
}

TEST_F(RedrawTest, ShapesDrawnOnTheViewShowUntilTheLayersChange) {
  ASSERT_TRUE(window->mapView->WaitForPicture(5000));
  cv::mc::Symbol blue(cv::mc::symbolFill);
  blue.setColour(QColor(0, 0, 255));
  blue.setOutline(false);
  const cv::mc::Rect e = view().extent();
  view().drawShape(cv::mc::Shape::rectangle(cv::mc::Rect{e.left, e.top, e.right, e.center().y}), blue);
  EXPECT_EQ(QColor(window->mapView->image().pixel(200, 50)), QColor(0, 0, 255)) << "on the view's picture";
  const QImage withShape = shown();
  EXPECT_EQ(QColor(withShape.pixel(200, 50)), QColor(0, 0, 255)) << "and on the screen";
  window->RefreshMap();
  ASSERT_TRUE(window->mapView->WaitForPicture(5000));
  EXPECT_NE(QColor(shown().pixel(200, 50)), QColor(0, 0, 255)) << "gone with the next picture";
}

}  // namespace
