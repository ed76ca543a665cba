// The map window's geocode search: a map naming the example index loads it, the search box drops
// the matches, choosing one shows it on the map, and the choice is saved with the map.
#include "source_tree.h"
#include <QLineEdit>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "common/textcodec.h"
#include "document/navigation.h"
#include "geocoding/geo_index_manager.h"
#include "geocodingwindows/geo_list_view.h"
#include "geocodingwindows/geocode_check_list_box.h"
#include "geocodingwindows/geocode_list_window.h"
#include "geocodingwindows/geocode_manager_dialog.h"
#include "geocodingwindows/geocode_search_window.h"
#include "map_window_fixture.h"
#include "mapwindow/map_window_geocoding.h"

namespace {

class GeocodeSearchTest : public MapWindowTest {
protected:
  // The example map with its data, copied (loading records where the table was found).
  QString exampleMap() {
    QDir(dir.path()).mkpath("data");
    const QString examples = cvtest::sourceTree(QStringLiteral("/examples/"));
    for (const char* file : {"world.gix", "world.dbf", "world.shp", "world.shx", "world.prj"})
      EXPECT_TRUE(QFile::copy(examples + "data/" + file, dir.filePath(QStringLiteral("data/") + file))) << file;
    EXPECT_TRUE(QFile::copy(examples + "world_places.map", dir.filePath("world_places.map")));
    return dir.filePath("world_places.map");
  }
  // A second header over the example table, under another name.
  QString copyOfTheExampleIndex(const QString& name) {
    QStringList lines;
    cv::readTextFile(dir.filePath("data/world.gix"), lines);
    lines.replaceInStrings("Name=World Countries", "Name=" + name);
    QFile copy(dir.filePath("data/copy.gix"));
    EXPECT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(lines.join("\r\n").toLatin1());
    return copy.fileName();
  }
  QAction* command(const char* name) { return window->findChild<QAction*>(name); }
  // Saves the window's map to the given file and returns only its add_geoindex lines.
  QStringList savedIndexLines(const QString& file) {
    EXPECT_TRUE(window->SaveMapAs(file));
    QStringList lines;
    cv::readTextFile(file, lines);
    return lines.filter("add_geoindex");
  }
  TMapGeocoding& geocoding() { return window->Geocoding(); }
  QListWidget* checklist() { return window->findChild<QListWidget*>("checklistGeocodes"); }
};

TEST_F(GeocodeSearchTest, TypingAPlaceListsItAndChoosingItShowsItOnTheMap) {
  // Loading the map picks up its one index, checks it in the list and shows the geocode panel.
  ASSERT_TRUE(window->LoadMapFile(exampleMap(), QString()));
  EXPECT_EQ(geocoding().Options().Names(), QStringList{"World Countries"});
  ASSERT_EQ(checklist()->count(), 1);
  EXPECT_EQ(checklist()->item(0)->checkState(), Qt::Checked);
  EXPECT_FALSE(window->findChild<QFrame*>("panelGeocodes")->isHidden());

  QLineEdit* box = geocoding().SearchBox();
  ASSERT_NE(box, nullptr);
  QTest::keyClicks(box, "france");
  // Return runs the search; the list window then holds the single match, named with its parent
  // region.
  QTest::keyClick(box, Qt::Key_Return);
  TformGeocodeList& list = geocoding().ListWindow();
  EXPECT_TRUE(list.isVisible());
  ASSERT_EQ(list.Tree()->topLevelItemCount(), 1);
  EXPECT_EQ(list.Tree()->topLevelItem(0)->text(0), "FRANCE (EUROPE)");

  // The zoom hides the list. The view must cover France's extent while staying under twice its
  // width, so it was zoomed to the shape rather than left wide.
  list.ZoomToSelected();  // the index zooms to shapes: the map shows France's extent
  EXPECT_FALSE(list.isVisible());
  const cv::mc::Rect shown = view().extent();
  const TGeoExtent france = geocoding().Matches().At(0)->Node->GetExtent();
  EXPECT_LE(shown.left, france.XMin);
  EXPECT_GE(shown.right, france.XMax);
  EXPECT_LE(shown.bottom, france.YMin);
  EXPECT_GE(shown.top, france.YMax);
  EXPECT_LT(shown.width(), 2 * (france.XMax - france.XMin));
  // The scale box shows the scale the map is at now.
  EXPECT_EQ(window->ScaleText(), ScaleBoxText(window->Navigator().CurrentScale()));
  EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

TEST_F(GeocodeSearchTest, ZoomingWithoutASelectionSaysSo) {
  ASSERT_TRUE(window->LoadMapFile(exampleMap(), QString()));
  // A search that matches nothing leaves no selection, so the zoom only shows the warning.
  geocoding().Search("no such place");
  geocoding().ListWindow().ZoomToSelected();
  EXPECT_EQ(messages(), QStringList{"You must select an item in the list!"});
}

TEST_F(GeocodeSearchTest, TheChosenIndicesAreSavedWithTheMapAndReadBack) {
  ASSERT_TRUE(window->LoadMapFile(exampleMap(), QString()));
  const QString saved = dir.filePath("saved.map");
  ASSERT_TRUE(window->SaveMapAs(saved));
  QStringList lines;
  cv::readTextFile(saved, lines);
  EXPECT_EQ(lines.filter("add_geoindex").size(), 1);

  // Unchecking drops the index from this map's choice at once, and a later save writes no
  // add_geoindex line.
  checklist()->item(0)->setCheckState(Qt::Unchecked);  // no longer searched by this map
  EXPECT_TRUE(geocoding().Options().Names().isEmpty());
  ASSERT_TRUE(window->SaveMapAs(dir.filePath("unchosen.map")));
  cv::readTextFile(dir.filePath("unchosen.map"), lines);
  EXPECT_TRUE(lines.filter("add_geoindex").isEmpty());

  // A second window on the same connections reads the first save back with its index chosen again.
  TfrmMap other(nullptr, &connections);
  ASSERT_TRUE(other.LoadMapFile(saved, QString()));
  EXPECT_EQ(other.Geocoding().Options().Names(), QStringList{"World Countries"});
}

TEST_F(GeocodeSearchTest, AnIndexDeletedFromTheManagerLeavesTheWindow) {
  ASSERT_TRUE(window->LoadMapFile(exampleMap(), QString()));
  geocoding().Search("Africa");
  ASSERT_EQ(geocoding().Matches().Count(), 1);
  // Deleting the index in the manager clears every view of it: matches, list tree, options, the
  // map's file list and checklist items. The panel is hidden once none is left.
  geocoding().Manager()->DeleteIndex(0);
  EXPECT_EQ(geocoding().Matches().Count(), 0);
  EXPECT_EQ(geocoding().ListWindow().Tree()->topLevelItemCount(), 0);
  EXPECT_TRUE(geocoding().Options().Names().isEmpty());
  EXPECT_TRUE(manager().GeoIndexFiles.isEmpty());
  EXPECT_EQ(checklist()->count(), 0);  // no item is left pointing at the freed index
  EXPECT_TRUE(window->findChild<QFrame*>("panelGeocodes")->isHidden());
}

TEST_F(GeocodeSearchTest, TheManagerDialogChoosesTheIndicesAndTheChoiceSurvivesSaveAndReopen) {
  ASSERT_TRUE(window->LoadMapFile(exampleMap(), QString()));
  const QString copy = copyOfTheExampleIndex("World Copy");
  // The file dialog is answered with the copy's path, so adding an index registers a second name
  // next to the first.
  dialogs.setAnswers({copy});
  ASSERT_TRUE(command("mniGeocodeAddIndex")->isEnabled());
  command("mniGeocodeAddIndex")->trigger();
  EXPECT_EQ(geocoding().Options().Names(), (QStringList{"World Countries", "World Copy"}));
  ASSERT_EQ(checklist()->count(), 2);

  // The dialog drops the example index from this map's choice.
  dialogs.setFormHandler([](QDialog& shown) {
    auto* dialog = dynamic_cast<TfrmGeocodeManager*>(&shown);
    if (!dialog || dialog->windowTitle() != "Geocode Index Manager") return false;
    dialog->checklistIndices->item(0)->setCheckState(Qt::Unchecked);
    dialog->buttonOk->click();
    return dialog->result() == QDialog::Accepted;
  });
  ASSERT_TRUE(command("mniGeocodeOptions")->isEnabled());
  command("mniGeocodeOptions")->trigger();
  EXPECT_EQ(geocoding().Options().Names(), QStringList{"World Copy"});
  EXPECT_EQ(checklist()->item(0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(checklist()->item(1)->checkState(), Qt::Checked);
  // The saved map refers to the copy by its file name, and a new window reading it chooses that
  // index again.
  const QStringList lines = savedIndexLines(dir.filePath("copy.map"));
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].contains("copy.gix")) << lines[0].toStdString();

  TfrmMap reopened(nullptr, &connections);
  ASSERT_TRUE(reopened.LoadMapFile(dir.filePath("copy.map"), QString()));
  EXPECT_EQ(reopened.Geocoding().Options().Names(), QStringList{"World Copy"});

  // Deleting the chosen index in the dialog leaves the map with none.
  dialogs.setFormHandler([](QDialog& shown) {
    auto& dialog = dynamic_cast<TfrmGeocodeManager&>(shown);
    dialog.Select(1);
    dialog.buttonDelete->click();
    dialog.buttonCancel->click();
    return false;
  });
  command("mniGeocodeOptions")->trigger();
  EXPECT_TRUE(geocoding().Options().Names().isEmpty());
  ASSERT_EQ(checklist()->count(), 1);
  EXPECT_EQ(checklist()->item(0)->text(), "World Countries");
  EXPECT_TRUE(savedIndexLines(dir.filePath("none.map")).isEmpty());
  EXPECT_TRUE(messages("ERROR").isEmpty()) << messages().join('\n').toStdString();
}

TEST_F(GeocodeSearchTest, AMissingIndexFileIsReportedOnlyWhenTheSettingsAskForIt) {
  const QString gone = dir.filePath("gone.gix");
  // The same missing file is added once with prompting on and once with it off. dialogs.clear()
  // keeps the first run's message out of the second check.
  for (const bool prompt : {true, false}) {
    settings->setPromptWhenNoFile(prompt);
    dialogs.clear();
    run({"add_geoindex " + gone + ",true"});
    window->RefreshMapWindow();
    EXPECT_EQ(messages(), prompt ? QStringList{"Unable to load geoindex...\r" + gone} : QStringList{}) << prompt;
    EXPECT_TRUE(geocoding().Options().Names().isEmpty());
    EXPECT_TRUE(window->findChild<QFrame*>("panelGeocodes")->isHidden());
  }
}

TEST_F(GeocodeSearchTest, BrowsingToAPlaceShowsItWithoutAStepInTheExtentHistory) {
  ASSERT_TRUE(window->LoadMapFile(exampleMap(), QString()));
  // The history is cleared so that its count at the end shows whether browsing added a step.
  manager().ExtentHistory.Clear();
  ASSERT_TRUE(command("mniGeocodeBrowse")->isEnabled());
  command("mniGeocodeBrowse")->trigger();
  TformGeocodeSearch& browser = geocoding().SearchWindow();
  ASSERT_TRUE(browser.isVisible());
  EXPECT_EQ(browser.comboIndices->currentText(), "World Countries");

  QTest::keyClicks(browser.editSearch, "Europe");
  // Return on "Europe" steps into that node. "France" is then typed, and its extent is read while
  // it is the current node, before the final Return zooms there and closes the browser.
  QTest::keyClick(browser.editSearch, Qt::Key_Return);
  QTest::keyClicks(browser.editSearch, "France");
  EXPECT_EQ(browser.statusPath->text(), "Europe->France");
  const TGeoExtent france = browser.treeNodes->GeoNode()->GetExtent();
  QTest::keyClick(browser.editSearch, Qt::Key_Return);

  EXPECT_FALSE(browser.isVisible());
  const cv::mc::Rect shown = view().extent();  // the index zooms to shapes
  EXPECT_LE(shown.left, france.XMin);
  EXPECT_GE(shown.right, france.XMax);
  EXPECT_LT(shown.width(), 2 * (france.XMax - france.XMin));
  EXPECT_EQ(manager().ExtentHistory.Count(), 0);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

}  // namespace
