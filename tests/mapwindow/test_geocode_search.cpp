// The map window's geocode search: a map naming the example index loads it, the search box drops
// the matches, choosing one shows it on the map, and the choice is saved with the map.
#include <QLineEdit>
#include <QListWidget>

#include "common/textcodec.h"
#include "geocoding/geo_index_manager.h"
#include "geocoding/geo_list_view.h"
#include "geocoding/geocode_list_window.h"
#include "map_window_fixture.h"
#include "mapwindow/map_window_geocoding.h"

namespace {

class GeocodeSearchTest : public MapWindowTest {
protected:
  // The example map with its data, copied (loading records where the table was found).
  QString exampleMap() {
    QDir(dir.path()).mkpath("data");
    const QString examples = QStringLiteral(CARTOVERIS_SOURCE_DIR "/examples/");
    for (const char* file : {"world.gix", "world.dbf", "world.shp", "world.shx", "world.prj"})
      EXPECT_TRUE(QFile::copy(examples + "data/" + file, dir.filePath(QStringLiteral("data/") + file))) << file;
    EXPECT_TRUE(QFile::copy(examples + "world_places.map", dir.filePath("world_places.map")));
    return dir.filePath("world_places.map");
  }
  TMapGeocoding& geocoding() { return window->Geocoding(); }
  QListWidget* checklist() { return window->findChild<QListWidget*>("checklistGeocodes"); }
};

TEST_F(GeocodeSearchTest, TypingAPlaceListsItAndChoosingItShowsItOnTheMap) {
  ASSERT_TRUE(window->LoadMapFile(exampleMap(), QString()));
  EXPECT_EQ(geocoding().Options().Names(), QStringList{"World Countries"});
  ASSERT_EQ(checklist()->count(), 1);
  EXPECT_EQ(checklist()->item(0)->checkState(), Qt::Checked);
  EXPECT_FALSE(window->findChild<QFrame*>("panelGeocodes")->isHidden());

  QLineEdit* box = geocoding().SearchBox();
  ASSERT_NE(box, nullptr);
  QTest::keyClicks(box, "france");
  QTest::keyClick(box, Qt::Key_Return);
  TformGeocodeList& list = geocoding().ListWindow();
  EXPECT_TRUE(list.isVisible());
  ASSERT_EQ(list.Tree()->topLevelItemCount(), 1);
  EXPECT_EQ(list.Tree()->topLevelItem(0)->text(0), "FRANCE (EUROPE)");

  list.ZoomToSelected();  // the index zooms to shapes: the map shows France's extent
  EXPECT_FALSE(list.isVisible());
  const cv::mc::Rect shown = view().extent();
  const TGeoExtent france = geocoding().Matches().At(0)->Node->GetExtent();
  EXPECT_LE(shown.left, france.XMin);
  EXPECT_GE(shown.right, france.XMax);
  EXPECT_LE(shown.bottom, france.YMin);
  EXPECT_GE(shown.top, france.YMax);
  EXPECT_LT(shown.width(), 2 * (france.XMax - france.XMin));
  EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

TEST_F(GeocodeSearchTest, ZoomingWithoutASelectionSaysSo) {
  ASSERT_TRUE(window->LoadMapFile(exampleMap(), QString()));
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

  checklist()->item(0)->setCheckState(Qt::Unchecked);  // no longer searched by this map
  EXPECT_TRUE(geocoding().Options().Names().isEmpty());
  ASSERT_TRUE(window->SaveMapAs(dir.filePath("unchosen.map")));
  cv::readTextFile(dir.filePath("unchosen.map"), lines);
  EXPECT_TRUE(lines.filter("add_geoindex").isEmpty());

  TfrmMap other(nullptr, &connections);
  ASSERT_TRUE(other.LoadMapFile(saved, QString()));
  EXPECT_EQ(other.Geocoding().Options().Names(), QStringList{"World Countries"});
}

TEST_F(GeocodeSearchTest, AnIndexDeletedFromTheManagerLeavesTheWindow) {
  ASSERT_TRUE(window->LoadMapFile(exampleMap(), QString()));
  geocoding().Search("Africa");
  ASSERT_EQ(geocoding().Matches().Count(), 1);
  geocoding().Manager()->DeleteIndex(0);
  EXPECT_EQ(geocoding().Matches().Count(), 0);
  EXPECT_EQ(geocoding().ListWindow().Tree()->topLevelItemCount(), 0);
  EXPECT_TRUE(geocoding().Options().Names().isEmpty());
  EXPECT_TRUE(manager().GeoIndexFiles.isEmpty());
}

}  // namespace
