// Themes drawn with the library's custom symbols: the view's worker draws them as the
// user-interface thread does, and a custom symbol with an index it does not know draws the
// theme with the plain symbol.
#include "component/custom_symbol.h"
#include "component/symbol.h"
#include "map_window_fixture.h"
#include "symbology/custom_symbols.h"

namespace {

class CustomSymbolDrawingTest : public MapWindowTest {
protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    world = addTheme("vector/world.shp", "World");
    window->show();
    setExtent(0, 45, 20, 15);  // central Europe: land across the middle of the view
  }

  // Draws the world with a blue hatch of the index, without outline, and returns the picture the
  // worker delivered after checking that it equals the one drawn in place.
  QImage drawHatch(int index) {
    cv::mc::Symbol hatch(cv::mc::symbolFill);
    hatch.setColour(QColor(0, 0, 255));
    hatch.setOutline(false);
    hatch.setCustomSymbol(cv::sym::CreateLibrarySymbol("MSSymbol.FS_Hatch"));
    hatch.customSymbol()->setIndex(index);
    world->SetDefaultSymbol(hatch);
    window->RefreshMap();
    EXPECT_TRUE(window->mapView->DrawsInBackground());
    EXPECT_TRUE(window->mapView->WaitForPicture(5000));
    const QImage shown = window->mapViewWidget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage inPlace = window->mapView->image().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, inPlace);
    return shown;
  }

  // Blue pixels in the middle column of the picture, top to bottom.
  static std::vector<int> blueRows(const QImage& picture) {
    std::vector<int> rows;
    const int x = picture.width() / 2;
    for (int y = 0; y < picture.height(); ++y)
      if (QColor(picture.pixel(x, y)) == QColor(0, 0, 255)) rows.push_back(y);
    return rows;
  }

  TLayer* world = nullptr;
};

TEST_F(CustomSymbolDrawingTest, TheWorkerDrawsCustomSymbolsAsTheWindowDoes) {
  // Level hatch lines every 8 pixels, lined up across features: a column crosses them at rows
  // a multiple of 8 apart, white between.
  const std::vector<int> rows = blueRows(drawHatch(0));
  ASSERT_GT(rows.size(), 10u);
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_EQ((rows[i] - rows[i - 1]) % 8, 0) << rows[i - 1] << ", " << rows[i];
}

TEST_F(CustomSymbolDrawingTest, AnUnknownIndexDrawsThePlainFill) {
  const QImage plain = drawHatch(cv::sym::kMaxSymbolIndex + 1);
  const std::vector<int> rows = blueRows(plain);
  ASSERT_GT(rows.size(), 100u);
  // Solid: whole runs of blue rows over the land.
  int longestRun = 1, run = 1;
  for (size_t i = 1; i < rows.size(); ++i) {
    run = rows[i] == rows[i - 1] + 1 ? run + 1 : 1;
    longestRun = std::max(longestRun, run);
  }
  EXPECT_GT(longestRun, 50);
}

}  // namespace
