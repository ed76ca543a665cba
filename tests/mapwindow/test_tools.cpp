// Choosing tools through buttons and menus, the view's pointer and status bar, the context menu,
// the coordinate readout and the command states.
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QProgressBar>
#include <QToolButton>

#include "map_window_fixture.h"
#include "mapwindow/command_states.h"
#include "mapwindow/coordinate_readout.h"

namespace {

// Adds nothing to MapWindowTest; gtest builds a new fixture for each TEST_F, so every case below
// works on the fixture's own window, view and layer manager.
class ToolsTest : public MapWindowTest {};

// Tool buttons toggle. The first click makes Zoom In the command and checks the main menu item
// too. The second click releases it, so the command, the current button, the status panel text,
// the view's pointer and the menu check all return to their empty state.
TEST_F(ToolsTest, ClickingAToolTwiceLeavesNoToolCurrent) {
  QToolButton* zoomIn = window->ToolButton("buttonZoomIn");
  zoomIn->click();
  EXPECT_EQ(window->toolbarCollectionActions.Command(), commandZoomIn);
  // The tool panel puts a space before the tool's name and keeps that lone space when no tool is
  // current.
  EXPECT_EQ(window->panelMapTool->text(), " Zoom In");
  EXPECT_TRUE(window->MenuAction("mniZoomIn")->isChecked());

  zoomIn->click();
  EXPECT_EQ(window->toolbarCollectionActions.Command(), commandNone);
  EXPECT_EQ(window->toolbarCollectionActions.Button(), nullptr);
  EXPECT_EQ(window->panelMapTool->text(), " ");
  EXPECT_EQ(view().mousePointer(), cv::mc::pointerDefault);
  EXPECT_FALSE(window->MenuAction("mniZoomIn")->isChecked());
}

// A tool chosen in one place shows in all three: the toolbar buttons, the main menu items (mni…)
// and the context menu items (pmu…). Choosing one releases the previous tool in each of them.
TEST_F(ToolsTest, ChoosingPanInTheContextMenuReleasesZoomIn) {
  window->ToolButton("buttonZoomIn")->click();
  QAction* pan = window->findChild<QAction*>("pmuPan");
  // ASSERT stops the test here, since the next line dereferences the action.
  ASSERT_NE(pan, nullptr);
  pan->trigger();
  EXPECT_FALSE(window->ToolButton("buttonZoomIn")->isChecked());
  EXPECT_TRUE(window->ToolButton("buttonPan")->isChecked());
  EXPECT_EQ(window->toolbarCollectionActions.Command(), commandPan);
  EXPECT_TRUE(window->MenuAction("mniPan")->isChecked());
  EXPECT_TRUE(pan->isChecked());
  EXPECT_FALSE(window->MenuAction("mniZoomIn")->isChecked());
  EXPECT_FALSE(window->findChild<QAction*>("pmuZoomIn")->isChecked());
}

// The pointer follows the tool only on the next mouse move, and the readout converts the pixel
// through the extent. On the 400 x 300 view a 1000 by 750 extent gives 2.5 units a pixel, so pixel
// (100, 100) reads x = 100 × 2.5 = 250 and y = 750 − 100 × 2.5 = 500, counted up from the bottom.
TEST_F(ToolsTest, MovingTheMouseSetsTheToolsPointerAndShowsTheCoordinate) {
  addTheme("vector/world.shp");
  window->show();
  setExtent(0, 0, 1000, 750);
  window->ToolButton("buttonPan")->click();
  EXPECT_EQ(view().mousePointer(), cv::mc::pointerDefault) << "set on the next move";
  moveMouse(window->mapViewWidget, QPoint(100, 100));
  EXPECT_EQ(view().mousePointer(), cv::mc::pointerPan);
  // LastMouseX keeps the pixel column, not the map x.
  EXPECT_EQ(window->LastMouseX, 100);
  EXPECT_EQ(window->pnlMapCoordinate->text(), "(250.00 ; 500.00)");
}

// A right click with Zoom In current neither zooms nor records anything: the extent, the extent
// history and the tracker stay as they were, and Zoom In stays the command after the context menu
// is shown and closed.
TEST_F(ToolsTest, RightClickWithZoomInOpensTheContextMenuAndChangesNothing) {
  addTheme("vector/world.shp");
  window->show();
  setExtent(0, 0, 1000, 750);
  window->ToolButton("buttonZoomIn")->click();
  const cv::mc::Rect before = view().extent();
  QTest::mouseClick(window->mapViewWidget, Qt::RightButton, Qt::NoModifier, QPoint(50, 50));
  // QContextMenuEvent takes both the widget-local and the global position, so the same point is
  // given in both.
  QContextMenuEvent menuRequest(QContextMenuEvent::Mouse, QPoint(50, 50), window->mapViewWidget->mapToGlobal(QPoint(50, 50)));
  QApplication::sendEvent(window->mapViewWidget, &menuRequest);
  EXPECT_TRUE(window->pmuTools->isVisible());
  window->pmuTools->hide();
  EXPECT_EQ(view().extent(), before);
  EXPECT_EQ(manager().ExtentHistory.Count(), 0);
  EXPECT_EQ(tracker->asked().size(), 0u);
  EXPECT_EQ(window->toolbarCollectionActions.Command(), commandZoomIn);
}

// The readout reads the manager's Decimals, SwapXY and NegateX at each Text call, so one readout
// follows later changes. SwapXY turns (100, 200) into (200.00 ; 100.00). NegateX with no decimals
// writes 1234567.4 as -1,234,567, with thousands separators.
TEST(CoordinateReadout, FollowsTheSwitchesAndTheDisplaySystem) {
  TLayerManager manager;
  manager.Decimals = 2;
  manager.SwapXY = true;
  TCoordinateReadout readout(manager);
  EXPECT_EQ(readout.Text(100, 200), "(200.00 ; 100.00)");
  manager.SwapXY = false;
  manager.NegateX = true;
  manager.Decimals = 0;
  EXPECT_EQ(readout.Text(1234567.4, 2), "(-1,234,567 ; 2)");

  manager.NegateX = false;
  // Once a geographic display system is set, the readout writes degrees, minutes and seconds with
  // the latitude first. y = -33.25 gives 33°15'00"S and x = 18.5 gives 18°30'00"E.
  ASSERT_TRUE(manager.SetDisplayCoordinateSystemFile(testData("vector/world.prj")));
  EXPECT_EQ(readout.Text(18.5, -33.25), QString::fromUtf8("(33°15'00\"S ; 18°30'00\"E)"));
}

// Trace of the fourth case: 0.5083333 of a degree is 30.499998 minutes, so 30'. The remaining
// 0.499998 minute is 29.99988 seconds, which rounds to 30". The negative sign picks W because the
// value is a longitude.
TEST(CoordinateReadout, DegreesMinutesAndSecondsCarryAndTakeTheHemisphereFromTheSign) {
  const struct {
    double value;
    bool latitude;
    const char* expected;
  } cases[] = {
      {18.5, false, "18°30'00\"E"},
      {-33.25, true, "33°15'00\"S"},
      {10.9999999, true, "11°00'00\"N"},          // 60 seconds carry into minutes and degrees
      {-179.5083333, false, "179°30'30\"W"},
      {-0.5, false, "0°30'00\"W"},                // less than a degree west is still west
      {-0.25, true, "0°15'00\"S"},                // and less than a degree south still south
      {0.75, false, "0°45'00\"E"},
      {0.0, true, "0°00'00\"N"},                  // zero counts as north and east
      {0.0, false, "0°00'00\"E"},
  };
  // The value is streamed into any failure message to name the case that failed.
  for (const auto& c : cases)
    EXPECT_EQ(DegreesMinutesSeconds(c.value, c.latitude), QString::fromUtf8(c.expected)) << c.value;
}

// CommandEnabled decides from a command's object name and a TCommandFacts alone, without a window.
// The facts named none are left as constructed, so they show which commands need no theme.
TEST(CommandRules, FollowTheFactsOfTheCurrentTheme) {
  TCommandFacts none;
  EXPECT_TRUE(CommandEnabled("buttonAddTheme", none));
  EXPECT_FALSE(CommandEnabled("buttonRemoveTheme", none));
  EXPECT_FALSE(CommandEnabled("buttonPreviousExtent", none));
  EXPECT_TRUE(CommandEnabled("buttonAddPointMarker", none));
  EXPECT_FALSE(CommandEnabled("buttonDeleteMarker", none));

  TCommandFacts shapefile;
  // The chained assignment sets all five flags true at once.
  shapefile.T = shapefile.F = shapefile.K = shapefile.anyTheme = shapefile.shapefileTheme = true;
  EXPECT_TRUE(CommandEnabled("buttonRemoveTheme", shapefile));
  EXPECT_TRUE(CommandEnabled("buttonIdentity", shapefile));
  EXPECT_TRUE(CommandEnabled("mniImportIntoTheme", shapefile));
  EXPECT_FALSE(CommandEnabled("mniViewSelectedFeatures", shapefile));
  EXPECT_FALSE(CommandEnabled("buttonHotLink", shapefile));
  EXPECT_FALSE(CommandEnabled("mniSelectedExtent", shapefile)) << "nothing is selected";
  shapefile.S = true;
  EXPECT_TRUE(CommandEnabled("mniSelectedExtent", shapefile));
  // Each flag set for one check is cleared again right after, so every later expectation sees the
  // shapefile facts with only its own change.
  shapefile.S = false;
  EXPECT_TRUE(CommandEnabled("buttonBuildSpatialIndex", shapefile));
  shapefile.hasSpatialIndex = true;
  // A button and a menu item for the same action are ruled separately. Here only the menu item is
  // checked against an existing spatial index, and under the lock below the button goes off while
  // the menu item stays on.
  EXPECT_FALSE(CommandEnabled("mniBuildSpatialIndex", shapefile));
  shapefile.hasSpatialIndex = false;
  shapefile.L = true;  // locked: theme commands off, but the spatial index menu item stays on
  EXPECT_FALSE(CommandEnabled("buttonRemoveTheme", shapefile));
  EXPECT_FALSE(CommandEnabled("buttonAddTheme", shapefile));
  EXPECT_FALSE(CommandEnabled("buttonBuildSpatialIndex", shapefile));
  EXPECT_TRUE(CommandEnabled("mniBuildSpatialIndex", shapefile));
  EXPECT_FALSE(CommandEnabled("mniRemoveAttributeIndex", shapefile));

  // Only T and anyTheme are set, leaving shapefileTheme unset. So the commands that work on
  // features are off, while Theme Extent stays on.
  TCommandFacts image;  // an image theme is current
  image.T = image.anyTheme = true;
  EXPECT_FALSE(CommandEnabled("buttonIdentity", image));
  EXPECT_FALSE(CommandEnabled("buttonSelectRecords", image));
  EXPECT_FALSE(CommandEnabled("buttonViewFeatures", image));
  EXPECT_TRUE(CommandEnabled("buttonThemeExtent", image));
  EXPECT_FALSE(CommandEnabled("buttonSelectedExtent", image));
}

// Before any theme, Remove Theme, Theme Extent and Set Coordinate System are all off. A theme
// alone enables the coordinate-system item, but Remove Theme waits until a click on the theme's
// row makes it current.
TEST_F(ToolsTest, CommandStatesFollowTheCurrentThemeAndTheLock) {
  QToolButton* remove = window->ToolButton("buttonRemoveTheme");
  QToolButton* themeExtent = window->ToolButton("buttonThemeExtent");
  EXPECT_FALSE(remove->isEnabled());
  EXPECT_FALSE(themeExtent->isEnabled());
  EXPECT_FALSE(window->MenuAction("mniSetCoordinateSystem")->isEnabled());

  addTheme("vector/world.shp", "World");
  EXPECT_TRUE(window->MenuAction("mniSetCoordinateSystem")->isEnabled()) << "a theme exists";
  EXPECT_FALSE(remove->isEnabled()) << "no theme is current yet";
  // Clicking the centre of row 0's rectangle in the table of contents' viewport is what makes
  // layer 0 current.
  QTest::mouseClick(toc().viewport(), Qt::LeftButton, Qt::NoModifier, toc().RowRect(0).center());
  EXPECT_EQ(toc().CurrentLayer(), manager().GetLayer(0));
  EXPECT_TRUE(remove->isEnabled());
  EXPECT_TRUE(themeExtent->isEnabled());
  // With a shapefile theme current, the general information panel shows its selection count, with
  // a leading space.
  EXPECT_EQ(window->panelGeneralInformation->text(), " 0 feature(s) selected.");

  dialogs.setAnswers({""});
  window->SetViewLock(true);
  EXPECT_FALSE(remove->isEnabled());
  EXPECT_TRUE(themeExtent->isEnabled()) << "navigation stays possible in a locked view";

  EXPECT_TRUE(window->ToolButton("buttonIdentity")->isEnabled()) << "identifying changes nothing";
  // Commands whose parts come later are present and disabled.
  EXPECT_FALSE(window->MenuAction("mniAddSDETheme")->isEnabled());
}

// The properties of the current theme open from the command and from a double click on its
// entry, as Theme Properties for a feature theme and Image Theme Properties for an image; the
// entry takes the name accepted there. A locked view opens neither.
TEST_F(ToolsTest, ThemePropertiesOpenFromTheCommandAndADoubleClick) {
  // World, added second, becomes row 0 and layer 0, and Landsat moves to row 1. The renames below
  // and the order of the form titles depend on that.
  addTheme("raster/L7_ETMs.tif", "Landsat");
  addTheme("vector/world.shp", "World");
  toc().SelectRow(0);
  QToolButton* button = window->ToolButton("buttonThemeProperties");
  QAction* item = window->MenuAction("mniThemeProperties");
  EXPECT_TRUE(button->isEnabled());
  EXPECT_TRUE(item->isEnabled());
  EXPECT_EQ(button->toolTip(), "Properties of the current theme.");

  // shown records each opened form's title. newName is captured by reference, so setting it before
  // each open decides the name that form accepts.
  QStringList shown;
  QString newName = "Countries";
  dialogs.setFormHandler([&](QDialog& form) {
    shown << form.windowTitle();
    form.findChild<QLineEdit*>("editName")->setText(newName);
    form.findChild<QPushButton*>("btnOk")->click();
    // The handler reports the form as accepted only if clicking btnOk ended it with Accepted.
    return form.result() == QDialog::Accepted;
  });
  button->click();
  EXPECT_EQ(manager().GetLayer(0)->Name(), "Countries");
  EXPECT_EQ(toc().ItemText(0), "Countries");
  newName = "Nations";
  QTest::mouseDClick(toc().viewport(), Qt::LeftButton, Qt::NoModifier, toc().RowRect(0).center());
  EXPECT_EQ(toc().ItemText(0), "Nations");
  newName = "Scene";
  QTest::mouseDClick(toc().viewport(), Qt::LeftButton, Qt::NoModifier, toc().RowRect(1).center());
  EXPECT_EQ(toc().ItemText(1), "Scene");
  EXPECT_EQ(shown, QStringList({"Theme Properties", "Theme Properties", "Image Theme Properties"}));

  dialogs.setAnswers({""});
  window->SetViewLock(true);
  EXPECT_FALSE(button->isEnabled());
  // Under the lock the double click must open no form, so shown keeps its three titles. The
  // handler is cleared only after that double click.
  QTest::mouseDClick(toc().viewport(), Qt::LeftButton, Qt::NoModifier, toc().RowRect(0).center());
  dialogs.setFormHandler({});
  EXPECT_EQ(shown.size(), 3);
}

// An image theme has no feature selection, so Selected Extent is off and the general information
// panel stays empty rather than showing a count.
TEST_F(ToolsTest, ImageThemeCurrentKeepsThemeExtentEnabled) {
  addTheme("raster/L7_ETMs.tif", "Landsat");
  toc().SelectRow(0);
  EXPECT_TRUE(window->ToolButton("buttonThemeExtent")->isEnabled());
  EXPECT_FALSE(window->ToolButton("buttonSelectedExtent")->isEnabled());
  EXPECT_EQ(window->panelGeneralInformation->text(), "");
}

// The label pads its text with five spaces. Label and tooltip are read after UpdateCommandStates,
// from the map's own system or, lacking one, its themes' system. The tooltip adds Geographic or
// Projected before the name.
TEST_F(ToolsTest, StatusBarNamesTheMapsCoordinateSystem) {
  EXPECT_EQ(window->labelCoordinateSystem->text(), "     (unknown)");
  // A map without a system of its own is shown in its themes' system: the countries in WGS 84.
  addTheme("vector/world.shp", "World");
  window->UpdateCommandStates();
  // Named as the projection files name them.
  EXPECT_EQ(window->labelCoordinateSystem->text(), "     GCS_WGS_1984");
  EXPECT_TRUE(window->panelCoordinateSystem->toolTip().startsWith("Geographic: GCS_WGS_1984"));
  ASSERT_TRUE(manager().SetMapCoordinateSystemFile(testData("vector/NY8_utm18.prj")));
  window->UpdateCommandStates();
  EXPECT_EQ(window->labelCoordinateSystem->text(), "     WGS_1984_UTM_Zone_18N");
  EXPECT_EQ(window->panelCoordinateSystem->toolTip(), "Projected: WGS_1984_UTM_Zone_18N");
}

// OnProgress takes the interpreter and a done/total pair and sets the map progress bar to the
// percent, so 1 of 4 shows 25. Reaching the total resets the bar to 0 rather than leaving it at
// 100.
TEST_F(ToolsTest, ProgressShowsPercentAndResetsAtTheEnd) {
  auto& progress = window->Interpreter().OnProgress;
  ASSERT_TRUE(bool(progress));
  progress(&window->Interpreter(), 1, 4);
  EXPECT_EQ(window->pbMap->value(), 25);
  progress(&window->Interpreter(), 4, 4);
  EXPECT_EQ(window->pbMap->value(), 0);
}

}  // namespace
