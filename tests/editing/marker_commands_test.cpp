// draw and draw_sql through the interpreter, against a layer manager holding a drawing object list.

#include <gtest/gtest.h>

#include "../document/test_layer_support.h"
#include "common/textcodec.h"
#include "document/text_encodings.h"
#include "editing/marker_list.h"

namespace {

class MarkerCommandsTest : public ScriptLayerTest {
protected:
  void SetUp() override {
    ScriptLayerTest::SetUp();
    // The manager keeps only a pointer to the fixture's list, and TearDown sets it back to null
    // before the base teardown, so the manager does not point at the list once the test ends.
    manager.Markers = &markers;
  }
  void TearDown() override {
    manager.Markers = nullptr;
    ScriptLayerTest::TearDown();
  }

  // Gives the group name of each object in list order, so one comparison checks the count, the
  // order and the groups together; objects made by hand show as empty names.
  QStringList groups() const {
    QStringList names;
    for (int i = 0; i < markers.Count(); ++i) names << markers.Marker(i)->Group;
    return names;
  }

  // The symbol text of a solid red fill, used as the symbol field of the drawing lines and of
  // draw_sql; the tests check only its colour.
  static QString redFill() {
    cv::mc::Symbol symbol(cv::mc::symbolFill);
    symbol.setColour(QColor(255, 0, 0));
    return SymbolToText(symbol);
  }

  TMarkerList markers;
};


TEST_F(MarkerCommandsTest, DrawAddReadsShapesAndTextsAndReplacesItsGroup) {
  const QString file = path("drawing.txt");
  // Of these six lines only three make objects: the point, the rectangle (SHAPE in capitals is
  // read like shape) and the text, whose last field keeps its comma and has %who% replaced; the
  // blank line, the circle line and the unreadable shape add nothing.
  ASSERT_TRUE(cv::writeTextFile(file, {
      "shape," + ShapeToText(cv::mc::Shape::point(1, 2)) + "," + redFill(),
      "",
      "SHAPE," + ShapeToText(cv::mc::Shape::rectangle({0, 5, 5, 0})) + "," + redFill(),
      "text," + ShapeToText(cv::mc::Shape::point(3, 3)) + ",Arial@10@false@false@0@false@0@5@5@0,Hello, %who%",
      "circle,ignored",
      "shape,not a shape," + redFill(),
  }));
  interpreter.SetVariable("who", "world");
  markers.Add(std::make_unique<TMarker>());  // made with the mouse: stays
  run({"draw add," + file + ",NOTES"});
  // The hand-made object stays first and the three new objects follow it in file order, all in
  // group NOTES.
  ASSERT_EQ(groups(), (QStringList{"", "NOTES", "NOTES", "NOTES"}));
  EXPECT_EQ(markers.Marker(1)->Kind, markerPoint);
  EXPECT_EQ(markers.Marker(1)->Symbol.colour(), QColor(255, 0, 0));
  EXPECT_EQ(markers.Marker(2)->Kind, markerRectangle);
  const TMarker& text = *markers.Marker(3);
  EXPECT_TRUE(text.IsText);
  EXPECT_EQ(text.Lines, QStringList{"Hello, world"});
  EXPECT_EQ(text.Symbol.colour(), QColor(255, 255, 255));  // the block fill

  run({"draw add," + file + ",NOTES"});
  EXPECT_EQ(markers.Count(), 4);  // the group replaced, not doubled
  run({"draw add," + path("missing.txt") + ",NOTES"});
  EXPECT_EQ(groups(), QStringList{""});  // an absent file still clears the group
  // A group added and then removed in one run leaves only the hand-made object; REMOVE in capitals
  // still removes.
  run({"draw add," + file + ",NOTES", "draw REMOVE,NOTES"});
  EXPECT_EQ(groups(), QStringList{""});
}

TEST_F(MarkerCommandsTest, DrawSqlMarksTheFeaturesOfAnExpression) {
  ASSERT_TRUE(add(makeShapefile("parcels", wkbPolygon,
                                {{"a", 1, "POLYGON((0 0,0 1,1 1,1 0,0 0))"},
                                 {"b", 2, "POLYGON((2 0,2 1,3 1,3 0,2 0))"},
                                 {"c", 3, "POLYGON((4 0,4 1,5 1,5 0,4 0))"}}),
                  "parcels"));
  // CODE >= 2 matches b and c, so two polygon objects in group SQL, with b first as its extent x 2
  // to 3, y 0 to 1 shows.
  run({"draw_sql parcels,CODE >= 2," + redFill() + ",SQL"});
  ASSERT_EQ(markers.Count(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(markers.Marker(i)->Kind, markerPolygon);
    EXPECT_EQ(markers.Marker(i)->Group, "SQL");
  }
  EXPECT_EQ(markers.Marker(0)->Shape.extent(), (cv::mc::Rect{2, 1, 3, 0}));
  // Running again with the same group replaces both objects with the one for a.
  run({"draw_sql parcels,CODE = 1," + redFill() + ",SQL"});
  EXPECT_EQ(markers.Count(), 1);
  run({"draw_sql parcels,CODE = 1,,SQL", "draw_sql nosuchtheme,CODE = 1," + redFill() + ",SQL"});
  EXPECT_EQ(markers.Count(), 1) << "without a symbol or a theme nothing changes";
}

}  // namespace
