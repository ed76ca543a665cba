// Which candidates the snapping themes offer around a point, for each snapping type and shape.
#include "snapping_fixture.h"

namespace {

// The snapping types work as bit flags, as the case labels show: 1 offers vertices, 2 segment
// mid-points, 4 centroids and 8 perpendicular feet, so 15 asks for all four and 11 for everything
// but centroids.
TEST_F(SnappingTest, EachSnappingTypeOffersItsCandidatesNearestFirst) {
  const struct {
    const char* what;
    GSnappingTypes types;
    double x, y, tolerance;
    // The expected candidates are listed in order. In the last case, from (4,99) the foot on the
    // plot's top edge is 1 away, the foot on its left edge 4 away and the corner about 4.12 away,
    // so they come in that order.
    QStringList expected;
  } cases[] = {
      {"a polygon vertex", 1, 3, 97, 10, {"(Plot) 0 100"}},
      {"a segment mid-point", 2, 52, 103, 10, {"(Plot) 50 100"}},
      {"the mid-point of a ring's closing segment", 2, 48, 2, 10, {"(Plot) 50 0"}},
      {"a polygon's centroid alone", 4, 48, 52, 10, {"(Plot) 50 50"}},
      {"a perpendicular foot on a road", 8, 137, 205, 10, {"(Road) 137 200"}},
      {"a foot beyond the road's end is not offered", 8, 205, 202, 10, {}},
      {"a point theme offers its label itself", 1, 302, 51, 10, {"Well 300 50"}},
      {"nothing within the tolerance", 15, 250, 120, 10, {}},
      {"vertices and feet on two sides of the plot, nearest first", 11, 4, 99, 10,
       {"(Plot) 4 100", "(Plot) 0 99", "(Plot) 0 100"}},
  };
  // The themes are built once with the default types and tolerance, and each case below only
  // overwrites the types.
  addThemes();
  for (const auto& c : cases) {
    // The types are set on every theme, so a case's flags hold for the plot, the road and the well
    // alike.
    for (const auto& theme : manager().Layers()) theme->SnappingTypes = c.types;
    EXPECT_EQ(gather(c.x, c.y, c.tolerance), c.expected) << c.what;
  }
}

TEST_F(SnappingTest, EachThemeSearchesWithinItsOwnToleranceWhenNoneIsGiven) {
  addThemes(1, 10);
  manager().FindLayer("Wells", false)->SnappingTolerance = 60;
  // A tolerance of 0 lets each theme use its own. The well is about 41.2 from (260,60), which is
  // inside the Wells theme's 60 but outside the 20 given on the next line.
  EXPECT_EQ(gather(260, 60), QStringList{"Well 300 50"});
  EXPECT_EQ(gather(260, 60, 20), QStringList{});  // a given tolerance serves every theme
  // Passing a theme restricts the search to that theme. The plot's corner near (2,2) is ignored,
  // and the road at y = 200 is far out of reach.
  EXPECT_EQ(gather(2, 2, 0, manager().FindLayer("Roads", false)), QStringList{});  // that theme only
}

TEST_F(SnappingTest, HiddenAndNonSnappingThemesOfferNothing) {
  addThemes(1, 10);
  manager().FindLayer("Plots", false)->SnappingLayer = false;
  manager().FindLayer("Wells", false)->IsVisible = false;
  // Both the plot, which no longer snaps, and the hidden well are skipped, while the road's east
  // end still answers near (199,199).
  EXPECT_EQ(gather(2, 2), QStringList{});
  EXPECT_EQ(gather(301, 51), QStringList{});
  EXPECT_EQ(gather(199, 199), QStringList{"(Road) 200 200"});
}

TEST_F(SnappingTest, ACentroidOutsideAFarPolygonIsNotOffered) {
  // A U-shaped plot whose centroid lies in its gap, far from its edges.
  addShapes("U", wkbPolygon, {{"U", "POLYGON((0 0,300 0,300 300,200 300,200 100,100 100,100 300,0 300,0 0))"}},
            SnappingTypeBit(snapCentroid), 5);
  setExtent(0, 0, 400, 300);
  GSnappingCoordinateList list;
  // The wide tolerance of 500 reaches the U plot from (150,150), so its centroid comes back and
  // can be used as the probe point below.
  GatherSnappingPoints(manager(), list, nullptr, true, 500, 150, 150);
  ASSERT_EQ(list.Count(), 1);  // with a tolerance that reaches the plot it is offered
  const double cx = list[0].X, cy = list[0].Y;
  // Probing at the centroid itself finds nothing. The centroid is only reached through a polygon
  // whose own shape lies within the tolerance.
  EXPECT_EQ(gather(cx, cy, 5), QStringList{}) << "the plot lies farther than the tolerance";
}

TEST(SnappingCoordinateList, RemovesDuplicatesAdjacentOnlyOrEverywhere) {
  GSnappingCoordinateList list;
  // The list (1,1),(1,1),(2,2),(1,1) repeats one point both next to itself and further on.
  for (auto [x, y] : {std::pair{1, 1}, {1, 1}, {2, 2}, {1, 1}}) list.Add(QString(), x, y);
  GSnappingCoordinateList adjacent = list;
  // Adjacent-only removal drops just the second (1,1), leaving 3 entries; removal everywhere
  // leaves 2.
  adjacent.RemoveDuplicates(true);
  EXPECT_EQ(adjacent.Count(), 3);
  list.RemoveDuplicates(false);
  EXPECT_EQ(list.Count(), 2);
  QStringList lines;
  list.AppendTo(lines);
  // Each line is "name,x,y" with fifteen decimals, so an empty name leaves the line starting with
  // a comma.
  EXPECT_EQ(lines.first(), ",1.000000000000000,1.000000000000000");
}

}  // namespace

namespace {

TEST_F(SnappingTest, AnImageThemeMarkedAsSnappingThemeIsLeftOut) {
  addThemes(1, 10);
  TLayer* image = addTheme("raster/L7_ETMs.tif", "Image");
  ASSERT_TRUE(image);
  image->SnappingLayer = true;
  // The image theme adds nothing, even though it is marked as snapping, and the road's end stays
  // the only candidate.
  EXPECT_EQ(gather(199, 199), QStringList{"(Road) 200 200"});
}

}  // namespace
