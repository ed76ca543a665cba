// Showing geocode nodes: where the map goes for a node, and the tree view of nodes.
#include <gtest/gtest.h>

#include "geocoding/geo_images.h"
#include "geocoding/geo_index.h"
#include "geocoding/geo_show_plan.h"
#include "geocodingwindows/geo_list_view.h"

namespace {

// Streets (1) whose numbers (2) carry points; the street FIRST has no numbers.
std::unique_ptr<TGeoIndex> streets(TGeocodeZoomMode mode, double scale = 2500) {
  auto index = std::make_unique<TGeoIndex>();
  index->SetParameters({",STREET", ",NUMBER,1,false,false,true,true"});
  index->ZoomMode = mode;
  index->ZoomScale = scale;
  index->AddEntry("MAIN@12@1@100@200");
  index->AddEntry("MAIN@14@1@140@260");
  index->AddEntry("FIRST@");
  return index;
}

// A number node carries a single point, so there is no box to zoom to. The plan is therefore drawn
// to scale even though the index's mode is geoToShape.
TEST(GeoShowPlan, APointIsShownAtTheScaleEvenWhenTheIndexZoomsToShapes) {
  auto index = streets(geoToShape);
  // Children come out ordered by text, so FIRST is child 0 and MAIN child 1. MAIN's first child is
  // 12, which comes before 14.
  const TGeoNode* twelve = index->Root()->GetChild(1)->GetChild(0);
  ASSERT_STREQ(twelve->Text(), "12");
  const TGeoShowPlan plan = TGeoShowPlan::of(*twelve, index.get());
  EXPECT_TRUE(plan.HasLocation);
  EXPECT_TRUE(plan.ToScale);
  // The scale is the index's ZoomScale, here the 2500 passed to streets().
  EXPECT_EQ(plan.Scale, 2500);
  EXPECT_EQ(plan.Place, (cv::mc::Point{100, 200}));
}

// A street with no point of its own is located by its numbers. In geoToShape mode the plan is
// their bounding box; in geoToScale mode it is the box's centre.
TEST(GeoShowPlan, AStreetIsShownByTheBoxAroundItsNumbersOrAtTheirCentre) {
  auto shape = streets(geoToShape);
  const TGeoNode* main = shape->Root()->GetChild(1);
  ASSERT_STREQ(main->Text(), "MAIN");
  const TGeoShowPlan box = TGeoShowPlan::of(*main, shape.get());
  EXPECT_FALSE(box.ToScale);
  // The numbers lie at (100, 200) and (140, 260). The box is listed as x from 100, top 260, x to
  // 140, bottom 200.
  EXPECT_EQ(box.Box, (cv::mc::Rect{100, 260, 140, 200}));

  auto scale = streets(geoToScale);
  const TGeoShowPlan centre = TGeoShowPlan::of(*scale->Root()->GetChild(1), scale.get());
  EXPECT_TRUE(centre.ToScale);
  // The centre of that box: ((100 + 140) / 2, (200 + 260) / 2) = (120, 230).
  EXPECT_EQ(centre.Place, (cv::mc::Point{120, 230}));
}

TEST(GeoShowPlan, WithoutAnIndexOrAScaleTheScaleIs1000AndAnUnlocatedNodeIsNotShown) {
  // A ZoomScale of 0 counts as no scale, so the plan falls back to 1000.
  auto index = streets(geoToShape, 0);
  const TGeoNode* main = index->Root()->GetChild(1);
  EXPECT_EQ(TGeoShowPlan::of(*main, index.get()).Scale, 1000);
  // With no index to ask for a mode or scale, the node is shown to scale at 1000.
  const TGeoShowPlan orphan = TGeoShowPlan::of(*main, nullptr);
  EXPECT_TRUE(orphan.ToScale);
  EXPECT_EQ(orphan.Scale, 1000);
  // FIRST was added with an empty number field, so it has no children and nothing to locate it.
  EXPECT_FALSE(TGeoShowPlan::of(*index->Root()->GetChild(0), index.get()).HasLocation);  // FIRST
}

TEST(GeoListView, QuickModeMakesChildrenOnlyWhenAnItemIsOpened) {
  auto index = streets(geoToScale);
  TGeoListView view;
  // Quick mode builds one level at a time, when an item is opened.
  view.Mode = listmodeQuick;
  QTreeWidgetItem* top = view.AddGeoNode(nullptr, index->Root(), "Streets");
  // A closed item with children gets a single placeholder child. The placeholder maps to no node,
  // which lets the item show as expandable without building its subtree.
  ASSERT_EQ(top->childCount(), 1);
  EXPECT_EQ(TGeoListView::NodeOf(top->child(0)), nullptr);  // the placeholder
  // Opening the item replaces the placeholder with the real children. Each real child gets its own
  // placeholder only if it has children of its own.
  top->setExpanded(true);
  ASSERT_EQ(top->childCount(), 2);
  EXPECT_EQ(top->child(0)->text(0), "FIRST");
  EXPECT_EQ(top->child(1)->text(0), "MAIN");
  EXPECT_EQ(top->child(0)->childCount(), 0);  // FIRST has no numbers
  // MAIN has two numbers but shows one child, its placeholder, because it is still closed.
  EXPECT_EQ(top->child(1)->childCount(), 1);
  view.setCurrentItem(top->child(1));
  // GeoNode() maps the current item back to the node it was built from.
  EXPECT_EQ(view.GeoNode(), index->Root()->GetChild(1));
  // Closing throws the built children away and puts the placeholder back, so reopening builds them
  // afresh.
  top->setExpanded(false);
  ASSERT_EQ(top->childCount(), 1);
  EXPECT_EQ(TGeoListView::NodeOf(top->child(0)), nullptr);
}

TEST(GeoListView, NormalModeAddsTheWholeSubtree) {
  auto index = streets(geoToScale);
  TGeoListView view;
  view.Mode = listmodeNormal;
  QTreeWidgetItem* top = view.AddGeoNode(nullptr, index->Root(), "Streets");
  ASSERT_EQ(top->childCount(), 2);
  // In normal mode the numbers under MAIN are built at once, both 12 and 14.
  ASSERT_EQ(top->child(1)->childCount(), 2);
  EXPECT_EQ(top->child(1)->child(1)->text(0), "14");
  // Nothing has been made current, so there is no node to report.
  EXPECT_EQ(view.GeoNode(), nullptr);
}

TEST(GeoListView, ItemsShowTheImageOfTheirNodeAndTheSelectedImageWhileSelected) {
  // An icon matches an image when its 16×16 pixmap for the given mode equals that image pixel for
  // pixel.
  const auto same = [](const QIcon& icon, QIcon::Mode mode, int image) {
    return icon.pixmap(16, 16, mode).toImage() == geocodeImage(image).toImage();
  };
  TGeoListView view;
  // The third value is not one of the named images. The expectation below requires it to be drawn
  // with geoImageDefault.
  for (const int image : {int(geoImageSuburb), int(geoImageErf), 42}) {
    TGeoNode node("X");
    node.Image = quint8(image);
    const QIcon icon = view.AddGeoNode(nullptr, &node, "X")->icon(0);
    EXPECT_TRUE(same(icon, QIcon::Normal, image == 42 ? geoImageDefault : image)) << image;
    EXPECT_TRUE(same(icon, QIcon::Selected, geoImageSelected)) << image;
    // Clearing before node, a loop local, goes out of scope leaves no item built from a destroyed
    // node.
    view.clear();
  }
  // The two images must differ, or the Normal-mode checks above could not tell a suburb item from
  // an erf item.
  EXPECT_FALSE(geocodeImage(geoImageSuburb).toImage() == geocodeImage(geoImageErf).toImage());
}

}  // namespace
