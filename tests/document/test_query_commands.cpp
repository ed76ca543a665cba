// The queries that fill variables (attribute, attributefile, find_feature_extent, find_layer,
// check_layer_field), the variable kinds that read the selection and the select command, run as
// script lines against a layer manager holding small shapefiles made by the test and the sample data.

#include <QFile>

#include "common/textcodec.h"
#include "component/map_layer.h"
#include "document/text_encodings.h"
#include "script/script_interpreter.h"
#include "test_layer_support.h"

namespace {

class QueryCommandsTest : public ScriptLayerTest {
protected:
  // Two squares that overlap: the large one first in the file, the small one inside its corner.
  TLayer* addSquares() {
    add(makeShapefile("squares", wkbPolygon,
                      {{"Large square", 1, "POLYGON((0 0,0 10,10 10,10 0,0 0))"},
                       {"Small square", 2, "POLYGON((0 0,0 4,4 4,4 0,0 0))"}}),
        "Squares");
    return manager.FindLayer("Squares", false);
  }

  TLayer* addDocks() {
    add(makeShapefile("docks", wkbPoint,
                      {{"East dock", 10, "POINT(103 100)"}, {"West dock", 20, "POINT(100 100)"}}),
        "Docks");
    return manager.FindLayer("Docks", false);
  }

};

TEST_F(QueryCommandsTest, AttributeOfOverlappingPolygonsTakesTheNearestCentroid) {
  ASSERT_NE(addSquares(), nullptr);
  // (3,3) lies in both squares; the small square's centroid (2,2) is nearer than (5,5).
  run({"attribute Squares,3,3,0,NAME,picked,false"});
  EXPECT_EQ(var("picked"), "Small$square");
  EXPECT_EQ(var("feature_found"), "true");

  // (3.6,3.6) lies in both too, but nearer the large square's centroid.
  run({"attribute Squares,3.6,3.6,0,CODE,picked,false"});
  EXPECT_EQ(var("picked"), "1");

  // Outside both: nothing found, the variable keeps its value.
  run({"attribute Squares,20,20,0,NAME,picked,false"});
  EXPECT_EQ(var("feature_found"), "false");
  EXPECT_EQ(var("picked"), "1");
}

TEST_F(QueryCommandsTest, AttributeStarStoresEveryFieldTheShapeAndForPointsThePosition) {
  ASSERT_NE(addSquares(), nullptr);
  ASSERT_NE(addDocks(), nullptr);
  run({"attribute Squares,8,8,0,*,sq,false"});
  EXPECT_EQ(var("sq_NAME"), "Large$square");
  EXPECT_EQ(var("sq_CODE"), "1");
  const auto square = TextToShape(var("sq_shape"));
  ASSERT_TRUE(square.has_value());
  EXPECT_EQ(square->type(), cv::mc::shapePolygon);
  EXPECT_EQ(square->extent(), (cv::mc::Rect{0, 10, 10, 0}));
  EXPECT_EQ(var("spatial_X"), "<unset>");  // only point features give a position

  // A point in shape text (field 3 empty); within 5 units both docks qualify, the nearer wins.
  run({"attribute Docks,21@101.2@100,,5,*,dock,false"});
  EXPECT_EQ(var("dock_NAME"), "West$dock");
  EXPECT_EQ(var("dock_shape"), ShapeToText(cv::mc::Shape::point(100, 100)));
  EXPECT_EQ(var("spatial_X"), "   100.00000000");
  EXPECT_EQ(var("spatial_Y"), "   100.00000000");

  // Field "shape" stores the shape text; an empty field stores an empty value.
  run({"attribute Docks,102.9,100,1,shape,where,false", "attribute Docks,102.9,100,1,,empty,false"});
  EXPECT_EQ(var("where"), ShapeToText(cv::mc::Shape::point(103, 100)));
  EXPECT_EQ(var("empty"), "");

  // A field the theme lacks leaves the variable as it was.
  run({"attribute Docks,102.9,100,1,NOSUCH,where,false"});
  EXPECT_EQ(var("where"), ShapeToText(cv::mc::Shape::point(103, 100)));

  // Beyond the tolerance nothing is found.
  run({"attribute Docks,110,100,1,NAME,far,false"});
  EXPECT_EQ(var("far"), "<unset>");
  EXPECT_EQ(var("feature_found"), "false");
}

TEST_F(QueryCommandsTest, AttributeWithoutAMapThemeOrPointFindsNothing) {
  ASSERT_NE(addDocks(), nullptr);
  run({"attribute Nothing,100,100,5,NAME,a,false", "attribute Docks,not$a$shape,,5,NAME,b,false"});
  EXPECT_EQ(var("feature_found"), "false");
  EXPECT_EQ(var("a"), "<unset>");
  EXPECT_EQ(var("b"), "<unset>");
  EXPECT_EQ(interpreter.Mode(), scriptOk);
}

TEST_F(QueryCommandsTest, AttributeFileWritesTheFieldsAndTheShapeOfTheFeatureFound) {
  TLayer* docks = addDocks();
  ASSERT_NE(docks, nullptr);
  docks->IDTolerance = 2;
  const QString file = path("found.txt");
  // Field 4 is not read: the theme's ID tolerance decides.
  run({"attributefile Docks,102,100,0,false,true," + file});
  EXPECT_EQ(var("feature_found"), "true");
  QStringList lines;
  ASSERT_TRUE(cv::readTextFile(file, lines));
  EXPECT_EQ(lines, (QStringList{"NAME=East dock", "CODE=10", "SHAPE=" + ShapeToText(cv::mc::Shape::point(103, 100))}));

  // Nothing within the tolerance: the old file is deleted and none written.
  run({"attributefile Docks,110,100,50,false,true," + file + ",true"});
  EXPECT_EQ(var("feature_found"), "false");
  EXPECT_FALSE(QFile::exists(file));

  // Without the shape line.
  run({"attributefile Docks,100,101,0,false,false," + file});
  ASSERT_TRUE(cv::readTextFile(file, lines));
  EXPECT_EQ(lines, (QStringList{"NAME=West dock", "CODE=20"}));
}

TEST_F(QueryCommandsTest, FindFeatureExtentTogglesTheMatchesIntoTheSelection) {
  TLayer* squares = addSquares();
  ASSERT_NE(squares, nullptr);
  run({"find_feature_extent Squares,CODE$=$2,true,small_"});
  EXPECT_EQ(var("feature_found"), "true");
  EXPECT_EQ(var("small_left"), "0.00");
  EXPECT_EQ(var("small_top"), "4.00");
  EXPECT_EQ(var("small_right"), "4.00");
  EXPECT_EQ(var("small_bottom"), "0.00");
  EXPECT_EQ(squares->Selection.Count(), 1);

  // The same expression again toggles the feature out: the selection is empty.
  run({"find_feature_extent Squares,CODE$=$2,true,small_"});
  EXPECT_EQ(var("feature_found"), "false");
  EXPECT_EQ(messages("ERROR"), QStringList{"No matching records found!"});

  // A malformed expression finds nothing, without a message when report is false.
  run({"find_feature_extent Squares,CODE$=$=,false,bad_"});
  EXPECT_EQ(var("feature_found"), "false");
  EXPECT_EQ(messages("ERROR").size(), 1);
}

TEST_F(QueryCommandsTest, FindLayerMatchesTheFieldNameExactly) {
  ASSERT_NE(addSquares(), nullptr);
  ASSERT_TRUE(add(testData("vector/cycle_hire.shp"), "Cycle hire"));
  run({"find_layer attribute,nbikes,layer,true"});
  EXPECT_EQ(var("layer"), "Cycle$hire");
  run({"find_layer attribute,CODE,layer,true"});
  EXPECT_EQ(var("layer"), "Squares");

  // Case matters; without report the variable stays and the script goes on.
  run({"find_layer attribute,code,layer,false"});
  EXPECT_EQ(var("layer"), "Squares");
  EXPECT_EQ(interpreter.Mode(), scriptOk);
  run({"find_layer attribute,NBIKES,layer,true"});
  EXPECT_EQ(interpreter.Mode(), scriptCancelled);
  EXPECT_EQ(messages("ERROR"), QStringList{"Unable to locate a layer with\rthe attribute NBIKES."});

  // Another first word does nothing.
  run({"find_layer field,NAME,other,true"});
  EXPECT_EQ(var("other"), "<unset>");
  EXPECT_EQ(interpreter.Mode(), scriptOk);
}

TEST_F(QueryCommandsTest, CheckLayerFieldCancelsUnlessTheThemeHasOneOfTheFields) {
  ASSERT_NE(addSquares(), nullptr);
  const struct {
    QString line;
    bool cancelled;
    QString error;
  } cases[] = {
      {"check_layer_field Squares,area@code,Needs a code", false, {}},
      {"check_layer_field Squares,area@perimeter,Needs an area", true, "Needs an area"},
      {"check_layer_field Nothing,NAME,Needs a theme", true, "No theme selected!"},
  };
  for (const auto& c : cases) {
    dialogs.clear();
    run({c.line});
    EXPECT_EQ(interpreter.Mode() == scriptCancelled, c.cancelled) << c.line.toStdString();
    EXPECT_EQ(messages("ERROR"), c.error.isEmpty() ? QStringList() : QStringList{c.error}) << c.line.toStdString();
  }
}

TEST_F(QueryCommandsTest, SelectionKinds) {
  TLayer* squares = addSquares();
  ASSERT_NE(squares, nullptr);
  ASSERT_NE(addDocks(), nullptr);
  run({"variable index,top,Docks", "variable index,below,Squares", "variable index,none,Nothing"});
  EXPECT_EQ(var("top"), "0");
  EXPECT_EQ(var("below"), "1");
  EXPECT_EQ(var("none"), "-1");

  squares->SelectAll();
  run({"variable keys,names,Squares,NAME", "variable selected_attribute,second,Squares,2,NAME",
       "variable selected_attribute,third,Squares,3,NAME", "variable selected_shape,shape,Squares,2,map"});
  EXPECT_EQ(var("names"), "Large$square@Small$square");
  EXPECT_EQ(var("second"), "Small$square");
  EXPECT_EQ(var("third"), "");
  const auto shape = TextToShape(var("shape"));
  ASSERT_TRUE(shape.has_value());
  EXPECT_EQ(shape->extent(), (cv::mc::Rect{0, 4, 4, 0}));

  // A field the theme lacks leaves the keys as they were.
  run({"variable keys,names,Squares,AREA"});
  EXPECT_EQ(var("names"), "Large$square@Small$square");
}

// Each line runs after the ones before it; the selection is read back by name.
TEST_F(QueryCommandsTest, SelectByKindAndShiftState) {
  ASSERT_NE(addSquares(), nullptr);
  TLayer* docks = addDocks();
  ASSERT_NE(docks, nullptr);
  docks->IDTolerance = 1;
  const struct {
    QString line;
    QString theme;
    QString selected;
  } cases[] = {
      {"select xy,Docks,100,100,0", "Docks", "West$dock"},
      {"select xy,Docks,103,100,1", "Docks", "East$dock@West$dock"},  // Shift adds
      {"select xy,Docks,103,100,4", "Docks", "West$dock"},            // Ctrl toggles
      {"select xy,Docks,103,100,5", "Docks", "East$dock@West$dock"},  // Shift wins over Ctrl
      {"select xy,Docks,103,100,0", "Docks", "East$dock"},            // neither replaces
      {"select none,Docks,false", "Docks", ""},
      {"select sql,Docks,CODE$=$10", "Docks", "East$dock"},
      {"select sql,Docks,CODE$=$20,false,0", "Docks", "East$dock@West$dock"},
      {"select sql,Docks,CODE$=$20", "Docks", "West$dock"},  // cleared first
      {"select rectangle,Squares,-1,-1,5,5,0", "Squares", "Small$square"},
      {"select polygon,Squares,21@8@8,0,8", "Squares", "Large$square"},
      {"select polygon,Squares,21@2@2,1,8", "Squares", "Large$square@Small$square"},
      {"select attribute,Squares,NAME,Small$square", "Squares", "Small$square"},
      {"select attribute,Squares,NAME,Nothing", "Squares", ""},
      {"select all,Squares", "Squares", "Large$square@Small$square"},
      {"select no_such_kind,Squares", "Squares", "Large$square@Small$square"},
  };
  for (const auto& c : cases) {
    run({c.line, "variable keys,selected," + c.theme + ",NAME"});
    EXPECT_EQ(var("selected"), c.selected) << c.line.toStdString();
  }
}

}  // namespace
