// Sketches drawn with the snapping engine's clicks: when each kind completes, what the clicks
// with keys held do, the candidates offered, and the shape text handed on.
#include <QTest>

#include "document/text_encodings.h"
#include "editing/snapping_manager.h"
#include "snapping_fixture.h"

namespace {

// These tests drive a GSnappingManager of their own against the fixture's view and themes, rather
// than the window's.
class SketchTest : public SnappingTest {
protected:
  bool click(GSketchKind kind, double x, double y, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers keys = Qt::NoModifier) {
    // The result is treated throughout as true once the click completes the sketch.
    return snapping.Click(&view(), manager(), kind, button, keys, x, y);
  }
  GSnappingManager snapping;
};

TEST_F(SketchTest, EachKindCompletesAfterItsVertices) {
  const struct {
    GSketchKind kind;
    int clicksToComplete;  // 0: only a right click completes it
  } cases[] = {{sketchPoint, 1}, {sketchArrow, 2}, {sketchRectangle, 2}, {sketchEllipse, 2},
               {sketchCircle, 2}, {sketchPolyline, 0}, {sketchPolygon, 0}};
  for (const auto& c : cases) {
    // The reset is needed because a completed or open sketch from the previous kind would
    // otherwise carry its vertices into this one.
    snapping.ResetSketch(&view());
    bool complete = false;
    int clicks = 0;
    while (!complete && clicks < 4) complete = click(c.kind, 10.0 * ++clicks, 5);
    if (c.clicksToComplete) {
      EXPECT_EQ(clicks, c.clicksToComplete) << int(c.kind);
    } else {
      EXPECT_FALSE(complete) << int(c.kind);
      // Polylines and polygons keep all four vertices, and only the right click completes them.
      EXPECT_TRUE(click(c.kind, 0, 0, Qt::RightButton)) << int(c.kind);
      EXPECT_EQ(snapping.Vertices.Count(), 4);
    }
  }
}

TEST_F(SketchTest, ShapeTextOfEachKind) {
  auto sketch = [&](GSketchKind kind, std::vector<std::pair<double, double>> points) {
    snapping.ResetSketch(&view());
    for (auto [x, y] : points) click(kind, x, y);
    // Kinds that complete on their own are not right-clicked, as that would act on a sketch that
    // has already started again.
    if (!snapping.Complete) click(kind, 0, 0, Qt::RightButton);
    return snapping.SketchText();
  };
  EXPECT_EQ(sketch(sketchPoint, {{1.5, 2}}), "21@1.500000000000000@2.000000000000000");
  // Each kind's text starts with its own code. Lines and polygons then give a part count and a
  // vertex count before the coordinates, and a single-vertex polyline is still accepted.
  EXPECT_EQ(sketch(sketchPolyline, {{1, 2}}), "22@1@1@1.000000000000000@2.000000000000000");
  EXPECT_EQ(sketch(sketchPolygon, {{0, 0}, {0, 1}, {1, 1}}),
            "23@1@3@0.000000000000000@0.000000000000000@0.000000000000000@1.000000000000000@1.000000000000000@"
            "1.000000000000000");
  const auto shapeOf = [](const QString& text) { return TextToShape(text).value_or(cv::mc::Shape()); };
  const cv::mc::Shape rectangle = shapeOf(sketch(sketchRectangle, {{10, 50}, {30, 20}}));
  EXPECT_EQ(rectangle.type(), cv::mc::shapePolygon);
  // The two corners (10,50) and (30,20) span 20 by 30, hence the area of 600.
  EXPECT_EQ(rectangle.extent(), (cv::mc::Rect{10, 50, 30, 20}));
  EXPECT_DOUBLE_EQ(rectangle.area(), 600);
  // The first click is the centre. The second, at (130,90), gives half-axes of 30 and 10, hence an
  // extent of 60 by 20.
  const cv::mc::Shape ellipse = shapeOf(sketch(sketchEllipse, {{100, 100}, {130, 90}}));
  EXPECT_NEAR(ellipse.extent().width(), 60, 1e-9);
  EXPECT_NEAR(ellipse.extent().height(), 20, 1e-9);
  // (103,104) is 5 from the centre (a 3-4-5 triangle), so the circle is 10 wide.
  const cv::mc::Shape circle = shapeOf(sketch(sketchCircle, {{100, 100}, {103, 104}}));
  EXPECT_NEAR(circle.extent().width(), 10, 1e-9);
  EXPECT_NEAR(circle.centroid().x, 100, 1e-9);
  snapping.ResetSketch(&view());
  click(sketchCircle, 5, 5);
  EXPECT_EQ(snapping.SketchText(), "") << "an incomplete sketch gives no text";
}

TEST_F(SketchTest, ClicksWithKeysUndoSnapAndStepThroughCandidates) {
  addThemes(1, 10);
  click(sketchPolyline, 50, 50);
  click(sketchPolyline, 50, 50);
  EXPECT_EQ(snapping.Vertices.Count(), 1) << "a second click on the same spot adds nothing";
  // The plot's corner (0,100) lies about 3.6 from (3,98), inside the tolerance of 10.
  click(sketchPolyline, 3, 98, Qt::LeftButton, Qt::ShiftModifier);  // snaps onto the plot's corner
  ASSERT_EQ(snapping.Vertices.Count(), 2);
  EXPECT_EQ(snapping.Vertices.Last().Name, "(Plot)");
  EXPECT_EQ(snapping.Vertices.Last().X, 0);
  EXPECT_EQ(snapping.Vertices.Last().Y, 100);
  // Alt steps through the candidates nearest first (the corner, then the sketch's first vertex,
  // whose own copy of the corner counts once) and starts again at the nearest.
  click(sketchPolyline, 5, 95, Qt::LeftButton, Qt::AltModifier);
  ASSERT_TRUE(snapping.CandidateActive);
  ASSERT_EQ(snapping.Candidates.Count(), 2);
  EXPECT_EQ(snapping.Current.Y, 100);
  click(sketchPolyline, 5, 95, Qt::MiddleButton);
  // The middle button steps on to the first vertex (50,50), far outside the tolerance, because the
  // sketch's own vertices are candidates too.
  EXPECT_EQ(snapping.Current.X, 50);
  click(sketchPolyline, 5, 95, Qt::LeftButton, Qt::AltModifier);
  EXPECT_EQ(snapping.Current.X, 0);
  // The first Ctrl click only clears the active offer, and the second then removes the last
  // vertex.
  click(sketchPolyline, 5, 95, Qt::LeftButton, Qt::ControlModifier);  // withdraws the offer
  EXPECT_FALSE(snapping.CandidateActive);
  EXPECT_EQ(snapping.Vertices.Count(), 2);
  click(sketchPolyline, 5, 95, Qt::LeftButton, Qt::ControlModifier);  // removes the last vertex
  EXPECT_EQ(snapping.Vertices.Count(), 1);
}

TEST_F(SketchTest, AnAcceptedCandidateEqualToTheLastVertexIsNotAddedAgain) {
  addThemes(1, 10);
  click(sketchPolyline, 0, 100);
  click(sketchPolyline, 2, 99, Qt::MiddleButton);
  ASSERT_TRUE(snapping.CandidateActive);
  // The accepted corner equals the first vertex, so the count stays 1 while the offer is still
  // cleared.
  click(sketchPolyline, 2, 99);  // accepts
  EXPECT_EQ(snapping.Vertices.Count(), 1);
  EXPECT_FALSE(snapping.CandidateActive);
}

TEST_F(SketchTest, RightClickOnAnEmptySketchDoesNothing) {
  EXPECT_FALSE(click(sketchPolyline, 5, 5, Qt::RightButton));
  EXPECT_TRUE(snapping.IsEmpty());
}

TEST_F(SketchTest, WithoutSnappingThemesTheNearestOwnVertexIsOfferedAtAnyDistance) {
  click(sketchPolygon, 0, 0);
  click(sketchPolygon, 200, 0);
  // The nearest own vertex, (200,0), lies about 250 away and is still offered, because there is no
  // snapping theme to bound the search.
  click(sketchPolygon, 190, 250, Qt::MiddleButton);
  ASSERT_TRUE(snapping.CandidateActive);
  EXPECT_EQ(snapping.Current.X, 200);
}

TEST_F(SketchTest, TheSketchCandidateAndTailGoOnTheTrackingLayer) {
  cv::mc::TrackingLayer& tracking = view().trackingLayer();
  click(sketchRectangle, 10, 10);
  snapping.DrawTail(&view(), 40, 30);
  const int tail = tracking.findEvent(kSnappingTailTag);
  ASSERT_GE(tail, 0);
  // The tail runs from the last vertex (10,10) around the rectangle that the mouse at (40,30)
  // would make.
  EXPECT_EQ(tracking.event(tail)->shape.parts()[0].size(), 5u) << "last vertex and the rectangle's four corners";
  EXPECT_EQ(tracking.event(tail)->symbolIndex, 2);
  click(sketchRectangle, 10, 10, Qt::MiddleButton);  // offers the sketch's own vertex
  EXPECT_GE(tracking.findEvent(kSnappingPointTag), 0);
  snapping.ResetSketch(&view());
  // The reset removes both tagged events; findEvent gives -1 when a tag is absent.
  EXPECT_EQ(tracking.findEvent(kSnappingPointTag), -1);
  EXPECT_EQ(tracking.findEvent(kSnappingTailTag), -1);
}

TEST_F(SketchTest, HoverTracingSnapsWhenTheMouseRests) {
  addThemes(1, 10);
  click(sketchPolyline, 50, 50);
  // The pixel y of 202 matches map y 98 because the view flips y over its 300-pixel height.
  EXPECT_FALSE(snapping.HoverMove(&view(), manager(), 3, 202, 3, 98, 20, 5)) << "tracing is off";
  snapping.SetTracing(true);
  EXPECT_FALSE(snapping.HoverMove(&view(), manager(), 3, 202, 3, 98, 20, 5));  // the hover starts
  EXPECT_FALSE(snapping.HoverMove(&view(), manager(), 4, 202, 4, 98, 20, 5)) << "the interval has not run out";
  QTest::qWait(60);
  // After the wait, the resting mouse snaps to the corner (0,100) and the call reports the vertex
  // as accepted.
  EXPECT_TRUE(snapping.HoverMove(&view(), manager(), 4, 202, 4, 98, 20, 5));
  EXPECT_EQ(snapping.Vertices.Last().Y, 100);
  EXPECT_EQ(snapping.HoverX, -100) << "accepting stops the hover";
}

}  // namespace
