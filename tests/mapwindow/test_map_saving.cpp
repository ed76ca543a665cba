// Saving maps and themes from the map window: the map written and read back, the map made on
// Windows saved unchanged to the byte, failures that leave the old file, theme files written and
// opened, and the question about unsaved changes when the user closes a map in the frame.
#include <QDialog>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "common/fields.h"
#include "common/textcodec.h"
#include "document/map_writer.h"
#include "map_window_fixture.h"
#include "../support/file_bytes.h"
#include "../support/unwritable_folder.h"
#include "../support/windows_map.h"

namespace {

// Fixture for saving and reading back maps and themes in a bare map window, with a second window
// for the read-back and a helper that picks script lines out of a written file.
class MapSavingTest : public MapWindowTest {
protected:
  // A window of its own for reading a saved map back.
  std::unique_ptr<TfrmMap> freshWindow() {
    // The second window shares the fixture's connections. The unique_ptr owns it, so
    // WA_DeleteOnClose is turned off: if Qt deleted the window on close, the unique_ptr would
    // delete it a second time.
    auto other = std::make_unique<TfrmMap>(nullptr, &connections);
    other->setAttribute(Qt::WA_DeleteOnClose, false);
    other->FixViewSize(QSize(400, 300));
    return other;
  }

  // Keeps only the lines whose first word is exactly word. The added space means
  // "set_map_properties" matches "set_map_properties Empty map,…" but not a longer command that
  // merely begins with the same letters.
  static QStringList linesOf(const QString& file, const QString& word) {
    QStringList lines, found;
    cv::readTextFile(file, lines);
    for (const QString& line : lines)
      if (line.startsWith(word + u' ')) found << line;
    return found;
  }
};

TEST_F(MapSavingTest, AMapWithoutThemesReadsBackWithItsSavedProperties) {
  run({"set_map_properties Empty$map,false,0,0,640,480,0,150,false,,255,0.00,500,2500.00,true,65280,feet,ft,"
       "0.3048,acres,ac,0.000247,2,1,65536,0.25,false",
       "info First$line", "info Second\u203A$line", "set_projection 0,0,true,false,true,4,,",
       "set_other_map_properties 0.00", "set_map_timer " + cv::encodeFieldText(dir.filePath("tick.scr")) + ",45,false"});
  const QString file = dir.filePath("empty.map");
  // Saving under a new name also makes it the map's file name, which MapFileName reports.
  ASSERT_TRUE(window->SaveMapAs(file));
  EXPECT_EQ(window->MapFileName(), file);

  // The map is read into a separate window, so each value checked comes from the file and not from
  // state left in memory.
  auto other = freshWindow();
  ASSERT_TRUE(other->LoadMapFile(file, QString()));
  const TLayerManager& read = *other->layermanagerMap;
  EXPECT_EQ(read.LayerCount(), 0);
  EXPECT_EQ(other->MapTitle(), "Empty map");
  EXPECT_EQ(other->InfoLines, (QStringList{"First line", "Second, line"}));
  EXPECT_EQ(read.BackgroundColour(), 255);
  EXPECT_EQ(read.RefreshCount(), 500);
  EXPECT_EQ(read.DefaultScale, 2500.0);
  EXPECT_TRUE(read.HighlightTOC);
  EXPECT_EQ(read.HighlightTOCColour, 65280);
  EXPECT_EQ(read.DistanceUnitName, "feet");
  EXPECT_EQ(read.AreaFactor, 0.000247);
  EXPECT_EQ(read.AreaDecimals, 1);
  EXPECT_EQ(read.MaxFileBuffer(), 65536);
  EXPECT_EQ(read.PanningOffset, 0.25);
  EXPECT_FALSE(read.ScrollBars());
  EXPECT_TRUE(read.SwapXY);
  EXPECT_TRUE(read.NegateY);
  EXPECT_EQ(read.Decimals, 4);
  EXPECT_EQ(read.TimerScript, dir.filePath("tick.scr"));
  EXPECT_EQ(read.TimerCycle, 45);
  // Field 13 of the written set_map_properties line is the default scale, written with two
  // decimals: 2500 becomes "2500.00".
  EXPECT_EQ(linesOf(file, "set_map_properties").value(0).section(u',', 13, 13), "2500.00");

  const QString again = dir.filePath("again.map");
  // A map that is read and saved again must give the same bytes, so nothing is lost or reformatted
  // on the round trip.
  ASSERT_TRUE(other->SaveMapAs(again));
  EXPECT_EQ(readBytes(again), readBytes(file));
}

// A map asked for a rectangle: the view shows it fitted to its own shape, the map keeps it as asked
// until the user looks elsewhere.
TEST_F(MapSavingTest, TheRequestedExtentIsKeptUntilTheViewMoves) {
  addTheme("vector/world.shp", "World");
  // The asked rectangle is kept as typed even though the view fits it to its own 400 x 300 shape.
  run({"zoom_rectangle -20.00,30.00,50.00,70.00"});
  const QString file = dir.filePath("extent.map");
  ASSERT_TRUE(window->SaveMapAs(file));
  EXPECT_EQ(linesOf(file, "zoom_rectangle"), QStringList{"zoom_rectangle -20.00,30.00,50.00,70.00"});

  // Once the view moves, the save writes the view's own extent instead of the rectangle first
  // asked for.
  setExtent(0, 0, 40, 30);
  ASSERT_TRUE(window->SaveMapAs(file));
  EXPECT_EQ(linesOf(file, "zoom_rectangle"), QStringList{"zoom_rectangle 0.00,0.00,40.00,30.00"});
}

TEST_F(MapSavingTest, AMapMadeOnWindowsSavedUnchangedGivesTheSameBytes) {
  // The copied Windows map lies in a maps folder under dir, next to its theme files such as
  // DOCKS.THM.
  const QString map = copyWindowsMap(dir.path());
  const QByteArray original = readBytes(map);
  ASSERT_TRUE(window->LoadMapFile(map, QString()));
  // The joined messages are printed if loading reported anything, which makes a failure easier to
  // read.
  EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
  ASSERT_EQ(manager().LayerCount(), 17);
  EXPECT_EQ(manager().GetLayer(0)->Name(), "Docks, London");
  EXPECT_EQ(manager().GetLayer(16)->Name(), "Landsat");
  // The title holds non-ASCII letters, so an exact byte match also checks how the text is encoded.
  EXPECT_EQ(window->MapTitle(), QString::fromUtf8("Stadtplan der Straßen, Café"));

  // The map is saved over its own file with nothing changed in between. The bytes must equal what
  // was there before.
  ASSERT_TRUE(window->SaveMapAs(map));
  EXPECT_EQ(readBytes(map), original);

  // Read and saved once more, elsewhere in the same folder: the same bytes again.
  auto other = freshWindow();
  ASSERT_TRUE(other->LoadMapFile(map, QString()));
  // The copy goes into the same maps folder, so paths written relative to the map's folder come
  // out the same as in the original.
  const QString copy = dir.filePath("maps/copy.map");
  ASSERT_TRUE(other->SaveMapAs(copy));
  EXPECT_EQ(readBytes(copy), original);
}

TEST_F(MapSavingTest, ASaveThatCannotBeWrittenIsReportedAndLeavesTheOldFile) {
  QDir().mkpath(dir.filePath("locked"));
  const QString file = dir.filePath("locked/city.map");
  // The map is saved once while the folder can still be written. That gives an old file whose
  // bytes must survive the failed save.
  run({"set_map_properties City,false,0,0,640,480,0,150,false,"});
  ASSERT_TRUE(window->SaveMapAs(file));
  const QByteArray before = readBytes(file);
  // Changing the default scale gives the later save real changes to write and leaves the map
  // marked as changed.
  manager().DefaultScale = 5000;

  // The folder is made unwritable only for the scope of this object. Where the platform cannot do
  // that, the test is skipped rather than failed.
  UnwritableFolder locked(dir.filePath("locked"));
  if (!locked.Active()) GTEST_SKIP() << "no folder can be made unwritable here";
  EXPECT_FALSE(window->SaveMapWithDialog(file));
  // Message text uses \r as its line break. The error names the file that could not be written.
  EXPECT_EQ(messages(), QStringList{"Unable to save the map to the file:\r" + file});
  EXPECT_EQ(readBytes(file), before);
  // The only file in the folder is the old map, so the failed save left no partly written or
  // temporary file behind.
  EXPECT_EQ(QDir(dir.filePath("locked")).entryList(QDir::Files), QStringList{"city.map"});

  // A failed Save As must not move the map to the new name, and the changes stay unsaved.
  EXPECT_FALSE(window->SaveMapAs(dir.filePath("locked/other.map")));
  EXPECT_EQ(window->MapFileName(), file) << "the map keeps the file it was saved to";
  EXPECT_TRUE(window->HasUnsavedChanges());
}

TEST_F(MapSavingTest, SaveThemeAsWritesTheThemeBlockThatOpensAsTheSameTheme) {
  addTheme("vector/cycle_hire.shp", "Docks, London");
  // The layer name decodes to "Docks, London". The @ in the second field separates the hints,
  // which read back as {"name", "nbikes"}.
  run({"set_layer_hints Docks\u203A$London,name@nbikes"});
  // A theme must be selected in the contents and the command states refreshed before Save Theme As
  // is enabled.
  toc().SetItemIndex(0);
  window->UpdateCommandStates();
  QAction* save = window->MenuAction("mniSaveThemeAs");
  ASSERT_NE(save, nullptr);
  EXPECT_TRUE(save->isEnabled());
  const QString file = dir.filePath("docks.thm");
  // The fake file dialog answers with the theme file's path. Its record shows the title the dialog
  // was opened with.
  dialogs.setAnswers({file});
  save->trigger();
  ASSERT_EQ(dialogs.records().size(), 1);
  EXPECT_EQ(dialogs.records()[0].text, "Theme File...");
  QStringList written;
  ASSERT_TRUE(cv::readTextFile(file, written));
  QStringList expected;
  // The expected lines come from WriteLayer, given the same target file the menu command wrote to.
  WriteLayer(*manager().GetLayer(0), file, expected);
  EXPECT_EQ(written, expected);

  auto other = freshWindow();
  // Importing into a fresh window and writing the theme out again must give the same lines. This
  // shows the theme file holds everything needed to rebuild the theme.
  ASSERT_TRUE(other->ImportThemeFile(file));
  ASSERT_EQ(other->layermanagerMap->LayerCount(), 1);
  const TLayer& opened = *other->layermanagerMap->GetLayer(0);
  EXPECT_EQ(opened.Name(), "Docks, London");
  EXPECT_EQ(opened.Hints, (QStringList{"name", "nbikes"}));
  QStringList again;
  WriteLayer(opened, file, again);
  EXPECT_EQ(again, expected);
}

TEST_F(MapSavingTest, AFileThatIsNoThemeFileIsRefusedWithAClearMessage) {
  const QString map = dir.filePath("not a theme.thm");
  // A map script is refused as a theme because its first line is not add_layer. Nothing in it is
  // run, so no layer is added.
  writeBytes(map, "set_map_properties Map,false,0,0,640,480,0,150,false,\r\nadd_layer x.shp,0\r\n");
  EXPECT_FALSE(window->ImportThemeFile(map));
  const QString binary = dir.filePath("picture.thm");
  // The length of 16 is given explicitly because the literal holds NUL bytes; without it,
  // QByteArray would stop at the first NUL.
  writeBytes(binary, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  EXPECT_FALSE(window->AddDataFile(binary));
  EXPECT_FALSE(window->ImportThemeFile(dir.filePath("missing.thm")));
  EXPECT_EQ(messages(), (QStringList{
                            "The file is not a Cartoveris theme file:\r" + map +
                                "\rLine 1 (set_map_properties) is not a line of a theme.\rA theme file holds the "
                                "lines of one theme, beginning with add_layer; nothing of it was run.",
                            "The file is not a Cartoveris theme file:\r" + binary +
                                "\rLine 1 is not a line of a theme.\rA theme file holds the lines of one theme, "
                                "beginning with add_layer; nothing of it was run.",
                            "Unable to read the theme file:\r" + dir.filePath("missing.thm"),
                        }));
  // None of the three refused files added a theme.
  EXPECT_EQ(manager().LayerCount(), 0);
}

TEST_F(MapSavingTest, AThemeFileDroppedOnTheContentsJoinsTheMap) {
  const QString map = copyWindowsMap(dir.path());
  addTheme("vector/world.shp", "World");
  // AddDroppedFiles returns how many files it took. The dropped theme goes to index 0, above
  // World.
  EXPECT_EQ(toc().AddDroppedFiles({QUrl::fromLocalFile(dir.filePath("maps/DOCKS.THM"))}), 1);
  ASSERT_EQ(manager().LayerCount(), 2);
  EXPECT_EQ(manager().GetLayer(0)->Name(), "Docks, London");
  EXPECT_EQ(manager().GetLayer(0)->Shape, shapePoint);
  EXPECT_EQ(toc().Count(), 2);
}

TEST_F(MapSavingTest, SaveLayerWritesTheThemeOrCopiesTheFallbackFile) {
  addTheme("vector/world.shp", "World");
  const QString fallback = dir.filePath("fallback.thm");
  // The fallback file holds the byte \x9b, which is not valid UTF-8. Comparing bytes shows the
  // copy is made byte for byte and not re-encoded as text.
  writeBytes(fallback, QByteArray("rem \x9b kept byte for byte\r\n"));
  // save_layer writes a layer that exists. For a name that matches no layer, it copies the
  // fallback file. If the fallback file is missing too, nothing is written.
  run({"save_layer World," + dir.filePath("world.thm") + "," + fallback,
       "save_layer Nowhere," + dir.filePath("copied.thm") + "," + fallback,
       "save_layer Nowhere," + dir.filePath("none.thm") + "," + dir.filePath("missing.thm")});
  QStringList expected;
  WriteLayer(*manager().GetLayer(0), dir.filePath("world.thm"), expected);
  QStringList written;
  ASSERT_TRUE(cv::readTextFile(dir.filePath("world.thm"), written));
  EXPECT_EQ(written, expected);
  EXPECT_EQ(readBytes(dir.filePath("copied.thm")), readBytes(fallback));
  EXPECT_FALSE(QFile::exists(dir.filePath("none.thm")));

  // An empty third field gives no fallback. The save into a folder that does not exist is
  // reported, and the following info line still runs.
  run({"save_layer World," + dir.filePath("no such folder/world.thm") + ",", "info after"});
  EXPECT_EQ(messages(), QStringList{"Unable to save the theme file:\r" + dir.filePath("no such folder/world.thm")});
  EXPECT_EQ(window->InfoLines, QStringList{"after"}) << "the run goes on";
}

// ---- in the frame ----

class FrameSavingTest : public FrameWindowsTest {
protected:
  // Only dialog records of kind QUESTION are kept, so error and file dialogs do not count as
  // questions.
  QStringList questions() const {
    QStringList texts;
    for (const auto& record : dialogs.records())
      if (record.kind == "QUESTION") texts << record.text;
    return texts;
  }
};

// The window stands where the map put it, so the map keeps its placement; Save Map rewrites the
// same bytes.
TEST_F(FrameSavingTest, SaveMapInTheFrameRewritesAnOpenedMapToTheByte) {
  const QString map = copyWindowsMap(dir.path());
  const QByteArray original = readBytes(map);
  // mapOf gives the map window behind the frame's child, or null.
  TfrmMap* window = mapOf(frame->OpenMapFile(map, QString(), QString()));
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(frame->menuitemSaveMap->isEnabled());
  frame->menuitemSaveMap->trigger();
  // No dialog may appear on a plain Save Map of an opened map. If one does, its text is printed.
  EXPECT_TRUE(dialogs.records().isEmpty()) << dialogs.records().value(0).text.toStdString();
  EXPECT_EQ(readBytes(map), original);
  EXPECT_FALSE(window->HasUnsavedChanges());

  // Moved by the user, the window's new placement is what the map keeps.
  auto* child = qobject_cast<QMdiSubWindow*>(window->parentWidget());
  ASSERT_NE(child, nullptr);
  // Moving the MDI child changes the placement the map records. The saved set_map_properties line
  // then holds 30, 40, 700, 500.
  child->setGeometry(30, 40, 700, 500);
  frame->menuitemSaveMap->trigger();
  QStringList lines;
  ASSERT_TRUE(cv::readTextFile(map, lines));
  EXPECT_TRUE(lines.filter("set_map_properties ").value(0).contains(",false,30,40,700,500,0,220,"));
}

TEST_F(FrameSavingTest, SaveMapAsJoinsTheRecentListOnlyOnceWritten) {
  TfrmMap* window = mapOf(frame->CreateNewMap("New"));
  ASSERT_NE(window, nullptr);
  // The first answer points into a folder that does not exist, so the save fails.
  dialogs.setAnswers({dir.filePath("no such folder/new.map")});
  frame->menuitemSaveMapAs->trigger();
  // After the failed save, the map has no file name and is not in the recent list. Only the
  // second, successful save adds it.
  EXPECT_TRUE(frame->RecentMaps().Files().isEmpty());
  EXPECT_TRUE(window->MapFileName().isEmpty());
  EXPECT_EQ(dialogs.records().last().text, "Unable to save the map to the file:\r" + dir.filePath("no such folder/new.map"));
  dialogs.setAnswers({dir.filePath("new.map")});
  frame->menuitemSaveMapAs->trigger();
  EXPECT_EQ(frame->RecentMaps().Files(), QStringList{dir.filePath("new.map")});
  EXPECT_EQ(window->MapFileName(), dir.filePath("new.map"));
}

// A map opened by a path relative to the current folder, saved elsewhere, opens again from any
// current folder: its data sets are written absolute, or from the map's own folder when they lie
// inside it.
TEST_F(FrameSavingTest, ASavedMapFindsItsDataWhereverItIsOpenedFrom) {
  QDir(dir.path()).mkpath("examples/data");
  // The example data and map are copied under dir, so the relative path used below resolves inside
  // the test folder.
  const QDir examples(cvtest::sourceTree("/examples/data"));
  for (const QString& name : examples.entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(examples.filePath(name), dir.filePath("examples/data/" + name)));
  ASSERT_TRUE(QFile::copy(cvtest::sourceTree("/examples/world.map"), dir.filePath("examples/world.map")));
  const QString previous = QDir::currentPath();
  // With the current folder set to dir, "examples/world.map" is opened by a path relative to it.
  QDir::setCurrent(dir.path());
  TfrmMap* opened = mapOf(frame->OpenMapFile("examples/world.map", QString(), QString()));
  QDir(dir.path()).mkpath("saved");
  // The two answers go to the two Save As commands in order: one to a folder outside the examples
  // folder, one beside the opened map.
  dialogs.setAnswers({dir.filePath("saved/world.map"), dir.filePath("examples/beside.map")});
  // The saves run only if opening worked, so a failed open is reported by the assertion below
  // after the current folder has been reset.
  if (opened) {
    frame->menuitemSaveMapAs->trigger();
    frame->menuitemSaveMapAs->trigger();
  }
  // The current folder is moved to the root before reopening, so the saved maps cannot find their
  // data through it.
  QDir::setCurrent(QDir::rootPath());
  ASSERT_NE(opened, nullptr);
  ASSERT_EQ(opened->layertocView->Count(), 2);

  QStringList saved;
  ASSERT_TRUE(cv::readTextFile(dir.filePath("saved/world.map"), saved));
  // Saved outside the data's folder, the layer path is written absolute.
  EXPECT_TRUE(saved.contains("add_layer " + cv::encodeFieldText(dir.filePath("examples/data/world.shp")) +
                             ",0,true,3,,false,,,0,false"));
  QStringList beside;
  ASSERT_TRUE(cv::readTextFile(dir.filePath("examples/beside.map"), beside));
  // Saved beside the data, the path is written from the map's own folder through <rundir>.
  EXPECT_TRUE(beside.contains("add_layer <rundir>data/world.shp,0,true,3,,false,,,0,false"));

  const qsizetype before = dialogs.records().size();
  for (const QString& map : {dir.filePath("saved/world.map"), dir.filePath("examples/beside.map")}) {
    TfrmMap* again = mapOf(frame->OpenMapFile(map, QString(), QString()));
    ASSERT_NE(again, nullptr) << map.toStdString();
    EXPECT_EQ(again->layertocView->Count(), 2) << map.toStdString();
  }
  QDir::setCurrent(previous);
  // No error dialog appeared while the two saved maps were reopened. If one did, the last one's
  // text is printed.
  EXPECT_EQ(dialogs.records().size(), before) << dialogs.records().last().text.toStdString();
}

TEST_F(FrameSavingTest, ClosingAChangedMapAsksAndDoesWhatTheAnswerSays) {
  const QString file = dir.filePath("city.map");
  ASSERT_TRUE(cv::writeTextFile(file, {"set_map_properties City,false,0,0,640,480,0,150,false,"}));
  TfrmMap* window = mapOf(frame->OpenMapFile(file, QString(), QString()));
  ASSERT_NE(window, nullptr);
  // The QPointer turns null once the window is deleted, so it tells whether the close really took
  // place.
  QPointer<TfrmMap> alive(window);

  // Looking around is no change.
  window->layermanagerMap->SetExtent(cv::mc::Rect{0, 10, 10, 0}, false);
  EXPECT_FALSE(window->HasUnsavedChanges());
  window->layermanagerMap->DefaultScale = 5000;
  ASSERT_TRUE(window->HasUnsavedChanges());

  // On Cancel, the map stays open and the question is recorded once.
  dialogs.setAnswers({"cancel"});
  frame->menuitemCloseMap->trigger();
  settle();
  ASSERT_FALSE(alive.isNull()) << "Cancel keeps the map open";
  EXPECT_EQ(questions(), QStringList{"The map \"City\" has changed.\rWould you like to save the changes?"});

  // On Yes, the map is saved before closing. Field 13 then holds the new scale as "5000.00".
  dialogs.setAnswers({"yes"});
  frame->menuitemCloseMap->trigger();
  settle();
  EXPECT_TRUE(alive.isNull());
  QStringList saved;
  ASSERT_TRUE(cv::readTextFile(file, saved));
  EXPECT_EQ(saved.filter("set_map_properties ").value(0).section(u',', 13, 13), "5000.00");
}

TEST_F(FrameSavingTest, NoLeavesTheFileAndScriptsCloseWithoutAsking) {
  const QString file = dir.filePath("city.map");
  ASSERT_TRUE(cv::writeTextFile(file, {"set_map_properties City,false,0,0,640,480,0,150,false,"}));
  const QByteArray before = readBytes(file);
  QPointer<TfrmMap> first = mapOf(frame->OpenMapFile(file, QString(), QString()));
  // The same file is opened in two windows, and both are changed, so either one would ask before
  // closing.
  QPointer<TfrmMap> second = mapOf(frame->OpenMapFile(file, QString(), QString()));
  ASSERT_TRUE(first && second);
  first->layermanagerMap->DefaultScale = 5000;
  second->layermanagerMap->DefaultScale = 5000;

  // A script's close_map and close_other_maps ask nothing.
  second->Interpreter().ClearScript();
  second->Interpreter().AddScriptLines({"close_other_maps"});
  second->Interpreter().RunScriptLines();
  settle();
  EXPECT_TRUE(first.isNull());
  EXPECT_TRUE(questions().isEmpty());

  dialogs.setAnswers({"no"});
  // Closing the frame asks only about the second window, since the first is already gone. The
  // answer No leaves the file's bytes as they were.
  frame->close();
  settle();
  EXPECT_TRUE(second.isNull());
  EXPECT_EQ(questions().size(), 1);
  EXPECT_EQ(readBytes(file), before);
}

// Choosing or dropping an extension of the map in "Map Extensions..." is a change to save.
TEST_F(FrameSavingTest, ChangingTheMapsExtensionsMarksItChanged) {
  // One extension script, sheets.scr, is registered and placed in the startup folder, so the Map
  // Extensions list has exactly one item.
  ASSERT_TRUE(settings->WriteExtensions({"sheets.scr"}, {"0,Sheets"}));
  settings->setStartupDir(dir.filePath("startup"));
  QDir().mkpath(dir.filePath("startup"));
  ASSERT_TRUE(cv::writeTextFile(dir.filePath("startup/sheets.scr"), {"variable default,sheets_ran,yes"}));
  QPointer<TfrmMap> window = mapOf(frame->CreateNewMap("Sheets"));
  ASSERT_FALSE(window.isNull());
  Qt::CheckState wanted = Qt::Checked;
  // The handler captures wanted by reference, so the second run of the command below unchecks the
  // item through the same handler.
  dialogs.setFormHandler([&wanted](QDialog& form) {
    auto* list = form.findChild<QListWidget*>("lstExtensions");
    // If the expected list is missing, or does not hold exactly one item, the form is left
    // unanswered.
    if (!list || list->count() != 1) return false;
    list->item(0)->setCheckState(wanted);
    return true;
  });
  QAction* command = window->findChild<QAction*>("mniMapExtensions");
  ASSERT_NE(command, nullptr);
  command->trigger();
  ASSERT_EQ(window->layermanagerMap->Extensions, QStringList{"sheets.scr"});
  EXPECT_TRUE(window->HasUnsavedChanges());
  dialogs.setAnswers({"cancel"});
  frame->menuitemCloseMap->trigger();
  settle();
  ASSERT_FALSE(window.isNull());
  EXPECT_EQ(questions(), QStringList{"The map \"Sheets\" has changed.\rWould you like to save the changes?"});

  // Saved, then the extension dropped again: changed once more.
  window->MarkUnchanged();
  wanted = Qt::Unchecked;
  command->trigger();
  EXPECT_TRUE(window->layermanagerMap->Extensions.isEmpty());
  EXPECT_TRUE(window->HasUnsavedChanges());
}

TEST_F(FrameSavingTest, AnUnchangedMapClosesWithoutAQuestion) {
  TfrmMap* created = mapOf(frame->CreateNewMap("New"));
  ASSERT_NE(created, nullptr);
  // A new map that was never changed closes with Close All without any question.
  frame->CloseAllMapsCommand();
  settle();
  EXPECT_EQ(frame->MapWindowCount(), 0);
  EXPECT_TRUE(questions().isEmpty());
}

TEST_F(FrameSavingTest, OpeningAThemeFileMakesANewMapOfItsTheme) {
  copyWindowsMap(dir.path());
  // A theme file opened as a map gives a new map titled after the file's base name. It has no file
  // name and is not in the recent list, so saving cannot write over the theme file.
  TfrmMap* window = mapOf(frame->OpenMapFile(dir.filePath("maps/DOCKS.THM"), QString(), QString()));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->MapTitle(), "DOCKS");
  EXPECT_TRUE(window->MapFileName().isEmpty()) << "a theme file is no map to save over";
  ASSERT_EQ(window->layermanagerMap->LayerCount(), 1);
  EXPECT_EQ(window->layermanagerMap->GetLayer(0)->Name(), "Docks, London");
  EXPECT_TRUE(frame->RecentMaps().Files().isEmpty());
  EXPECT_FALSE(window->HasUnsavedChanges());

  const QString bad = dir.filePath("bad.thm");
  writeBytes(bad, "rem nothing here\r\n");
  // A .thm file holding no theme lines opens nothing and shows an error. The window count stays at
  // the one map already open.
  EXPECT_EQ(frame->OpenMapFile(bad, QString(), QString()), nullptr);
  settle();
  EXPECT_EQ(frame->MapWindowCount(), 1);
  EXPECT_EQ(dialogs.records().last().kind, "ERROR");
}

}  // namespace
