// Drawing objects: templates and presets, groups, the nearest object, block text, sizes for other
// resolutions, and their drawing.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "component/draw_transform.h"
#include "editing/marker_list.h"

using cv::mc::Point;
using cv::mc::Shape;

namespace {

// A point object at (x, y) in the given group; the empty default group is the one hand-made
// objects have.
std::unique_ptr<TMarker> pointMarker(double x, double y, const QString& group = {}) {
  auto marker = std::make_unique<TMarker>();
  marker->Shape = Shape::point(x, y);
  marker->Kind = markerPoint;
  marker->Group = group;
  return marker;
}

}  // namespace

TEST(MarkerList, NewListHasTheTemplatesAndNewObjectsTheirDefaults) {
  TMarkerList list;
  EXPECT_EQ(list.PointSymbol.symbolType(), cv::mc::symbolMarker);
  EXPECT_EQ(list.PointSymbol.size(), 6);
  EXPECT_EQ(list.PointSymbol.colour(), QColor(255, 255, 0));
  EXPECT_EQ(list.LineSymbol.symbolType(), cv::mc::symbolLine);
  EXPECT_EQ(list.LineSymbol.size(), 4);
  EXPECT_EQ(list.LineSymbol.colour(), QColor(0, 0, 0));
  EXPECT_NE(list.LineSymbol.customSymbol(), nullptr);  // an arrow line
  const TMarker marker;
  EXPECT_EQ(marker.Kind, 0);
  EXPECT_FALSE(marker.IsText);
  EXPECT_TRUE(marker.LayoutDirty);
  EXPECT_DOUBLE_EQ(marker.BufferFactor, 1.15);
}

TEST(MarkerList, PresetsKeepTheTemplateColour) {
  TMarkerList list;
  list.PointSymbol.setColour(QColor(0, 128, 0));
  // Each preset with the size it sets and whether it sets a custom symbol; the green set before
  // must survive every preset.
  const struct { int preset, size; bool custom; } points[] = {{1, 4, false}, {2, 8, false}, {3, 8, true}, {4, 8, true}, {5, 8, true}};
  for (const auto& p : points) {
    list.SetPointStyle(p.preset);
    EXPECT_EQ(list.PointSymbol.size(), p.size) << p.preset;
    EXPECT_EQ(list.PointSymbol.customSymbol() != nullptr, p.custom) << p.preset;
    EXPECT_EQ(list.PointSymbol.colour(), QColor(0, 128, 0)) << p.preset;
  }
  list.LineSymbol.setColour(QColor(0, 0, 255));
  // Line presets 3 to 5 set an arrow line, so a custom symbol; the blue set before must survive
  // each preset.
  const struct { int preset, size; bool arrows; } lines[] = {{1, 1, false}, {2, 4, false}, {3, 2, true}, {4, 6, true}, {5, 12, true}};
  for (const auto& l : lines) {
    list.SetLineStyle(l.preset);
    EXPECT_EQ(list.LineSymbol.size(), l.size) << l.preset;
    EXPECT_EQ(list.LineSymbol.customSymbol() != nullptr, l.arrows) << l.preset;
    EXPECT_EQ(list.LineSymbol.colour(), QColor(0, 0, 255)) << l.preset;
  }
}

TEST(MarkerList, GroupsAreDeletedByExactNameAndTheEmptyNameTakesHandMadeObjects) {
  TMarkerList list;
  // Group names differ only in case, to show that deletion compares names exactly.
  list.Add(pointMarker(0, 0, "BAD_POLYGONS"));
  list.Add(pointMarker(1, 0, "bad_polygons"));
  list.Add(pointMarker(2, 0));
  list.DeleteGroup("BAD_POLYGONS");
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Marker(0)->Group, "bad_polygons");
  // The empty name removes the ungrouped object.
  list.DeleteGroup({});
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Marker(0)->Group, "bad_polygons");
}

TEST(MarkerList, NearestObjectHasNoDistanceLimitAndTiesGoToTheFirst) {
  TMarkerList list;
  // The index starts at 5 so the check shows that FindNearest writes -1 on an empty list rather
  // than leaving it alone.
  int index = 5;
  EXPECT_EQ(list.FindNearest({0, 0}, false, &index), nullptr);
  EXPECT_EQ(index, -1);
  list.Add(pointMarker(10, 0));
  list.Add(pointMarker(-10, 0));
  list.Add(pointMarker(100, 100));
  // (10, 0) and (-10, 0) are both 10 from the origin; the one added first is returned.
  EXPECT_EQ(list.FindNearest({0, 0}, false, &index), list.Marker(0));
  EXPECT_EQ(index, 0);
  // (1000, 1000) is far from every object yet the nearest is still returned.
  EXPECT_EQ(list.FindNearest({1000, 1000}, false, &index), list.Marker(2));
  EXPECT_EQ(list.FindNearest({0, 0}, true, &index), nullptr);  // no text objects
  list.Marker(2)->IsText = true;
  // Once the object at (100, 100) is text, a text-only search finds it although the other two are
  // closer.
  EXPECT_EQ(list.FindNearest({0, 0}, true, &index), list.Marker(2));
}

TEST(MarkerList, BringToFrontMovesTheObjectOnTop) {
  TMarkerList list;
  list.Add(pointMarker(0, 0, "a"));
  list.Add(pointMarker(0, 0, "b"));
  // Bringing the first of two objects to the front moves it to the end of the list.
  list.BringToFront(0);
  EXPECT_EQ(list.Marker(1)->Group, "a");
}

TEST(Marker, BlockRectangleFollowsTheAlignment) {
  TMarker marker;
  marker.Lines = {"one", "two"};
  marker.TextWidth = 10;
  marker.TextHeight = 4;  // L = 2, margin 2.3: the block is 12.3 by 6.3
  // Width and height are the same for every alignment and only the centre moves: left alignment
  // puts it 5 right of the anchor x, right alignment 5 left of it, centre on it.
  const struct { int horizontal, vertical; double cx, cy; } cases[] = {
      {cv::mc::alignLeft, cv::mc::alignTop, 105, 200 - 0.2 - 2},
      {cv::mc::alignRight, cv::mc::alignBottom, 95, 200 + 1.6 - 2},
      {cv::mc::alignCenter, cv::mc::alignMiddle, 100, 200 + 2.0 / 3 - 2},
      {cv::mc::alignCenter, cv::mc::alignBaseline, 100, 200 + 2 / 1.6 - 2},
  };
  for (const auto& c : cases) {
    marker.TextSymbol.setHorizontalAlignment(c.horizontal);
    marker.TextSymbol.setVerticalAlignment(c.vertical);
    const cv::mc::Rect r = marker.BlockRectangle(100, 200);
    EXPECT_NEAR(r.width(), 12.3, 1e-9);
    EXPECT_NEAR(r.height(), 6.3, 1e-9);
    EXPECT_NEAR(r.center().x, c.cx, 1e-9);
    EXPECT_NEAR(r.center().y, c.cy, 1e-9);
  }
}

TEST(Marker, FontSizeForScaleHalvesAtTwiceTheScale) {
  // 10 points at scale 1000 give 29; at 4000 a quarter of that, 7.25, rounds to 7; a font size or
  // a scale of 0 gives 8.
  EXPECT_EQ(FontSizeForScale(10, 1000), 29);
  EXPECT_EQ(FontSizeForScale(10, 2000), 14);  // 14.5 goes to the even neighbour
  EXPECT_EQ(FontSizeForScale(10, 4000), 7);
  EXPECT_EQ(FontSizeForScale(0, 1000), 8);
  EXPECT_EQ(FontSizeForScale(10, 0), 8);
}

TEST(Marker, KindFollowsTheShapeCodeAndMoveAlongShifts) {
  // Pairs of shape code and kind: codes 21 and 24 share kind 1, and code 0 gives kind 0.
  const struct { int code, kind; } kinds[] = {{21, 1}, {24, 1}, {22, 2}, {23, 4}, {25, 3}, {26, 5}, {0, 0}};
  for (const auto& k : kinds) EXPECT_EQ(TMarker::KindOfShape(k.code), k.kind) << k.code;

  TMarker marker;
  marker.Shape = Shape::polygon({{{0, 0}, {0, 1}, {1, 1}, {0, 0}}});
  marker.MoveAlong(Shape::line({{{5, 5}, {7, 6}, {8, 9}}}));  // first to last vertex: (3, 4)
  EXPECT_EQ(marker.Shape.parts()[0][0], (Point{3, 4}));
  marker.Shape = Shape::point(1, 1);
  // The line runs from (0, 0) to (2, -1), so the point (1, 1) is shifted by (2, -1) to (3, 0).
  marker.MoveAlong(Shape::line({{{0, 0}, {2, -1}}}));
  EXPECT_EQ(marker.Shape, Shape::point(3, 0));
}

TEST(MarkerList, ScaleSizesFollowsTheSymbolAndTextRulesAndRestoreSizesUndoesThem) {
  TMarkerList list;
  // Adds a point object with the given symbol type, style and size and the given font point size.
  auto add = [&](cv::mc::SymbolType type, int style, int size, int fontSize) {
    auto marker = pointMarker(0, 0);
    marker->Symbol = cv::mc::Symbol(type);
    marker->Symbol.setStyle(style);
    marker->Symbol.setSize(size);
    QFont font = marker->TextSymbol.font();
    font.setPointSize(fontSize);
    marker->TextSymbol.setFont(font);
    list.Add(std::move(marker));
  };
  add(cv::mc::symbolLine, 0, 4, 9);     // line: round(4 * 1.5) = 6; font 9 * 1 = 9, odd: 10
  add(cv::mc::symbolLine, 0, 1, 1);     // a line of size 1 stays; font 1 becomes 2
  add(cv::mc::symbolMarker, 0, 5, 10);  // marker: round(5 * 2) = 10
  add(cv::mc::symbolMarker, 4, 3, 10);  // font marker: round(2 * 3 * 2) = 12
  add(cv::mc::symbolFill, 0, 1, 10);    // fill of size 1 stays
  add(cv::mc::symbolMarker, 0, 0, 10);  // a size of 0 becomes 1
  // SaveSizes must come before ScaleSizes so that RestoreSizes can bring back the first sizes,
  // including the 0 that scaling turns into 1.
  list.SaveSizes();
  // As the comments above trace, fonts are scaled by 1, line sizes by 1.5 and marker sizes by 2;
  // odd font sizes then go up to the next even size, so 9 becomes 10.
  list.ScaleSizes(1, 1.5, 2);
  const int sizes[] = {6, 1, 10, 12, 1, 1};
  const int fonts[] = {10, 2, 10, 10, 10, 10};
  for (int i = 0; i < list.Count(); ++i) {
    EXPECT_EQ(list.Marker(i)->Symbol.size(), sizes[i]) << i;
    EXPECT_EQ(list.Marker(i)->TextSymbol.font().pointSize(), fonts[i]) << i;
  }
  list.RestoreSizes();
  EXPECT_EQ(list.Marker(0)->Symbol.size(), 4);
  EXPECT_EQ(list.Marker(0)->TextSymbol.font().pointSize(), 9);
  EXPECT_EQ(list.Marker(5)->Symbol.size(), 0);
}

TEST(MarkerList, ObjectsAreDrawnInOrderUnlessSwitchedOff) {
  TMarkerList list;
  auto marker = pointMarker(50, 50);
  marker->SetSymbol(list.PointSymbol);  // yellow
  list.Add(std::move(marker));
  marker = pointMarker(80, 20);
  cv::mc::Symbol red(cv::mc::symbolMarker);
  red.setColour(QColor(255, 0, 0));
  red.setSize(10);
  marker->SetSymbol(red);
  list.Add(std::move(marker));

  auto draw = [&] {
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The view maps the world from 0 to 100 onto 100 by 100 pixels with y turned over, so the red
    // point at (80, 20) lands at pixel (80, 80).
    list.Draw(painter, cv::mc::ViewTransform({0, 100, 100, 0}, QSizeF(100, 100)), 1.0);
    return image;
  };
  QImage image = draw();
  EXPECT_EQ(image.pixelColor(50, 50), QColor(255, 255, 0));
  EXPECT_EQ(image.pixelColor(80, 80), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::white));
  // With ShowObjects off, Draw paints neither object, and the pixel under the yellow point stays
  // white.
  list.ShowObjects = false;
  image = draw();
  EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::white));
}
