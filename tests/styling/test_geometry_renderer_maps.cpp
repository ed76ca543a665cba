// Geometry renderers read from the lines of a map and drawn by the map view, as a map window and a
// batch run draw them.

#include <QImage>

#include "../document/test_layer_support.h"
#include "component/map_view.h"
#include "script/script_interpreter.h"

namespace {

// Light grey fills outlined in black.
const QString kOutlined = "2@1@0@13158600@0@true@false@@@-1@false@false@0";
const QString kFont = "Liberation$Sans@9@false@false@0@false@0.00@5@6@0.00";

class GeometryRendererMapsTest : public LayerTest {
protected:
  void SetUp() override {
    LayerTest::SetUp();
    interpreter.Manager = &manager;
    interpreter.Locator = &manager;
    manager.SetMap(&view);
    view.resize(400, 200);
  }

  void run(const QStringList& lines) {
    interpreter.ClearScript();
    interpreter.AddScriptLines(lines);
    interpreter.RunScriptLines();
  }

  static int blackPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) count += qGray(image.pixel(x, y)) < 60;
    return count;
  }

  cv::mc::MapView view;
  TScriptInterpreter interpreter;
};

// Dissolved by continent, the countries lose the borders between them: far fewer outline pixels,
// the coasts still drawn, the land still filled.
TEST_F(GeometryRendererMapsTest, ADissolveLineDrawsTheContinentsWithoutTheBordersInside) {
  run({"add_layer " + testData("vector/world.shp") + ",0,true,3,,false,World",
       "set_layer_properties World,World,0,0,true", "set_maplayer_symbol World," + kOutlined});
  ASSERT_EQ(manager.LayerCount(), 1);
  view.setExtent({-180, 90, 180, -90});
  const QImage countries = view.image();
  run({"add_dissolve_renderer World,continent||Continents|0|false|" + kOutlined + "|" + kFont + "|false"});
  view.refresh();  // as the map window does when the script has run
  const QImage continents = view.image();
  ASSERT_EQ(continents.size(), countries.size());

  const int borders = blackPixels(countries), coasts = blackPixels(continents);
  EXPECT_GT(coasts, 0);
  EXPECT_LT(coasts, borders * 3 / 4) << coasts << " of " << borders;
  // Inside Africa (3 E, 28 N: the Algerian Sahara) and at sea (30 W, 30 S).
  const QPointF land = view.fromMapPoint({3, 28}), sea = view.fromMapPoint({-30, -30});
  EXPECT_EQ(continents.pixelColor(land.toPoint()), QColor(200, 200, 200));
  EXPECT_EQ(continents.pixelColor(sea.toPoint()), countries.pixelColor(sea.toPoint()));
  EXPECT_NE(continents.pixelColor(sea.toPoint()), QColor(200, 200, 200));
}

}  // namespace
