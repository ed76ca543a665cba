// The map file writer: the lines of a map and of a theme in their order and layout, read back by
// the interpreter into a fresh layer manager, and the texts a map wrote with folder placeholders.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/fields.h"
#include "common/paths.h"
#include "common/textcodec.h"
#include "component/map_layer.h"
#include "document/map_writer.h"
#include "script/script_interpreter.h"
#include "test_layer_support.h"
#include "../support/file_bytes.h"

namespace {

// Rule line that frames every section heading; the expected map below shows it above and below
// each heading.
const QString kRule = "rem ************************************************************";

// Fixture whose interpreter drives the fixture's layer manager. Its helpers load the sample world
// theme, write one theme's block, pick lines by command word, and read lines back into a separate
// manager so that a round trip can be compared line for line.
class MapWriterTest : public LayerTest {
protected:
  void SetUp() override {
    LayerTest::SetUp();
    // The wiring must be in place before any run, because script commands reach the map only
    // through these two pointers.
    wire(interpreter, manager);
  }

  // Both the manager pointer and the locator point at the same target, so commands that add themes
  // and the lookup of missing data sets act on one manager.
  static void wire(TScriptInterpreter& in, TLayerManager& target) {
    in.Manager = &target;
    in.Locator = &target;
  }

  // Runs lines as a script read from file; with check, the pre-pass runs first, as for a map.
  static void run(TScriptInterpreter& in, const QStringList& lines, const QString& file = {}, bool check = false) {
    // Clearing first keeps lines from an earlier run out of this one. Filename is set before the
    // pre-pass and the run, which is how "<rundir>" in PlaceholderTest resolves to the folder of
    // the map file.
    in.ClearScript();
    in.AddScriptLines(lines);
    in.Filename = file;
    if (check) in.CheckDataSets(true, false);
    in.RunScriptLines();
  }

  void run(const QStringList& lines) { run(interpreter, lines); }

  // Loads the sample world shapefile as a theme of that name, shown.
  TLayer* world(const QString& name) {
    // The second line names the theme by its file name, world.shp, and renames it; the name is
    // encoded because a comma or blank in it would otherwise split the field. The theme is then
    // looked up by its new name.
    run({"add_layer " + testData("vector/world.shp") + ",0,true,3,,false",
         "set_layer_properties world.shp," + cv::encodeFieldText(name) + ",0,0,true"});
    return manager.FindLayer(name, false);
  }

  // The theme's block as a theme file holds it.
  static QStringList block(const TLayer& layer, const QString& target = {}) {
    QStringList lines;
    // The target is the path the block is being saved to; PlaceholderTest shows that it decides
    // whether a folder placeholder is kept or replaced.
    WriteLayer(layer, target, lines);
    return lines;
  }

  // Lines of the block that begin with the command word.
  static QStringList linesOf(const QStringList& lines, const QString& word) {
    QStringList found;
    for (const QString& line : lines)
      if (line.startsWith(word + u' ')) found << line;
    return found;
  }

  // Reads lines into a layer manager of their own and gives it back.
  std::unique_ptr<TLayerManager> readBack(const QStringList& lines, const QString& file = {}) {
    // This manager shares the temporary folder and the data connections with the fixture's
    // manager, so read-back finds the same files and database connections while the fixture's
    // themes stay untouched.
    auto other = std::make_unique<TLayerManager>();
    other->TempDir = manager.TempDir;
    other->DataConnections = &connections;
    // A second interpreter, so variables and script state from the fixture's interpreter do not
    // affect the read-back. Its lines run without the pre-pass.
    TScriptInterpreter reader;
    wire(reader, *other);
    run(reader, lines, file);
    return other;
  }

  TScriptInterpreter interpreter;
};

// With no themes the whole map is checked line by line: a hide line, the extensions section, the
// properties section, the extent and projection section, the timer, and a closing hide line.
// Blanks in values are written as $ and a comma inside a value as U+203A, so commas still separate
// fields.
TEST_F(MapWriterTest, AMapWithoutThemesWritesBannersPropertiesTailAndTheTwoHideLines) {
  manager.Extensions = QStringList{"tools.scr"};
  manager.DefaultScale = 2500;
  manager.DistanceUnitName = "metres";
  manager.DistanceUnitAbbreviation = "m";
  manager.SetRefreshCount(10000);
  manager.HighlightTOCColour = 255;
  manager.Decimals = 5;
  manager.TimerScript = "/maps/tick.scr";
  manager.TimerCycle = 30;
  manager.TimerEnabled = true;
  manager.GeoIndexFiles = QStringList{"/maps/streets.gix"};
  // The rectangle is given as -20, 70, 50, 30, but the written zoom_rectangle reads
  // -20.00,30.00,50.00,70.00, with 30 and 70 swapped.
  manager.RememberRequestedExtent(cv::mc::Rect{-20, 70, 50, 30});
  TMapWindowSettings window;
  window.window = {"Stadt, Mitte", true, 10, 20, 640, 480, 2, 180};
  window.lockPassword = "{CVLOCK1}ab:cd";
  window.viewLocked = true;
  // Each information entry becomes an info line of its own, encoded in the same way.
  window.information = QStringList{"First line", "Second, with comma"};

  const QStringList expected = {
      "hide Loading$Data,true",
      "",
      kRule,
      "rem *** Map Extensions                                       ***",
      kRule,
      "add_extension tools.scr",
      "",
      kRule,
      "rem *** Map Properties                                       ***",
      kRule,
      "set_map_properties Stadt\u203A$Mitte,true,10,20,640,480,2,180,true,{CVLOCK1}ab:cd,16777215,0.00,10000,"
      "2500.00,false,255,metres,m,1.00,square$map$units,sqmu,1.00,4,4,1048576,0.50,true",
      "info First$line",
      "info Second\u203A$with$comma",
      "add_geoindex /maps/streets.gix,true",
      "",
      kRule,
      "rem *** Map Properties, Default Extent and Projection        ***",
      kRule,
      "set_other_map_properties 0.00",
      "set_projection 0,0,false,false,false,5,,",
      "zoom_rectangle -20.00,30.00,50.00,70.00",
      "set_map_timer /maps/tick.scr,30,true",
      "hide Loading$Data,false",
  };
  EXPECT_EQ(WriteMap(manager, window, QString()), expected);
}

// Themes are added as C, B, A, and the newest ends up at index 0, so the list reads A, B, C. The
// writer emits the bottom theme first, so reading the file back adds C, then B, then A and
// restores the same order.
TEST_F(MapWriterTest, ThemesAreWrittenBottomFirstAndReadBackInTheSameOrder) {
  world("C");
  world("B");
  world("A");
  ASSERT_EQ(names(), (QStringList{"A", "B", "C"}));
  const QStringList lines = WriteMap(manager, TMapWindowSettings(), QString());
  QStringList banners;
  for (const QString& line : lines)
    if (line.startsWith("rem *** Layer:")) banners << line.mid(15, 1);
  EXPECT_EQ(banners, (QStringList{"C", "B", "A"}));

  const auto other = readBack(lines);
  QStringList order;
  for (int i = 0; i < other->LayerCount(); ++i) order << other->GetLayer(i)->Name();
  EXPECT_EQ(order, (QStringList{"A", "B", "C"}));
  // Writing the read-back manager gives exactly the original lines, so nothing is lost in the
  // round trip.
  EXPECT_EQ(WriteMap(*other, TMapWindowSettings(), QString()), lines);
}

// The banner encodes the name and pads it with blanks before " ***". For example, the 16-character
// encoded "Main Roads, old" gets 30 blanks, while a 50-character name is longer than the padding
// and is written whole with a single blank.
TEST_F(MapWriterTest, TheThemeBannerPadsShortNamesAndKeepsLongOnesWhole) {
  EXPECT_EQ(ThemeBanner("Roads"), "rem *** Layer: Roads                                         ***");
  const QString fifty = QString(50, u'x');
  EXPECT_EQ(ThemeBanner(fifty), "rem *** Layer: " + fifty + " ***");
  EXPECT_EQ(ThemeBanner("Main Roads, old"), "rem *** Layer: Main$Roads\u203A$old" + QString(30, u' ') + " ***");
}

TEST_F(MapWriterTest, AThemeBlockHasItsLinesInOrderAndReadsBackToTheSameLines) {
  TLayer* theme = world("Countries, all");
  ASSERT_NE(theme, nullptr);
  QString error;
  // The index file is built first, so the add_layer_attribute_index line below names a file that
  // exists.
  ASSERT_TRUE(BuildFieldIndex(path("names.idx"), *theme->MapLayer(), "name_long", false, 0, error));
  // In these lines @ joins field lists, and in the filter a comma inside the IN list is written as
  // ~. That is why it reads back as "('Chad', 'Peru')".
  run({"set_layer_hotlink_properties Countries\u203A$all,iso_a2,/docs/,1,okular,%1",
       "set_layer_filter Countries\u203A$all,2,-20.00,-40.00,60.00,75.00,continent$=$'Europe'$OR$name_long$IN$('Chad'~$'Peru')",
       "set_layer_filterfields Countries\u203A$all,name_long@pop",
       "add_layer_attribute_index Countries\u203A$all," + path("names.idx"),
       "set_layer_hints Countries\u203A$all,name_long@continent",
       "set_layer_projection Countries\u203A$all," + testData("vector/world.prj"),
       "set_layer_editing Countries\u203A$all,true,true,12.50,5,true,false",
       "add_classbreaks_renderer Countries\u203A$all,1|type|0|Roads@Minor"});
  const QStringList lines = block(*theme);
  QStringList words;
  for (const QString& line : lines) words << ScriptCommandWord(line);
  // The block starts and ends with an empty line and has three banner lines. The editing
  // properties, attribute properties and symbol lines are written even though none were run; the
  // image theme test shows that the symbol line appears only for feature themes.
  EXPECT_EQ(words, (QStringList{"", "rem", "rem", "rem", "add_layer", "set_layer_properties",
                                "set_layer_hotlink_properties", "set_layer_editing_properties",
                                "set_layer_attribute_properties", "set_layer_filter", "set_layer_filterfields",
                                "add_layer_attribute_index", "set_layer_hints", "set_maplayer_symbol",
                                "set_layer_projection", "set_layer_editing", "add_classbreaks_renderer", ""}));
  // The add_layer line gains ",,,0,false" after the six fields it was given.
  EXPECT_EQ(lines[4], "add_layer " + testData("vector/world.shp") + ",0,true,3,,false,,,0,false");
  EXPECT_EQ(linesOf(lines, "set_layer_filter"),
            QStringList{"set_layer_filter Countries\u203A$all,2,-20.00,-40.00,60.00,75.00,"
                        "continent$=$'Europe'$OR$name_long$IN$('Chad'~$'Peru')"});
  EXPECT_EQ(linesOf(lines, "set_layer_editing"), QStringList{"set_layer_editing Countries\u203A$all,true,true,12.50,5,true,false"});

  const auto other = readBack(lines);
  ASSERT_EQ(other->LayerCount(), 1);
  const TLayer& copy = *other->GetLayer(0);
  EXPECT_EQ(copy.Name(), "Countries, all");
  EXPECT_EQ(copy.FilterExpression(), "continent = 'Europe' OR name_long IN ('Chad', 'Peru')");
  // The copy writes exactly the same block, so every listed line survives reading.
  EXPECT_EQ(block(copy), lines);
}

TEST_F(MapWriterTest, AFilterWithoutRectangleWritesFourZerosAndReadsBackWithoutOne) {
  TLayer* theme = world("Countries");
  run({"set_layer_filter Countries,0,0.00,0.00,0.00,0.00,pop$>$1000000"});
  EXPECT_EQ(linesOf(block(*theme), "set_layer_filter"),
            QStringList{"set_layer_filter Countries,0,0.00,0.00,0.00,0.00,pop$>$1000000"});
  const auto other = readBack(block(*theme));
  double x1, y1, x2, y2;
  // A zero rectangle is read as "no rectangle", so no filter extent is set; the expression alone
  // is restored.
  EXPECT_FALSE(other->GetLayer(0)->GetFilterExtent(x1, y1, x2, y2));
  EXPECT_EQ(other->GetLayer(0)->FilterExpression(), "pop > 1000000");
}

// Optional lines are left out entirely, not written with empty values.
TEST_F(MapWriterTest, AThemeWithoutFilterWritesNoFilterLines) {
  const QStringList lines = block(*world("Countries"));
  EXPECT_TRUE(linesOf(lines, "set_layer_filter").isEmpty());
  EXPECT_TRUE(linesOf(lines, "set_layer_filterfields").isEmpty());
  EXPECT_TRUE(linesOf(lines, "add_layer_attribute_index").isEmpty());
  EXPECT_TRUE(linesOf(lines, "set_layer_projection").isEmpty());
}

TEST_F(MapWriterTest, ImageThemesWriteNoFeatureLines) {
  run({"add_layer " + testData("raster/l7_rgb.jpg") + ",1,true,5,,false",
       "set_layer_properties l7_rgb.jpg,Landsat,50000,0,true,false,255,false,false,true,0,25.00,,IMG,false,"});
  const QStringList lines = block(*manager.GetLayer(0));
  QStringList words;
  for (const QString& line : lines) words << ScriptCommandWord(line);
  EXPECT_EQ(words, (QStringList{"", "rem", "rem", "rem", "add_layer", "set_layer_properties",
                                "set_layer_hotlink_properties", "set_layer_editing_properties",
                                "set_layer_attribute_properties", ""}));
  // An image has no selection symbol, and reading its colour makes none.
  EXPECT_EQ(lines[5], "set_layer_properties l7_rgb.jpg,Landsat,50000,0,true,false,65535,false,false,true,0,25.00,,IMG,false,");
  // Reading the image block back and writing it again gives the same lines, including the changed
  // colour field.
  EXPECT_EQ(block(*readBack(lines)->GetLayer(0)), lines);
}

// Passwords are never written; the database type of a table relate is kept when it has one.
TEST_F(MapWriterTest, RelatesAreWrittenByKindWithoutTheirPasswords) {
  world("Countries");
  run({"add_relate Countries,owners,OWNERS,iso_a2,ISO,ann,secret,true,db.example,0,0,,QPSQL",
       "add_relate Countries,Provider=x;Data$Source=o.mdb,OWNERS,iso_a2,ISO,,,false,,1,1,SELECT$*$FROM$OWNERS",
       "add_relate Countries,old,T,a,b,u,p"});
  TLayer* theme = manager.GetLayer(0);
  ASSERT_EQ(theme->RelateCount(), 3);
  EXPECT_EQ(theme->Relate(0)->Password, "secret");  // still used while the map is open
  EXPECT_EQ(theme->Relate(0)->DatabaseType, "QPSQL");
  EXPECT_EQ(theme->Relate(1)->CommandText, "SELECT * FROM OWNERS");
  EXPECT_FALSE(theme->Relate(2)->CheckFields);
  const QStringList relates = linesOf(block(*theme), "add_relate");
  EXPECT_EQ(relates, (QStringList{
                         "add_relate Countries,owners,OWNERS,iso_a2,ISO,ann,,true,db.example,0,0,,QPSQL",
                         "add_relate Countries,Provider=x;Data$Source=o.mdb,OWNERS,iso_a2,ISO,,,false,,1,1,"
                         "SELECT$*$FROM$OWNERS",
                         "add_relate Countries,old,T,a,b,u,,false,,0,0,",
                     }));
  // Relates read back from the written block write the same three lines again.
  EXPECT_EQ(linesOf(block(*readBack(block(*theme))->GetLayer(0)), "add_relate"), relates);
}

// An extension given with a full path from another folder is recorded by its file name alone. A
// geoindex added twice is kept once, and a missing one is dropped without a message because
// prompting is off.
TEST_F(MapWriterTest, RecordedMapLinesAreWrittenBack) {
  QDir().mkpath(path("startup"));
  settings->setStartupDir(path("startup"));
  settings->setPromptWhenNoFile(false);
  settings->WriteExtensions({"default.scr", "extra.scr"}, {"1,Default", "0,Extra"});
  writeBytes(path("startup/extra.scr"), "set ran,1,+,1\r\n");
  writeBytes(path("streets.gix"), "[Main]\r\n");
  run({"add_extension C:\\Programme\\Cartoveris\\extra.scr", "add_extension default.scr",
       "add_geoindex " + path("streets.gix") + ",true", "add_geoindex " + path("streets.gix") + ",true",
       "add_geoindex " + path("missing.gix") + ",true", "set_map_full_extent extent,-10.00,-20.00,30.00,40.00",
       "set_internet_properties anything,at,all"});
  // The default extension ran when the window was made; the other runs now and is recorded.
  EXPECT_EQ(manager.Extensions, QStringList{"extra.scr"});
  EXPECT_EQ(interpreter.VariableValue("ran"), "2.00");
  EXPECT_EQ(manager.GeoIndexFiles, QStringList{path("streets.gix")});
  EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
  const QStringList lines = WriteMap(manager, TMapWindowSettings(), QString());
  EXPECT_EQ(linesOf(lines, "add_extension"), QStringList{"add_extension extra.scr"});
  // The geoindex path is written encoded, as any field value is.
  EXPECT_EQ(linesOf(lines, "add_geoindex"), QStringList{"add_geoindex " + cv::encodeFieldText(path("streets.gix")) + ",true"});
  EXPECT_EQ(linesOf(lines, "set_map_full_extent"), QStringList{"set_map_full_extent extent,-10.00,-20.00,30.00,40.00"});

  // The "none" form clears the full extent, and the writer then leaves the set_map_full_extent
  // line out.
  run({"set_map_full_extent none,1,2,3,4"});
  EXPECT_FALSE(manager.MapFullExtent());
  EXPECT_TRUE(linesOf(WriteMap(manager, TMapWindowSettings(), QString()), "set_map_full_extent").isEmpty());
}

// With prompting on, the missing file is reported as one message, with a carriage return before
// the path, and the file is still not added.
TEST_F(MapWriterTest, AMissingGeocodeIndexIsReportedWhenTheSettingsAskForIt) {
  settings->setPromptWhenNoFile(true);
  run({"add_geoindex " + path("missing.gix") + ",true"});
  EXPECT_EQ(messages(), QStringList{"Unable to load geoindex...\r" + path("missing.gix")});
  EXPECT_TRUE(manager.GeoIndexFiles.isEmpty());
}

// The fifth argument decides whether the built file is attached to the theme. With false the file
// is written but the theme has no index; with true it is listed.
TEST_F(MapWriterTest, BuildingAnAttributeIndexAddsTheBuiltFileWhenAsked) {
  world("Countries");
  run({"build_layer_attribute_index Countries,name_long,20," + path("names.idx") + ",false,false"});
  EXPECT_EQ(manager.GetLayer(0)->AttributeIndices.Count(), 0);
  // A text key of width 20 makes records of 52 bytes, one per country.
  EXPECT_EQ(QFileInfo(path("names.idx")).size(), 264 + 52 * manager.GetLayer(0)->MapLayer()->featureCount());
  run({"build_layer_attribute_index Countries,name_long,20," + path("names.idx") + ",true,false"});
  EXPECT_EQ(manager.GetLayer(0)->AttributeIndices.FileNames(), QStringList{path("names.idx")});
}

// Builds a maps folder holding the world shapefile under data and a stub map file, plus a work
// folder holding a projection file. Themes can then be loaded through "<rundir>" and "<WORKDIR>"
// paths as a saved map would name them.
class PlaceholderTest : public MapWriterTest {
protected:
  void SetUp() override {
    MapWriterTest::SetUp();
    copyShapefile("vector/world", "maps/data", "world");
    settings->setWorkDir(path("work"));
    QDir().mkpath(path("work"));
    QFile::copy(testData("vector/world.prj"), path("work/WGS84.PRJ"));
    // The map file the lines are run from exists on disk at maps/city.map.
    writeBytes(path("maps/city.map"), "rem the map these lines come from\r\n");
  }

  // The map as written in the maps folder, run from there.
  void load() {
    // The paths use upper case and backslashes while the copy lies at maps/data/world.shp; the
    // tests still find one theme. The run uses the map's path and the pre-pass.
    run(interpreter,
        {"add_layer <rundir>DATA\\WORLD.SHP,0,true,3,,false", "set_layer_properties WORLD.SHP,Countries,0,0,true",
         "set_layer_projection Countries,<WORKDIR>WGS84.PRJ",
         "set_layer_hotlink_properties Countries,iso_a2,<rundir>docs\\,0,,"},
        path("maps/city.map"), true);
  }
};

// Saved to the same map file, each path is written exactly as it was read, with its placeholder,
// case and backslashes.
TEST_F(PlaceholderTest, AMapSavedWhereItWasReadKeepsItsPlaceholders) {
  load();
  ASSERT_EQ(manager.LayerCount(), 1);
  const QStringList lines = block(*manager.GetLayer(0), path("maps/city.map"));
  EXPECT_EQ(linesOf(lines, "add_layer"), QStringList{"add_layer <rundir>DATA\\WORLD.SHP,0,true,3,,false,,,0,false"});
  EXPECT_EQ(linesOf(lines, "set_layer_projection"), QStringList{"set_layer_projection Countries,<WORKDIR>WGS84.PRJ"});
  EXPECT_EQ(linesOf(lines, "set_layer_hotlink_properties"),
            QStringList{"set_layer_hotlink_properties Countries,iso_a2,<rundir>docs\\,0,,"});
}

// Elsewhere "<rundir>" would name another folder: the value itself is written. "<workdir>" still
// leads to the same file.
TEST_F(PlaceholderTest, AMapSavedElsewhereWritesWhatTheFolderPlaceholderStoodFor) {
  load();
  // The "<rundir>" part is replaced by the maps folder with a trailing separator, encoded as a
  // field, and the rest of the path is kept as written.
  const QStringList lines = block(*manager.GetLayer(0), path("elsewhere/city.map"));
  const QString maps = cv::encodeFieldText(cv::withTrailingSeparator(path("maps")));
  EXPECT_EQ(linesOf(lines, "add_layer"), QStringList{"add_layer " + maps + "DATA\\WORLD.SHP,0,true,3,,false,,,0,false"});
  EXPECT_EQ(linesOf(lines, "set_layer_projection"), QStringList{"set_layer_projection Countries,<WORKDIR>WGS84.PRJ"});
}

TEST_F(PlaceholderTest, AThemeFoundAtANewPlaceWritesTheNewPlace) {
  // The locate hook supplies the new place, and the "yes" answer accepts it. The path is then
  // written relative to the map's folder, in the form that was chosen: <rundir>data/world.shp.
  manager.LocateDialog = [this](const QString&, const QString&, QString& chosen) {
    chosen = path("maps/data/world.shp");
    return true;
  };
  dialogs.setAnswers({"yes"});
  run(interpreter, {"add_layer <rundir>OLD\\WORLD.SHP,0,true,3,,false"}, path("maps/city.map"), true);
  ASSERT_EQ(manager.LayerCount(), 1);
  EXPECT_EQ(linesOf(block(*manager.GetLayer(0), path("maps/city.map")), "add_layer"),
            QStringList{"add_layer <rundir>data/world.shp,0,true,3,,false,,,0,false"})
      << "the new place lies beside the map: the map finds it wherever the map's folder is";
}

// A block counts as a theme block when it has exactly one add_layer line, with no
// set_layer_properties line before it. An empty block, a comment alone, non-script text and a
// block with two add_layer lines are all rejected.
TEST_F(MapWriterTest, ThemeBlocksAreRecognisedByTheirSingleAddLayerLine) {
  EXPECT_TRUE(IsThemeBlock({"", "rem *** Layer: x ***", "add_layer a.shp,0", "set_layer_properties a.shp,A"}));
  EXPECT_FALSE(IsThemeBlock({}));
  EXPECT_FALSE(IsThemeBlock({"rem only a comment"}));
  EXPECT_FALSE(IsThemeBlock({"set_layer_properties a.shp,A", "add_layer a.shp,0"}));
  EXPECT_FALSE(IsThemeBlock({"add_layer a.shp,0", "add_layer b.shp,0"}));
  EXPECT_FALSE(IsThemeBlock({"PNG binary data", "IHDR"}));
}

}  // namespace
