/*
 * Tests the main frame: which commands are enabled with and without maps and under the items of a
 * startup system file, how command-line parameters are read, how maps are created, opened, saved,
 * numbered, closed and listed in the recent list, and how panels, menus, window placement, help,
 * the about box and script hand-over behave. Most tests build the frame with createFrame, write
 * files under path() with write, queue dialog answers before the command that asks, and read the
 * outcome back through map(n), dialogs.records() and messages(). A startup/cartoveris.sys that
 * must take effect at construction is written before createFrame.
 */
#include "frame_test_support.h"

#include "app/about_box.h"
#include "app/splash.h"
#include "common/inifile.h"
#include "script/command_catalogue.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {

// Reads one value straight from an INI file. "<absent>" is the fallback, so a missing key can be
// told apart from an empty one.
QString userValue(const QString& iniPath, const QString& section, const QString& name) {
  cv::IniFile store(iniPath);
  return store.readString(section, name, QStringLiteral("<absent>"));
}

}  // namespace

TEST_F(FrameTest, ComponentsCarryTheirNamesAndCaptions) {
  TfrmCartoveris& f = createFrame();
  EXPECT_EQ(f.objectName(), QStringLiteral("frmCartoveris"));
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Cartoveris"));
  // Each name is looked up as a child of any QObject type, so this only proves that an object of
  // that name exists, not its class.
  for (const char* name : {"panelStatusBar", "progressbarMain", "statusbarMain", "pnlToolbar", "pnlButtons",
                           "pnlPageControl", "imgLogo", "btnNewMap", "btnOpenMap", "btnCloseMap", "btnSaveMap",
                           "btnSetup", "btnHelp", "btnServices", "menuMain", "pmuMRU", "pmuServices",
                           "timSpool", "timUptime"})
    EXPECT_NE(f.findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;

  // An empty QKeySequence in this table means the action must have no shortcut at all.
  struct MenuItem {
    const char* name;
    const char* caption;
    QKeySequence shortcut;
  } items[] = {
      {"menuitemNewMap", "&New Map...", QKeySequence(Qt::CTRL | Qt::Key_N)},
      {"menuitemOpenMap", "&Open Map...", QKeySequence(Qt::CTRL | Qt::Key_O)},
      {"menuitemSaveMap", "&Save Map", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {"menuitemSaveMapAs", "Save Map &As...", QKeySequence()},
      {"menuitemCloseMap", "&Close Map", QKeySequence(Qt::CTRL | Qt::Key_M)},
      {"menuitemCloseAllMaps", "Close All Maps", QKeySequence()},
      {"menuitemSetup", "S&etup...", QKeySequence()},
      {"mniExtensions", "Default Extensions...", QKeySequence()},
      {"menuitemPrinterSetup", "Printer Setup...", QKeySequence()},
      {"menuitemExit", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_Q)},
      {"menuitemContents", "&Contents...", QKeySequence(Qt::Key_F1)},
      {"menuitemIndex", "&Index...", QKeySequence()},
      {"menuitemAbout", "&About...", QKeySequence()},
  };
  // ASSERT_NE stops the test at the first missing action, so a lookup failure never reaches the
  // dereferences below.
  for (const MenuItem& item : items) {
    auto* action = f.findChild<QAction*>(QString::fromLatin1(item.name));
    ASSERT_NE(action, nullptr) << item.name;
    EXPECT_EQ(action->text(), QString::fromLatin1(item.caption));
    EXPECT_EQ(action->shortcut(), item.shortcut) << item.name;
  }
  EXPECT_EQ(f.menuitemProject->title(), QStringLiteral("&File"));
  EXPECT_EQ(f.menuitemWindow->title(), QStringLiteral("&Window"));
  EXPECT_EQ(f.menuitemHelp->title(), QStringLiteral("&Help"));
  EXPECT_EQ(f.mruMenu->title(), QStringLiteral("&Reopen Map"));
  // Without hosted menus the bar holds exactly these three menus; HostMenus (tested below) inserts
  // menus between File and Window.
  const QList<QAction*> top = f.menuMain->actions();
  ASSERT_EQ(top.size(), 3);
  EXPECT_EQ(top[0]->menu(), f.menuitemProject);
  EXPECT_EQ(top[1]->menu(), f.menuitemWindow);
  EXPECT_EQ(top[2]->menu(), f.menuitemHelp);
  EXPECT_EQ(f.imlMain.size(), 13);
  // 10000 ms is also the interval that TSpoolRequest::Parse defaults to below. Neither timer is
  // running right after construction.
  EXPECT_EQ(f.timSpool->interval(), 10000);
  EXPECT_FALSE(f.timSpool->isActive());
  EXPECT_FALSE(f.timUptime->isActive());
  EXPECT_EQ(f.progressbarMain->minimum(), 0);
  EXPECT_EQ(f.progressbarMain->maximum(), 10);
}

TEST_F(FrameTest, StatusBarAndToolbarGeometry) {
  TfrmCartoveris& f = createFrame();
  // processEvents lets the layouts apply the resize before any geometry is measured.
  f.resize(900, 600);
  QApplication::processEvents();
  EXPECT_EQ(f.pnlToolbar->height(), 67);
  EXPECT_EQ(f.panelStatusBar->height(), 21);
  EXPECT_EQ(f.pnlButtons->width(), 148);
  EXPECT_EQ(f.progressbarMain->width(), 161);
  // The status bar starts one pixel past the 161-pixel progress bar (161 + 1 = 162) and takes the
  // rest of the panel's width.
  EXPECT_EQ(f.statusbarMain->x(), 162);
  EXPECT_EQ(f.statusbarMain->width(), f.panelStatusBar->width() - 162);
  EXPECT_EQ(f.btnNewMap->size(), QSize(28, 28));
  EXPECT_EQ(f.btnServices->size(), QSize(39, 28));
}

TEST_F(FrameTest, CommandStatesWithoutAndWithAMap) {
  TfrmCartoveris& f = createFrame();
  EXPECT_TRUE(f.menuitemNewMap->isEnabled());
  EXPECT_TRUE(f.btnOpenMap->isEnabled());
  EXPECT_TRUE(f.menuitemSetup->isEnabled());
  EXPECT_FALSE(f.menuitemSaveMap->isEnabled());
  EXPECT_FALSE(f.menuitemSaveMapAs->isEnabled());
  EXPECT_FALSE(f.menuitemCloseMap->isEnabled());
  EXPECT_FALSE(f.btnCloseMap->isEnabled());
  EXPECT_FALSE(f.btnSaveMap->isEnabled());
  EXPECT_FALSE(f.menuitemCloseAllMaps->isEnabled());

  // Triggering the action goes through the same path as the menu, so the enablement below is what
  // the user would see with one map open.
  f.menuitemNewMap->trigger();
  ASSERT_EQ(f.MapWindowCount(), 1);
  EXPECT_TRUE(f.menuitemCloseMap->isEnabled());
  EXPECT_TRUE(f.btnCloseMap->isEnabled());
  EXPECT_TRUE(f.btnSaveMap->isEnabled());
  EXPECT_TRUE(f.menuitemCloseAllMaps->isEnabled());
  EXPECT_TRUE(f.menuitemSaveMap->isEnabled()) << "a new map has no file yet: Save Map saves it as a new one";
  EXPECT_TRUE(f.menuitemSaveMapAs->isEnabled());
}

// A map run from the command line has no file of its own: Save Map asks where to save it, as
// Save Map As does, and saves there from then on.
TEST_F(FrameTest, SaveMapOfAMapRunFromTheCommandLineAsksForAFile) {
  // A plain path on the command line runs that file as a script in a new map, which gives the map
  // no file name of its own.
  const QString script = write("maps/started.map", {"rem started"});
  const QString target = path("maps/saved.map");
  TfrmCartoveris& f = createFrame();
  f.ApplyCommandLine({script});
  ASSERT_EQ(f.MapWindowCount(), 1);
  EXPECT_TRUE(map(0)->MapFileName().isEmpty());
  ASSERT_TRUE(f.menuitemSaveMap->isEnabled());
  // One answer is queued. The second trigger finds no answer left, so a second record would mean
  // it asked again.
  dialogs.setAnswers({target});
  f.menuitemSaveMap->trigger();
  ASSERT_EQ(dialogs.records().size(), 1);
  EXPECT_EQ(dialogs.records()[0].kind, QStringLiteral("INPUT"));
  EXPECT_EQ(map(0)->MapFileName(), target);
  EXPECT_TRUE(QFile::exists(target));
  f.menuitemSaveMap->trigger();
  EXPECT_EQ(dialogs.records().size(), 1) << "the second save writes the map's own file without asking";
}

TEST_F(FrameTest, ActivatingAnotherMapRefreshesTheCommands) {
  const QString file = write("one.map", {"rem one"});
  TfrmCartoveris& f = createFrame();
  TMapWindowHost* opened = f.OpenMapFile(file, QString(), QString());
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(f.menuitemSaveMap->isEnabled());
  // The blank map becomes active. The system file is loaded after the maps exist, so
  // RefreshCommands is needed to apply save_as,disabled to the current state. For the blank map
  // Save Map stands for Save Map As and goes grey; activating the opened map, which has a file,
  // enables it again without a further refresh.
  f.CreateNewMap(QStringLiteral("blank"));
  write("startup/cartoveris.sys", {"save_as,disabled"});
  f.LoadStartupItems(path("startup/cartoveris.sys"));
  f.RefreshCommands();
  EXPECT_FALSE(f.menuitemSaveMap->isEnabled()) << "the new map's Save Map stands for the disabled Save Map As";
  // A map's window sits inside a QMdiSubWindow, its parent widget, and that sub-window is what the
  // workspace activates.
  f.Workspace()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(opened->Window()->parentWidget()));
  EXPECT_EQ(f.ActiveMap(), opened);
  EXPECT_TRUE(f.menuitemSaveMap->isEnabled());
}

TEST_F(FrameTest, ACloseItemDisabledInTheSystemFileGreysCloseMapAndItsButton) {
  write("startup/cartoveris.sys", {"close,disabled"});
  TfrmCartoveris& f = createFrame();
  f.NewMapCommand();
  ASSERT_EQ(f.MapWindowCount(), 1);
  EXPECT_FALSE(f.menuitemCloseMap->isEnabled());
  EXPECT_FALSE(f.btnCloseMap->isEnabled());
  // Calling the command directly still checks the item, so the map stays open.
  f.CloseMapCommand();   // a disabled item does nothing
  EXPECT_EQ(f.MapWindowCount(), 1);
  // Only the close item is disabled; Close All Maps has an item of its own and stays available.
  EXPECT_TRUE(f.menuitemCloseAllMaps->isEnabled());
}

TEST_F(FrameTest, ACapitalisedNameDoesNotTouchTheCloseCommand) {
  // Item names match case-sensitively: "Close" is not "close", so the Close command keeps working.
  write("startup/cartoveris.sys", {"Close,disabled"});
  TfrmCartoveris& f = createFrame();
  f.NewMapCommand();
  EXPECT_TRUE(f.menuitemCloseMap->isEnabled());
  f.CloseMapCommand();
  // The close completes once pending events are handled, so the count is read only after
  // processEvents.
  QApplication::processEvents();
  EXPECT_EQ(f.MapWindowCount(), 0);
}

TEST_F(FrameTest, DisabledItemsGreyTheirCommands) {
  // Disabled commands also ignore direct calls: no window opens and no dialog is recorded.
  // close_all,disabled keeps Close All Maps grey even after a script creates a map.
  write("startup/cartoveris.sys", {"new,disabled", "open,disabled", "setup,disabled", "close_all,disabled"});
  TfrmCartoveris& f = createFrame();
  for (QAction* action : {f.menuitemNewMap, f.menuitemOpenMap, f.menuitemSetup})
    EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
  for (QToolButton* button : {f.btnNewMap, f.btnOpenMap, f.btnSetup})
    EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
  f.NewMapCommand();
  f.OpenMapCommand();
  f.SetupCommand();
  EXPECT_EQ(f.ChildWindowCount(), 0);
  EXPECT_TRUE(dialogs.records().isEmpty());
  f.CreateNewMap(QStringLiteral("by a script"));
  EXPECT_FALSE(f.menuitemCloseAllMaps->isEnabled());
}

TEST_F(FrameTest, StartupParameterLoadsFromTheStartupFolderWhenNotFoundAsGiven) {
  write("startup/kiosk.sys", {"new,disabled"});
  TfrmCartoveris& f = createFrame();
  // "-STARTUPkiosk.sys" carries its value glued to the keyword. The name is not found as given, so
  // it is taken from the startup folder.
  f.ApplyCommandLine({QStringLiteral("-STARTUPkiosk.sys")});
  EXPECT_FALSE(f.menuitemNewMap->isEnabled());
  EXPECT_EQ(f.MapWindowCount(), 0);
}

TEST_F(FrameTest, StartupKeywordAndNameAsTwoParametersRunTheNameAsAScript) {
  write("startup/kiosk.sys", {"new,disabled"});
  write("scripts/kiosk.sys", {"variable default,ran,yes"});
  TfrmCartoveris& f = createFrame();
  // Split into two parameters, the bare "-STARTUP" loads nothing, and "kiosk.sys" is treated as a
  // plain script, found in the scripts folder, which runs in a new map.
  f.ApplyCommandLine({QStringLiteral("-STARTUP"), QStringLiteral("kiosk.sys")});
  EXPECT_TRUE(f.menuitemNewMap->isEnabled());   // nothing was loaded
  ASSERT_EQ(f.MapWindowCount(), 1);
  EXPECT_EQ(map(0)->variable("ran"), QStringLiteral("yes"));
}

TEST_F(FrameTest, CommandLineKeywordsIgnoreCaseAndTrimTheirValue) {
  write("startup/site.sys", {"save_as,disabled"});
  TfrmCartoveris& f = createFrame();
  // The keyword is matched without regard to case and its value "  site.sys " is trimmed before
  // the lookup.
  f.ApplyCommandLine({QStringLiteral("-startup  site.sys "), QStringLiteral("-EMBEDDING")});
  EXPECT_FALSE(f.StartupItems().IsItemEnabled(QStringLiteral("save_as"), true));
  EXPECT_EQ(f.MapWindowCount(), 0);   // -EMBEDDING runs nothing
}

TEST_F(FrameTest, SpoolRequestIsReadFromItsParameter) {
  TfrmCartoveris& f = createFrame();
  EXPECT_EQ(f.PendingSpoolRequest(), nullptr);
  // The value after "-Spool" is split at commas into the list file, three column numbers, the
  // delete flag and the interval in ms.
  f.ApplyCommandLine({QStringLiteral("-Spool /var/spool/maps.lst,2,3,4,true,5000")});
  ASSERT_NE(f.PendingSpoolRequest(), nullptr);
  const TSpoolRequest& r = *f.PendingSpoolRequest();
  EXPECT_EQ(r.listFile, QStringLiteral("/var/spool/maps.lst"));
  EXPECT_EQ(r.column1, 2);
  EXPECT_EQ(r.column2, 3);
  EXPECT_EQ(r.column3, 4);
  EXPECT_TRUE(r.deleteProcessed);
  EXPECT_EQ(r.interval, 5000);

  // With only a list file, the columns default to -1, deleteProcessed to false and the interval to
  // 10000.
  const TSpoolRequest defaults = TSpoolRequest::Parse(QStringLiteral("list.txt"));
  EXPECT_EQ(defaults.listFile, QStringLiteral("list.txt"));
  EXPECT_EQ(defaults.column1, -1);
  EXPECT_EQ(defaults.column2, -1);
  EXPECT_EQ(defaults.column3, -1);
  EXPECT_FALSE(defaults.deleteProcessed);
  EXPECT_EQ(defaults.interval, 10000);
  // Only lowercase "true" sets the delete flag; "TRUE" leaves it false.
  EXPECT_FALSE(TSpoolRequest::Parse(QStringLiteral("l,1,2,3,TRUE")).deleteProcessed);
}

// An open item with a script replaces every way of opening: the menu and a reopen both run
// site.scr in a new map instead of loading the map file. So no file dialog appears, "loaded" stays
// unset and the map has no file name.
TEST_F(FrameTest, AScriptOpenItemReplacesEveryOpen) {
  const QString site = write("scripts/site.scr", {"variable default,opened,yes"});
  write("startup/cartoveris.sys", {"open,enabled,script," + site});
  const QString mapFile = write("maps/a.map", {"variable default,loaded,yes"});
  TfrmCartoveris& f = createFrame();
  f.RecentMaps().Add(mapFile);

  f.menuitemOpenMap->trigger();
  ASSERT_EQ(f.MapWindowCount(), 1);
  EXPECT_TRUE(dialogs.records().isEmpty());   // no open dialog
  EXPECT_EQ(map(0)->variable("opened"), QStringLiteral("yes"));
  // "<unset>" is what variable() gives for a name the map's script never set.
  EXPECT_EQ(map(0)->variable("loaded"), QStringLiteral("<unset>"));
  EXPECT_EQ(map(0)->MapFileName(), QString());

  f.ReopenCommand(mapFile);   // a recent-list entry
  ASSERT_EQ(f.MapWindowCount(), 2);
  EXPECT_EQ(map(1)->variable("opened"), QStringLiteral("yes"));
  EXPECT_EQ(map(1)->variable("loaded"), QStringLiteral("<unset>"));
}

TEST_F(FrameTest, AScriptItemWhoseScriptCancelsClosesItsWindowAgain) {
  // The script sets a variable and then cancels. The window made for it is closed again, and the
  // factory's one record shows that it did exist.
  const QString site = write("scripts/cancel.scr", {"variable default,before,1", "cancel"});
  write("startup/cartoveris.sys", {"new,enabled,script," + site});
  TfrmCartoveris& f = createFrame();
  f.btnNewMap->click();
  QApplication::processEvents();
  EXPECT_EQ(f.MapWindowCount(), 0);
  EXPECT_EQ(lastFactory->resizableWhileCreating.size(), 1);   // a window was made and closed
}

TEST_F(FrameTest, RunScriptInNewMapClosesAsTheScriptAndTheFlagSay) {
  const QString plain = write("scripts/plain.scr", {"variable default,x,1"});
  const QString asks = write("scripts/asks.scr", {"close_on_completion"});
  const QString cancels = write("scripts/cancels.scr", {"cancel"});
  TfrmCartoveris& f = createFrame();
  bool found = false;
  // The third argument decides only the cancel case. plain returns its window and sets found;
  // close_on_completion closes its map even with the flag false; cancel with false keeps its
  // window; cancel with true closes it. The windows of plain and the first cancels.scr remain,
  // hence two.
  EXPECT_NE(f.RunScriptInNewMap(plain, QString(), true, &found), nullptr);
  EXPECT_TRUE(found);
  EXPECT_EQ(f.RunScriptInNewMap(asks, QString(), false), nullptr);
  EXPECT_NE(f.RunScriptInNewMap(cancels, QString(), false), nullptr);
  EXPECT_EQ(f.RunScriptInNewMap(cancels, QString(), true), nullptr);
  QApplication::processEvents();
  EXPECT_EQ(f.MapWindowCount(), 2);
}

TEST_F(FrameTest, RunScriptInNewMapTakesVariablesAndTheScriptFolder) {
  write("scripts/vars.scr", {"variable default,sum,%a%-%b%"});
  TfrmCartoveris& f = createFrame();
  // A bare name is looked up in the scripts folder. "a=1,b=2" supplies the variables that fill
  // "%a%-%b%", giving "1-2". A refresh count of at least one shows the window was refreshed after
  // the run.
  auto* window = static_cast<TestMapWindow*>(f.RunScriptInNewMap(QStringLiteral("vars.scr"), QStringLiteral("a=1,b=2"), false));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->variable("sum"), QStringLiteral("1-2"));
  EXPECT_GE(window->refreshCount, 1);
}

// A new map's number is the number of child windows open plus one. After Map 1 is closed one
// window remains, so the next map is again "Cartoveris Map 2" and the title repeats.
TEST_F(FrameTest, NewMapsAreNumberedByTheChildWindowsOpenAtThatMoment) {
  TfrmCartoveris& f = createFrame();
  f.NewMapCommand();
  f.NewMapCommand();
  EXPECT_EQ(map(0)->MapTitle(), QStringLiteral("Cartoveris Map 1"));
  EXPECT_EQ(map(1)->MapTitle(), QStringLiteral("Cartoveris Map 2"));
  EXPECT_EQ(map(1)->windowTitle(), QStringLiteral("Cartoveris Map 2"));
  f.Workspace()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(map(0)->parentWidget()));
  f.CloseMapCommand();
  QApplication::processEvents();
  ASSERT_EQ(f.MapWindowCount(), 1);
  f.NewMapCommand();
  EXPECT_EQ(map(1)->MapTitle(), QStringLiteral("Cartoveris Map 2"));   // the title repeats
}

// Each factory record lists canResize() of the maps already open while a new one is made: the
// second map saw one map locked, the third saw two. Afterwards every map can resize again.
TEST_F(FrameTest, OtherMapsCannotResizeWhileANewOneIsCreated) {
  TfrmCartoveris& f = createFrame();
  f.NewMapCommand();
  f.NewMapCommand();
  f.RunScriptInNewMap(write("scripts/s.scr", {"rem"}), QString(), false);
  ASSERT_EQ(lastFactory->resizableWhileCreating.size(), 3);
  EXPECT_EQ(lastFactory->resizableWhileCreating[1], QList<bool>({false}));
  EXPECT_EQ(lastFactory->resizableWhileCreating[2], QList<bool>({false, false}));
  for (int i = 0; i < f.MapWindowCount(); ++i) EXPECT_TRUE(map(i)->canResize());
}

TEST_F(FrameTest, OpenAsksForAMapInTheMapFolderAndRemembersIt) {
  const QString file = write("maps/roads.map", {"variable default,loaded,yes"});
  dialogs.setAnswers({file});
  TfrmCartoveris& f = createFrame();
  f.btnOpenMap->click();
  ASSERT_EQ(f.MapWindowCount(), 1);
  EXPECT_EQ(dialogs.lastFileOptions.title, QStringLiteral("Select Cartoveris Map..."));
  // The filter is a "|"-separated list of description and pattern pairs.
  EXPECT_EQ(dialogs.lastFileOptions.filter,
            QStringLiteral("Map Files (*.map)|*.map|Script Files (*.scr)|*.scr|All Files (*.*)|*.*"));
  EXPECT_EQ(dialogs.lastFileOptions.defaultExt, QStringLiteral("map"));
  EXPECT_EQ(dialogs.lastFileOptions.initialDir, settings->mapDir());
  EXPECT_TRUE(dialogs.lastFileOptions.fileMustExist);
  EXPECT_EQ(map(0)->variable("loaded"), QStringLiteral("yes"));
  EXPECT_EQ(f.RecentMaps().Files(), QStringList({file}));
  // The opened file also lands in user.ini as File1 of the "Cartoveris Maps" section.
  EXPECT_EQ(userValue(path("user.ini"), "Cartoveris Maps", "File1"), file);
}

TEST_F(FrameTest, OpenDoesNothingForACancelledDialogOrAMissingFile) {
  TfrmCartoveris& f = createFrame();
  // No answer is queued, so the file dialog counts as cancelled and nothing opens.
  f.OpenMapCommand();   // no answer: cancelled
  EXPECT_EQ(f.OpenMapFile(path("maps/absent.map"), QString(), QString()), nullptr);
  EXPECT_EQ(f.ChildWindowCount(), 0);
  EXPECT_TRUE(f.RecentMaps().Files().isEmpty());
}

TEST_F(FrameTest, OpenWithACaptionAndVariables) {
  const QString file = write("maps/v.map", {"variable default,seen,%who%"});
  TfrmCartoveris& f = createFrame();
  // The caption replaces the numbered title, and "who=me" fills %who% in the map's script.
  auto* window = static_cast<TestMapWindow*>(f.OpenMapFile(file, QStringLiteral("Roads"), QStringLiteral("who=me")));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->MapTitle(), QStringLiteral("Roads"));
  EXPECT_EQ(window->variable("seen"), QStringLiteral("me"));
}

TEST_F(FrameTest, RecentListKeepsTheNewestFirstWithoutDuplicates) {
  TfrmCartoveris& f = createFrame();
  TRecentFileList& recent = f.RecentMaps();
  // Eleven adds, newest first with m3 last, leave m11 down to m3: nine entries, the limit, with m1
  // and m2 dropped.
  for (int i = 1; i <= 11; ++i) recent.Add(path(QStringLiteral("maps/m%1.map").arg(i)));
  ASSERT_EQ(recent.Files().size(), TRecentFileList::kMaxFiles);
  EXPECT_EQ(recent.Files().first(), path("maps/m11.map"));
  EXPECT_EQ(recent.Files().last(), path("maps/m3.map"));
  // Adding a listed file again moves it to the front instead of adding a second entry.
  recent.Add(path("maps/m5.map"));
  EXPECT_EQ(recent.Files().first(), path("maps/m5.map"));
  EXPECT_EQ(recent.Files().count(path("maps/m5.map")), 1);

  // A second list over the same store sees the same entries.
  TRecentFileList again(settings->userStore(), QStringLiteral("Cartoveris Maps"));
  // A list built over the same user store reads the same entries, so Add writes through to the
  // store.
  EXPECT_EQ(again.Files(), recent.Files());

  // Only m5.map exists on disk, so Remove Obsolete keeps it alone. Clear then empties the list and
  // removes File1 from user.ini as well.
  write("maps/m5.map", {"rem"});
  f.mruRemoveObsolete->trigger();
  EXPECT_EQ(recent.Files(), QStringList({path("maps/m5.map")}));
  f.mruClearList->trigger();
  EXPECT_TRUE(recent.Files().isEmpty());
  EXPECT_EQ(userValue(path("user.ini"), "Cartoveris Maps", "File1"), QStringLiteral("<absent>"));
}

TEST_F(FrameTest, RecentMenusListTheFilesAndReopenThem) {
  const QString file = write("maps/r.map", {"variable default,reopened,yes"});
  TfrmCartoveris& f = createFrame();
  f.RecentMaps().Add(file);
  // Both menus are filled when aboutToShow fires: the drop-down lists bare paths, the Reopen menu
  // numbered entries with a mnemonic followed by a separator and its two commands.
  emit f.pmuMRU->aboutToShow();
  ASSERT_EQ(f.pmuMRU->actions().size(), 1);
  EXPECT_EQ(f.pmuMRU->actions()[0]->text(), file);
  emit f.mruMenu->aboutToShow();
  QStringList captions;
  for (QAction* a : f.mruMenu->actions()) captions.append(a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(captions, QStringList({"&1 " + file, "-", "Clear Recent Maps", "Remove Obsolete"}));
  f.mruMenu->actions()[0]->trigger();
  ASSERT_EQ(f.MapWindowCount(), 1);
  EXPECT_EQ(map(0)->variable("reopened"), QStringLiteral("yes"));
}

TEST_F(FrameTest, OpenPreviousDisabledRemovesTheDropDownAndTheReopenMenu) {
  TfrmCartoveris& f = createFrame();
  // Before the item is disabled, the Open button's drop-down is the recent-file menu.
  EXPECT_EQ(f.btnOpenMap->menu(), f.pmuMRU);
  EXPECT_TRUE(f.mruMenu->menuAction()->isVisible());
  write("startup/nomru.sys", {"open_previous,disabled"});
  // Loading the file after construction takes effect at once, without a RefreshCommands call.
  EXPECT_TRUE(f.LoadStartupItems(path("startup/nomru.sys")));
  EXPECT_EQ(f.btnOpenMap->menu(), nullptr);
  EXPECT_FALSE(f.mruMenu->menuAction()->isVisible());
}

TEST_F(FrameTest, SaveWithoutAFileAsksAndTheFileJoinsTheRecentList) {
  const QString target = path("maps/saved.map");
  dialogs.setAnswers({target});
  TfrmCartoveris& f = createFrame();
  f.NewMapCommand();
  // The new map has no file, so the button asks for one; the queued answer becomes the map's file
  // and the first entry of the recent list.
  f.btnSaveMap->click();
  ASSERT_EQ(dialogs.records().size(), 1);
  EXPECT_EQ(dialogs.records()[0].kind, QStringLiteral("INPUT"));
  EXPECT_EQ(map(0)->MapFileName(), target);
  EXPECT_TRUE(QFile::exists(target));
  EXPECT_EQ(f.RecentMaps().Files(), QStringList({target}));
  EXPECT_TRUE(f.menuitemSaveMap->isEnabled());

  // Now the button saves to the map's own file without asking.
  f.btnSaveMap->click();
  EXPECT_EQ(dialogs.records().size(), 1);
}

TEST_F(FrameTest, OnlyAWrittenMapJoinsTheRecentList) {
  TfrmCartoveris& f = createFrame();
  f.NewMapCommand();
  // Neither a cancelled dialog nor a path that cannot be written adds to the recent list or to
  // user.ini.
  f.menuitemSaveMapAs->trigger();   // no answer: the dialog is cancelled
  dialogs.setAnswers({path("no such folder/saved.map")});
  f.menuitemSaveMapAs->trigger();   // the file cannot be written
  EXPECT_FALSE(QFile::exists(path("no such folder/saved.map")));
  EXPECT_TRUE(f.RecentMaps().Files().isEmpty());
  EXPECT_EQ(userValue(path("user.ini"), "Cartoveris Maps", "File1"), QStringLiteral("<absent>"));

  dialogs.setAnswers({path("maps/saved.map")});
  // Only a save that writes the file adds it.
  f.menuitemSaveMapAs->trigger();
  EXPECT_EQ(f.RecentMaps().Files(), QStringList({path("maps/saved.map")}));
}

TEST_F(FrameTest, SaveButtonFollowsTheItemOfTheCommandItStandsFor) {
  write("startup/cartoveris.sys", {"save_as,disabled"});
  TfrmCartoveris& f = createFrame();
  f.NewMapCommand();
  EXPECT_TRUE(f.btnSaveMap->isEnabled());
  // With no file the button stands for Save Map As. Its item is disabled, so the click asks
  // nothing and saves nothing, yet the button itself stays enabled.
  f.btnSaveMap->click();   // acts as Save Map As, whose item is disabled
  EXPECT_TRUE(dialogs.records().isEmpty());
  EXPECT_TRUE(map(0)->MapFileName().isEmpty());
}

TEST_F(FrameTest, AMapThatForbidsSavingGreysSaveAndAnswersTheButton) {
  // disable_save greys both save items but leaves the button enabled, so clicking it reports the
  // error instead.
  const QString file = write("maps/locked.map", {"disable_save true"});
  TfrmCartoveris& f = createFrame();
  ASSERT_NE(f.OpenMapFile(file, QString(), QString()), nullptr);
  EXPECT_FALSE(f.menuitemSaveMap->isEnabled());
  EXPECT_FALSE(f.menuitemSaveMapAs->isEnabled());
  EXPECT_TRUE(f.btnSaveMap->isEnabled());
  f.btnSaveMap->click();
  EXPECT_EQ(messages(), QStringList({"ERROR: You cannot save this map!"}));
}

TEST_F(FrameTest, CloseAllMapsClosesEveryChildAndStopsAtOneThatMustStay) {
  TfrmCartoveris& f = createFrame();
  for (int i = 0; i < 3; ++i) f.NewMapCommand();
  f.menuitemCloseAllMaps->trigger();
  EXPECT_EQ(f.ChildWindowCount(), 0);
  EXPECT_FALSE(f.menuitemCloseAllMaps->isEnabled());

  f.NewMapCommand();
  f.NewMapCommand();
  // With a map that refuses to close, Close All returns with both maps still open. The flag is
  // reset afterwards so that later closing is not refused.
  map(0)->refuseClose = true;
  f.CloseAllMapsCommand();   // returns instead of waiting forever
  EXPECT_EQ(f.ChildWindowCount(), 2);
  map(0)->refuseClose = false;
}

// A non-map sub-window counts as a child. New map numbers count all children, so the map made
// third is "Cartoveris Map 3". MapWindow indexes only maps, so index 2 is out of range and gives
// nullptr.
TEST_F(FrameTest, MapWindowsAreCountedApartFromOtherChildren) {
  TfrmCartoveris& f = createFrame();
  f.NewMapCommand();
  auto* table = new QWidget;
  table->setWindowTitle(QStringLiteral("Attributes"));
  f.Workspace()->addSubWindow(table)->show();
  f.NewMapCommand();
  EXPECT_EQ(f.ChildWindowCount(), 3);
  EXPECT_EQ(f.MapWindowCount(), 2);
  EXPECT_EQ(f.MapWindow(1)->MapTitle(), QStringLiteral("Cartoveris Map 3"));
  EXPECT_EQ(f.MapWindow(2), nullptr);
  // With the non-map child active there is no active map: Close Map goes grey while Close All
  // stays available.
  f.Workspace()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(table->parentWidget()));
  EXPECT_EQ(f.ActiveMap(), nullptr);
  EXPECT_FALSE(f.menuitemCloseMap->isEnabled());
  EXPECT_TRUE(f.menuitemCloseAllMaps->isEnabled());
}

TEST_F(FrameTest, HostedPanelCoversTheLogoUntilReleased) {
  TfrmCartoveris& f = createFrame();
  QWidget form;
  auto* panel = new QWidget(&form);
  // Hosting reparents the panel into pnlPageControl, shows it and hides the logo.
  f.HostPanel(panel, &form);
  EXPECT_EQ(f.HostedPanel(), panel);
  EXPECT_EQ(f.HostedForm(), &form);
  EXPECT_EQ(panel->parentWidget(), f.pnlPageControl);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_FALSE(f.imgLogo->isVisible());

  auto* other = new QWidget(&form);
  // A second panel from the form already hosted is ignored.
  f.HostPanel(other, &form);   // the same form: nothing changes
  EXPECT_EQ(f.HostedPanel(), panel);

  // Releasing hands the panel back to its form, hidden, and shows the logo again.
  f.ReleaseHostedPanel();
  EXPECT_EQ(panel->parentWidget(), &form);
  EXPECT_TRUE(panel->isHidden());
  EXPECT_EQ(f.HostedPanel(), nullptr);
  EXPECT_EQ(f.HostedForm(), nullptr);
  EXPECT_TRUE(f.imgLogo->isVisible());
}

TEST_F(FrameTest, APanelWhoseFormIsDestroyedLeavesTheToolbarArea) {
  TfrmCartoveris& f = createFrame();
  auto* form = new QWidget;
  QPointer<QWidget> panel = new QWidget(form);
  f.HostPanel(panel, form);
  // Deleting the form also deletes its child panel; the frame drops it, shows the logo and accepts
  // a new panel afterwards.
  delete form;
  EXPECT_TRUE(panel.isNull());
  EXPECT_EQ(f.HostedPanel(), nullptr);
  EXPECT_TRUE(f.imgLogo->isVisible());
  QWidget next;
  auto* nextPanel = new QWidget(&next);
  f.HostPanel(nextPanel, &next);
  EXPECT_EQ(f.HostedPanel(), nextPanel);
}

TEST_F(FrameTest, HostedMenusSitBeforeTheWindowMenu) {
  TfrmCartoveris& f = createFrame();
  QWidget form;
  QMenu view(QStringLiteral("&View"));
  // Hosted menus go right after File, before Window; releasing the form's menus brings the bar
  // back to three.
  f.HostMenus({&view}, &form);
  QList<QAction*> top = f.menuMain->actions();
  ASSERT_EQ(top.size(), 4);
  EXPECT_EQ(top[1]->menu(), &view);
  EXPECT_EQ(top[2]->menu(), f.menuitemWindow);
  f.ReleaseHostedMenus(&form);
  EXPECT_EQ(f.menuMain->actions().size(), 3);
}

TEST_F(FrameTest, WindowPlacementComesFromTheSettingsAndIsStoredOnClose) {
  settings->setWindowState(0);
  settings->setLeft(40);
  settings->setTop(30);
  settings->setWidth(640);
  settings->setHeight(480);
  // The frame is built directly instead of by createFrame, so that ShowWithStoredPlacement applies
  // the stored state 0 (not maximised) with the stored size and position.
  frame = std::make_unique<TfrmCartoveris>();
  frame->ShowWithStoredPlacement();
  EXPECT_FALSE(frame->isMaximized());
  EXPECT_EQ(frame->size(), QSize(640, 480));
  EXPECT_EQ(frame->pos(), QPoint(40, 30));

  frame->resize(700, 500);
  frame->NewMapCommand();
  // Exit closes the open map, hides the frame and stores the state and the current size, 700 ×
  // 500.
  frame->menuitemExit->trigger();
  EXPECT_FALSE(frame->isVisible());
  EXPECT_EQ(frame->MapWindowCount(), 0);
  EXPECT_EQ(userValue(path("user.ini"), "Cartoveris", "Window State"), QStringLiteral("0"));
  EXPECT_EQ(userValue(path("user.ini"), "Cartoveris", "Width"), QStringLiteral("700"));
  EXPECT_EQ(userValue(path("user.ini"), "Cartoveris", "Height"), QStringLiteral("500"));
}

TEST_F(FrameTest, AMaximisedFrameStoresOnlyItsState) {
  TfrmCartoveris& f = createFrame();
  // Without stored placement the frame shows maximised, and closing it stores state 2. The Width
  // written to the file is the 123 set in the settings beforehand, not the frame's size.
  f.ShowWithStoredPlacement();   // maximised by default
  EXPECT_TRUE(f.isMaximized());
  settings->setWidth(123);
  f.close();
  EXPECT_EQ(userValue(path("user.ini"), "Cartoveris", "Window State"), QStringLiteral("2"));
  EXPECT_EQ(userValue(path("user.ini"), "Cartoveris", "Width"), QStringLiteral("123"));
}

TEST_F(FrameTest, TheFrameWaitsForAMapThatCannotCloseYet) {
  TfrmCartoveris& f = createFrame();
  f.NewMapCommand();
  map(0)->refuseClose = true;
  // close() reports false while a map refuses, and the frame stays visible until that map allows
  // it.
  EXPECT_FALSE(f.close());
  EXPECT_TRUE(f.isVisible());
  map(0)->refuseClose = false;
  EXPECT_TRUE(f.close());
}

TEST_F(FrameTest, LeftoverTemporarySelectionsAreDeleted) {
  // A selection's data set includes its projection and code page files.
  const QStringList gone = {"temp/_sel0.shp", "temp/_sel0.dbf", "temp/_sel42.sbn", "temp/_sel100.sbx",
                            "temp/_sel7.shx", "temp/_sel5.prj", "temp/_sel5.cpg"};
  const QStringList kept = {"temp/_sel101.shp", "temp/_sel5.txt", "temp/sel5.shp", "temp/roads.shp"};
  for (const QString& file : gone + kept) write(file, {"x"});
  createFrame();
  for (const QString& file : gone) EXPECT_FALSE(QFile::exists(path(file))) << file.toStdString();
  for (const QString& file : kept) EXPECT_TRUE(QFile::exists(path(file))) << file.toStdString();
  // Cleanup also runs when the frame is destroyed, so a selection written after construction is
  // gone after frame.reset().
  write("temp/_sel3.shp", {"x"});
  frame.reset();
  EXPECT_FALSE(QFile::exists(path("temp/_sel3.shp")));
}

TEST_F(FrameTest, LogoFromTheStartupFolderAndFromTheCommandLine) {
  QImage red(37, 21, QImage::Format_RGB32);
  red.fill(Qt::red);
  // A cartoveris.bmp in the startup folder becomes the logo at construction.
  ASSERT_TRUE(red.save(path("startup/cartoveris.bmp"), "BMP"));
  TfrmCartoveris& f = createFrame();
  EXPECT_EQ(f.imgLogo->pixmap().size(), QSize(37, 21));

  QImage blue(12, 9, QImage::Format_RGB32);
  blue.fill(Qt::blue);
  ASSERT_TRUE(blue.save(path("startup/other.png"), "PNG"));
  // -LOGO names a file in the startup folder. The absent second file leaves the first one's logo
  // in place, and neither parameter opens a map.
  f.ApplyCommandLine({QStringLiteral("-LOGOother.png"), QStringLiteral("-LOGOabsent.png")});
  EXPECT_EQ(f.imgLogo->pixmap().size(), QSize(12, 9));
  EXPECT_EQ(f.MapWindowCount(), 0);
}

// The reference of the guide is printed from the catalogue: every command word has its row with
// its fields, and the index links to it.
TEST(UserGuide, NamesEveryCommandWordWithItsFields) {
  // CARTOVERIS_USER_GUIDE is the page the build generates from the command catalogue.
  QFile file(QStringLiteral(CARTOVERIS_USER_GUIDE));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString guide = QString::fromUtf8(file.readAll());
  for (const char* chapter : {"id=\"getting-started\"", "id=\"map-window\"", "id=\"batch\"", "id=\"reference\"",
                              "id=\"index\""})
    EXPECT_TRUE(guide.contains(QLatin1String(chapter))) << chapter;
  EXPECT_FALSE(guide.contains(QStringLiteral("<!-- COMMAND"))) << "every marker was replaced";
  ASSERT_EQ(ScriptCommandReference().size(), ScriptCommandWords().size());
  for (const TScriptCommandInfo& command : ScriptCommandReference()) {
    EXPECT_FALSE(command.meaning.isEmpty()) << command.word.toStdString();
    // A row names the word in its id and first cell; the second cell holds the HTML-escaped
    // fields, or &nbsp; when the word has none.
    const QString row = QStringLiteral("<tr id=\"cmd-%1\"><td><code>%1</code></td><td><code>%2</code></td>")
                            .arg(command.word, command.fields.isEmpty() ? QStringLiteral("&nbsp;") : command.fields.toHtmlEscaped());
    EXPECT_TRUE(guide.contains(row)) << command.word.toStdString();
    EXPECT_TRUE(guide.contains(QStringLiteral("href=\"#cmd-%1\"").arg(command.word))) << command.word.toStdString();
  }
}

TEST_F(FrameTest, HelpOpensTheHtmlHelpOrSaysItIsMissing) {
  QList<QUrl> opened;
  // The opener replaces the desktop call; returning true counts as shown. It is static, so each
  // part resets it to nullptr before leaving.
  TfrmCartoveris::SetUrlOpener([&opened](const QUrl& url) {
    opened.append(url);
    return true;
  });
  TfrmCartoveris& f = createFrame();
  // The help page is missing, so Contents opens nothing and reports the path it looked for.
  f.menuitemContents->trigger();
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(messages(), QStringList({"ERROR: The help file was not found:\r" + path("install/Cartoveris.html")}));

  write("install/Cartoveris.html", {"<html></html>"});
  f.btnHelp->click();
  // Once the page exists, the Help button opens it and Index opens it with the "index" fragment.
  f.menuitemIndex->trigger();
  // The user guide the build wrote, found in the install folder of an installation.
  const QFileInfo guide(QStringLiteral(CARTOVERIS_USER_GUIDE));
  ASSERT_TRUE(guide.isFile()) << "the build writes the user guide";
  // The page is looked up in the install folder, so pointing that folder at the build's guide
  // opens the guide itself.
  settings->setInstallDir(guide.absolutePath());
  f.menuitemContents->trigger();
  TfrmCartoveris::SetUrlOpener(nullptr);
  ASSERT_EQ(opened.size(), 3);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(path("install/Cartoveris.html")));
  EXPECT_EQ(opened[1].fragment(), QStringLiteral("index"));
  EXPECT_EQ(opened[1].toLocalFile(), path("install/Cartoveris.html"));
  EXPECT_EQ(opened[2], QUrl::fromLocalFile(guide.absoluteFilePath()));
  EXPECT_EQ(messages().size(), 1);

  // A desktop that cannot show the page says so, naming the file.
  TfrmCartoveris::SetUrlOpener([](const QUrl&) { return false; });
  // An opener that reports failure gives a second message naming the file to open by hand.
  f.menuitemContents->trigger();
  TfrmCartoveris::SetUrlOpener(nullptr);
  EXPECT_EQ(messages().value(1), "ERROR: No program to show the help file was found. Open it in a web browser:\r" +
                                     guide.absoluteFilePath());
}

TEST_F(FrameTest, AHandedOverScriptRunsInItsMapAndIsDeleted) {
  TfrmCartoveris& f = createFrame();
  f.NewMapCommand();
  const QString handed = write("temp/interactive.scr", {"variable default,handed,%before%"});
  // The hand-over runs temp/interactive.scr in the given map's interpreter, which keeps the
  // variables it already had, and then deletes the file.
  map(0)->Interpreter().SetVariable("before", "kept");
  EXPECT_TRUE(f.ScriptHandOver(map(0)));
  EXPECT_EQ(map(0)->variable("handed"), QStringLiteral("kept"));
  EXPECT_FALSE(QFile::exists(handed));

  QWidget notAMap;
  // A widget that is not a map window is refused.
  EXPECT_FALSE(f.ScriptHandOver(&notAMap));
}

// The timer can fire only if ScriptHandOver keeps processing events while it waits. It checks that
// the script has not run yet and then clears Busy, after which the hand-over completes.
TEST_F(FrameTest, AHandOverWaitsWhileTheInterpreterIsBusy) {
  TfrmCartoveris& f = createFrame();
  f.NewMapCommand();
  write("temp/interactive.scr", {"variable default,handed,yes"});
  TScriptInterpreter& interpreter = map(0)->Interpreter();
  interpreter.Busy = true;
  bool ranWhileBusy = false;
  QTimer::singleShot(250, [&] {
    ranWhileBusy = map(0)->variable("handed") != QStringLiteral("<unset>");
    interpreter.Busy = false;
  });
  EXPECT_TRUE(f.ScriptHandOver(map(0)));
  EXPECT_FALSE(ranWhileBusy);
  EXPECT_EQ(map(0)->variable("handed"), QStringLiteral("yes"));
}

TEST_F(FrameTest, HintsShowInTheFirstStatusPanel) {
  TfrmCartoveris& f = createFrame();
  QStatusTipEvent tip(QStringLiteral("Open a map"));
  // A status tip sent to any child reaches the frame and fills the first status panel.
  QApplication::sendEvent(f.btnOpenMap, &tip);
  EXPECT_EQ(f.StatusText(), QStringLiteral("Open a map"));
}

TEST_F(FrameTest, TilingPutsMapsSideBySideOrAboveEachOther) {
  TfrmCartoveris& f = createFrame();
  f.resize(900, 700);
  f.NewMapCommand();
  f.NewMapCommand();
  QApplication::processEvents();
  const QRect area = f.Workspace()->viewport()->rect();
  auto geometry = [&](int n) { return map(n)->parentWidget()->geometry(); };

  // Tile Vertically places the maps side by side: each takes the full height and together they
  // take the full width, the second starting one pixel right of the first. The action carries 1 as
  // its data.
  f.menuitemTileVertically->trigger();
  EXPECT_EQ(f.menuitemTileVertically->data().toInt(), 1);
  EXPECT_EQ(geometry(0).height(), area.height());
  EXPECT_EQ(geometry(1).height(), area.height());
  EXPECT_EQ(geometry(0).width() + geometry(1).width(), area.width());
  EXPECT_EQ(geometry(1).left(), geometry(0).right() + 1);

  // Tile Horizontally stacks them instead, each at full width and together at full height.
  f.menuitemTileHorizontally->trigger();
  EXPECT_EQ(geometry(0).width(), area.width());
  EXPECT_EQ(geometry(0).height() + geometry(1).height(), area.height());
  EXPECT_EQ(geometry(1).top(), geometry(0).bottom() + 1);

  f.menuitemCascade->trigger();
  EXPECT_NE(geometry(0).topLeft(), geometry(1).topLeft());
}

TEST_F(FrameTest, WindowMenuListsTheChildrenAndChecksTheActiveOne) {
  TfrmCartoveris& f = createFrame();
  f.NewMapCommand();
  f.NewMapCommand();
  // The menu is rebuilt on aboutToShow: four arrange entries, then one entry per child, with the
  // active one checked.
  emit f.menuitemWindow->aboutToShow();
  QStringList entries;
  for (QAction* a : f.menuitemWindow->actions())
    if (!a->isSeparator()) entries.append(a->text() + (a->isChecked() ? "*" : ""));
  EXPECT_EQ(entries, QStringList({"Tile &Vertically", "Tile &Horizontally", "&Cascade", "&Arrange Icons",
                                  "&1 Cartoveris Map 1", "&2 Cartoveris Map 2*"}));
  // Index 5 counts the separator skipped above, so it is the "&1" entry, and triggering it
  // activates the first map.
  f.menuitemWindow->actions().at(5)->trigger();
  EXPECT_EQ(f.ActiveMap(), f.MapWindow(0));
}

TEST_F(FrameTest, SetupOpensANewModalDialogEachTime) {
  TfrmCartoveris& f = createFrame();
  QStringList seen;
  for (int i = 0; i < 2; ++i) {
    // A zero timer fires inside the modal dialog's own event loop, so it can read and close the
    // dialog while the click is still running.
    QTimer::singleShot(0, [&seen] {
      QWidget* modal = QApplication::activeModalWidget();
      seen.append(modal ? modal->objectName() : QStringLiteral("none"));
      if (modal) modal->close();
    });
    f.btnSetup->click();
  }
  EXPECT_EQ(seen, QStringList({"frmCartoverisSetup", "frmCartoverisSetup"}));
}

TEST_F(FrameTest, AboutBoxShowsTheVersionAndTheInstallationText) {
  const QByteArray rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
      "{\\*\\generator Writer;}\\pard\\qc\\b Roads Department\\b0\\par "
      "Caf\\'e9 \\{open\\} \\u8364?\\tab end\\par}";
  QFile out(path("startup/About.RTF"));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(rtf);
  out.close();

  TfrmCartoveris& f = createFrame();
  QString build, text;
  bool boldHeading = false;
  QTimer::singleShot(0, [&] {
    auto* about = qobject_cast<TfrmServerAbout*>(QApplication::activeModalWidget());
    if (!about) return;
    build = about->lblBuild->text();
    text = about->memAbout->toPlainText();
    QTextCursor cursor(about->memAbout->document());
    // charFormat gives the format of the character before the cursor, so moving one step reads the
    // first character of the heading.
    cursor.movePosition(QTextCursor::NextCharacter);
    boldHeading = cursor.charFormat().fontWeight() == QFont::Bold;
    about->close();
  });
  f.menuitemAbout->trigger();
  EXPECT_EQ(build, QStringLiteral("Version " CARTOVERIS_PROJECT_VERSION)) << "the version the build was made as";
  EXPECT_EQ(text, QString::fromUtf8("Roads Department\nCaf\xc3\xa9 {open} \xe2\x82\xac\tend\n"));
  EXPECT_TRUE(boldHeading);
}

TEST(AboutBox, MissingOrPlainAboutFiles) {
  QTemporaryDir dir;
  TfrmServerAbout about;
  // A missing file gives the default text.
  about.LoadAboutFile(dir.filePath("About.RTF"));
  EXPECT_EQ(about.memAbout->toPlainText(), DefaultAboutText());
  // One version in the whole box: the line under the logo names it, the text does not.
  EXPECT_FALSE(DefaultAboutText().contains(QStringLiteral(CARTOVERIS_PROJECT_VERSION)));
  EXPECT_FALSE(DefaultAboutText().contains(QStringLiteral("Build")));
  const QString plain = dir.filePath("About.RTF");
  ASSERT_TRUE(cv::writeTextFile(plain, {"Line one", "Line two"}));
  // A plain, non-RTF file is shown line by line, and the lowercase name still finds About.RTF.
  about.LoadAboutFile(dir.filePath("about.rtf"));   // found without regard to case
  EXPECT_EQ(about.memAbout->toPlainText(), QStringLiteral("Line one\nLine two\n"));
  about.LoadAboutFile(dir.path());   // a folder is no about file
  EXPECT_EQ(about.memAbout->toPlainText(), DefaultAboutText());
}

// Clears the map window factory before each test, so the frame is built without one.
class FrameWithoutMapWindowsTest : public FrameTest {
protected:
  void SetUp() override {
    FrameTest::SetUp();
    RegisterMapWindowFactory(nullptr);
  }
};

TEST_F(FrameWithoutMapWindowsTest, NewAndOpenAreDisabledWithTheReason) {
  TfrmCartoveris& f = createFrame();
  // Without a factory New and Open are greyed, with the reason in the tool tip and status tip,
  // while Setup stays available and CreateNewMap returns nullptr.
  EXPECT_FALSE(f.menuitemNewMap->isEnabled());
  EXPECT_FALSE(f.menuitemOpenMap->isEnabled());
  EXPECT_FALSE(f.btnNewMap->isEnabled());
  EXPECT_FALSE(f.btnOpenMap->isEnabled());
  EXPECT_TRUE(f.btnOpenMap->toolTip().contains(QStringLiteral("not available")));
  EXPECT_TRUE(f.menuitemNewMap->statusTip().contains(QStringLiteral("not available")));
  EXPECT_TRUE(f.menuitemSetup->isEnabled());
  EXPECT_EQ(f.CreateNewMap(QStringLiteral("x")), nullptr);

  // A script of the command line still runs, in an interpreter without a window.
  const QString script = write("scripts/writes.scr", {"variable default,found,%a%"});
  bool found = false;
  // The script still runs and sets found, but nullptr comes back and no child window appears.
  EXPECT_EQ(f.RunScriptInNewMap(script, QStringLiteral("a=1"), false, &found), nullptr);
  EXPECT_TRUE(found);
  EXPECT_EQ(f.ChildWindowCount(), 0);

  // Installing a factory later enables New and Open again at once.
  f.SetMapWindowFactory(std::make_unique<TestMapWindowFactory>());
  EXPECT_TRUE(f.menuitemNewMap->isEnabled());
  EXPECT_TRUE(f.btnOpenMap->isEnabled());
}
