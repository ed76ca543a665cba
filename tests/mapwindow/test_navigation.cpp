// Navigation of the map window: zoom tools by click and rectangle, pan by drag and keys, full,
// theme and previous extents, scales, the scale box and menu, and the coordinate dialog.
#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

#include "component/map_layer.h"
#include "map_window_fixture.h"
#include "mapwindow/coordinate_entry.h"
#include "mapwindow/view_tracker.h"
#include "widgets/qtdialogs.h"

namespace {

// Absolute tolerance, in map units, for extent coordinates that are computed in doubles and cannot
// be compared exactly.
constexpr double kExtentTolerance = 1e-6;

// Each test here starts from the world theme in a shown window whose 400 x 300 pixel view shows
// 1000 x 750 units, so one pixel is 2.5 map units and pixel row 0 is map y = 750.
class NavigationTest : public MapWindowTest {
protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    addTheme("vector/world.shp", "World");
    window->show();
    // A view of 400 x 300 pixels showing 1000 x 750 map units.
    setExtent(0, 0, 1000, 750);
    // Adding the theme and setting the extent can leave entries in the history, so it is emptied
    // and every count checked below covers only that test's own navigation.
    manager().ExtentHistory.Clear();
  }

  cv::mc::Rect extent() { return view().extent(); }

  // Finds the tool button by its object name and clicks it, which selects that tool or runs its
  // command.
  void click(const char* button) { window->ToolButton(QLatin1String(button))->click(); }

  // A left click at a pixel of the view.
  void press(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Press and release at one pixel with no move: the shape the tool receives is whatever the
    // test pushed onto tracker beforehand, not a real drag.
    QTest::mousePress(window->mapViewWidget, Qt::LeftButton, modifiers, at);
    QTest::mouseRelease(window->mapViewWidget, Qt::LeftButton, modifiers, at);
  }
};

// Pixel (100, 100) maps to x = 100 * 2.5 = 250 and y = 750 - 100 * 2.5 = 500, so zoom in gives a
// 500-wide extent centred there.
TEST_F(NavigationTest, ZoomInByClickHalvesTheExtentAboutTheClickAndZoomOutDoublesIt) {
  click("buttonZoomIn");
  tracker->push(cv::mc::Shape::rectangle(cv::mc::Rect{250, 500, 250, 500}));  // a click, no drag
  press(QPoint(100, 100));                                                   // map point (250, 500)
  EXPECT_NEAR(extent().width(), 500, kExtentTolerance);
  EXPECT_NEAR(extent().center().x, 250, kExtentTolerance);
  EXPECT_NEAR(extent().center().y, 500, kExtentTolerance);

  click("buttonZoomOut");
  // After the zoom in the extent is 0..500 by 312.5..687.5 at 1.25 units per pixel, so pixel (100,
  // 100) is x = 125 and y = 687.5 - 125 = 562.5.
  press(QPoint(100, 100));  // map point (125, 562.5) of the extent 500 units wide
  EXPECT_NEAR(extent().width(), 1000, kExtentTolerance);
  EXPECT_NEAR(extent().center().x, 125, kExtentTolerance);
  EXPECT_NEAR(extent().center().y, 562.5, kExtentTolerance);
  EXPECT_EQ(manager().ExtentHistory.Count(), 2) << "each navigation pushes the extent first";
}

// Rect takes left, top, right, bottom, so {100, 400, 300, 250} is 200 wide and 150 high and
// centred on (200, 325).
TEST_F(NavigationTest, ZoomInByRectangleShowsTheRectangleAndCancelledDragStillPushes) {
  click("buttonZoomIn");
  tracker->push(cv::mc::Shape::rectangle(cv::mc::Rect{100, 400, 300, 250}));
  press(QPoint(40, 140));
  EXPECT_NEAR(extent().width(), 200, kExtentTolerance);
  EXPECT_NEAR(extent().center().x, 200, kExtentTolerance);
  EXPECT_NEAR(extent().center().y, 325, kExtentTolerance);

  const cv::mc::Rect before = extent();
  // A null shape is what the tracker hands over when the drag is abandoned: the extent stays, but
  // the history still gains an entry, which makes the count 2.
  tracker->push(std::nullopt);  // Escape during the drag
  press(QPoint(40, 140));
  EXPECT_EQ(extent(), before);
  EXPECT_EQ(manager().ExtentHistory.Count(), 2);
}

// The window's own tracker: the user drags with the mouse.
TEST_F(NavigationTest, DraggingWithTheMouseZoomsToTheRectangleAndMovesTheMap) {
  // Replaces the scripted tracker with the view's real one, so the drag below goes through genuine
  // mouse events.
  window->mapView->setTracker(std::make_shared<TViewTracker>(*window->mapView));
  auto drag = [&](QPoint from, QPoint to) {
    QCursor::setPos(window->mapViewWidget->mapToGlobal(from));
    // The moves and the release are queued before the press is sent. The checks right after drag()
    // expect the drag to be over when sendEvent returns, so the press must be handled inside an
    // event loop that runs this timer.
    QTimer::singleShot(0, [&, to] {
      moveMouse(window->mapViewWidget, (from + to) / 2);
      moveMouse(window->mapViewWidget, to);
      QMouseEvent release(QEvent::MouseButtonRelease, QPointF(to), window->mapViewWidget->mapToGlobal(QPointF(to)),
                          Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(window->mapViewWidget, &release);
    });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(from), window->mapViewWidget->mapToGlobal(QPointF(from)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->mapViewWidget, &press);
  };
  click("buttonZoomIn");
  QCursor::setPos(window->mapViewWidget->mapToGlobal(QPoint(40, 60)));
  // Where the platform cannot place the pointer, the real tracker would read a wrong start point,
  // so the test is skipped.
  if (window->mapViewWidget->mapFromGlobal(QCursor::pos()) != QPoint(40, 60)) GTEST_SKIP() << "no pointer position here";
  // Pixel (40, 60) is map (100, 750 - 150) and pixel (120, 120) is map (300, 750 - 300), which
  // gives a rectangle centred on (200, 525) and 200 wide.
  drag(QPoint(40, 60), QPoint(120, 120));  // map (100, 600) to (300, 450)
  EXPECT_NEAR(extent().center().x, 200, kExtentTolerance);
  EXPECT_NEAR(extent().center().y, 525, kExtentTolerance);
  EXPECT_NEAR(extent().width(), 200, kExtentTolerance);

  click("buttonPan");
  const cv::mc::Rect before = extent();
  drag(QPoint(200, 150), QPoint(100, 150));  // the map follows the mouse 100 pixels to the left
  // A drag of 100 pixels to the left moves the extent right by 100 pixels' worth of map units,
  // width / 400 each, and the bottom does not change.
  EXPECT_NEAR(extent().left - before.left, 100 * before.width() / 400, kExtentTolerance);
  EXPECT_NEAR(extent().bottom, before.bottom, kExtentTolerance);
  EXPECT_NE(window->mapView->mousePointer(), cv::mc::pointerPanning) << "the closed hand shows only while dragging";
}

TEST_F(NavigationTest, PanToolMovesTheExtentByTheDrag) {
  click("buttonPan");
  // The line runs from (400, 300) to (100, 200), a move of (-300, -100); the extent shifts by the
  // opposite amount, so left becomes 300 and bottom becomes 100.
  tracker->push(cv::mc::Shape::line({{{400, 300}, {100, 200}}}));
  press(QPoint(160, 180));
  EXPECT_NEAR(extent().left, 300, kExtentTolerance);
  EXPECT_NEAR(extent().bottom, 100, kExtentTolerance);
  EXPECT_NEAR(extent().width(), 1000, kExtentTolerance);
  // 2.5 units per pixel times 3657.6 is 9144, and the box rounds that to the nearest hundred.
  EXPECT_EQ(window->ScaleText(), "9100") << "1000 units on 400 pixels: 1:9144";
  EXPECT_EQ(manager().ExtentHistory.Count(), 1);
}

TEST_F(NavigationTest, AViewMadeNarrowerShowsItsNewScale) {
  window->show();
  const QString before = window->ScaleText();
  EXPECT_EQ(before, ScaleBoxText(window->Navigator().CurrentScale()));
  // A docked toolbar or a smaller window takes half the view's width: the same extent must fit.
  window->FixViewSize(QSize(200, 300));
  // The same extent now spans 200 pixels instead of 400, so each pixel covers more units and the
  // scale changes; the box must follow the navigator's value.
  EXPECT_NE(window->ScaleText(), before);
  EXPECT_EQ(window->ScaleText(), ScaleBoxText(window->Navigator().CurrentScale()));
}

TEST_F(NavigationTest, TheWheelZoomsAboutThePointerAndATurnIsOneStepBack) {
  auto turn = [this](int notches, QPoint at) {
    // One notch is 120 units of angle delta, and a positive delta zooms in.
    QWheelEvent wheel(QPointF(at), window->mapViewWidget->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window->mapViewWidget, &wheel);
  };
  // Pixel (100, 60) is map (100 * 2.5, 750 - 60 * 2.5).
  const cv::mc::Point under = view().toMapPoint(100, 60);  // (250, 600)
  turn(1, QPoint(100, 60));
  turn(1, QPoint(100, 60));
  // Each notch multiplies the width by 0.8: 1000 becomes 800 and then 640.
  EXPECT_NEAR(extent().width(), 1000 * 0.8 * 0.8, kExtentTolerance);
  const cv::mc::Point after = view().toMapPoint(100, 60);
  EXPECT_NEAR(after.x, under.x, kExtentTolerance) << "the place under the pointer stays under it";
  EXPECT_NEAR(after.y, under.y, kExtentTolerance);
  // The two wheel events add only one history entry, so a single Previous Extent undoes both
  // notches.
  EXPECT_EQ(manager().ExtentHistory.Count(), 1) << "one turn, one step back";
  window->ToolButton("buttonPreviousExtent")->click();
  EXPECT_NEAR(extent().width(), 1000, kExtentTolerance);
  EXPECT_NEAR(extent().left, 0, kExtentTolerance);
  turn(-1, QPoint(100, 60));
  // A backward notch divides the width by 0.8: 1000 / 0.8 = 1250.
  EXPECT_NEAR(extent().width(), 1250, kExtentTolerance) << "turning back zooms out";
}

// Uses the same line as the pan test with the zoom in tool active, so the expected numbers match
// that test: the middle button pans by the tracked line without zooming.
TEST_F(NavigationTest, TheMiddleButtonDragsTheMapWhateverTheTool) {
  click("buttonZoomIn");
  tracker->push(cv::mc::Shape::line({{{400, 300}, {100, 200}}}));
  QTest::mousePress(window->mapViewWidget, Qt::MiddleButton, Qt::NoModifier, QPoint(160, 180));
  QTest::mouseRelease(window->mapViewWidget, Qt::MiddleButton, Qt::NoModifier, QPoint(160, 180));
  EXPECT_NEAR(extent().left, 300, kExtentTolerance);
  EXPECT_NEAR(extent().bottom, 100, kExtentTolerance);
  EXPECT_NEAR(extent().width(), 1000, kExtentTolerance) << "no zoom: the middle button only pans";
  EXPECT_EQ(manager().ExtentHistory.Count(), 1);
  EXPECT_EQ(window->toolbarCollectionActions.Command(), commandZoomIn) << "the tool stays";
}

TEST_F(NavigationTest, ArrowAndKeypadKeysPanAndZoomWithoutPushing) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    double left, bottom, width;
  };
  // Arrows, and keypad 6 and 8 used like arrows, move the extent by half its width (500) or half
  // its height (375); the key names the direction the view moves.
  const Case cases[] = {
      {Qt::Key_Right, Qt::NoModifier, 500, 0, 1000},      {Qt::Key_Left, Qt::NoModifier, -500, 0, 1000},
      {Qt::Key_Up, Qt::NoModifier, 0, 375, 1000},         {Qt::Key_Down, Qt::NoModifier, 0, -375, 1000},
      {Qt::Key_6, Qt::KeypadModifier, 500, 0, 1000},      {Qt::Key_8, Qt::KeypadModifier, 0, 375, 1000},
      {Qt::Key_6, Qt::NoModifier, 0, 0, 1000},  // the digit row does not pan
  };
  for (const Case& c : cases) {
    // The extent is reset before every key so that each expected value is measured from the same
    // 1000 x 750 start.
    setExtent(0, 0, 1000, 750);
    window->mapViewWidget->setFocus();
    QTest::keyClick(window->mapViewWidget, Qt::Key(c.key), c.modifiers);
    EXPECT_NEAR(extent().left, c.left, kExtentTolerance) << c.key;
    EXPECT_NEAR(extent().bottom, c.bottom, kExtentTolerance) << c.key;
    EXPECT_NEAR(extent().width(), c.width, kExtentTolerance) << c.key;
  }
  // Keypad 7 zooms in by half and keypad 1 out by two about the point under the mouse.
  setExtent(0, 0, 1000, 750);
  // Pixel (300, 150) is map (750, 750 - 375); keypad 7 and keypad 1 zoom about this point, so the
  // centre x stays 750.
  moveMouse(window->mapViewWidget, QPoint(300, 150));  // map point (750, 375)
  QTest::keyClick(window->mapViewWidget, Qt::Key_7, Qt::KeypadModifier);
  EXPECT_NEAR(extent().width(), 500, kExtentTolerance);
  EXPECT_NEAR(extent().center().x, 750, kExtentTolerance);
  QTest::keyClick(window->mapViewWidget, Qt::Key_1, Qt::KeypadModifier);
  EXPECT_NEAR(extent().width(), 1000, kExtentTolerance);
  // None of the keys touched the history.
  EXPECT_EQ(manager().ExtentHistory.Count(), 0);
}

// The button is enabled only while the history has entries; Full Extent pushes the starting
// extent, and one step back empties the history again.
TEST_F(NavigationTest, PreviousExtentStepsBackAndComplainsWhenTheHistoryIsEmpty) {
  QToolButton* previous = window->ToolButton("buttonPreviousExtent");
  EXPECT_FALSE(previous->isEnabled());
  click("buttonFullExtent");
  EXPECT_TRUE(previous->isEnabled());
  const cv::mc::Rect full = extent();
  EXPECT_GT(full.width(), 300) << "the world in degrees";

  previous->click();
  EXPECT_NEAR(extent().width(), 1000, kExtentTolerance);
  EXPECT_NEAR(extent().left, 0, kExtentTolerance);
  EXPECT_FALSE(previous->isEnabled());
  EXPECT_TRUE(messages().isEmpty());

  // ActionClick runs the command even though the button is disabled, so the empty history is
  // reported as an error instead of being passed over.
  window->ActionClick(previous);  // a script may still press it
  EXPECT_EQ(messages("ERROR"), QStringList{"There are no more extents in the\rprevious extent buffer!"});
}

TEST_F(NavigationTest, ThemeExtentZoomsToTheCurrentTheme) {
  toc().SelectRow(0);
  click("buttonThemeExtent");
  const cv::mc::Rect world = manager().GetLayer(0)->Extent();
  EXPECT_NEAR(extent().center().x, world.center().x, 1e-6);
  EXPECT_NEAR(extent().center().y, world.center().y, 1e-6);
  // The view keeps its pixel shape, so the theme fits inside it: one side matches and the other
  // may be larger, hence only lower bounds.
  EXPECT_GE(extent().width(), world.width() - 1e-6);
  EXPECT_GE(extent().height(), world.height() - 1e-6);
}

TEST_F(NavigationTest, SelectedExtentZoomsToTheSelectionAndToTheDefaultScaleForOnePoint) {
  TLayer* docks = addTheme("vector/cycle_hire.shp", "Docks");
  ASSERT_NE(docks, nullptr);
  auto source = std::dynamic_pointer_cast<cv::mc::MapLayer>(docks->SourceLayer);
  ASSERT_NE(source, nullptr);
  toc().SelectRow(0);
  QToolButton* selected = window->ToolButton("buttonSelectedExtent");
  EXPECT_FALSE(selected->isEnabled()) << "nothing is selected: there is nothing to zoom to";
  EXPECT_FALSE(window->MenuAction("mniSelectedExtent")->isEnabled());

  // The selection is bound to the theme's source layer before any records are added;
  // UpdateCommandStates then enables the commands, which did not happen by itself.
  docks->Selection.Bind(source);
  docks->Selection.Combine({3}, selectionAdd);
  window->UpdateCommandStates();
  ASSERT_TRUE(selected->isEnabled());
  const cv::mc::Shape dock = source->shapeOf(3);
  // A single point has no extent to fit, so the view centres on it at DefaultScale.
  manager().DefaultScale = 2500;
  selected->click();
  EXPECT_NEAR(window->Navigator().CurrentScale(), 2500, 1);
  EXPECT_NEAR(extent().center().x, dock.x(), 1e-9);
  EXPECT_NEAR(extent().center().y, dock.y(), 1e-9);

  docks->Selection.Combine({10, 20}, selectionAdd);
  selected->click();
  // With three features the view must contain the union of their extents; only the vertical centre
  // is checked exactly.
  cv::mc::Rect box = dock.extent().united(source->shapeOf(10).extent()).united(source->shapeOf(20).extent());
  EXPECT_LE(extent().left, box.left);
  EXPECT_GE(extent().right, box.right);
  EXPECT_NEAR(extent().center().y, box.center().y, 1e-9);
  EXPECT_EQ(window->panelGeneralInformation->text(), " 3 feature(s) selected.");
}

TEST(ScaleText, RoundsToTheHundredWithTiesToEven) {
  // ScaleOfExtent(width, pixels) is |width| / pixels * 3657.6: 5000 / 1000 * 3657.6 = 18288. Zero
  // pixels gives 0, with no division.
  EXPECT_DOUBLE_EQ(ScaleOfExtent(5000, 1000), 18288);
  EXPECT_DOUBLE_EQ(ScaleOfExtent(-5000, 1000), 18288);
  EXPECT_DOUBLE_EQ(ScaleOfExtent(5000, 0), 0);
  // Rounding to the hundred ties to even: 167.5 hundreds becomes 168, 166.5 becomes 166, and 0.499
  // becomes 0.
  EXPECT_EQ(ScaleBoxText(18288), "18300");
  EXPECT_EQ(ScaleBoxText(16750), "16800");
  EXPECT_EQ(ScaleBoxText(16650), "16600");
  EXPECT_EQ(ScaleBoxText(49.9), "0");
  // Only plain integer text is accepted; a ratio or a fraction falls back to 1000, as does menu
  // item 11.
  EXPECT_EQ(ScaleBoxValue("2500"), 2500);
  EXPECT_EQ(ScaleBoxValue("1:2500"), 1000);
  EXPECT_EQ(ScaleBoxValue("12.5"), 1000);
  EXPECT_DOUBLE_EQ(ScaleMenuValue(6), 2500);
  EXPECT_DOUBLE_EQ(ScaleMenuValue(11), 1000);
}

// 5000 units over 1000 pixels is 5 * 3657.6 = 18288, which the box shows as 18300.
TEST_F(NavigationTest, ScaleBoxShowsTheViewsScaleAfterEveryChange) {
  window->FixViewSize(QSize(1000, 750));
  setExtent(0, 0, 5000, 3750);
  EXPECT_EQ(window->editScale->text(), "18300");
  EXPECT_NEAR(window->Navigator().CurrentScale(), 18288, 1e-6);
}

TEST_F(NavigationTest, ZoomToScaleCentresARectangleOfThatScale) {
  window->FixViewSize(QSize(100, 50));
  // At 1:36576 one pixel is 36576 / 3657.6 = 10 units, so the 100 x 50 view covers 1000 x 500
  // units centred on (0, 0).
  window->Navigator().ZoomToScale(36576, 0, 0);
  EXPECT_NEAR(extent().left, -500, kExtentTolerance);
  EXPECT_NEAR(extent().bottom, -250, kExtentTolerance);
  EXPECT_NEAR(extent().right, 500, kExtentTolerance);
  EXPECT_NEAR(extent().top, 250, kExtentTolerance);
  window->Navigator().ZoomToScale(0, 0, 0);  // 0 or less means 1:1000
  EXPECT_NEAR(window->Navigator().CurrentScale(), 1000, 1e-6);
}

// Entering the text keeps the extent's centre, and each change adds one history entry: two Returns
// and one menu item make three.
TEST_F(NavigationTest, ScaleBoxEnterAndScaleMenuZoomAboutTheCentre) {
  window->editScale->setText("7315.2");  // not an integer: 1:1000
  QTest::keyClick(window->editScale, Qt::Key_Return);
  EXPECT_NEAR(window->Navigator().CurrentScale(), 1000, 1e-6);
  EXPECT_NEAR(extent().center().x, 500, kExtentTolerance);
  EXPECT_EQ(manager().ExtentHistory.Count(), 1);

  window->editScale->setText("50000");
  QTest::keyClick(window->editScale, Qt::Key_Return);
  EXPECT_NEAR(window->Navigator().CurrentScale(), 50000, 1e-6);
  EXPECT_EQ(window->editScale->text(), "50000");

  window->pmuScales->actions().at(5)->trigger();  // "1 : 2500"
  EXPECT_NEAR(window->Navigator().CurrentScale(), 2500, 1e-6);
  EXPECT_NEAR(extent().center().y, 375, kExtentTolerance);
  EXPECT_EQ(manager().ExtentHistory.Count(), 3);
}

TEST_F(NavigationTest, GeographicMapsMeasureTheScaleInMetres) {
  ASSERT_TRUE(manager().SetMapCoordinateSystemFile(testData("vector/world.prj")));
  // One degree of longitude at the equator is about 111.3 km.
  setExtent(-0.5, -0.375, 1, 0.75);
  // With a geographic system the degrees are turned into metres: 111320 m over 400 pixels, times
  // the scale constant, allowing 200 m per degree of slack.
  EXPECT_NEAR(window->Navigator().CurrentScale(), 111320 * kScaleConstant / 400, 200 * kScaleConstant / 400);
  window->Navigator().ZoomToScale(10000, 10, 0);
  EXPECT_NEAR(window->Navigator().CurrentScale(), 10000, 5);
  EXPECT_NEAR(extent().center().x, 10, 1e-6);
}

TEST_F(NavigationTest, AGeographicViewWiderThanTheWorldHasALargerScale) {
  ASSERT_TRUE(manager().SetMapCoordinateSystemFile(testData("vector/world.prj")));
  setExtent(-180, -135, 360, 270);
  const double world = window->Navigator().CurrentScale();
  EXPECT_NEAR(world, 360 * 111320 * kScaleConstant / 400, 360 * 200 * kScaleConstant / 400);
  // Twice and ten times as wide, reaching past 180 degrees and past the poles.
  for (const double times : {2.0, 10.0}) {
    // The scale stays proportional to the width even past 180 degrees and the poles, with no
    // clamping at the world's edges.
    setExtent(-180 * times, -135 * times, 360 * times, 270 * times);
    EXPECT_NEAR(window->Navigator().CurrentScale(), world * times, world * 1e-9) << times;
  }
  window->Navigator().ZoomToScale(1e9, 0, 0);
  EXPECT_NEAR(window->Navigator().CurrentScale(), 1e9, 1);
  // Large scales are shown in full digits, not in exponent form.
  EXPECT_EQ(window->editScale->text(), "1000000000");
}

// A new map: the view has no extent of its own until its first theme arrives.
class FirstThemeTest : public MapWindowTest {};

TEST_F(FirstThemeTest, TheFullExtentOfAGeographicMapIsItsThemesAlone) {
  // A fixed view size makes the full-extent fit depend only on the theme and the window's
  // proportions.
  window->FixViewSize(QSize(678, 553));
  window->show();
  // The map's properties come first and set the view's (stand-in) extent again.
  run({"set_map_properties World,false,0,0,900,600,0,210,false,,16114125,0.00,10000,1000,true,14120960,"
       "kilometres,km,1,square$kilometres,sq$km,1,3,3,1048576,0.5,true",
       "add_layer " + testData("vector/world.shp") + ",0,true,3,,false,,,0,false",
       "set_projection 0,0,false,false,false,4," + testData("vector/world.prj") + ",",
       "zoom_rectangle -25,33,35,73"});
  ASSERT_EQ(manager().LayerCount(), 1);
  const cv::mc::Rect world = manager().GetLayer(0)->Extent();
  // The full extent is the theme's own extent, not the extent the map properties set beforehand.
  EXPECT_EQ(view().fullExtent(), world);
  window->ToolButton("buttonFullExtent")->click();
  EXPECT_NEAR(view().extent().left, world.left, 1e-9) << "the world fills the width of the window";
  EXPECT_NEAR(view().extent().right, world.right, 1e-9);

  // Setting the view beyond the full extent still grows it.
  setExtent(-400, -300, 800, 653);
  // The full extent grows to take in the new view: left -400, top 353, right 400, bottom -300.
  EXPECT_EQ(view().fullExtent(), (cv::mc::Rect{-400, 353, 400, -300}));
}

TEST_F(FirstThemeTest, AThemeDroppedOnANewMapIsShownWhole) {
  window->show();
  manager().Refresh(true);  // sets the stand-in extent again, as map-wide settings do
  // AddDroppedFiles returns the number of themes it added.
  ASSERT_EQ(toc().AddDroppedFiles({QUrl::fromLocalFile(testData("vector/world.shp"))}), 1);
  const cv::mc::Rect world = manager().GetLayer(0)->Extent();
  // The stand-in of 400 x 300 units would reach to x = -200 and 200.
  EXPECT_NEAR(view().fullExtent().left, world.left, 1e-9);
  EXPECT_NEAR(view().fullExtent().right, world.right, 1e-9);
  EXPECT_NEAR(view().extent().width(), world.width(), 1e-9) << "a 400 x 300 view is as wide as the world";
}

TEST_F(NavigationTest, CoordinateDialogShowsTheCentreInDisplayConventionAndReturnsToIt) {
  manager().SwapXY = true;
  manager().NegateY = true;
  // SwapXY and NegateY change only how coordinates are shown; the map centre is (10, 20).
  setExtent(-490, -355, 1000, 750);  // centred on (10, 20)
  // Installs the real dialogs so that the actual coordinate dialog opens; the fixture's scripted
  // dialogs are put back afterwards.
  cv::QtDialogs screen;
  cv::setDialogs(&screen);
  QString shownX, shownY;
  // The dialog is modal, so its boxes are read and Ok is pressed from a timer that runs inside its
  // event loop.
  QTimer::singleShot(0, [&] {
    TformCoordinateEntry* dialog = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* candidate = qobject_cast<TformCoordinateEntry*>(top); candidate && candidate->isVisible()) dialog = candidate;
    ASSERT_NE(dialog, nullptr);
    shownX = dialog->editX->text();
    shownY = dialog->editY->text();
    dialog->comboboxScale->setEditText("2000");
    dialog->buttonOk->click();
  });
  window->ToolButton("buttonZoomCoordinate")->click();
  cv::setDialogs(&dialogs);
  // Shown X is the negated y, -20, and shown Y is the x, 10, each with three decimals.
  EXPECT_EQ(shownX, "-20.000");
  EXPECT_EQ(shownY, "10.000");
  EXPECT_NEAR(extent().center().x, 10, 1e-6);
  EXPECT_NEAR(extent().center().y, 20, 1e-6);
  EXPECT_NEAR(window->Navigator().CurrentScale(), 2000, 1e-6);
}

TEST_F(NavigationTest, CoordinateDialogRefusesValuesThatAreNotNumbers) {
  // The answers are consumed in order: "abc" is refused as X, and the next three give X, Y and the
  // scale.
  dialogs.setAnswers({"abc", "100", "200", "5000"});
  window->ToolButton("buttonZoomCoordinate")->click();
  EXPECT_EQ(messages("ERROR"), QStringList{"The X coordinate value is not correct!"});
  EXPECT_NEAR(extent().center().x, 100, 1e-6);
  EXPECT_NEAR(extent().center().y, 200, 1e-6);
  EXPECT_NEAR(window->Navigator().CurrentScale(), 5000, 1e-6);

  const cv::mc::Rect before = extent();
  // Cancelling the first prompt leaves the extent as it was.
  dialogs.setAnswers({"!cancel"});
  window->ToolButton("buttonZoomCoordinate")->click();
  EXPECT_EQ(extent(), before);
}

}  // namespace
