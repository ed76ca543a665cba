// The map window's drawing objects: the Drawing tools and menu, the layer manager's list, and the
// objects drawn over the map after every redraw.

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include "../mapwindow/map_window_fixture.h"
#include "common/textcodec.h"
#include "document/text_encodings.h"
#include "editing/marker_list.h"

namespace {

class MarkerWindowTest : public MapWindowTest {
protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    setExtent(0, 0, 400, 300);  // one map unit per pixel
  }
  void chooseTool(const char* button) { window->ToolButton(QLatin1String(button))->click(); }
  QAction* item(const char* name) { return window->findChild<QAction*>(QLatin1String(name)); }
  void clickAt(double x, double y) { QTest::mouseClick(window->mapViewWidget, Qt::LeftButton, {}, QPoint(int(x), int(300 - y))); }
  QColor pixelAt(double x, double y) { return view().image().pixelColor(int(x), int(300 - y)); }
  TMarkerList& markers() { return window->Markers(); }
};

}  // namespace

TEST_F(MarkerWindowTest, TheLayerManagerHoldsTheWindowsList) { EXPECT_EQ(manager().Markers, &markers()); }

TEST_F(MarkerWindowTest, ScriptObjectsAreDrawnOverTheMapUntilSwitchedOff) {
  cv::mc::Symbol red(cv::mc::symbolMarker);
  red.setColour(QColor(255, 0, 0));
  red.setSize(12);
  const QString file = dir.filePath("objects.txt");
  ASSERT_TRUE(cv::writeTextFile(file, {"shape," + ShapeToText(cv::mc::Shape::point(100, 100)) + "," + SymbolToText(red)}));
  EXPECT_NE(pixelAt(100, 100), QColor(255, 0, 0));
  run({"draw add," + file + ",PINS"});
  EXPECT_EQ(pixelAt(100, 100), QColor(255, 0, 0));
  manager().Refresh(false);  // a redraw of the layers keeps them
  EXPECT_EQ(pixelAt(100, 100), QColor(255, 0, 0));
  item("mniShowDrawingObjects")->trigger();
  EXPECT_NE(pixelAt(100, 100), QColor(255, 0, 0));
  item("mniShowDrawingObjects")->trigger();
  EXPECT_EQ(pixelAt(100, 100), QColor(255, 0, 0));
}

TEST_F(MarkerWindowTest, ToolsAddPointsAndLinesAndUndoLastAddTakesTheTopObject) {
  EXPECT_FALSE(item("mniClearMarkers")->isEnabled());
  chooseTool("buttonAddPointMarker");
  clickAt(50, 50);
  ASSERT_EQ(markers().Count(), 1);
  EXPECT_EQ(markers().Marker(0)->Shape, cv::mc::Shape::point(50, 50));
  EXPECT_EQ(markers().Marker(0)->Symbol.colour(), QColor(255, 255, 0));
  EXPECT_TRUE(item("mniClearMarkers")->isEnabled());
  EXPECT_EQ(pixelAt(50, 50), QColor(255, 255, 0));

  chooseTool("buttonAddLineMarker");
  tracker->push(std::nullopt);  // the user draws no line
  clickAt(10, 10);
  EXPECT_EQ(markers().Count(), 1);
  tracker->push(cv::mc::Shape::line({{{10, 10}, {200, 10}}}));
  clickAt(10, 10);
  ASSERT_EQ(markers().Count(), 2);
  EXPECT_EQ(markers().Marker(1)->Kind, markerLine);

  chooseTool("buttonMarkerToFront");
  clickAt(52, 52);  // the point goes on top
  EXPECT_EQ(markers().Marker(1)->Kind, markerPoint);
  item("mniUndoLastMarker")->trigger();
  ASSERT_EQ(markers().Count(), 1);
  EXPECT_EQ(markers().Marker(0)->Kind, markerLine);
}

TEST_F(MarkerWindowTest, DeleteAndClearAskFirst) {
  chooseTool("buttonAddPointMarker");
  clickAt(50, 50);
  clickAt(150, 50);
  chooseTool("buttonDeleteMarker");
  dialogs.setAnswers({"no", "yes"});
  clickAt(140, 50);
  EXPECT_EQ(markers().Count(), 2);
  clickAt(140, 50);
  ASSERT_EQ(markers().Count(), 1);
  EXPECT_EQ(markers().Marker(0)->Shape, cv::mc::Shape::point(50, 50));
  EXPECT_TRUE(messages().contains("Delete this marker?"));

  dialogs.setAnswers({"yes"});
  item("mniClearMarkers")->trigger();
  EXPECT_EQ(markers().Count(), 0);
  EXPECT_TRUE(messages().contains("Are you sure that you want to clear\rall of the drawing markers?"));
}

TEST_F(MarkerWindowTest, ShiftMovesTheNearestObjectAlongATrackedLine) {
  chooseTool("buttonAddPointMarker");
  clickAt(50, 50);
  chooseTool("buttonShiftMarker");
  tracker->push(cv::mc::Shape::line({{{0, 0}, {5, 5}, {30, 20}}}));
  clickAt(60, 60);
  EXPECT_EQ(markers().Marker(0)->Shape, cv::mc::Shape::point(80, 70));
}

TEST_F(MarkerWindowTest, TextObjectsNeedTheirDialogClosedWithOk) {
  chooseTool("buttonAddTextMarker");
  dialogs.setAnswers({"!cancel"});
  clickAt(100, 100);
  EXPECT_EQ(markers().Count(), 0);
  dialogs.setAnswers({"Main Street"});
  clickAt(100, 100);
  ASSERT_EQ(markers().Count(), 1);
  EXPECT_TRUE(markers().Marker(0)->IsText);
  EXPECT_EQ(markers().Marker(0)->Lines, QStringList{"Main Street"});
  view().image();  // drawing measures the text
  EXPECT_FALSE(markers().Marker(0)->LayoutDirty);
  EXPECT_GT(markers().Marker(0)->TextWidth, 0);
}

TEST_F(MarkerWindowTest, ButtonMenusChangeTheTemplatesAndTheTextMode) {
  auto action = [&](const char* button, const QString& text) -> QAction* {
    for (QAction* a : window->ToolButton(QLatin1String(button))->menu()->actions())
      if (a->text() == text) return a;
    return nullptr;
  };
  QAction* larger = action("buttonAddPointMarker", "Increase Size");
  ASSERT_NE(larger, nullptr);
  for (int i = 0; i < 30; ++i) larger->trigger();
  EXPECT_EQ(markers().PointSymbol.size(), 20);  // stops at 20
  QAction* smaller = action("buttonAddLineMarker", "Decrease Size");
  for (int i = 0; i < 30; ++i) smaller->trigger();
  EXPECT_EQ(markers().LineSymbol.size(), 1);  // stops at 1
  action("buttonAddLineMarker", "Large Arrow")->trigger();
  EXPECT_EQ(markers().LineSymbol.size(), 12);

  action("buttonAddTextMarker", "Block Text")->trigger();
  EXPECT_EQ(window->TextMarkerMode, 2);
  EXPECT_FALSE(action("buttonAddTextMarker", "Point Text")->isChecked());
  chooseTool("buttonAddTextMarker");
  dialogs.setAnswers({"Block"});
  clickAt(100, 100);
  ASSERT_EQ(markers().Count(), 1);
  EXPECT_TRUE(markers().Marker(0)->IsBlock);
}
