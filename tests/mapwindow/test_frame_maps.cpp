// Map windows in the frame: opened from map files, hosting their toolbar panel and menus while
// active, closing each other through scripts, and sharing the frame's data connections.
#include "source_tree.h"
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QToolBar>
#include <QToolButton>

#include "app/frame.h"
#include "common/textcodec.h"
#include "mapwindow/map_window_factory.h"
#include "map_window_fixture.h"

namespace {

// menuTitles lists the texts of the frame's top-level menus. The tests use it to count the map's
// "The&mes" menu, which must appear exactly once however many maps are open or activated.
class FrameMapsTest : public FrameWindowsTest {
protected:
  QStringList menuTitles() const {
    QStringList titles;
    for (QAction* a : frame->menuMain->actions()) titles << a->text();
    return titles;
  }

  const QString example = cvtest::sourceTree(QStringLiteral("/examples/world.map"));
};

TEST_F(FrameMapsTest, TheActiveMapShowsItsToolbarPanelAndMenusInTheFrame) {
  TfrmMap* first = mapOf(frame->OpenMapFile(example, QString(), QString()));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->MapTitle(), "The World and London's Cycle Hire");
  EXPECT_EQ(first->layertocView->Count(), 2);
  EXPECT_EQ(frame->RecentMaps().Files().value(0), example);
  // Opening the same file twice gives two windows; the newer one becomes the hosted form and
  // supplies the toolbar panel.
  TfrmMap* second = mapOf(frame->OpenMapFile(example, QString(), QString()));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(frame->MapWindowCount(), 2);
  EXPECT_EQ(frame->HostedForm(), second);
  EXPECT_EQ(frame->HostedPanel(), second->pnlToolbar);
  EXPECT_TRUE(menuTitles().contains("The&mes"));
  EXPECT_EQ(menuTitles().count("The&mes"), 1);

  // Each map sits in an MDI subwindow, its parent widget. Activating the first subwindow moves the
  // hosting back to it without adding a second Themes menu.
  frame->Workspace()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
  EXPECT_EQ(frame->HostedForm(), first);
  EXPECT_EQ(menuTitles().count("The&mes"), 1);
  EXPECT_EQ(frame->ActiveMap(), first);
}

// A map window in the frame shows its toolbar panel in the frame's toolbar area; a script's
// toolbar and its buttons land there and work as on a window of its own.
TEST_F(FrameMapsTest, AScriptsToolbarAndButtonsAppearInTheFramesToolbarArea) {
  TfrmMap* map = mapOf(frame->OpenMapFile(example, QString(), QString()));
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(frame->HostedPanel(), map->pnlToolbar);
  const QString pressed = dir.filePath("pressed.scr");
  QFile script(pressed);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  // The script only sets a variable, so clicking a button shows which interpreter ran it.
  script.write("variable default,pressed,yes\r\n");
  script.close();
  TScriptInterpreter& interpreter = map->Interpreter();
  interpreter.ClearScript();
  // One toolbar, a tool button with a script and a cursor name, and a plain button with the same
  // script. Each becomes a QToolButton on the toolbar named "Edit".
  interpreter.AddScriptLines({"add_toolbar Edit,Editing,true",
                              "add_toolbutton Edit,btnDraw,Draw,Draws$a$point," + pressed + ",,snappoint",
                              "add_button Edit,btnCustom,Run," + pressed + ","});
  interpreter.RunScriptLines();
  auto* bar = frame->HostedPanel()->findChild<QToolBar*>("Edit");
  ASSERT_NE(bar, nullptr) << "the toolbar lies in the panel the frame shows";
  auto* tool = bar->findChild<QToolButton*>("btnDraw");
  auto* button = bar->findChild<QToolButton*>("btnCustom");
  ASSERT_NE(tool, nullptr);
  ASSERT_NE(button, nullptr);
  button->click();
  EXPECT_EQ(interpreter.VariableValue("pressed"), "yes") << "the button runs its script in the map's interpreter";
  // Exactly one action per added button, so neither was added twice.
  EXPECT_EQ(bar->actions().size(), 2);
}

TEST_F(FrameMapsTest, ScriptsCloseOtherMapsAndTheirOwn) {
  // QPointer becomes null once its window is deleted. settle() lets the deferred deletions happen,
  // so the test can tell "closed" from "still alive".
  QPointer<TfrmMap> first = mapOf(frame->OpenMapFile(example, QString(), QString()));
  QPointer<TfrmMap> second = mapOf(frame->OpenMapFile(example, QString(), QString()));
  ASSERT_TRUE(first && second);
  TScriptInterpreter& interpreter = first->Interpreter();
  interpreter.ClearScript();
  interpreter.AddScriptLines({"close_other_maps"});
  interpreter.RunScriptLines();
  settle();
  EXPECT_TRUE(second.isNull());
  EXPECT_EQ(frame->MapWindowCount(), 1);

  interpreter.ClearScript();
  // close_map does not cut the script short: the following info line still runs, and the window
  // disappears only after settle().
  interpreter.AddScriptLines({"close_map", "info after$the$request"});
  interpreter.RunScriptLines();
  ASSERT_FALSE(first.isNull()) << "still there right after the run";
  EXPECT_EQ(first->InfoLines, QStringList{"after the request"});
  settle();
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(frame->MapWindowCount(), 0);
  EXPECT_EQ(frame->HostedForm(), nullptr);
  // With no map left, nothing is hosted and the frame's logo returns to the toolbar area.
  EXPECT_FALSE(frame->imgLogo->isHidden()) << "the logo is back in the toolbar area";
}

// A map's script merges a startup item file: the frame greys what it disables, and a script item
// runs its script in a new map in place of the command.
TEST_F(FrameMapsTest, StartupItemsMergedByAScriptRouteTheFrameCommands) {
  settings->setStartupDir(dir.filePath("startup"));
  QDir().mkpath(dir.filePath("startup"));
  const QString site = dir.filePath("site.scr");
  // Each line of the item file holds a command, its state and, for "new", a script to run instead.
  // The map file opened below only runs "startup kiosk.sys".
  ASSERT_TRUE(cv::writeTextFile(dir.filePath("startup/kiosk.sys"), {"close,disabled", "new,enabled,script," + site}));
  ASSERT_TRUE(cv::writeTextFile(site, {"variable default,site,ran"}));
  ASSERT_TRUE(cv::writeTextFile(dir.filePath("lock.scr"), {"startup kiosk.sys"}));
  TfrmMap* locked = mapOf(frame->OpenMapFile(dir.filePath("lock.scr"), QString(), QString()));
  ASSERT_NE(locked, nullptr);
  EXPECT_FALSE(frame->menuitemCloseMap->isEnabled());
  EXPECT_FALSE(frame->btnCloseMap->isEnabled());
  // Calling the disabled command directly still leaves the map open.
  frame->CloseMapCommand();
  settle();
  EXPECT_EQ(frame->MapWindowCount(), 1);

  // "New" now runs site.scr in a freshly made map. The variable proves the script ran there, and
  // the merged items still grey "Close" afterwards.
  frame->menuitemNewMap->trigger();
  ASSERT_EQ(frame->MapWindowCount(), 2);
  TfrmMap* made = mapOf(frame->ActiveMap());
  ASSERT_NE(made, locked);
  bool found = false;
  EXPECT_EQ(made->Interpreter().VariableValue("site", &found), "ran");
  EXPECT_TRUE(found);
  EXPECT_FALSE(frame->menuitemCloseMap->isEnabled());
}

TEST_F(FrameMapsTest, AMapThatCannotBeReadLeavesNoWindowBehind) {
  // An unreadable map file yields null and no window; creating a map afterwards still works and
  // hosts it.
  EXPECT_EQ(frame->OpenMapFile(dir.filePath("missing.map"), QString(), QString()), nullptr);
  EXPECT_EQ(frame->MapWindowCount(), 0);
  TfrmMap* created = mapOf(frame->CreateNewMap("Cartoveris Map 1"));
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->windowTitle(), "Cartoveris Map 1");
  EXPECT_EQ(frame->HostedForm(), created);
}

TEST_F(FrameMapsTest, MapsOfOneFrameShareTheirDataConnections) {
  TfrmMap* first = mapOf(frame->OpenMapFile(example, QString(), QString()));
  TfrmMap* second = mapOf(frame->OpenMapFile(example, QString(), QString()));
  ASSERT_TRUE(first && second);
  ASSERT_NE(first->layermanagerMap->DataConnections, nullptr);
  // Both windows hold the same connections pointer, not two equal copies.
  EXPECT_EQ(first->layermanagerMap->DataConnections, second->layermanagerMap->DataConnections);
}

TEST_F(FrameMapsTest, ADataFileOpensAsTheThemeOfANewMapAndIsNoRecentMap) {
  const QString data = testData("vector/world.shp");
  // A data file opens as a new map titled after the file's base name, with that one file as a
  // visible theme zoomed to its whole extent.
  TfrmMap* map = mapOf(frame->OpenMapFile(data, QString(), QString()));
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->MapTitle(), "world");
  ASSERT_EQ(map->layermanagerMap->LayerCount(), 1);
  EXPECT_TRUE(map->layermanagerMap->GetLayer(0)->IsVisible);
  EXPECT_EQ(map->layertocView->Count(), 1);
  const cv::mc::Rect world = map->layermanagerMap->GetLayer(0)->Extent();
  EXPECT_TRUE(map->mapView->extent().contains(world.center()));
  EXPECT_GE(map->mapView->extent().width(), world.width() - 1e-9) << "the whole data set is in view";
  EXPECT_TRUE(frame->RecentMaps().Files().isEmpty());

  // The command line opens data files the same way; a map file still joins the recent maps.
  frame->ApplyCommandLine({testData("vector/cycle_hire.shp")});
  EXPECT_EQ(frame->MapWindowCount(), 2);
  EXPECT_EQ(mapOf(frame->ActiveMap())->MapTitle(), "cycle_hire");
  EXPECT_TRUE(frame->RecentMaps().Files().isEmpty());
  ASSERT_NE(frame->OpenMapFile(example, QString(), QString()), nullptr);
  EXPECT_EQ(frame->RecentMaps().Files(), QStringList{example});
}

TEST_F(FrameMapsTest, NewAndCascadedMapsHaveAUsefulSizeAndReadableStatusFields) {
  const QSize room = frame->Workspace()->viewport()->size();
  for (int i = 0; i < 3; ++i) frame->NewMapCommand();
  QPoint previous(-1, -1);
  for (int i = 0; i < frame->MapWindowCount(); ++i) {
    const QRect placed = mapOf(frame->MapWindow(i))->parentWidget()->geometry();
    EXPECT_TRUE(QRect(QPoint(0, 0), room).contains(placed)) << "new map " << i << " lies inside the workspace";
    // previous starts at (-1, -1), so the first window passes with any top of 0 or more. Each
    // later one must lie strictly lower than the one before.
    EXPECT_GT(placed.top(), previous.y()) << "each steps down from the one before";
    previous = placed.topLeft();
  }
  frame->ArrangeWindows(3);  // cascade
  for (int i = 0; i < frame->MapWindowCount(); ++i) {
    TfrmMap* map = mapOf(frame->MapWindow(i));
    QWidget* child = map->parentWidget();
    // Cascaded windows are at least 720 by 480, or the whole viewport when it is smaller, with one
    // pixel of slack; none is wider than the viewport.
    EXPECT_GE(child->width(), std::min(720, room.width()) - 1) << i;
    EXPECT_GE(child->height(), std::min(480, room.height()) - 1) << i;
    EXPECT_LE(child->width(), room.width()) << i;
    // The widest position and tool texts fit their fields.
    const QFontMetrics metrics(map->pnlMapCoordinate->font());
    // The widest expected coordinate and tool texts; processEvents lets the layout resize the
    // fields before their widths are measured.
    map->pnlMapCoordinate->setText(QString::fromUtf8("(51°30'26\"N ; 179°59'59\"W)"));
    map->panelMapTool->setText(" Edit Text Marker");
    QCoreApplication::processEvents();
    EXPECT_GE(map->pnlMapCoordinate->width(), metrics.horizontalAdvance(map->pnlMapCoordinate->text())) << i;
    EXPECT_GE(map->panelMapTool->width(), metrics.horizontalAdvance(map->panelMapTool->text())) << i;
  }
}

// Whether anything listens to a signal: QObject's own question, which is protected, asked through a
// member pointer formed in a class derived from it.
struct SignalListeners : QObject {
  // isSignalConnected is protected in QObject. Naming it through the derived class yields a plain
  // pointer to a QObject member function, which can then be called on any QObject.
  static bool Any(const QObject* object, const QMetaMethod& signal) {
    return (object->*(&SignalListeners::isSignalConnected))(signal);
  }
};

// Walks menus depth first. It skips separators and hidden actions, and skips actions already
// collected, so an action shared by several menus is counted once and a menu that contains itself
// cannot recurse forever.
void collectActions(const QList<QAction*>& actions, QList<QAction*>& out) {
  for (QAction* action : actions) {
    if (action->isSeparator() || !action->isVisible() || out.contains(action)) continue;
    out.append(action);
    if (QMenu* menu = action->menu()) collectActions(menu->actions(), out);
  }
}

// An enabled command must do something: every action the menus, the context menus and the toolbars
// offer is greyed unless something handles it, and a greyed one that waits for its part says so.
TEST_F(FrameMapsTest, EveryEnabledCommandHasAHandlerAndEveryUnbuiltOneSaysSo) {
  TfrmMap* map = mapOf(frame->OpenMapFile(example, QString(), QString()));
  ASSERT_NE(map, nullptr);
  // Selecting a feature theme and opening, then hiding, the theme context menu fills pmuTheme.
  // UpdateCommandStates then sets each command's enabled state for that selection.
  map->layertocView->SelectRow(1);  // a feature theme is current: most commands can act
  map->ShowThemeMenu(map->layertocView->RowRect(1).center());
  map->pmuTheme->hide();
  map->UpdateCommandStates();

  QList<QAction*> actions;
  collectActions(frame->menuMain->actions(), actions);
  for (QMenu* menu : {map->pmuTools, map->pmuScales, map->pmuTheme, frame->pmuMRU}) collectActions(menu->actions(), actions);
  // The lower bounds make sure the walk really found the menus and toolbars, so the loops cannot
  // pass on an almost empty list.
  ASSERT_GT(actions.size(), 80);
  const QMetaMethod triggered = QMetaMethod::fromSignal(&QAction::triggered);
  const QMetaMethod toggled = QMetaMethod::fromSignal(&QAction::toggled);
  for (QAction* action : actions) {
    const QString name = action->objectName() + u' ' + action->text();
    // An action counts as handled when it opens a submenu or when something is connected to
    // triggered or toggled.
    const bool handled = action->menu() || SignalListeners::Any(action, triggered) || SignalListeners::Any(action, toggled);
    if (action->isEnabled()) {
      EXPECT_TRUE(handled) << name.toStdString();
    }
    // This holds whether or not the action is enabled. An enabled action with no handler fails
    // both checks.
    if (!handled) {
      EXPECT_TRUE(action->statusTip().contains("not available")) << name.toStdString();
    }
  }

  QList<QToolButton*> buttons = frame->pnlButtons->findChildren<QToolButton*>();
  buttons += map->pnlToolbar->findChildren<QToolButton*>();
  ASSERT_GT(buttons.size(), 30);
  const QMetaMethod clicked = QMetaMethod::fromSignal(&QAbstractButton::clicked);
  const QMetaMethod pressed = QMetaMethod::fromSignal(&QAbstractButton::pressed);
  for (QToolButton* button : buttons) {
    const QString name = button->objectName();
    // A button also counts as handled through its menu or its default action, which carries its
    // own connections.
    const bool handled = button->menu() || button->defaultAction() || SignalListeners::Any(button, clicked) ||
                         SignalListeners::Any(button, pressed);
    if (button->isEnabled()) {
      EXPECT_TRUE(handled) << name.toStdString();
    }
    if (!handled) {
      EXPECT_TRUE(button->toolTip().contains("not available")) << name.toStdString();
    }
  }
}

}  // namespace
