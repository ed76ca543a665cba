// The "union" kind of the variable command: the union of a theme's features as shape text.

#include <gtest/gtest.h>

#include <cmath>

#include "../document/test_layer_support.h"
#include "document/text_encodings.h"
#include "editing/union_theme.h"

using cv::mc::Shape;

namespace {

// Runs union-variable lines through the script layer and reads the stored text back as a shape.
class UnionVariableTest : public ScriptLayerTest {
protected:
  Shape unionOf(const QString& line) {
    run({line});
    // Text that does not parse as a shape gives a null Shape.
    return TextToShape(var("u")).value_or(Shape());
  }
};


TEST_F(UnionVariableTest, AllOrSelectedFeaturesOfAPolygonTheme) {
  ASSERT_TRUE(add(makeShapefile("squares", wkbPolygon,
                                {{"a", 1, "POLYGON((0 0,0 1,1 1,1 0,0 0))"},
                                 {"b", 2, "POLYGON((1 0,1 1,2 1,2 0,1 0))"},
                                 {"c", 3, "POLYGON((5 0,5 0.1,5.1 0.1,5.1 0,5 0))"}}),
                  "squares"));
  // The arguments after the variable name are the theme, whether only selected features count, and
  // the cleaning tolerance.
  const Shape all = unionOf("variable union,u,squares,false,0");
  // Two unit squares plus the 0.1 by 0.1 square: 1 + 1 + 0.01.
  EXPECT_NEAR(std::abs(all.area()), 2.01, 1e-9);
  EXPECT_EQ(all.parts().size(), 2u);  // the two squares merge, the small one stays apart
  // A tolerance cleans the small part away.
  EXPECT_NEAR(std::abs(unionOf("variable union,u,squares,false,0.5").area()), 2.0, 1e-9);

  // Selects "b" alone, so only its unit square remains.
  manager.FindLayer("squares", false)->SelectByExpression("CODE = 2", 0, nullptr, true);
  EXPECT_NEAR(std::abs(unionOf("variable union,u,squares,true,0").area()), 1.0, 1e-9);
}

TEST_F(UnionVariableTest, PointThemesStoreNothingAndNoThemeStoresEmpty) {
  ASSERT_TRUE(add(makeShapefile("points", wkbPoint, {{"a", 1, "POINT(1 1)"}}), "points"));
  run({"variable union,u,points,false,0"});
  // A point theme leaves the variable unset.
  EXPECT_EQ(var("u"), "<unset>");
  run({"variable union,u,nosuchtheme,false,0"});
  EXPECT_EQ(var("u"), "");
}

TEST(UnionOfLines, PartsMeetingWithinTheToleranceAreJoined) {
  // The gaps 1 to 1.05 and 2 to 2.02 are under 0.1, so three parts chain; the last part is taken
  // end first.
  const Shape line = Shape::line({{{0, 0}, {1, 0}}, {{5, 5}, {6, 6}}, {{1.05, 0}, {2, 0}}, {{3, 0}, {2.02, 0}}});
  const Shape joined = topology::JoinLineParts(line, 0.1);
  ASSERT_EQ(joined.parts().size(), 2u);
  // Each meeting keeps one vertex, that of the earlier part.
  EXPECT_EQ(joined.parts()[0], (std::vector<cv::mc::Point>{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
}

}  // namespace
