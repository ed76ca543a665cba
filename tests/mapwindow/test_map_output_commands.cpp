// The bmp command through the map window's interpreter: the picture is centred on the view at the
// scale asked for, snapshots take their scale from the rectangle, background and foreground draw
// one kind of theme, and the size limit and bad output are handled.
#include "component/layer.h"
#include "map_window_fixture.h"

namespace {

class MapOutputTest : public MapWindowTest {
protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    world = addTheme("vector/world.shp", "World");
    setExtent(-20, 30, 40, 30);  // centred on (0, 45), in France
  }

  QString path(const QString& name) const { return dir.filePath(name); }

  // Whether the picture is drawn (not background) at a map point, the picture being centred on
  // (0, 45) and unitsPerPixel map units a pixel.
  static bool drawnAt(const QImage& picture, double x, double y, double unitsPerPixel) {
    const QPoint pixel(int(picture.width() / 2.0 + x / unitsPerPixel), int(picture.height() / 2.0 - (y - 45) / unitsPerPixel));
    return picture.pixelColor(pixel) != QColor(Qt::white);
  }

  TLayer* world = nullptr;
};

TEST_F(MapOutputTest, ViewWritesABitmapCentredOnTheViewAtTheScale) {
  // Scale 50: a pixel covers 0.05 units (map units taken as metres): 20 x 10 units round (0, 45).
  run({"bmp view," + path("view.bmp") + ",50,400,200,1", "bmp view," + path("twice.bmp") + ",50,400,200,2"});
  const QImage picture(path("view.bmp"), "BMP");
  ASSERT_EQ(picture.size(), QSize(400, 200)) << messages().join(u'|').toStdString();
  EXPECT_TRUE(drawnAt(picture, 2, 47, 0.05)) << "France";
  EXPECT_FALSE(drawnAt(picture, -8, 45, 0.05)) << "the Bay of Biscay";
  const QImage twice(path("twice.bmp"), "BMP");
  ASSERT_EQ(twice.size(), QSize(800, 400));
  EXPECT_TRUE(drawnAt(twice, 2, 47, 0.025));
  EXPECT_FALSE(drawnAt(twice, -8, 45, 0.025));
}

TEST_F(MapOutputTest, SnapshotTakesItsScaleFromTheRectangleButStaysCentredOnTheView) {
  // A 10 x 10 rectangle far from the view on 200 x 100 pixels: scale 100, 0.1 units a pixel.
  run({"bmp snapshot," + path("snap.bmp") + ",90,0,100,10,200,100,1,1"});
  const QImage picture(path("snap.bmp"), "BMP");
  ASSERT_EQ(picture.size(), QSize(200, 100)) << messages().join(u'|').toStdString();
  EXPECT_TRUE(drawnAt(picture, 2, 47, 0.1)) << "France, at the view's centre";
  EXPECT_FALSE(drawnAt(picture, -8, 45, 0.1));
}

TEST_F(MapOutputTest, BackgroundDrawsOnlyImagesAndForegroundOnlyFeatures) {
  run({"bmp background," + path("back.bmp") + ",50,400,200,1", "bmp foreground," + path("fore.bmp") + ",50,400,200,1"});
  const QImage back(path("back.bmp"), "BMP"), fore(path("fore.bmp"), "BMP");
  ASSERT_FALSE(back.isNull());
  ASSERT_FALSE(fore.isNull());
  EXPECT_FALSE(drawnAt(back, 2, 47, 0.05)) << "no image theme: nothing drawn";
  EXPECT_TRUE(drawnAt(fore, 2, 47, 0.05));
  EXPECT_TRUE(manager().ComponentLayer(manager().IndexOf(world))->visible()) << "the theme is shown again";
}

TEST_F(MapOutputTest, NeitherSideOfTheBitmapExceedsTheLimit) {
  run({"bmp view," + path("wide.bmp") + ",1,20000,100,1"});
  EXPECT_EQ(QImage(path("wide.bmp"), "BMP").size(), QSize(16384, 82));
}

TEST_F(MapOutputTest, BadOutputGivesAnErrorAndLeavesNoFileAndTheScriptGoesOn) {
  run({"bmp view," + path("missing/view.bmp") + ",50,400,200,1", "bmp view," + path("empty.bmp") + ",50,0,200,1",
       "bmp other," + path("other.bmp") + ",50,400,200,1", "bmp view," + path("after.bmp") + ",50,40,20,1"});
  EXPECT_FALSE(QFile::exists(path("missing/view.bmp")));
  EXPECT_FALSE(QFile::exists(path("empty.bmp")));
  EXPECT_FALSE(QFile::exists(path("other.bmp"))) << "an unknown kind does nothing";
  EXPECT_EQ(messages(QStringLiteral("ERROR")).size(), 2);
  EXPECT_TRUE(QFile::exists(path("after.bmp")));
}

}  // namespace
