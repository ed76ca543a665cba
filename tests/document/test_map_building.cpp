// Map-building commands read by the interpreter into a layer manager: full lines as the map
// writer lays them out, shorter lines of older files with their reader defaults, and bad lines.

#include <QCoreApplication>
#include <QProcess>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "../support/program_environment.h"
#include "common/fields.h"
#include "common/textcodec.h"
#include "component/image_layer.h"
#include "component/map_layer.h"
#include "component/symbol.h"
#include "documentwindows/layer_toc.h"
#include "script/script_interpreter.h"
#include "test_layer_support.h"

namespace {

// Fixture that points a script interpreter at the shared layer manager, which serves both as the
// holder of themes and as the file locator.
class MapBuildingTest : public LayerTest {
protected:
  void SetUp() override {
    LayerTest::SetUp();
    // Both must be set before a run; an interpreter without a manager does nothing, as the last
    // tests show.
    interpreter.Manager = &manager;
    interpreter.Locator = &manager;
  }

  // The script is cleared first, so lines from an earlier call are not run again.
  void run(const QStringList& lines) {
    interpreter.ClearScript();
    interpreter.AddScriptLines(lines);
    interpreter.RunScriptLines();
  }

  // Loads the sample world shapefile as a theme of that name.
  TLayer* world(const QString& name = "World") {
    // The name goes through encodeFieldText so it is read back as the seventh field; FindLayer
    // gives null when the add failed, which the callers assert.
    run({"add_layer " + testData("vector/world.shp") + ",0,true,3,,false," + cv::encodeFieldText(name)});
    return manager.FindLayer(name, false);
  }

  TScriptInterpreter interpreter;
};

TEST_F(MapBuildingTest, AHandWrittenMapBuildsItsThemesInOrderWithTheirSettings) {
  QString error;
  const auto world = cv::mc::MapLayer::open(testData("vector/world.shp"));
  // The index file is built first because the add_layer_attribute_index line of the map names it.
  ASSERT_TRUE(world && BuildFieldIndex(path("names.idx"), *world, "name_long", false, 0, error)) << error.toStdString();
  // Lines are joined with CR LF; inside a field "$" is read as a space, so "County$lines" becomes
  // the theme "County lines".
  const QString map = QStringList{
      "hide Loading$Data,true",
      "rem the bottom theme first",
      "add_layer " + testData("raster/l7_rgb.jpg") + ",1,true,5,,false,,,0,false",
      "set_layer_properties l7_rgb.jpg,Landsat,50000,0,true,false,255,false,false,true,16777215,25.00,,"
      "IMG,false",
      "add_layer " + testData("vector/world.shp") + ",0,true,3,,false,,,0,false",
      "set_layer_properties world.shp,Countries,0,0,true,false,65535,true,true,false,16777215,10.50,name_long,"
      "WORLD,true,0@5@0@255@0@true@false@@@-1@false@false",
      "set_layer_hotlink_properties Countries,iso_a2,/docs/,1,okular,%1",
      "set_layer_filter Countries,2,0.00,0.00,0.00,0.00,continent$=$'Europe'$OR$name_long$IN$('Chad'~$'Peru')",
      "set_layer_filterfields Countries,name_long@pop",
      "add_layer_attribute_index Countries," + path("names.idx"),
      "set_layer_hints Countries,name_long@continent",
      "set_maplayer_symbol Countries,2@1@0@255@16711680@true@false@@@-1@false@false",
      "set_layer_projection Countries," + testData("vector/world.prj"),
      "set_layer_editing Countries,true,true,12.50,5,true,false",
      "add_layer " + testData("cad/nc_counties.dxf") + ",3,false,2,,false,County$lines",
      "set_projection 0,0,true,false,true,5," + testData("vector/world.prj") + ",",
      "set_other_map_properties 12.50",
      "hide Loading$Data,false",
  }.join("\r\n");
  const QString file = path("hand.map");
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(map.toUtf8());
  out.close();

  // CheckDataSets is the pre-pass that locates each line's data set before RunScriptLines executes
  // the script.
  ASSERT_TRUE(interpreter.LoadScriptFile(file));
  EXPECT_TRUE(interpreter.CheckDataSets(true, false));
  interpreter.RunScriptLines();
  EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();

  // A later theme goes on top: the DXF added last is at index 0 and the image added first at index
  // 2.
  ASSERT_EQ(names(), (QStringList{"County lines", "Countries", "Landsat"}));
  TLayer* landsat = manager.GetLayer(2);
  // set_layer_properties fields as read here: 3 and 4 the scales, 5 visibility, 8 legend, 9
  // expanded, 10 transparency, 11 its colour, 12 identify tolerance, 13 ID field, 14 theme ID, 15
  // always visible in print.
  EXPECT_EQ(landsat->MaxScale, 50000);
  EXPECT_TRUE(landsat->IsVisible);
  EXPECT_FALSE(landsat->PrintInLegend);
  EXPECT_FALSE(landsat->Expanded);
  EXPECT_TRUE(landsat->Transparent());
  // The transparency reaches the image layer as well as the theme.
  EXPECT_TRUE(landsat->ImageLayer()->transparent());
  EXPECT_EQ(landsat->IDTolerance, 25.0);
  EXPECT_EQ(landsat->LayerID, "IMG");
  EXPECT_FALSE(landsat->AlwaysVisibleInPrint);

  TLayer* countries = manager.GetLayer(1);
  EXPECT_TRUE(countries->Accessible);
  EXPECT_EQ(countries->Shape, shapePolygon);
  EXPECT_EQ(countries->IDField, "name_long");
  EXPECT_EQ(countries->LayerID, "WORLD");
  ASSERT_TRUE(countries->Selection.HasSymbol());
  EXPECT_EQ(countries->Selection.SymbolColour(), 65535);  // field 7 after the symbol of field 16
  EXPECT_EQ(countries->HotLinkField, "iso_a2");
  EXPECT_EQ(countries->HotLinkBasePath, "/docs/");
  // The hotlink line gives field, base path, a type where 1 reads as hlUserDefinedApplication, and
  // the application.
  EXPECT_EQ(countries->HotLinkType, hlUserDefinedApplication);
  EXPECT_EQ(countries->HotLinkApplication, "okular");
  EXPECT_EQ(countries->FilterOrder(), 2);
  // In the filter text "$" reads as a space and "~" as a comma.
  EXPECT_EQ(countries->FilterExpression(), "continent = 'Europe' OR name_long IN ('Chad', 'Peru')");
  double x1, y1, x2, y2;
  // This line's all-zero rectangle leaves no filter extent, unlike the order-1 filter with a
  // rectangle further down.
  EXPECT_FALSE(countries->GetFilterExtent(x1, y1, x2, y2));
  QStringList filterFields;
  countries->GetFilterFields(filterFields);
  EXPECT_EQ(filterFields, (QStringList{"name_long", "pop"}));
  EXPECT_EQ(countries->AttributeIndices.FileNames(), QStringList{path("names.idx")});
  EXPECT_EQ(countries->Hints, (QStringList{"name_long", "continent"}));
  // The fourth and fifth "@" parts of the symbol text give the fill 255 and the outline 16711680.
  EXPECT_EQ(countries->DefaultColour(), 255);
  EXPECT_EQ(countries->OutlineColour(), 16711680);
  EXPECT_EQ(countries->CoordinateSystemFilename, testData("vector/world.prj"));
  EXPECT_TRUE(countries->AllowEditing);
  EXPECT_TRUE(countries->SnappingLayer);
  EXPECT_EQ(countries->SnappingTolerance, 12.5);
  // The fifth editing field is a bit mask: 5 gives coordinate and centroid, and 6 below gives
  // midpoint and centroid.
  EXPECT_EQ(countries->SnappingTypes, SnappingTypeBit(snapCoordinate) | SnappingTypeBit(snapCentroid));
  EXPECT_TRUE(countries->EnforceTopology);
  // The seventh editing field, false, turns undo off.
  EXPECT_FALSE(countries->AllowUndo());

  TLayer* lines = manager.GetLayer(0);
  EXPECT_EQ(lines->TypeOfLayer, layerDXF);
  // The third add_layer field sets Accessible and the fourth the shape, 2 giving arcs here and 3
  // polygons for the world theme.
  EXPECT_FALSE(lines->Accessible);
  EXPECT_EQ(lines->Shape, shapeArc);

  // set_projection fields 3 to 5 are swap, negate X and negate Y, 6 the decimals, 7 the map
  // coordinate system file and 8 the display one, empty here.
  EXPECT_TRUE(manager.SwapXY);
  EXPECT_FALSE(manager.NegateX);
  EXPECT_TRUE(manager.NegateY);
  EXPECT_EQ(manager.Decimals, 5);
  EXPECT_EQ(manager.MapCoordinateSystemType(), csGeographic);
  EXPECT_EQ(manager.DisplayCoordinateSystemType(), csUnknown);
  // The first field of set_other_map_properties is the rotation angle.
  EXPECT_EQ(manager.RotationAngle(), 12.5);
}

TEST_F(MapBuildingTest, ShortThemePropertyLinesTakeTheReaderDefaults) {
  TLayer* theme = world();
  ASSERT_NE(theme, nullptr);
  // These are moved off their defaults first, so the checks show the six-field line reset them.
  theme->PrintInLegend = theme->Expanded = theme->AlwaysVisibleInPrint = false;
  theme->IDTolerance = 7;
  theme->IDField = theme->LayerID = "x";
  run({"set_layer_properties World,World,abc,,true,false"});
  EXPECT_EQ(theme->MaxScale, 1000);  // unreadable scales read as 1000
  // An empty minimum scale also reads as 1000.
  EXPECT_EQ(theme->MinScale, 1000);
  EXPECT_TRUE(theme->IsVisible);
  EXPECT_TRUE(theme->PrintInLegend);
  EXPECT_TRUE(theme->Expanded);
  EXPECT_FALSE(theme->Transparent());
  EXPECT_EQ(theme->TransparentColour(), 16777215);
  // The identify tolerance reads as 100 when field 12 is absent.
  EXPECT_EQ(theme->IDTolerance, 100.0);
  EXPECT_TRUE(theme->IDField.isEmpty());
  EXPECT_TRUE(theme->LayerID.isEmpty());
  EXPECT_TRUE(theme->AlwaysVisibleInPrint);

  // Found by its file's name when the name is not the theme's; renamed by field 2.
  run({"set_layer_properties world.shp,Earth,0,0,false,false"});
  EXPECT_EQ(theme->Name(), "Earth");
  EXPECT_FALSE(theme->IsVisible);
  // Though the first field names neither the theme nor its file, the line still applies to it.
  run({"set_layer_properties nothing,Earth,2500,0,true,false"});
  EXPECT_EQ(theme->MaxScale, 2500);
}

TEST_F(MapBuildingTest, EditingLinesOfOlderFilesKeepTopologyOffAndUndoOn) {
  TLayer* theme = world();
  ASSERT_NE(theme, nullptr);
  theme->EnforceTopology = true;
  // Seven fields: topology on and undo off, as given.
  run({"set_layer_editing World,true,false,3.5,15,true,false"});
  EXPECT_TRUE(theme->EnforceTopology);
  EXPECT_FALSE(theme->AllowUndo());
  // Five fields, as older files wrote: topology is turned off and undo on, whatever they were
  // before.
  run({"set_layer_editing World,false,true,2,6"});
  EXPECT_FALSE(theme->AllowEditing);
  EXPECT_TRUE(theme->SnappingLayer);
  EXPECT_EQ(theme->SnappingTolerance, 2.0);
  EXPECT_EQ(theme->SnappingTypes, SnappingTypeBit(snapMidPoint) | SnappingTypeBit(snapCentroid));
  EXPECT_FALSE(theme->EnforceTopology);
  EXPECT_TRUE(theme->AllowUndo());
  // Six fields: topology as given, undo at its default.
  run({"set_layer_editing World,true,false,3.5,15,true,false", "set_layer_editing World,true,false,3.5,15,true"});
  EXPECT_TRUE(theme->EnforceTopology);
  EXPECT_TRUE(theme->AllowUndo());
}

TEST_F(MapBuildingTest, EditingPropertiesReadFortyFieldsWithDefaultsForTheLastThree) {
  TLayer* theme = world();
  ASSERT_NE(theme, nullptr);
  // Field 1 names the theme; with 37 fields, fields 38 to 40 are absent.
  QStringList fields = {"World", "Edit$form", "auto", "/d/defaults.txt", "120", "140", "false", "true", "false",
                        "1000.50", "2000.25", "true", "true", "3", "0.01", "0.02", "0.03", "true", "2", "Roads",
                        "true", "4.50", "1", "0@5@0@1@0@true@false@@@-1@false@false",
                        "0@5@0@2@0@true@false@@@-1@false@false", "1@1@2@3@0@true@false@@@-1@false@false",
                        "1@1@0@4@0@true@false@@@-1@false@false", "2@0@0@5@0@true@true@FS$x@@-1@false@false",
                        "2@0@1@6@255@true@false@@@-1@false@false", "Arial@9@true@false@7@false@0.00@5@6@0.00",
                        "true", "2.50", "5", "2", "1", "2", "1"};
  ASSERT_EQ(fields.size(), 37);
  run({"set_layer_editing_properties " + fields.join(',')});
  const GEditingProperties& p = theme->EditingProperties;
  EXPECT_EQ(p.FormCaption, "Edit form");
  EXPECT_EQ(p.FormFile, "auto");
  EXPECT_EQ(p.LabelWidth, 120);
  EXPECT_EQ(p.ControlWidth, 140);
  EXPECT_FALSE(p.PromptOnDelete);
  EXPECT_TRUE(p.PromptOnAdd);
  EXPECT_EQ(p.XConstant, 1000.5);
  EXPECT_TRUE(p.Exchange);
  EXPECT_TRUE(p.NegateX);
  EXPECT_EQ(p.FeatureDuplicateTolerance, 0.03);
  EXPECT_EQ(p.SnapMode, 2);
  EXPECT_EQ(p.SnapLayer, "Roads");
  EXPECT_TRUE(p.AutoSnap);
  EXPECT_EQ(p.SnapTolerance, 4.5);
  EXPECT_EQ(p.CP, "2@0@0@5@0@true@true@FS$x@@-1@false@false");  // symbol texts are taken as written
  EXPECT_EQ(p.CT, "Arial@9@true@false@7@false@0.00@5@6@0.00");
  EXPECT_TRUE(p.DrawText);
  EXPECT_EQ(p.TextOffset, 2.5);
  EXPECT_EQ(p.DistanceUnit, 1);
  EXPECT_EQ(p.TracingTolerance, 5);
  // Tracing tolerance 5 and interval 250 are the defaults for the absent fields 38 and 39.
  EXPECT_EQ(p.TracingInterval, 250);
  EXPECT_TRUE(p.NegateY);  // field 40 absent: as negate x

  // With three fields appended, 40 in all, each is read as given.
  run({"set_layer_editing_properties " + (fields + QStringList{"9", "100", "false"}).join(',')});
  EXPECT_EQ(p.TracingTolerance, 9);
  EXPECT_EQ(p.TracingInterval, 100);
  EXPECT_FALSE(p.NegateY);
}

TEST_F(MapBuildingTest, AttributeWindowColumnsSkipEmptyFieldNames) {
  TLayer* theme = world();
  ASSERT_NE(theme, nullptr);
  // A column set beforehand must go, since only the columns the line reads remain.
  TRecordSetColumn old;
  old.FieldName = "old";
  theme->RecordSetSettings.Columns.push_back(old);
  // After font, size, left, top, width, height and footers comes a column count of 3, then six
  // fields per column: field name, display name, width, visible, decimals, position. The middle
  // column has an empty field name and is dropped.
  run({"set_layer_attribute_properties World,Liberation$Sans,10,5,6,700,500,true,3,"
       "name_long,Country,150,true,0,1,,Skipped,10,true,0,2,pop,Population,80,false,2,0"});
  const TRecordSetSettings& s = theme->RecordSetSettings;
  EXPECT_EQ(s.FontName, "Liberation Sans");
  EXPECT_EQ(s.FontSize, 10);
  EXPECT_EQ(QList<int>({s.Left, s.Top, s.Width, s.Height}), QList<int>({5, 6, 700, 500}));
  EXPECT_TRUE(s.ShowFooters);
  ASSERT_EQ(s.Columns.size(), 2u);
  EXPECT_EQ(s.Columns[0].FieldName, "name_long");
  EXPECT_EQ(s.Columns[0].DisplayName, "Country");
  EXPECT_EQ(s.Columns[0].Width, 150);
  EXPECT_EQ(s.Columns[0].Position, 1);
  EXPECT_EQ(s.Columns[1].FieldName, "pop");
  EXPECT_FALSE(s.Columns[1].Visible);
  EXPECT_EQ(s.Columns[1].Decimals, 2);

  // A column count the line does not hold reads what is there.
  run({"set_layer_attribute_properties World,Verdana,8,0,0,0,0,false,1000000,area_km2,Area,90,true,1,0"});
  // The count of 1000000 is not used to size the list: one column's six fields give one column.
  ASSERT_EQ(theme->RecordSetSettings.Columns.size(), 1u);
  EXPECT_EQ(theme->RecordSetSettings.Columns[0].FieldName, "area_km2");
}

TEST_F(MapBuildingTest, AFilterRectangleAndExpressionRestrictTheTheme) {
  TLayer* theme = world();
  ASSERT_NE(theme, nullptr);
  // Filter fields: theme, order, the rectangle x1, y1, x2, y2, then the expression.
  run({"set_layer_filter World,1,-10.00,35.00,40.00,70.00,pop$>$1000000"});
  double x1, y1, x2, y2;
  ASSERT_TRUE(theme->GetFilterExtent(x1, y1, x2, y2));
  EXPECT_EQ(QList<double>({x1, y1, x2, y2}), QList<double>({-10, 35, 40, 70}));
  EXPECT_EQ(theme->FilterExpression(), "pop > 1000000");
  EXPECT_EQ(theme->FilterOrder(), 1);
}

TEST_F(MapBuildingTest, ABadSymbolTextFailsOnlyItsLine) {
  TLayer* theme = world();
  ASSERT_NE(theme, nullptr);
  theme->SetDefaultColour(255);
  // "blue" stands where a colour number belongs, so the symbol is rejected and the fill stays 255.
  run({"set_maplayer_symbol World,2@1@0@65280@blue@true@false@@@-1@false@false",
       "set_layer_properties World,World,0,0,true,false"});
  EXPECT_EQ(theme->DefaultColour(), 255);
  EXPECT_TRUE(theme->IsVisible);  // the next line ran
}

TEST_F(MapBuildingTest, ProjectionsApplyOnlyExistingFiles) {
  TLayer* theme = world();
  ASSERT_NE(theme, nullptr);
  // The world shapefile comes with its own projection.
  ASSERT_TRUE(theme->IsProjected());
  // A missing file leaves the theme's projection in place.
  run({"set_layer_projection World," + path("missing.prj")});
  EXPECT_TRUE(theme->IsProjected());
  ASSERT_TRUE(manager.SetMapCoordinateSystemFile(testData("vector/world.prj")));
  // The missing map file leaves the map coordinate system unknown, while the existing UTM file
  // sets the display one; field 4 turns on negate X.
  run({"set_projection 0,0,false,true,false,3," + path("missing.prj") + "," + testData("vector/NY8_utm18.prj")});
  EXPECT_EQ(manager.MapCoordinateSystemType(), csUnknown);
  EXPECT_EQ(manager.DisplayCoordinateSystemType(), csProjected);
  EXPECT_TRUE(manager.NegateX);
  run({"set_projection 0,0,false,false,false,3," + testData("vector/world.prj")});
  EXPECT_EQ(manager.MapCoordinateSystemType(), csGeographic);
  EXPECT_EQ(manager.DisplayCoordinateSystemType(), csUnknown);  // field 8 absent: cleared
}

TEST_F(MapBuildingTest, AddLayerReadsOptionalFieldsOnlyWhenTheLineHasThem) {
  const QString docks = testData("vector/cycle_hire.shp");
  run({"add_layer " + docks + ",0,true,1,,true",           // six fields: no name
       "add_layer " + docks + ",0,false,1,,false,Docks",   // seven: the name
       "add_layer " + docks + ",true,true,1,,false,Cov"}); // "true" is a coverage: the file is no coverage
  // The first line has no name field, so its theme takes the file's base name; the third line adds
  // nothing.
  EXPECT_EQ(names(), (QStringList{"Docks", "cycle_hire"}));
  EXPECT_TRUE(manager.GetLayer(1)->Sharing);
  EXPECT_FALSE(manager.GetLayer(0)->Accessible);
  // The file is there but is no coverage: the message says so on its next line.
  EXPECT_EQ(messages("ERROR"),
            QStringList{"Unable to locate the geodataset...\r" + docks + "\rThe folder holds no coverage named CYCLE_HIRE.SHP."});

  const QString scratch = copyShapefile("vector/cycle_hire", "scratch", "temporary");
  // The tenth field "true" sets the theme's Delete flag; a copy is used here.
  run({"add_layer " + scratch + ",0,true,1,,false,Scratch,,0,true"});
  ASSERT_NE(manager.FindLayer("Scratch", false), nullptr);
  EXPECT_TRUE(manager.FindLayer("Scratch", false)->Delete);

  // With prompting off a missing file raises neither a question nor an error.
  settings->setPromptWhenNoFile(false);
  dialogs.clear();
  run({"add_layer " + path("missing.shp") + ",0,true,1,,false"});
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(MapBuildingTest, ACatalogueGoesToTheBottomWithItsSettings) {
  TLayer* theme = world();
  ASSERT_NE(theme, nullptr);
  // A catalogue table naming one image.
  {
    // The Shapefile driver given a .dbf path and a layer without geometry writes a bare attribute
    // table; the block closes the dataset so the file is complete before it is loaded.
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    GDALDatasetUniquePtr ds(driver->Create(path("tiles.dbf").toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
    OGRLayer* layer = ds->CreateLayer("tiles", nullptr, wkbNone, nullptr);
    for (const char* field : {"IMAGE", "XMIN", "YMIN", "XMAX", "YMAX"}) {
      OGRFieldDefn defn(field, QByteArray(field) == "IMAGE" ? OFTString : OFTReal);
      layer->CreateField(&defn);
    }
    OGRFeature feature(layer->GetLayerDefn());
    feature.SetField("IMAGE", testData("raster/l7_rgb.jpg").toUtf8().constData());
    feature.SetField("XMIN", 288776.3);
    feature.SetField("YMIN", 9110728.8);
    feature.SetField("XMAX", 298722.8);
    feature.SetField("YMAX", 9120760.8);
    ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
  }
  // add_catalog fields: table, name, maximum and minimum scale, visibility; the second names a
  // table that does not exist.
  run({"add_catalog " + path("tiles.dbf") + ",Photo$tiles,50000,1000,true",
       "add_catalog " + path("gone.dbf") + ",Gone,0,0,true"});
  // The catalogue goes below World although it was added later.
  EXPECT_EQ(names(), (QStringList{"World", "Photo tiles"}));
  TLayer* tiles = manager.GetLayer(1);
  EXPECT_EQ(tiles->TypeOfLayer, layerImageCatalog);
  EXPECT_EQ(tiles->MaxScale, 50000);
  EXPECT_EQ(tiles->MinScale, 1000);
  EXPECT_TRUE(tiles->IsVisible);
  EXPECT_TRUE(tiles->Accessible);
  EXPECT_TRUE(tiles->PrintInLegend);
  EXPECT_FALSE(tiles->Transparent());
  EXPECT_EQ(messages("ERROR"), QStringList{"Unable to load image catalog...\r" + path("gone.dbf")});
}

TEST_F(MapBuildingTest, ThemeArgumentsFollowTheTableOfContentsAndTheMode) {
  TLayer* theme = world();
  ASSERT_NE(theme, nullptr);
  // With no table of contents set, "*" names no theme, so the hints stay empty.
  run({"set_layer_hints *,a@b"});
  EXPECT_TRUE(theme->Hints.isEmpty());  // no table of contents: "*" names no theme
  // With a table of contents set, "*" resolves through CurrentTOCLayer, which here always returns
  // the world theme.
  manager.CurrentTOCLayer = [theme] { return theme; };
  TLayerTOC tableOfContents;
  interpreter.TOC = &tableOfContents;
  run({"set_layer_hints *,a@b"});
  EXPECT_EQ(theme->Hints, (QStringList{"a", "b"}));
  // Reset before tableOfContents goes out of scope, so later lines do not reach it.
  interpreter.TOC = nullptr;

  // Once the script is cancelled only disable_save still acts.
  run({"cancel", "set_layer_hints World,c", "disable_save true"});
  EXPECT_EQ(theme->Hints, (QStringList{"a", "b"}));
  EXPECT_FALSE(manager.SaveEnabled);
  run({"disable_save false"});
  // disable_save false turns saving back on.
  EXPECT_TRUE(manager.SaveEnabled);
}

TEST_F(MapBuildingTest, MalformedLinesChangeNothingAndTheRunGoesOn) {
  TLayer* theme = world();
  ASSERT_NE(theme, nullptr);
  // With prompting off the missing and empty paths below ask nothing.
  settings->setPromptWhenNoFile(false);
  // Each line is short, empty or unreadable in its own way; the last line is well formed and must
  // still take effect.
  run({"add_layer", "add_layer ,,,,,,,,,,,,,,", "add_layer ,4,true,0,|||||||,false", "add_layer " + path("") + ",0",
       "set_layer_properties", "set_layer_properties ,,,,,", "set_layer_hotlink_properties",
       "set_layer_editing_properties World", "set_layer_attribute_properties World,,,,,,,,-5",
       "set_layer_attribute_properties World,,,,,,,,3,,,,,,", "set_layer_filter World,x,y,z,,,pop$>",
       "set_layer_filterfields", "set_layer_hints World,@@", "set_maplayer_symbol World,", "set_maplayer_symbol World,@@@@@",
       "set_layer_projection World,", "set_layer_editing World,,,,-1", "add_sde_connection", "add_sde_connection ||||",
       "add_catalog ,", "set_projection", "set_other_map_properties abc", "add_layer_attribute_index ,",
       "set_layer_properties World,World,0,0,true,false"});
  EXPECT_EQ(names(), QStringList{"World"});
  EXPECT_TRUE(theme->IsVisible);  // the last line still ran
  // "@@" is not rejected: it splits into three empty hints.
  EXPECT_EQ(theme->Hints, (QStringList{"", "", ""}));
  EXPECT_TRUE(theme->RecordSetSettings.Columns.empty());
  EXPECT_EQ(theme->SnappingTypes, 0xF);  // the integer -1 as a set of the four types
  EXPECT_TRUE(messages().isEmpty());
}

// Theme lines with millions of empty fields after their own: each command reads as far as its
// fields go (a line split whole took gigabytes), and the pre-pass rewrites the data set field
// of such a line without touching the rest.
TEST_F(MapBuildingTest, LinesWithMillionsOfTrailingFieldsReadOnlyTheirOwn) {
  // Five million empty fields follow each line's own fields.
  const QString commas(5'000'000, QChar(','));
  const QString world = testData("vector/world.shp");
  interpreter.ClearScript();
  interpreter.AddScriptLines({"add_layer " + world + ",0,true,3,,false,World" + commas,
                              "set_layer_properties World,Renamed,0,0,true,false" + commas,
                              "set_layer_attribute_properties Renamed,Arial,8,0,0,0,0,false,2147483647" + commas});
  // The pre-pass finds the world file and returns true; the line keeps its length, the commas
  // included.
  EXPECT_TRUE(interpreter.CheckDataSets(false, false));
  EXPECT_EQ(interpreter.Script[0].size(), QString("add_layer " + world + ",0,true,3,,false,World").size() + commas.size());
  interpreter.RunScriptLines();
  EXPECT_EQ(names(), QStringList{"Renamed"});
  EXPECT_TRUE(manager.GetLayer(0)->IsVisible);
  // A count of 2147483647 with only empty fields after it gives no columns.
  EXPECT_TRUE(manager.GetLayer(0)->RecordSetSettings.Columns.empty());
  EXPECT_TRUE(messages().isEmpty());
}

// This interpreter's Manager and Locator are never set.
TEST_F(MapBuildingTest, WithoutALayerManagerTheCommandsDoNothing) {
  TScriptInterpreter alone;
  alone.AddScriptLines({"add_layer " + testData("vector/world.shp") + ",0,true,3,,false",
                        "set_layer_properties world.shp,World,0,0,true,false", "set_projection 0,0,true,true,true,2,,",
                        "add_sde_connection a,b,c,d,e", "add_catalog x.dbf,y,1,1,true", "disable_save true"});
  alone.RunScriptLines();
  EXPECT_TRUE(messages().isEmpty());
  // The fixture's manager gets no themes from it.
  EXPECT_EQ(manager.LayerCount(), 0);
}

TEST_F(MapBuildingTest, ThePrePassFindsThemesOfAMovedFolderAfterOneBrowse) {
  const QString first = copyShapefile("vector/cycle_hire", "new place/data", "docks");
  copyShapefile("vector/railroads", "new place/data", "rails");
  const QString old = path("old place/data/");
  // Answers: "yes" to browse for docks, the browsed path, then "yes" to the rails candidate that
  // the learnt pair yields.
  dialogs.setAnswers({"yes", first, "yes"});
  interpreter.AddScriptLines({"add_layer " + cv::encodeFieldText(old + "docks.shp") + ",0,true,1,,false",
                              "add_layer " + cv::encodeFieldText(old + "rails.shp") + ",0,true,2,,false",
                              "add_layer " + cv::encodeFieldText(old + "gone.shp") + ",0,true,2,,false"});
  // gone.shp stays missing, so the pre-pass returns false and marks its line with a leading "*";
  // that line then adds no theme.
  EXPECT_FALSE(interpreter.CheckDataSets(true, false));
  EXPECT_TRUE(interpreter.Script[2].startsWith("*add_layer"));
  interpreter.RunScriptLines();
  EXPECT_EQ(names(), (QStringList{"rails", "docks"}));
  // The rails line was rewritten to the new folder.
  EXPECT_EQ(manager.GetLayer(0)->Filename(), path("new place/data/rails.shp"));
  const QStringList questions = messages("QUESTION");
  ASSERT_GE(questions.size(), 2);
  EXPECT_TRUE(questions[0].endsWith("browse for the file now?"));
  EXPECT_EQ(questions[1], "The Cartoveris theme file : \r\r" + old + "rails.shp\r\rdoes not exist or has been moved. "
                          "Another\rtheme file with the same name was found at :\r\r" +
                              path("new place/data/rails.shp") + "\r\rWould you like to use this file instead?");
  EXPECT_TRUE(manager.RelocatedFrom().isEmpty());  // forgotten when the pre-pass ends
}

// The program itself, headless, on a map naming the sample data.
TEST_F(MapBuildingTest, TheProgramBuildsTheThemesOfAMapInBatchMode) {
  // The executable is looked for two folders above the test binary.
  const QString program = QCoreApplication::applicationDirPath() + "/../../cartoveris";
  if (!QFileInfo::exists(program)) {
    // When CI is "true" a missing program fails the test instead of skipping it.
    if (qEnvironmentVariable("CI") == QLatin1String("true")) FAIL() << "the program is not built: " << program.toStdString();
    GTEST_SKIP() << "the program is not built next to the tests";
  }
  const QString map = path("batch.map");
  ASSERT_TRUE(cv::writeTextFile(map, {
      "add_layer " + testData("vector/world.shp") + ",0,true,3,,false,,,0,false",
      "set_layer_properties world.shp,Countries,0,0,true,false,65535",
      "add_layer " + testData("vector/railroads.shp") + ",0,true,2,,false,,,0,false",
      "add_layer " + testData("coverage/testpoly_ws/testpoly.PAT") + ",2,true,3,,false",
      "add_layer " + testData("vector/moved.shp") + ",0,true,3,,false",
      "variable themes,list",
      "message %list%",
  }));
  QProcess process;
  process.setProcessEnvironment(programEnvironment(dir));
  process.start(program, {"--batch", map});
  // The run is given up to 60 seconds.
  ASSERT_TRUE(process.waitForFinished(60000));
  const QString err = QString::fromUtf8(process.readAllStandardError());
  EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
  // Exit code 0 is expected; "variable themes,list" and "message" write the theme names from the
  // top, joined by "@", to standard error.
  EXPECT_TRUE(err.contains("INFORMATION: testpoly@railroads@Countries")) << err.toStdString();
}

}  // namespace
