// The shape computation commands through the interpreter, on small themes whose answers are known,
// and import_into_theme with its undo.
#include "editing_test_support.h"

#include <cmath>
#include <numbers>

namespace {

using cv::mc::Shape;

class ShapeCommandsTest : public EditingTest {
protected:
  void SetUp() override {
    EditingTest::SetUp();
    layer = parcels();
    ASSERT_NE(layer, nullptr);
  }

  // The shape stored in a variable; a null shape for an empty value.
  Shape shapeIn(const QString& variable) {
    const std::optional<Shape> shape = TextToShape(var(variable));
    return shape ? *shape : Shape{};
  }

  TLayer* layer = nullptr;
};

// A square over half of "west" (x -5..5): clipped, the half outside the parcels comes back;
// trimmed, the half inside.
TEST_F(ShapeCommandsTest, ClipKeepsWhatNoParcelCoversAndTrimWhatTheParcelsCover) {
  const struct {
    const char* command;
    double left, right;
  } cases[] = {{"clip_shape", -5, 0}, {"trim_shape", 0, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    run({QString(c.command) + " parcels,layer," + square(-5, 0, 5, 10) + ",result"});
    const Shape result = shapeIn("result");
    ASSERT_EQ(result.type(), cv::mc::shapePolygon) << var("result").toStdString();
    EXPECT_NEAR(result.area(), 50, 1e-9);
    EXPECT_NEAR(result.extent().left, c.left, 1e-9);
    EXPECT_NEAR(result.extent().right, c.right, 1e-9);
  }
  EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
}

// Drawn exactly over "west": clipped it vanishes; clipped keeping its own feature it stays whole,
// as "west" is left out and nothing else overlaps it.
TEST_F(ShapeCommandsTest, APolygonOverItsOwnParcelVanishesUnlessItsOwnFeatureIsKept) {
  run({"clip_shape parcels,layer," + square(0, 0, 10, 10) + ",gone,false",
       "clip_shape parcels,layer," + square(0, 0, 10, 10) + ",kept,true"});
  EXPECT_EQ(var("gone"), "");
  EXPECT_NEAR(shapeIn("kept").area(), 100, 1e-9);
  EXPECT_EQ(shapeIn("kept").extent(), cv::mc::Rect::fromPoints(0, 0, 10, 10));
}

TEST_F(ShapeCommandsTest, ALineAcrossTwoRoadsGainsAVertexOnEach) {
  ASSERT_NE(theme("roads", wkbLineString,
                  {{"a", 1, "LINESTRING (2 -5,2 5)"}, {"b", 2, "LINESTRING (6 -5,6 5)"}, {"far", 3, "LINESTRING (50 0,60 0)"}}),
            nullptr);
  run({"clip_shape roads,layer," + ShapeToText(Shape::line({{{0, 0}, {10, 0}}})) + ",result"});
  const Shape result = shapeIn("result");
  ASSERT_EQ(result.parts().size(), 1u);
  const std::vector<cv::mc::Point> expected{{0, 0}, {2, 0}, {6, 0}, {10, 0}};
  ASSERT_EQ(result.parts()[0].size(), expected.size()) << var("result").toStdString();
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(result.parts()[0][i].x, expected[i].x, 1e-9);
    EXPECT_NEAR(result.parts()[0][i].y, expected[i].y, 1e-9);
  }
}

// A line into the parcels loses the part inside them.
TEST_F(ShapeCommandsTest, ALineClippedAgainstParcelsKeepsThePartOutside) {
  run({"clip_shape parcels,layer," + ShapeToText(Shape::line({{{-4, 5}, {4, 5}}})) + ",result"});
  EXPECT_NEAR(shapeIn("result").length(), 4, 1e-9);
  EXPECT_NEAR(shapeIn("result").extent().right, 0, 1e-9);
}

TEST_F(ShapeCommandsTest, ConvertTurnsALineIntoACircleAndARectangleIntoAPolygonOrEllipse) {
  const Shape box = Shape::rectangle(cv::mc::Rect::fromPoints(0, 0, 4, 2));
  run({"convert_shape parcels,ellipse," + ShapeToText(Shape::line({{{0, 0}, {3, 4}}})) + ",circle",
       "convert_shape parcels,polygon," + ShapeToText(box) + ",polygon",
       "convert_shape parcels,ellipse," + ShapeToText(box) + ",ellipse",
       "convert_shape parcels,polygon," + ShapeToText(Shape::point(1, 1)) + ",point",
       "convert_shape parcels,polygon,no shape,none"});
  EXPECT_EQ(shapeIn("circle").type(), cv::mc::shapeEllipse);
  EXPECT_EQ(shapeIn("circle").rect(), cv::mc::Rect::fromPoints(-5, -5, 5, 5));
  EXPECT_EQ(shapeIn("polygon").type(), cv::mc::shapePolygon);
  EXPECT_NEAR(shapeIn("polygon").area(), 8, 1e-9);
  EXPECT_EQ(shapeIn("ellipse").type(), cv::mc::shapeEllipse);
  EXPECT_EQ(shapeIn("ellipse").rect(), box.rect());
  EXPECT_EQ(var("point"), ShapeToText(Shape::point(1, 1)));
  EXPECT_EQ(var("none"), "");
}

TEST_F(ShapeCommandsTest, BufferOfAPointIsAboutTheCircleOfTheDistance) {
  run({"buffer_shape parcels,map," + ShapeToText(Shape::point(100, 100)) + ",result,2"});
  const Shape result = shapeIn("result");
  EXPECT_NEAR(std::abs(result.area()), std::numbers::pi * 4, 0.02 * std::numbers::pi * 4);
  EXPECT_NEAR(result.extent().left, 98, 1e-6);
  EXPECT_NEAR(result.extent().top, 102, 1e-6);
}

// Text that is not a shape is reported and the variable keeps its value; without a theme nothing
// is stored either.
TEST_F(ShapeCommandsTest, TextThatIsNotAShapeLeavesTheVariableAsItWas) {
  interpreter.SetVariable("result", "before");
  run({"clip_shape parcels,layer,not a shape,result", "trim_shape parcels,layer,,result",
       "buffer_shape parcels,layer,23,result,5", "transform_shape parcels,to_map,xyz,result",
       "clip_shape nosuchtheme,layer," + square(0, 0, 1, 1) + ",result"});
  EXPECT_EQ(var("result"), "before");
  EXPECT_EQ(messages("ERROR").size(), 4) << messages().join(" | ").toStdString();
}

TEST_F(ShapeCommandsTest, ImportCopiesEveryFeatureWithSharedFieldsAndOneUndoTakesItBack) {
  const QString source = makeShapefile("more", wkbPolygon,
                                       {{"north", 7, "POLYGON ((0 20,0 30,10 30,10 20,0 20))"},
                                        {"south", 8, "POLYGON ((0 -20,0 -10,10 -10,10 -20,0 -20))"}});
  const QString shp = shapefileOf(*layer);
  run({"import_into_theme parcels," + source + ",true"});
  auto features = stored(shp);
  ASSERT_EQ(features.size(), 4u);
  EXPECT_EQ(features.find("north")->second.code, 7);
  EXPECT_NEAR(features.find("south")->second.area, 100, 1e-9);
  EXPECT_TRUE(interpreter.IsOk());
  run({"undo parcels"});
  EXPECT_EQ(storedCount(shp), 2);
}

TEST_F(ShapeCommandsTest, ImportOfAnotherShapeTypeCancelsAndChangesNothing) {
  const QString points = makeShapefile("points", wkbPoint, {{"p", 1, "POINT (1 1)"}});
  const QString shp = shapefileOf(*layer);
  run({"import_into_theme parcels," + points + ",false"});
  EXPECT_FALSE(interpreter.IsOk());
  EXPECT_EQ(storedCount(shp), 2);
  EXPECT_EQ(messages("ERROR").size(), 1);
  // A missing source is passed over without a word.
  run({"import_into_theme parcels," + path("absent.shp") + ",false"});
  EXPECT_TRUE(interpreter.IsOk());
  EXPECT_EQ(messages("ERROR").size(), 1);
}

}  // namespace
