// The "variable" kinds that read the map's themes and the map, run as script lines against a
// layer manager holding real shapefiles.

#include "common/dialogs.h"
#include "common/scripteddialogs.h"
#include "common/settings.h"
#include "component/map_view.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/text_encodings.h"
#include "script/script_interpreter.h"
#include "test_layer_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <memory>

namespace {

// The field encoding writes a comma as this character. "Main, Roads" is stored as "Main", this
// character, then "$Roads", since a blank becomes $.
const QChar kEncodedComma(0x203A);

class MapVariablesTest : public LayerTest {
protected:
  void SetUp() override {
    LayerTest::SetUp();
    // The interpreter reads themes only through this pointer. Without it, variable lines leave
    // their variables unset, as the last test shows.
    interpreter.Manager = &manager;
  }

  void TearDown() override {
    // The pointer is cleared before the base teardown, so the interpreter holds no pointer into
    // the manager once that is torn down.
    interpreter.Manager = nullptr;
    LayerTest::TearDown();
  }

  // Adds a shapefile of the sample data under a given theme name; the new theme is on top.
  TLayer* addTheme(const QString& file, const QString& name) {
    const QString path = testData(file);
    EXPECT_TRUE(manager.AddLayerFile(path, false, false, false, 0, QString(), QString(), false, false, 0, true))
        << path.toStdString();
    // The newest theme is at index 0. The test relies on that to rename the theme it just added.
    if (manager.LayerCount() == 0) return nullptr;
    TLayer* layer = manager.GetLayer(0);
    layer->SetName(name);
    return layer;
  }

  void run(const QString& line) {
    // The script is cleared first, so each call runs only the one line given.
    interpreter.ClearScript();
    interpreter.AddScriptLines({line});
    interpreter.RunScriptLines();
  }

  QString var(const QString& name) const {
    bool found = false;
    const QString value = interpreter.VariableValue(name, &found);
    // Returning "<unset>" lets a test tell a variable that was never written apart from one set to
    // an empty text.
    return found ? value : QStringLiteral("<unset>");
  }

  TScriptInterpreter interpreter;
};

TEST_F(MapVariablesTest, ThemeSettingsAreStoredInTheFieldEncoding) {
  TLayer* world = addTheme("vector/world.shp", "Main, Roads");
  ASSERT_NE(world, nullptr);
  world->IDField = "name long";
  world->LayerID = "L1";
  // The tolerance comes back with two decimals, so 12.5 reads as "12.50".
  world->IDTolerance = 12.5;
  const QString themeField = QString("Main") + kEncodedComma + "$Roads";

  struct Case {
    const char* kind;
    QString expected;
  };
  const Case cases[] = {
      {"theme", themeField},
      {"theme_idfield", "name$long"},
      {"theme_id", "L1"},
      {"theme_filter", ""},
      {"theme_idtolerance", "12.50"},
  };
  for (const Case& c : cases) {
    // The theme is named in its encoded form. The lookup therefore has to match "Main, Roads"
    // through its encoding.
    run(QString("variable %1,v,%2").arg(c.kind, themeField));
    EXPECT_EQ(var("v"), c.expected) << c.kind;
    // Without a theme of that name the value is empty.
    run(QString("variable %1,v,Nowhere").arg(c.kind));
    EXPECT_EQ(var("v"), QString("")) << c.kind;
  }
}

TEST_F(MapVariablesTest, FileNamesOfATheme) {
  TLayer* world = addTheme("vector/world.shp", "World");
  ASSERT_NE(world, nullptr);
  const QString file = world->Filename();
  ASSERT_TRUE(file.endsWith("world.shp", Qt::CaseInsensitive)) << file.toStdString();

  run("variable filename,v,World");
  // The full path is returned in the field encoding. With true, only the base name without
  // extension is returned, so "world".
  EXPECT_EQ(var("v"), EncodeText(file));
  run("variable filename,v,World,true");
  EXPECT_EQ(var("v"), QString("world"));
  run("variable filename,v,Nowhere,true");
  EXPECT_EQ(var("v"), QString(""));

  run("variable attributes,v,World");
  // The attributes file is the shapefile path with its last four characters, ".shp", replaced by
  // ".dbf".
  EXPECT_EQ(var("v"), EncodeText(file.left(file.size() - 4) + ".dbf"));
  run("variable attributes,v,Nowhere");
  EXPECT_EQ(var("v"), QString(""));
}

TEST_F(MapVariablesTest, ShapeKindsOfThemes) {
  ASSERT_NE(addTheme("vector/world.shp", "Countries"), nullptr);
  ASSERT_NE(addTheme("vector/railroads.shp", "Rail"), nullptr);
  ASSERT_NE(addTheme("vector/cycle_hire.shp", "Docks"), nullptr);

  struct Case {
    const char* line;
    const char* expected;
  };
  const Case cases[] = {
      {"variable shape,v,Countries", "3"},  {"variable moshape,v,Countries", "23"},
      {"variable shape,v,Rail", "2"},       {"variable moshape,v,Rail", "22"},
      {"variable shape,v,Docks", "1"},      {"variable moshape,v,Docks", "21"},
      {"variable shape,v,Nowhere", "0"},    {"variable moshape,v,Nowhere", "0"},
  };
  // For an unknown theme, both kinds give "0".
  for (const Case& c : cases) {
    run(c.line);
    EXPECT_EQ(var("v"), QString(c.expected)) << c.line;
  }
}

TEST_F(MapVariablesTest, ThemeListsFollowLayerOrderAndFilters) {
  TLayer* world = addTheme("vector/world.shp", "Countries");
  ASSERT_NE(addTheme("vector/railroads.shp", "Rail lines"), nullptr);
  ASSERT_NE(addTheme("vector/NY8_utm18.shp", "Tracts"), nullptr);
  ASSERT_NE(addTheme("vector/cycle_hire.shp", "Docks"), nullptr);
  ASSERT_NE(world, nullptr);

  // Layer order: the theme added last is first.
  run("variable themes,v,false");
  // Names are joined with @ and blanks become $. With true and a number, only themes whose shape
  // kind equals that number are listed, using the values "variable shape" reports: Countries 3 and
  // Rail 2.
  EXPECT_EQ(var("v"), QString("Docks@Tracts@Rail$lines@Countries"));
  run("variable themes,v,true,3");
  EXPECT_EQ(var("v"), QString("Tracts@Countries"));
  run("variable themes,v,true,2");
  EXPECT_EQ(var("v"), QString("Rail$lines"));

  // A theme that is not accessible is left out of the list even when its shape kind matches.
  world->Accessible = false;
  run("variable themes,v,false,3");
  EXPECT_EQ(var("v"), QString("Tracts"));
}

TEST_F(MapVariablesTest, FieldListsByType) {
  ASSERT_NE(addTheme("vector/world.shp", "World"), nullptr);
  struct Case {
    const char* line;
    const char* expected;
  };
  // keyfields keeps the fields of the listed types, and several types are joined with @. A type
  // with no fields, or an empty type, yields an empty list.
  const Case cases[] = {
      {"variable fields,v,World",
       "iso_a2@name_long@continent@region_un@subregion@type@area_km2@pop@lifeExp@gdpPercap"},
      {"variable keyfields,v,World,string", "iso_a2@name_long@continent@region_un@subregion@type"},
      {"variable keyfields,v,World,double", "area_km2@pop@lifeExp@gdpPercap"},
      {"variable keyfields,v,World,string@double",
       "iso_a2@name_long@continent@region_un@subregion@type@area_km2@pop@lifeExp@gdpPercap"},
      {"variable keyfields,v,World,date", ""},
      {"variable keyfields,v,World,", ""},
  };
  for (const Case& c : cases) {
    run(c.line);
    EXPECT_EQ(var("v"), QString(c.expected)) << c.line;
  }
}

TEST_F(MapVariablesTest, LayerExtentIsARectangleText) {
  ASSERT_NE(addTheme("vector/NY8_utm18.shp", "Tracts"), nullptr);
  run("variable layerextent,v,Tracts");

  // The extent as OGR reports it for the file.
  GDALAllRegister();
  std::unique_ptr<GDALDataset> data(
      GDALDataset::Open(testData("vector/NY8_utm18.shp").toUtf8().constData(), GDAL_OF_VECTOR));
  ASSERT_NE(data, nullptr);
  OGREnvelope envelope;
  ASSERT_EQ(data->GetLayer(0)->GetExtent(&envelope), OGRERR_NONE);

  const std::optional<cv::mc::Shape> shape = TextToShape(var("v"));
  ASSERT_TRUE(shape.has_value()) << var("v").toStdString();
  EXPECT_EQ(shape->type(), cv::mc::shapeRectangle);
  // The rectangle's top is OGR's MaxY and its bottom is MinY, so the y order is flipped relative
  // to the envelope.
  EXPECT_NEAR(shape->rect().left, envelope.MinX, 1e-6);
  EXPECT_NEAR(shape->rect().top, envelope.MaxY, 1e-6);
  EXPECT_NEAR(shape->rect().right, envelope.MaxX, 1e-6);
  EXPECT_NEAR(shape->rect().bottom, envelope.MinY, 1e-6);
  // The text's leading field is 25, which the test pairs with the rectangle type checked above.
  EXPECT_TRUE(var("v").startsWith("25@"));

  // An unknown theme leaves w as it was rather than clearing it.
  interpreter.SetVariable("w", "before");
  run("variable layerextent,w,Nowhere");
  EXPECT_EQ(var("w"), QString("before"));
}

TEST_F(MapVariablesTest, CoordinateSystemFiles) {
  TLayer* world = addTheme("vector/world.shp", "World");
  ASSERT_NE(world, nullptr);
  world->CoordinateSystemFilename = "/data/my projections/world.prj";
  manager.MapCoordinateSystemFile = "/data/map, main.prj";

  run("variable layer_coordinate_system,v,World");
  // Only the blank is encoded here, as $. In the map's file, the comma also takes the encoded
  // comma character.
  EXPECT_EQ(var("v"), QString("/data/my$projections/world.prj"));
  run("variable map_coordinate_system,v");
  EXPECT_EQ(var("v"), QString("/data/map") + kEncodedComma + "$main.prj");

  interpreter.SetVariable("w", "before");
  run("variable layer_coordinate_system,w,Nowhere");
  EXPECT_EQ(var("w"), QString("before"));
}

TEST_F(MapVariablesTest, EditingStateOfATheme) {
  TLayer* world = addTheme("vector/world.shp", "World");
  ASSERT_NE(world, nullptr);
  world->AllowEditing = true;
  world->EnforceTopology = false;
  // Each recorded edit adds one to undo_count, so two edits read as "2".
  world->UndoList.RecordEdit();
  world->UndoList.RecordEdit();

  struct Case {
    const char* line;
    const char* expected;
  };
  const Case cases[] = {
      {"variable editable,v,World", "true"},    {"variable topology,v,World", "false"},
      {"variable editable,v,Nowhere", "false"}, {"variable topology,v,Nowhere", "false"},
      {"variable undo_count,v,World", "2"},     {"variable undo_count,v,Nowhere", "0"},
      {"variable selected_count,v,World", "0"}, {"variable selected_count,v,Nowhere", "0"},
  };
  for (const Case& c : cases) {
    run(c.line);
    EXPECT_EQ(var("v"), QString(c.expected)) << c.line;
  }
}

TEST_F(MapVariablesTest, EditingPropertiesBecomeOneVariableEach) {
  TLayer* world = addTheme("vector/world.shp", "World");
  ASSERT_NE(world, nullptr);
  world->EditingProperties.DistanceUnit = 1;
  world->EditingProperties.SnapLayer = "Rail lines";
  manager.AreaUnitAbbreviation = "ha";
  manager.AreaFactor = 0.0001;
  // theme_editing writes one variable per property, named as the given prefix followed by the
  // property's upper-case key. Blanks in values become $.
  run("variable theme_editing,e,World");
  EXPECT_EQ(var("eFORMCAPTION"), QString("Feature$Attributes"));
  EXPECT_EQ(var("ePROMPTONDELETE"), QString("true"));
  EXPECT_EQ(var("eEXCHANGE"), QString("false"));
  EXPECT_EQ(var("eSNAPLAYER"), QString("Rail$lines"));
  EXPECT_EQ(var("eFEATUREIDENTITYTOLERANCE"), QString("0.001"));
  // Distance unit 1 gives the abbreviation "ft" and its fixed factor. The area abbreviation and
  // factor come from the manager.
  EXPECT_EQ(var("eDISTANCEABREV"), QString("ft"));
  EXPECT_EQ(var("eDISTANCEFACTOR"), QString("0.3047973"));
  EXPECT_EQ(var("eAREAABREV"), QString("ha"));
  EXPECT_EQ(var("eAREAFACTOR"), QString("0.0001"));

  // Distance unit 0 takes the map's unit, with the inverse of its factor.
  world->EditingProperties.DistanceUnit = 0;
  // With a map distance factor of 4, the theme's factor is 1 / 4 = 0.25. A factor of 0 is not
  // inverted and reads "0.00".
  manager.DistanceFactor = 4;
  run("variable theme_editing,e,World");
  EXPECT_EQ(var("eDISTANCEABREV"), QString("mu"));
  EXPECT_EQ(var("eDISTANCEFACTOR"), QString("0.25"));
  manager.DistanceFactor = 0;
  run("variable theme_editing,e,World");
  EXPECT_EQ(var("eDISTANCEFACTOR"), QString("0.00"));
}

TEST_F(MapVariablesTest, CentroidsOfShapeTexts) {
  // Centroids are written with fifteen decimals. The polygon text gives (1, 1) and the line text
  // gives (2, 0).
  run("variable polygon_centroid,cx,cy,23@1@5@0@0@0@2@2@2@2@0@0@0");
  EXPECT_EQ(var("cx"), QString("1.000000000000000"));
  EXPECT_EQ(var("cy"), QString("1.000000000000000"));
  run("variable line_centroid,lx,ly,22@1@2@0@0@4@0");
  EXPECT_EQ(var("lx"), QString("2.000000000000000"));
  EXPECT_EQ(var("ly"), QString("0.000000000000000"));

  // This text yields no centroid, so nx is never written.
  run("variable line_centroid,nx,ny,99@1@2");
  EXPECT_EQ(var("nx"), QString("<unset>"));
}

TEST_F(MapVariablesTest, MapExtentsNeedAView) {
  // Without a map view, fullextent writes nothing.
  run("variable fullextent,v");
  EXPECT_EQ(var("v"), QString("<unset>"));

  cv::mc::MapView view;
  view.resize(400, 200);
  manager.SetMap(&view);
  view.setFullExtent(cv::mc::Rect{0, 10, 20, 0});
  // centre is taken from the current extent, not the full extent: x = (100 + 140) / 2 = 120 and y
  // = (60 + 40) / 2 = 50.
  view.setExtent(cv::mc::Rect{100, 60, 140, 40});
  run("variable fullextent,v");
  EXPECT_EQ(var("v"), ShapeToText(cv::mc::Shape::rectangle(cv::mc::Rect{0, 10, 20, 0})));
  run("variable centre,x,y");
  EXPECT_EQ(var("x"), QString("120.000000000000000"));
  EXPECT_EQ(var("y"), QString("50.000000000000000"));
  // The view is detached before it goes out of scope at the end of the test.
  manager.SetMap(nullptr);
}

TEST_F(MapVariablesTest, NothingIsReadWithoutALayerManager) {
  ASSERT_NE(addTheme("vector/world.shp", "World"), nullptr);
  // With no manager, neither theme kinds nor theme lists write their variables.
  interpreter.Manager = nullptr;
  run("variable theme,v,World");
  run("variable themes,w,false");
  EXPECT_EQ(var("v"), QString("<unset>"));
  EXPECT_EQ(var("w"), QString("<unset>"));
}

}  // namespace
