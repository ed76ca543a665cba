// A map window that may never be shown (batch runs) builds its toolbars and menus only when first
// shown or asked for; what its commands show then is what a window built at once shows.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QToolBar>
#include <QToolButton>

#include "map_window_fixture.h"

namespace {

// Every named button and menu item of a window: enabled, checked and text.
QMap<QString, QString> commandStates(const TfrmMap& window) {
  QMap<QString, QString> states;
  auto state = [](bool enabled, bool checked, const QString& text) {
    return QStringLiteral("%1 %2 %3").arg(enabled ? "on" : "off", checked ? "down" : "up", text);
  };
  for (const QToolButton* button : window.findChildren<QToolButton*>())
    if (!button->objectName().isEmpty())
      states.insert(button->objectName(), state(button->isEnabled(), button->isChecked(), button->text()));
  for (const QAction* item : window.findChildren<QAction*>())
    if (!item->objectName().isEmpty())
      states.insert(item->objectName(), state(item->isEnabled(), item->isChecked(), item->text()));
  return states;
}

class DeferredCommandsTest : public MapWindowTest {
protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    deferred = std::make_unique<TfrmMap>(nullptr, &connections, nullptr, TfrmMap::TCommandsBuild::WhenNeeded);
    deferred->setAttribute(Qt::WA_DeleteOnClose, false);
    deferred->FixViewSize(QSize(400, 300));
    deferred->resize(800, 500);
  }
  void TearDown() override {
    deferred.reset();
    MapWindowTest::TearDown();
  }

  // The same map in both windows: a theme, its symbol, an extent and a locked view.
  void runMapInBoth() {
    const QStringList lines = {
        "add_layer " + testData("vector/world.shp") + ",0,true,3,,false,,,0,false",
        "set_maplayer_symbol world,2@1@0@13158600@0@true@false@@@-1@false@false",
        "zoom_rectangle -25,33,35,73",
    };
    for (TfrmMap* w : {window.data(), deferred.get()}) {
      TScriptInterpreter& interpreter = w->Interpreter();
      interpreter.ClearScript();
      interpreter.AddScriptLines(lines);
      interpreter.RunScriptLines();
      w->RefreshMapWindow();
    }
  }

  std::unique_ptr<TfrmMap> deferred;
};

TEST_F(DeferredCommandsTest, AWindowBuiltWhenNeededHasNoToolbarsOrMenusUntilAsked) {
  EXPECT_FALSE(deferred->CommandsBuilt());
  EXPECT_EQ(deferred->tbThemes, nullptr);
  EXPECT_TRUE(deferred->findChildren<QToolBar*>().isEmpty());
  EXPECT_EQ(deferred->ToolButton("buttonZoomIn"), nullptr);
  EXPECT_EQ(deferred->memTip, nullptr);
  // The view, the table of contents and the status bar are there from the start.
  ASSERT_NE(deferred->mapView, nullptr);
  ASSERT_NE(deferred->layertocView, nullptr);
  ASSERT_NE(deferred->labelCoordinateSystem, nullptr);

  deferred->EnsureCommands();
  EXPECT_TRUE(deferred->CommandsBuilt());
  EXPECT_NE(deferred->ToolButton("buttonZoomIn"), nullptr);
  EXPECT_NE(deferred->memTip, nullptr);
  EXPECT_EQ(commandStates(*deferred), commandStates(*window));
}

// A map run before the commands exist leaves the same states as in a window built at once.
TEST_F(DeferredCommandsTest, CommandsBuiltAfterAMapRanShowWhatTheMapSet) {
  runMapInBoth();
  EXPECT_FALSE(deferred->CommandsBuilt()) << "running a map needs no toolbar";
  ASSERT_FALSE(window->ScaleText().isEmpty());
  EXPECT_EQ(deferred->ScaleText(), window->ScaleText()) << "the scale is known before the scale box exists";
  EXPECT_EQ(deferred->labelCoordinateSystem->text(), window->labelCoordinateSystem->text());
  EXPECT_EQ(deferred->panelGeneralInformation->text(), window->panelGeneralInformation->text());

  deferred->EnsureCommands();
  EXPECT_EQ(deferred->editScale->text(), window->editScale->text());
  EXPECT_EQ(commandStates(*deferred), commandStates(*window));
}

TEST_F(DeferredCommandsTest, ShowingTheWindowBuildsAndShowsItsToolbars) {
  deferred->show();
  ASSERT_TRUE(deferred->CommandsBuilt());
  EXPECT_TRUE(deferred->pnlToolbar->isVisible());
  EXPECT_TRUE(deferred->tbThemes->isVisible()) << "the first page";
  deferred->EnsureCommands();  // a second call builds nothing twice
  EXPECT_EQ(deferred->findChildren<QToolBar*>(QStringLiteral("tbTools")).size(), 1);
}

}  // namespace
