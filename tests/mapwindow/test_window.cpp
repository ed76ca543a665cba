// The map window's life: maps and scripts, the window-level map commands, the view lock, the map
// timer, toolbar position sets and closing.
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <climits>

#include "common/textcodec.h"
#include "map_window_fixture.h"
#include "mapwindow/view_lock.h"
#include "widgets/qtdialogs.h"

namespace {

// Fixture that adds only a file-writing helper; the window, the dialogs and the run helpers come
// from MapWindowTest.
class WindowTest : public MapWindowTest {
protected:
  // Writes the lines into the test's temporary folder and returns the full path. A failed write is
  // recorded as a test failure, but the path is still returned, so later steps then run against a
  // missing file.
  QString writeFile(const QString& name, const QStringList& lines) {
    const QString file = dir.filePath(name);
    EXPECT_TRUE(cv::writeTextFile(file, lines));
    return file;
  }
};

// ---- the view lock ----

TEST_F(WindowTest, LockingWithAnEmptyPasswordLocksAndUnlocksWithoutAsking) {
  // Only one answer is queued: an empty lock password. Unlocking must use none, which the last
  // check confirms by finding only the one "Lock Password" prompt.
  dialogs.setAnswers({""});
  window->SetViewLock(true);
  EXPECT_TRUE(window->ViewLocked);
  // The menu text flips between lock and unlock, so it shows the state as well as ViewLocked does.
  EXPECT_EQ(window->MenuAction("mniLockView")->text(), "Un&lock View...");
  window->SetViewLock(false);
  EXPECT_FALSE(window->ViewLocked);
  EXPECT_EQ(window->MenuAction("mniLockView")->text(), "&Lock View...");
  EXPECT_EQ(messages("INPUT"), QStringList{"Lock Password"}) << "unlocking needed no password";
}

// The answers are used in order: the lock password, then a wrong unlock attempt, then the right
// one.
TEST_F(WindowTest, ThePasswordIsKeptAsASaltedHashAndOnlyTheRightAnswerUnlocks) {
  dialogs.setAnswers({"s3cret", "wrong", "s3cret"});
  window->SetViewLock(true);
  // LockPassword holds a protected form rather than the typed text, and the next check makes sure
  // the plain text does not appear inside it.
  EXPECT_TRUE(IsProtectedLockPassword(window->LockPassword));
  EXPECT_FALSE(window->LockPassword.contains("s3cret"));
  window->SetViewLock(false);
  EXPECT_TRUE(window->ViewLocked) << "a wrong answer keeps the view locked";
  // A wrong answer reports one error and leaves ViewLocked true, so the second SetViewLock(false)
  // asks again.
  EXPECT_EQ(messages("ERROR"), QStringList{"The password is not correct.\rThe view stays locked."});
  window->SetViewLock(false);
  EXPECT_FALSE(window->ViewLocked);
  // There are three prompts in all: one to lock and one for each unlock attempt.
  EXPECT_EQ(messages("INPUT"), (QStringList{"Lock Password", "Unlock Password", "Unlock Password"}));

  // Locking again with a stored password locks at once; the same password hashes differently.
  window->SetViewLock(true);
  // Relocking while a password is stored asks nothing, so the prompt count stays at three.
  EXPECT_TRUE(window->ViewLocked);
  EXPECT_EQ(messages("INPUT").size(), 3);
  // Protecting the same text twice gives different results because a salt is added, so checks go
  // through LockPasswordMatches and not string equality.
  EXPECT_NE(ProtectLockPassword("s3cret"), ProtectLockPassword("s3cret"));
}

// LockPasswordMatches also accepts a stored value in plain text, and it compares case-sensitively.
TEST_F(WindowTest, AnOldPlainPasswordFromAMapStillUnlocks) {
  EXPECT_TRUE(LockPasswordMatches("plain", "plain"));
  EXPECT_FALSE(LockPasswordMatches("plain", "Plain"));
  // lock_view with a password field locks without a prompt and stores the password in protected
  // form at once.
  run({"lock_view true,plain"});
  EXPECT_TRUE(window->ViewLocked);
  EXPECT_TRUE(IsProtectedLockPassword(window->LockPassword)) << "hashed on arrival";
  EXPECT_TRUE(messages().isEmpty()) << "a stored password locks without asking";
  // Unlocking still asks, and the original plain text matches the converted value.
  dialogs.setAnswers({"plain"});
  window->SetViewLock(false);
  EXPECT_FALSE(window->ViewLocked);
}

// ---- map-wide commands ----

TEST_F(WindowTest, MapPropertiesWithTenFieldsTakeTheReaderDefaults) {
  // These reader values are set to something other than the defaults first, so the test can see
  // that the ten-field command overwrites them.
  manager().DefaultScale = 5;
  manager().PanningOffset = 0.9;
  manager().DistanceDecimals = 7;
  // Scroll bars are turned off beforehand because the short command turns them back on.
  manager().SetScrollBars(false);
  window->show();
  // The command has ten comma-separated fields, the last one empty, and $ in the title stands for
  // a space. The missing fields take the defaults checked below, such as a refresh count of 10000,
  // a scale of 1000 and a panning offset of 0.5.
  run({"set_map_properties Rivers$and$Roads,false,0,0,640,480,0,150,false,"});
  EXPECT_EQ(window->MapTitle(), "Rivers and Roads");
  EXPECT_EQ(manager().BackgroundColour(), 16777215);
  EXPECT_EQ(manager().RefreshCount(), 10000);
  EXPECT_DOUBLE_EQ(manager().DefaultScale, 1000);
  EXPECT_EQ(manager().DistanceUnitName, "map units");
  EXPECT_EQ(manager().AreaUnitName, "square map units");
  EXPECT_EQ(manager().DistanceDecimals, 3);
  EXPECT_EQ(manager().AreaDecimals, 3);
  EXPECT_EQ(manager().MaxFileBuffer(), 1048576);
  EXPECT_DOUBLE_EQ(manager().PanningOffset, 0.5);
  EXPECT_TRUE(manager().ScrollBars());
  EXPECT_FALSE(window->ViewLocked);
  // The eighth field, 150, becomes the size of the splitter's first pane.
  EXPECT_EQ(window->splitterMap->sizes().value(0), 150);
}

// Every field is given here: the second field sets AllowInternet, and the ninth and tenth lock the
// view with "key" as its password. The remaining fields are checked one value at a time below.
TEST_F(WindowTest, MapPropertiesWithAllFieldsSetEveryValue) {
  run({"set_map_properties Map,true,0,0,640,480,0,180,true,key,255,0.00,500,2500,true,65280,metres,m,1.5,"
       "square$metres,m2,2.25,2,1,2097152,0.25,false"});
  EXPECT_TRUE(window->AllowInternet);
  EXPECT_TRUE(window->ViewLocked);
  EXPECT_TRUE(IsProtectedLockPassword(window->LockPassword));
  EXPECT_EQ(manager().BackgroundColour(), 255);
  EXPECT_EQ(manager().RefreshCount(), 500);
  EXPECT_DOUBLE_EQ(manager().DefaultScale, 2500);
  EXPECT_TRUE(manager().HighlightTOC);
  // The integer colour is stored on the manager and also passed to the table of contents as a
  // QColor.
  EXPECT_EQ(manager().HighlightTOCColour, 65280);
  EXPECT_TRUE(toc().HighlightSelected);
  EXPECT_EQ(toc().HighlightColor, QColor(0, 255, 0));
  EXPECT_EQ(manager().DistanceUnitAbbreviation, "m");
  EXPECT_DOUBLE_EQ(manager().DistanceFactor, 1.5);
  EXPECT_EQ(manager().AreaUnitName, "square metres");
  EXPECT_DOUBLE_EQ(manager().AreaFactor, 2.25);
  EXPECT_EQ(manager().DistanceDecimals, 2);
  EXPECT_EQ(manager().AreaDecimals, 1);
  EXPECT_EQ(manager().MaxFileBuffer(), 2097152);
  EXPECT_DOUBLE_EQ(manager().PanningOffset, 0.25);
  EXPECT_FALSE(manager().ScrollBars());
}

TEST_F(WindowTest, ZoomRectangleReadsFourNumbersOrARectangleAndPushes) {
  // A theme is added so there is map data to zoom within.
  addTheme("vector/world.shp");
  window->show();
  run({"zoom_rectangle 0,0,400,300"});
  // The four numbers are normalised into a rectangle whose top is the larger y, so 0,0,400,300
  // gives top 300 and bottom 0.
  EXPECT_EQ(view().extent(), (cv::mc::Rect{0, 300, 400, 0}));
  // Each zoom pushes one entry onto the extent history, and that entry enables the previous-extent
  // button.
  EXPECT_EQ(manager().ExtentHistory.Count(), 1);
  EXPECT_EQ(window->editScale->text(), "3700") << "400 units on 400 pixels";
  EXPECT_TRUE(window->ToolButton("buttonPreviousExtent")->isEnabled());

  window->ToolButton("buttonPreviousExtent")->click();
  // Going back moves the view away from the zoomed rectangle.
  EXPECT_NE(view().extent(), (cv::mc::Rect{0, 300, 400, 0}));
}

TEST_F(WindowTest, MapTimerRunsItsScriptAndNeverWhileACommandRuns) {
  // Each run of this script adds one to the variable ticks.
  const QString script = writeFile("tick.scr", {"set ticks,%ticks%,+,1,integer"});
  window->Interpreter().SetVariable("ticks", "0");
  run({"set_map_timer " + script + ",1,true"});
  EXPECT_EQ(manager().TimerScript, script);
  EXPECT_EQ(manager().TimerCycle, 1);
  EXPECT_TRUE(window->timerMap->isActive());
  // The cycle is given in seconds, so a cycle of 1 becomes an interval of 1000 ms.
  EXPECT_EQ(window->timerMap->interval(), 1000);

  // MapTimerTick skips the script while CommandRunning is set, so ticks stays at 0 until the flag
  // is cleared.
  window->CommandRunning = true;
  window->MapTimerTick();
  EXPECT_EQ(window->Interpreter().VariableValue("ticks"), "0");
  window->CommandRunning = false;
  window->MapTimerTick();
  EXPECT_EQ(window->Interpreter().VariableValue("ticks"), "1");

  // A third field of false stops the timer.
  run({"set_map_timer " + script + ",1,false"});
  EXPECT_FALSE(window->timerMap->isActive());
}

// The cycle is in seconds and the timer counts milliseconds in an int: long cycles saturate at the
// longest period instead of wrapping round to a negative one that never fires.
TEST_F(WindowTest, MapTimerCyclesPastTheTimersRangeRunAtItsLongestPeriod) {
  const QString script = writeFile("tick.scr", {"rem"});
  // Each case gives the cycle text, whether the timer should run, and the expected interval. For
  // example, 2147483 s is 2147483000 ms, which still fits, while 2147484 s would be 2147484000 ms
  // and is clamped to INT_MAX. Zero and negative cycles leave the timer stopped.
  const struct {
    const char* cycle;
    bool active;
    int interval;
  } cases[] = {{"2147483", true, 2147483000}, {"2147484", true, INT_MAX}, {"2147483647", true, INT_MAX},
               {"0", false, 0},              {"-5", false, 0}};
  for (const auto& c : cases) {
    run({"set_map_timer " + script + "," + c.cycle + ",true"});
    // The cycle is added to each failure message so it shows which case failed.
    EXPECT_EQ(window->timerMap->isActive(), c.active) << c.cycle;
    if (c.active) {
      EXPECT_EQ(window->timerMap->interval(), c.interval) << c.cycle;
    }
  }
}

// InfoLines gathers the info commands of one run and is emptied when a new run starts, so the
// second run lists only its own line.
TEST_F(WindowTest, InformationLinesAreClearedAtTheStartOfEveryRun) {
  run({"info first", "info second"});
  EXPECT_EQ(window->InfoLines, (QStringList{"first", "second"}));
  run({"info third"});
  EXPECT_EQ(window->InfoLines, QStringList{"third"});
}

TEST_F(WindowTest, HidePanelShowsTheProcessingPanelWithItsCaption) {
  window->show();
  // The true field shows the processing panel, and the caption, with $ turned into a space, goes
  // to labelProcessingRequest.
  run({"hide Loading$Data,true"});
  EXPECT_TRUE(window->ProcessingPanelVisible());
  EXPECT_EQ(window->labelProcessingRequest->text(), "Loading Data");
  // The restore button hides the panel again.
  window->btnRestoreView->click();
  EXPECT_FALSE(window->ProcessingPanelVisible());
}

// ---- maps and scripts ----

TEST_F(WindowTest, LoadingAMapRunsItAndRefreshesTheWindow) {
  // The map shows the panel, adds two layers, sets the properties, adds an info line, zooms to x
  // -10..10 and y 40..55, and then hides the panel.
  const QString map = writeFile("sample.map", {
      "hide Loading$Data,true",
      "add_layer " + testData("vector/world.shp") + ",0,true,3,,false,,,0,false",
      "add_layer " + testData("vector/cycle_hire.shp") + ",0,true,1,,false,,,0,false",
      "set_map_properties Sample$Map,false,0,0,640,480,0,150,false,",
      "info made$for$the$test",
      "zoom_rectangle -10,40,10,55",
      "hide Loading$Data,false",
  });
  // The second argument is a name=value assignment that becomes an interpreter variable, which the
  // check of region below reads back.
  ASSERT_TRUE(window->LoadMapFile(map, "region=europe"));
  EXPECT_EQ(window->MapFileName(), map);
  EXPECT_EQ(window->windowTitle(), "Sample Map");
  // Layers are listed newest first, so cycle_hire, which is added second, tops the list.
  EXPECT_EQ(toc().Count(), 2);
  EXPECT_EQ(toc().ItemText(0), "cycle_hire");
  EXPECT_EQ(toc().ItemText(1), "world");
  EXPECT_EQ(window->InfoLines, QStringList{"made for the test"});
  EXPECT_EQ(window->Interpreter().VariableValue("region"), "europe");
  EXPECT_FALSE(window->ProcessingPanelVisible());
  // The zoom rectangle runs from -10 to 10, so it is centred on x = 0.
  EXPECT_NEAR(view().extent().center().x, 0, 1e-9);

  // Loading a file that does not exist returns false.
  EXPECT_FALSE(window->LoadMapFile(dir.filePath("missing.map"), QString()));
}

TEST_F(WindowTest, RunningAScriptFileSetsTheAssignmentsAndClosesWhenAsked) {
  // %who% is replaced by the value of the assignment, and close_on_completion asks the window to
  // close once the run ends. An assignment the script never reads is passed as well.
  const QString script = writeFile("close.scr", {"info ran$%who%", "close_on_completion"});
  window->show();
  window->RunScriptFile(script, "who=tester,unused=1");
  // The close happens after the run returns, so the test lets events run. The window pointer may
  // be null by then if the window was deleted.
  QTest::qWait(50);
  EXPECT_TRUE(window.isNull() || !window->isVisible()) << "the window closed when the run ended";
}

TEST_F(WindowTest, CloseMapDuringARunClosesOnlyWhenTheRunHasEnded) {
  // With delete-on-close set, the guarded pointer becomes null once the close actually goes
  // through.
  window->setAttribute(Qt::WA_DeleteOnClose, true);
  window->show();
  bool aliveAfterClose = false;
  TfrmMap* raw = window.data();
  // OnProgress fires for each script line. At position 2, after close_map, it processes pending
  // events and deferred deletes, then records whether the window still exists.
  raw->Interpreter().OnProgress = [&](TScriptInterpreter*, int position, int) {
    if (position == 2) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      aliveAfterClose = !window.isNull();
    }
  };
  // close_map comes first so that two more lines run after the close has been requested.
  run({"close_map", "info still$here", "info last"});
  EXPECT_TRUE(aliveAfterClose) << "not destroyed while its interpreter runs";
  ASSERT_FALSE(window.isNull());
  // Both info lines after close_map still ran.
  EXPECT_EQ(window->InfoLines.size(), 2);
  // The test waits up to 50 times 10 ms for the postponed close to delete the window.
  for (int i = 0; i < 50 && window; ++i) {
    QTest::qWait(10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_TRUE(window.isNull()) << "closed once the run returned";
}

// One shared connection is added. Closing with KeepConnections on leaves it in place, and closing
// again with the setting off empties the list.
TEST_F(WindowTest, ClosingTheLastMapClearsSharedConnectionsUnlessKept) {
  connections.Add(std::make_unique<TDataConnection>());
  settings->setKeepConnections(true);
  window->close();
  EXPECT_EQ(connections.Count(), 1);
  settings->setKeepConnections(false);
  window->close();
  EXPECT_EQ(connections.Count(), 0);
}

// ---- toolbars ----

TEST_F(WindowTest, ToolbarSetsAreListedOnceAndRestoreTheToolbars) {
  // The window is shown so that placing a toolbar acts on real docking.
  window->show();
  window->PlaceToolbar(window->tbTools, TToolbarPlace::MapLeft);
  EXPECT_EQ(window->ToolbarPlace(window->tbTools), TToolbarPlace::MapLeft);
  // Saving under an existing name replaces that set instead of adding a duplicate, and the names
  // come back sorted.
  window->SaveToolbarSet("Editing");
  window->SaveToolbarSet("Editing");
  window->SaveToolbarSet("Atlas");
  EXPECT_EQ(window->ToolbarSetIdentifiers(), (QStringList{"Atlas", "Editing"}));
  // The restore menu starts with one item per saved set, followed by at least one other item.
  const QList<QAction*> items = window->mniRestoreToolbars->actions();
  ASSERT_GE(items.size(), 3);
  EXPECT_EQ(items[0]->text(), "Atlas");
  EXPECT_EQ(items[1]->text(), "Editing");

  window->PlaceToolbar(window->tbTools, TToolbarPlace::Page);
  EXPECT_EQ(window->ToolbarPlace(window->tbTools), TToolbarPlace::Page);
  // Triggering the Editing item puts tbTools back at MapLeft, as saved, while tbThemes stays on
  // Page.
  items[1]->trigger();
  EXPECT_EQ(window->ToolbarPlace(window->tbTools), TToolbarPlace::MapLeft);
  EXPECT_EQ(window->ToolbarPlace(window->tbThemes), TToolbarPlace::Page);

  // ClearToolbarSets asks for confirmation, and the answer "no" keeps both sets.
  dialogs.setAnswers({"no"});
  window->ClearToolbarSets();
  EXPECT_EQ(window->ToolbarSetIdentifiers().size(), 2);
  dialogs.setAnswers({"yes"});
  window->ClearToolbarSets();
  EXPECT_TRUE(window->ToolbarSetIdentifiers().isEmpty());
  // Clearing removes only the two set items from the menu.
  EXPECT_EQ(window->mniRestoreToolbars->actions().size(), items.size() - 2);
}

TEST_F(WindowTest, AToolbarNeverDocksOnAnotherPage) {
  window->show();
  // tbThemes is made floating first, so the next step starts from a floating toolbar.
  window->PlaceToolbar(window->tbThemes, TToolbarPlace::Floating);
  EXPECT_EQ(window->ToolbarPlace(window->tbThemes), TToolbarPlace::Floating);
  // Placing tbThemes on Page next to tbTools keeps each toolbar in its own dock widget instead of
  // nesting one inside the other.
  window->PlaceToolbar(window->tbThemes, TToolbarPlace::Page, window->tbTools);
  EXPECT_EQ(window->tbThemes->parentWidget()->objectName(), "dckThemes");
  EXPECT_EQ(window->tbTools->parentWidget()->objectName(), "dckTools");
}

}  // namespace

namespace {

// The top-level widget of that class shown now, or null.
template <typename T>
T* shownDialog(const QString& name = {}) {
  // Returns the first visible top-level widget of type T, matching the object name only when one
  // is given.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* candidate = qobject_cast<T*>(top); candidate && candidate->isVisible() && (name.isEmpty() || top->objectName() == name))
      return candidate;
  return nullptr;
}

// Each case opens one real dialog: the password box must hide the typing, while the input box
// shows it.
TEST(ScreenDialogs, PasswordsAreTypedUnseenAndOtherInputIsShown) {
  const struct {
    bool password;
    QLineEdit::EchoMode echo;
  } cases[] = {{true, QLineEdit::Password}, {false, QLineEdit::Normal}};
  for (const auto& c : cases) {
    cv::QtDialogs screen;
    // The value starts at NoEcho, so a dialog without a line edit fails the echo check.
    QLineEdit::EchoMode echo = QLineEdit::NoEcho;
    // The zero-delay timer fires inside the dialog's modal loop, so the lambda finds the shown
    // dialog, types into it and accepts it.
    QTimer::singleShot(0, [&] {
      auto* dialog = shownDialog<QDialog>();
      ASSERT_NE(dialog, nullptr);
      if (auto* edit = dialog->findChild<QLineEdit*>()) {
        echo = edit->echoMode();
        edit->setText("typed");
      }
      dialog->accept();
    });
    QString answer;
    ASSERT_TRUE(c.password ? screen.passwordBox("Password", "Lock Password", answer)
                           : screen.inputBox("Input", "Name", answer));
    EXPECT_EQ(echo, c.echo);
    EXPECT_EQ(answer, "typed");
  }
}

TEST(ScreenDialogs, TheScaleDialogStartsAtTheScaleAndReadsItsBox) {
  cv::QtDialogs screen;
  struct Case {
    QString typed;
    double expected;
  };
  // Typing nothing keeps the starting scale of 2500, a plain number is read as given, and "1:500"
  // is expected to give 0.
  for (const Case& c : {Case{"", 2500}, Case{"12000", 12000}, Case{"1:500", 0}}) {
    QString shown;
    QTimer::singleShot(0, [&] {
      auto* dialog = shownDialog<QDialog>("formScale");
      ASSERT_NE(dialog, nullptr);
      auto* box = dialog->findChild<QComboBox*>("comboboxScale");
      ASSERT_NE(box, nullptr);
      // The box's text as the dialog opened must show the starting scale.
      shown = box->currentText();
      if (!c.typed.isEmpty()) box->setEditText(c.typed);
      dialog->accept();
    });
    // The starting scale goes in through this variable, and the chosen scale comes back through
    // it.
    double scale = 2500;
    ASSERT_TRUE(screen.chooseScale("Scale of the print", scale));
    EXPECT_EQ(shown, "2500");
    EXPECT_DOUBLE_EQ(scale, c.expected) << c.typed.toStdString();
  }
}


// "Map Extensions...": a newly checked extension runs in the window and joins the map's list;
// a locked view ignores the command.
TEST_F(WindowTest, MapExtensionsRunsANewlyChosenExtension) {
  // One extension is registered: the script sheets.scr with the list entry "0,Sheets".
  ASSERT_TRUE(settings->WriteExtensions({"sheets.scr"}, {"0,Sheets"}));
  settings->setStartupDir(dir.filePath("startup"));
  QDir().mkpath(settings->startupDir());
  QFile script(QDir(settings->startupDir()).filePath("sheets.scr"));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  // The script sets sheets_ran to yes, which shows that it ran in the window's interpreter.
  script.write("variable default,sheets_ran,yes\r\n");
  script.close();
  int shown = 0;
  // The handler stands in for the user: it checks the single list entry and returns true to
  // accept, or declines when the list has any other count.
  dialogs.setFormHandler([&shown](QDialog& form) {
    ++shown;
    auto* list = form.findChild<QListWidget*>("lstExtensions");
    EXPECT_NE(list, nullptr);
    if (!list || list->count() != 1) return false;
    list->item(0)->setCheckState(Qt::Checked);
    return true;
  });
  auto* command = window->findChild<QAction*>("mniMapExtensions");
  ASSERT_NE(command, nullptr);
  // While the view is locked, the command returns before the form is shown.
  window->ViewLocked = true;
  command->trigger();
  EXPECT_EQ(shown, 0);
  window->ViewLocked = false;
  command->trigger();
  EXPECT_EQ(shown, 1);
  // The newly checked extension joins the map's Extensions list and is run.
  EXPECT_EQ(manager().Extensions, QStringList{"sheets.scr"});
  bool found = false;
  EXPECT_EQ(window->Interpreter().VariableValue("sheets_ran", &found), "yes");
  EXPECT_TRUE(found);
}

}  // namespace
