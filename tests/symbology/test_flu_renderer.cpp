// What the FLU renderer draws: the parts of the theme's features inside the buffer zones of another
// theme's features, by a fixed distance, a field or the matrix, and that it computes them once per view.

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "component/draw_map.h"
#include "component/map_layer.h"
#include "component/map_view.h"
#include "symbology/flu_renderer.h"
#include "symbology/library_notices.h"
#include "test_draw_support.h"

namespace {

using namespace cv::mc;
using cv::mc::testing::isColour;

class FLURenderer : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // One wide parcel over the whole picture, and two wells (points) with VALUE 10 and 20.
    parcels = MapLayer::open(cv::mc::testing::writeShapefile(
        dir, "parcels", shapePolygon,
        {{Shape::polygon({{{0, 100}, {200, 100}, {200, 0}, {0, 0}, {0, 100}}}), "farm", 1}}));
    wells = MapLayer::open(cv::mc::testing::writeShapefile(
        dir, "wells", shapePoint, {{Shape::point(50, 50), "deep", 10}, {Shape::point(150, 50), "shallow", 20}}));
    ASSERT_TRUE(parcels && wells);
    parcels->setName("parcels");
    wells->setName("wells");
    wells->setVisible(false);
    view.addLayer(parcels);
    view.addLayer(wells);
    renderer = std::make_shared<cv::sym::R_FLU>();
    renderer->setMap(&view);
    renderer->setLayer("wells");
    Symbol red(symbolFill);
    red.setColour(Qt::red);
    red.setOutlineColour(Qt::red);
    red.setSize(1);
    renderer->setSymbol(red);
    parcels->setRenderer(renderer);
    cv::sym::setNoticeHandler([this](const QString& text) { notices << text; });
  }
  void TearDown() override { cv::sym::setNoticeHandler({}); }

  QImage draw(Rect extent = {0, 100, 200, 0}) {
    MapDrawOptions options;
    options.extent = extent;
    options.antialias = false;
    return renderMapImage(QSize(200, 100), {parcels}, options);
  }
  // Whether the picture is red at a map point (the picture is 1 pixel per map unit).
  static bool red(const QImage& image, double x, double y) { return isColour(image, int(x), int(100 - y), Qt::red, 30); }

  QTemporaryDir dir;
  std::shared_ptr<MapLayer> parcels, wells;
  MapView view;
  std::shared_ptr<cv::sym::R_FLU> renderer;
  QStringList notices;
};

TEST_F(FLURenderer, ZonesByDistanceFieldAndMatrix) {
  struct Case {
    int mode;
    double distance, maxDistance;
    const char* field;
    const char* matrix;
    double deepRadius, shallowRadius;  // expected zone radii around the two wells
  };
  const Case cases[] = {
      {0, 8, 0, "", "", 8, 8},
      {1, 5, 0, "VALUE", "", 10, 20},
      {1, 5, 15, "VALUE", "", 10, 15},  // capped
      {2, 4, 0, "NAME", "deep=12@shallow=25", 12, 25},
      {2, 4, 0, "NAME", "deep=12", 12, 4},  // not in the matrix: the default distance
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    SCOPED_TRACE(c.matrix);
    renderer->setMode(c.mode);
    renderer->setDistance(c.distance);
    renderer->setMaxDistance(c.maxDistance);
    renderer->setField(c.field);
    renderer->setMatrix(c.matrix);
    const QImage image = draw();
    EXPECT_TRUE(red(image, 50 + c.deepRadius - 2, 50));
    EXPECT_FALSE(red(image, 50 + c.deepRadius + 2, 50));
    EXPECT_TRUE(red(image, 150 - c.shallowRadius + 2, 50));
    EXPECT_FALSE(red(image, 150 - c.shallowRadius - 2, 50));
    EXPECT_FALSE(red(image, 100, 90));
  }
  EXPECT_TRUE(notices.isEmpty()) << notices.join('\n').toStdString();
}

TEST_F(FLURenderer, ARedrawOfTheSameViewComputesNothing) {
  renderer->setDistance(10);
  draw();
  draw();
  EXPECT_EQ(renderer->computations(), 1);
  draw({0, 100, 100, 0});
  EXPECT_EQ(renderer->computations(), 2);
  wells->noteDataChanged();
  draw({0, 100, 100, 0});
  EXPECT_EQ(renderer->computations(), 3);
}

TEST_F(FLURenderer, AZoneNearTheViewReachesIntoIt) {
  // The well at 150,50 lies outside the view 0..100 but its zone of 60 reaches x = 90.
  renderer->setMode(1);
  renderer->setField("VALUE");
  renderer->setDistance(0);
  renderer->setMatrix("");
  wells = MapLayer::open(cv::mc::testing::writeShapefile(dir, "far", shapePoint, {{Shape::point(150, 50), "far", 60}}));
  wells->setName("wells");
  view.clearLayers();
  view.addLayer(parcels);
  view.addLayer(wells);
  const QImage image = draw({0, 100, 200, 0});
  EXPECT_TRUE(red(image, 95, 50));
  const QImage half = draw({0, 100, 100, 0});  // the same map units, half the picture's scale
  EXPECT_TRUE(isColour(half, 190, 50, Qt::red, 30));
}

TEST_F(FLURenderer, AMissingBufferThemeOrFieldIsToldOnce) {
  renderer->setLayer("rivers");
  renderer->setDistance(10);
  const QImage image = draw();
  draw();
  EXPECT_FALSE(red(image, 50, 50));
  renderer->setLayer("wells");
  renderer->setMode(1);
  renderer->setField("DEPTH");
  EXPECT_TRUE(red(draw(), 55, 50));  // the default distance
  draw({0, 100, 100, 0});
  ASSERT_EQ(notices.size(), 2) << notices.join('\n').toStdString();
  EXPECT_TRUE(notices[0].contains("rivers"));
  EXPECT_TRUE(notices[1].contains("DEPTH"));
}

}  // namespace
