// mark_bad_polygons and mark_holes through the interpreter: the checks asked for, their report and
// the drawing objects of their groups.

#include <gtest/gtest.h>

#include "../document/test_layer_support.h"
#include "document/text_encodings.h"
#include "editing/marker_list.h"

namespace {

// The marker list is attached to the manager in SetUp and detached in TearDown, so the manager
// never keeps a pointer to this member after the test ends.
class TopologyCommandsTest : public ScriptLayerTest {
protected:
  void SetUp() override {
    ScriptLayerTest::SetUp();
    manager.Markers = &markers;
    // A bow-tie, a thin sliver, a small square, two overlapping squares, and four bars round a gap.
    ASSERT_TRUE(add(makeShapefile("faults", wkbPolygon,
                                  {{"twist", 1, "POLYGON((0 0,40 40,50 10,10 30,0 0))"},
                                   {"sliver", 2, "POLYGON((10 0,10 0.1,30 0.1,30 0,10 0))"},
                                   {"small", 3, "POLYGON((40 0,40 0.5,40.5 0.5,40.5 0,40 0))"},
                                   {"left", 4, "POLYGON((100 0,100 10,110 10,110 0,100 0))"},
                                   {"right", 5, "POLYGON((105 5,105 15,115 15,115 5,105 5))"},
                                   {"bottom", 6, "POLYGON((0 100,0 102,6 102,6 100,0 100))"},
                                   {"top", 7, "POLYGON((0 104,0 106,6 106,6 104,0 104))"},
                                   {"west", 8, "POLYGON((0 102,0 104,2 104,2 102,0 102))"},
                                   {"east", 9, "POLYGON((4 102,4 104,6 104,6 102,4 102))"}}),
                    "faults"));
  }
  void TearDown() override {
    manager.Markers = nullptr;
    ScriptLayerTest::TearDown();
  }

  // The line of mark_bad_polygons over the whole fixture.
  QString markLine(const QString& checks, bool report = true) const {
    // The rectangle -1..120 by -1..107 covers all nine fixture polygons.
    const QString area = ShapeToText(cv::mc::Shape::rectangle({-1, 107, 120, -1}));
    // sliver ratio 10, spike angle 0.1, segment 0, area 1, part area 1, holes above 1 up to 10
    return "mark_bad_polygons faults," + area + ",,," + checks + ",10,0.1,0,1,1,1,10,false," +
           (report ? "true" : "false");
  }

  // The first error box's text (printable when a comparison fails).
  std::string errorText() const { return messages("ERROR").value(0).toStdString(); }

  // Counts the markers whose Kind equals the given value.
  int count(int kind) const {
    int n = 0;
    for (int i = 0; i < markers.Count(); ++i) n += markers.Marker(i)->Kind == kind;
    return n;
  }

  TMarkerList markers;
};


TEST_F(TopologyCommandsTest, AllChecksReportEachFaultAndMarkIt) {
  // Found faults are reported in an ERROR box. The sliver is 20 x 0.1 = 2 with a perimeter of
  // 40.2, a ratio of 20.1, above 10. The small square has 0.25, below 1 both as a polygon and as a
  // part. The gap has 4, which lies in 1..10.
  run({markLine("")});
  ASSERT_EQ(messages("ERROR").size(), 1);
  EXPECT_EQ(errorText(),
            "The routine checked the specified features and found:\r\r"
            "1 polygon(s) with twists.\r"
            "1 sliver polygon(s).\r"
            "1 polygon(s) with an area less than the tolerance (1.00000).\r"
            "1 polygon part(s) with an area less than the tolerance (1.00000).\r"
            "1 hole(s) in the polygons.\r"
            "1 overlapping polygon(s).\r"
            "\rThe polygons are marked accordingly.");
  // twist, sliver, small area, small part, two overlaps and the hole as shapes; the bow-tie's crossing as a point
  EXPECT_EQ(count(markerPolygon), 7);
  EXPECT_EQ(count(markerPoint), 1);
  // Every marker, both the shapes and the crossing point, goes into the one group.
  for (int i = 0; i < markers.Count(); ++i) EXPECT_EQ(markers.Marker(i)->Group, "BAD_POLYGONS");
  // The default shape symbol: a solid red fill.
  EXPECT_EQ(markers.Marker(0)->Symbol.symbolType(), cv::mc::symbolFill);
  EXPECT_EQ(markers.Marker(0)->Symbol.colour(), QColor(255, 0, 0));

  // With the report off no box is awaited, yet the group is still rebuilt, giving 8 markers, not
  // 16.
  run({markLine("", false)});
  EXPECT_EQ(markers.Count(), 8) << "a second run replaces the group";
}

TEST_F(TopologyCommandsTest, OnlyTheListedChecksRunAndCrossingsNeedTwists) {
  // The listed checks are joined by "@", and only sliver and area run, so two markers are made.
  run({markLine("slivers@area")});
  EXPECT_EQ(errorText(),
            "The routine checked the specified features and found:\r\r"
            "1 sliver polygon(s).\r"
            "1 polygon(s) with an area less than the tolerance (1.00000).\r"
            "\rThe polygons are marked accordingly.");
  EXPECT_EQ(markers.Count(), 2);
  // Crossings alone make no markers, and the earlier two are removed.
  run({markLine("crossings", false)});
  EXPECT_EQ(markers.Count(), 0);
}

TEST_F(TopologyCommandsTest, NothingFoundIsReportedAsSuccess) {
  // With an angle tolerance of 0.1 no fixture polygon has a spike, so only an INFORMATION box
  // appears.
  run({markLine("spikes")});
  EXPECT_EQ(messages("INFORMATION"), QStringList{"The routine completed successfully and found no problems."});
  EXPECT_TRUE(messages("ERROR").isEmpty());
}

TEST_F(TopologyCommandsTest, BadInputFindsNothingAndAMissingThemeDoesNothing) {
  markers.Add(std::make_unique<TMarker>());
  markers.Marker(0)->Group = "BAD_POLYGONS";
  // For an unknown theme nothing happens: the existing BAD_POLYGONS marker stays and no message is
  // shown.
  run({"mark_bad_polygons nosuchtheme,,,,,5,0.1,0,1,1,1,10,false,true"});
  EXPECT_EQ(markers.Count(), 1);
  EXPECT_TRUE(messages().isEmpty());
  // Area text that is not a shape clears the group and reports success with nothing found.
  run({"mark_bad_polygons faults,not a shape,,,,5,0.1,0,1,1,1,10,false,true"});
  EXPECT_EQ(markers.Count(), 0);
  EXPECT_EQ(messages("INFORMATION").size(), 1);
}

TEST_F(TopologyCommandsTest, MarkHolesPutsAPointInEachHole) {
  // This area covers only the four bars. Their gap, 2..4 by 102..104, has its centre at (3, 103).
  const QString area = ShapeToText(cv::mc::Shape::rectangle({-1, 107, 7, 99}));
  run({"mark_holes faults," + area + ",0.25,10,"});
  ASSERT_EQ(markers.Count(), 1);
  EXPECT_EQ(markers.Marker(0)->Group, "TOPOLOGY_HOLES");
  EXPECT_EQ(markers.Marker(0)->Kind, markerPoint);
  EXPECT_EQ(markers.Marker(0)->Shape, cv::mc::Shape::point(3, 103));
  EXPECT_EQ(markers.Marker(0)->Symbol.size(), 5);
  // A minimum of 5 is above the hole's area of 4.
  run({"mark_holes faults," + area + ",5,10,"});
  EXPECT_EQ(markers.Count(), 0) << "the earlier points go; a hole of 4 is below the minimum";
}

}  // namespace
