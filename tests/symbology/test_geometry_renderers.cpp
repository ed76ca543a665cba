// The geometry-processing renderers: the shapes each derives from small layers whose answers are
// known, what they draw (under Background, symbols, labels, marks), invalid input, fields the
// table lacks, and the cache that serves redraws, pans and copies.

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "common/scripteddialogs.h"
#include "component/data_connection.h"
#include "component/draw_map.h"
#include "component/map_layer.h"
#include "component/record_set.h"
#include "symbology/area_union.h"
#include "symbology/boundary_renderer.h"
#include "symbology/buffer_renderer.h"
#include "symbology/dangles_renderer.h"
#include "symbology/dissolve_renderer.h"
#include "symbology/intersection_renderer.h"

namespace {

using cv::mc::Point;
using cv::mc::Rect;
using cv::mc::Shape;
using cv::sym::DerivedShape;

struct Feature {
  Shape shape;
  QString group;   // GROUP (text)
  double width;    // WIDTH (number)
  QString label;   // LABEL (text)
};

Shape square(double x, double y, double side = 1) {
  return Shape::polygon({{{x, y}, {x, y + side}, {x + side, y + side}, {x + side, y}, {x, y}}});
}

Shape line(std::vector<Point> points) { return Shape::line({std::move(points)}); }

cv::mc::Symbol solidFill(const QColor& colour) {
  cv::mc::Symbol s(cv::mc::symbolFill);
  s.setColour(colour);
  s.setOutlineColour(colour);
  s.setStyle(cv::mc::fillSolid);
  return s;
}

class GeometryRenderers : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    connection.setDatabase(dir.path());
    ASSERT_TRUE(connection.connect());
    cv::setDialogs(&dialogs);
  }
  void TearDown() override { cv::setDialogs(nullptr); }

  std::shared_ptr<cv::mc::MapLayer> layer(const QString& name, cv::mc::ShapeType type,
                                          const std::vector<Feature>& features) {
    const cv::mc::TableDescription fields{{"GROUP", cv::mc::fieldString, 20},
                                          {"WIDTH", cv::mc::fieldDouble, 12, 3},
                                          {"LABEL", cv::mc::fieldString, 20}};
    auto made = connection.addShapefile(name, type, fields);
    if (!made) return nullptr;
    auto records = made->records();
    for (const Feature& f : features) {
      records->addNew();
      records->setValue("GROUP", f.group);
      records->setValue("WIDTH", f.width);
      records->setValue("LABEL", f.label);
      records->setShape(f.shape);
      records->update();
    }
    records.reset();
    made.reset();
    auto opened = cv::mc::MapLayer::open(dir.filePath(name + ".shp"));
    if (opened) opened->setName(name);
    return opened;
  }

  // The shapes of a role for the whole layer.
  static std::vector<Shape> shapes(const cv::sym::GeometryRenderer& renderer, const cv::mc::MapLayer& layer,
                                   DerivedShape::Role role = DerivedShape::Role::Shape) {
    std::vector<Shape> out;
    const auto derived = renderer.shapesFor(layer, layer.extent());
    if (!derived) return out;
    for (const DerivedShape& s : derived->shapes())
      if (s.role == role) out.push_back(s.shape);
    return out;
  }

  // The labels for the whole layer, in the order they were made: text and place.
  static std::vector<std::pair<QString, Point>> renderedLabels(const cv::sym::GeometryRenderer& renderer,
                                                               const cv::mc::MapLayer& layer) {
    std::vector<std::pair<QString, Point>> out;
    for (const DerivedShape& s : renderer.shapesFor(layer, layer.extent())->shapes())
      if (s.role == DerivedShape::Role::Label) out.emplace_back(s.text, Point{s.shape.x(), s.shape.y()});
    return out;
  }

  static std::vector<Point> points(const std::vector<Shape>& shapes) {
    std::vector<Point> out;
    for (const Shape& s : shapes) out.push_back({s.x(), s.y()});
    std::sort(out.begin(), out.end(), [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    return out;
  }

  static QImage draw(const std::shared_ptr<cv::mc::MapLayer>& layer, const Rect& extent, QSize size = {100, 100}) {
    cv::mc::MapDrawOptions options;
    options.extent = extent;
    options.antialias = false;
    return cv::mc::renderMapImage(size, {layer}, options);
  }

  QStringList warnings() {
    QCoreApplication::processEvents();
    QStringList texts;
    for (const auto& record : dialogs.records())
      if (record.kind == "WARNING") texts << record.text;
    return texts;
  }

  QTemporaryDir dir;
  cv::mc::DataConnection connection;
  cv::ScriptedDialogs dialogs;
};

double totalArea(const std::vector<Shape>& shapes) {
  double a = 0;
  for (const Shape& s : shapes) a += s.area();
  return a;
}

double totalLength(const std::vector<Shape>& shapes) {
  double l = 0;
  for (const Shape& s : shapes) l += s.length();
  return l;
}

TEST_F(GeometryRenderers, BufferZonesMergeWhereTheyOverlapAndFollowTheWidthField) {
  auto points = layer("points", cv::mc::shapePoint,
                      {{Shape::point(0, 0), "A", 1, ""}, {Shape::point(10, 0), "A", 3, ""}});
  ASSERT_TRUE(points);
  cv::sym::R_Buffer buffer;
  buffer.setDistance(2);
  auto zones = shapes(buffer, *points);
  ASSERT_EQ(zones.size(), 2u);
  // Circles of radius 2, drawn with 8 segments a quadrant.
  EXPECT_NEAR(totalArea(zones), 2 * 4 * M_PI, 0.3);

  buffer.setDistance(6);  // the zones overlap: one area
  zones = shapes(buffer, *points);
  ASSERT_EQ(zones.size(), 1u);
  EXPECT_NEAR(zones[0].extent().left, -6, 1e-9);
  EXPECT_NEAR(zones[0].extent().right, 16, 1e-9);

  buffer.setRendererType(2);
  buffer.setField("WIDTH");
  zones = shapes(buffer, *points);
  ASSERT_EQ(zones.size(), 2u);
  EXPECT_NEAR(totalArea(zones), M_PI * (1 + 9), 0.3);
}

// Areas grow around their outline, and neighbours' zones merge; a negative width shrinks an area.
TEST_F(GeometryRenderers, AreaBuffersGrowOrShrinkTheAreas) {
  auto parcels = layer("parcels", cv::mc::shapePolygon,
                       {{square(0, 0), "A", 1, ""}, {square(1, 0), "A", 1, ""}, {square(5, 0), "B", -0.25, ""}});
  ASSERT_TRUE(parcels);
  cv::sym::R_Buffer buffer;
  buffer.setDistance(0.5);
  // The 2 x 1 block and the far square, each with a band of 0.5 and rounded corners.
  const double corners = M_PI * 0.25;
  auto zones = shapes(buffer, *parcels);
  ASSERT_EQ(zones.size(), 2u);
  EXPECT_NEAR(totalArea(zones), (2 + 3 + corners) + (1 + 2 + corners), 0.02);  // corners of 32-gons

  buffer.setRendererType(2);
  buffer.setField("WIDTH");
  zones = shapes(buffer, *parcels);
  ASSERT_EQ(zones.size(), 2u);
  // The block grown by 1; the far square shrunk to 0.5 x 0.5.
  EXPECT_NEAR(totalArea(zones), (2 + 6 + 4 * corners) + 0.25, 0.05);
}

TEST_F(GeometryRenderers, LineBuffersShortenTheLinesAndMarkTheirEnds) {
  auto lines = layer("road", cv::mc::shapeLine, {{line({{0, 0}, {4, 0}, {10, 0}}), "A", 0, ""}});
  ASSERT_TRUE(lines);
  cv::sym::R_Buffer buffer;
  buffer.setDistance(1);
  buffer.setMarkerOffset(2);
  buffer.setUseMarker(true);
  auto zones = shapes(buffer, *lines);
  ASSERT_EQ(zones.size(), 1u);
  EXPECT_NEAR(zones[0].extent().left, -1, 1e-9);  // the whole line
  EXPECT_NEAR(zones[0].extent().right, 11, 1e-9);
  const std::vector<Point> ends = points(shapes(buffer, *lines, DerivedShape::Role::Marker));
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_EQ(ends[0], (Point{2, 0}));
  EXPECT_EQ(ends[1], (Point{8, 0}));

  buffer.setShortenLines(true);
  zones = shapes(buffer, *lines);
  ASSERT_EQ(zones.size(), 1u);
  EXPECT_NEAR(zones[0].extent().left, 1, 1e-9);  // cut back by the offset, then buffered
  EXPECT_NEAR(zones[0].extent().right, 9, 1e-9);

  buffer.setMarkerOffset(6);  // longer than half the line: nothing is left of it
  EXPECT_TRUE(shapes(buffer, *lines).empty());
}

TEST_F(GeometryRenderers, BoundariesDrawEveryEdgeOnceAndMergeNearDuplicates) {
  // Four unit squares; the right column is shifted by a hair, so its shared edge is a near duplicate.
  const double hair = 1e-4;
  auto grid = layer("grid", cv::mc::shapePolygon,
                    {{square(0, 0), "A", 0, ""}, {square(0, 1), "A", 0, ""},
                     {square(1 + hair, 0), "B", 0, ""}, {square(1 + hair, 1), "B", 0, ""}});
  ASSERT_TRUE(grid);
  cv::sym::R_Boundary boundary;
  boundary.setTolerance(0.01);
  // Outline 8, inner lines 2 + 2: each shared edge once.
  EXPECT_NEAR(totalLength(shapes(boundary, *grid)), 12, 0.05);
  // Without a tolerance the two edges a hair apart stay two (and the lines between them are cut).
  boundary.setTolerance(0);
  EXPECT_NEAR(totalLength(shapes(boundary, *grid)), 14, 0.05);
}

TEST_F(GeometryRenderers, DissolveMergesByValueAndLabelsTheResultOrItsParts) {
  auto grid = layer("parcels", cv::mc::shapePolygon,
                    {{square(0, 0), "A", 1, "West"}, {square(0, 1), "A", 2, "other"},
                     {square(1, 0), "B", 1, "East"}, {square(1, 1), "B", 2, ""},
                     {square(5, 5), "A", 3, "far"}});
  ASSERT_TRUE(grid);
  cv::sym::R_Dissolve dissolve;
  dissolve.setDissolveField("GROUP");
  dissolve.setLabelField("LABEL");
  const auto merged = shapes(dissolve, *grid);
  // A: the left column and the far square; B: the right column.
  std::vector<double> areas;
  for (const Shape& s : merged) areas.push_back(s.area());
  std::sort(areas.begin(), areas.end());
  EXPECT_EQ(areas, (std::vector<double>{1, 2, 2}));
  // One label per group, the first feature's value, on its largest part.
  auto labels = renderedLabels(dissolve, *grid);
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0].first, "West");
  EXPECT_TRUE(Rect({0, 2, 1, 0}).contains(labels[0].second));
  EXPECT_EQ(labels[1].first, "East");
  EXPECT_TRUE(Rect({1, 2, 2, 0}).contains(labels[1].second));

  dissolve.setLabelOnParts(true);
  labels = renderedLabels(dissolve, *grid);
  ASSERT_EQ(labels.size(), 3u);
  // The far square of A is labelled too.
  EXPECT_EQ(std::count_if(labels.begin(), labels.end(),
                          [](const auto& l) { return l.first == "West" && Rect({5, 6, 6, 5}).contains(l.second); }),
            1);

  // Numbers compare as numbers: 1 and 1.000 are one value; an empty field merges everything.
  dissolve.setDissolveField("WIDTH");
  dissolve.setDissolveFieldType(1);
  EXPECT_EQ(shapes(dissolve, *grid).size(), 3u);  // 1: the bottom row; 2: the top row; 3: far
  dissolve.setDissolveField("");
  EXPECT_EQ(shapes(dissolve, *grid).size(), 2u);
}

// Areas that tile the plane edge for edge merge by dropping their shared edges; those that do not
// (duplicates, overlaps, a neighbour's vertex in the middle of an edge) are united properly.
TEST_F(GeometryRenderers, DissolveMergesAreasThatDoNotTileThePlane) {
  struct Case {
    const char* name;
    std::vector<Shape> areas;
    double area;
    std::size_t parts;
  };
  const Shape wide = Shape::polygon({{{0, 1}, {0, 2}, {2, 2}, {2, 1}, {0, 1}}});  // over two squares
  const std::vector<Case> cases{
      {"tiles", {square(0, 0), square(1, 0), square(0, 1), square(1, 1)}, 4, 1},
      {"tiles around a hole", {square(0, 0), square(1, 0), square(2, 0), square(0, 1), square(2, 1),
                               square(0, 2), square(1, 2), square(2, 2)}, 8, 1},
      {"a duplicate", {square(0, 0), square(0, 0)}, 1, 1},
      {"a duplicate among tiles", {square(0, 0), square(1, 0), square(1, 0)}, 2, 1},
      {"overlapping", {square(0, 0, 2), square(1, 1, 2)}, 7, 1},
      {"a vertex in a neighbour's edge", {square(0, 0), square(1, 0), wide}, 4, 1},
      {"a vertex in a neighbour's edge among tiles",
       {square(0, 0), square(1, 0), square(0, 1), square(1, 1), Shape::polygon({{{0, 2}, {0, 3}, {2, 3}, {2, 2}, {0, 2}}})},
       6, 1},
      {"apart", {square(0, 0), square(3, 0)}, 2, 2},
      {"an overlapping pair and one apart", {square(0, 0, 2), square(1, 1, 2), square(5, 5)}, 8, 2},
  };
  for (const Case& c : cases) {
    std::vector<Feature> features;
    for (const Shape& area : c.areas) features.push_back({area, "A", 0, ""});
    auto areas = layer(QString("case%1").arg(&c - cases.data()), cv::mc::shapePolygon, features);
    ASSERT_TRUE(areas) << c.name;
    cv::sym::R_Dissolve dissolve;
    dissolve.setDissolveField("GROUP");
    const std::vector<Shape> merged = shapes(dissolve, *areas);
    EXPECT_NEAR(totalArea(merged), c.area, 1e-9) << c.name;
    EXPECT_EQ(merged.size(), c.parts) << c.name;
  }
}

// More overlapping areas than are noded at once are united all the same.
TEST(AreaUnion, ALargeGroupOfOverlappingAreasIsUnited) {
  std::vector<cv::sym::GeometryPtr> areas;
  const int count = int(cv::sym::kNodedAtOnce) + 1;
  for (int i = 0; i < count; ++i) areas.push_back(cv::sym::validGeometry(square(i, 0, 2)));  // a strip
  areas.push_back(cv::sym::validGeometry(square(0, 5)));  // and a square apart
  const cv::sym::GeometryPtr merged = cv::sym::uniteAreas(std::move(areas));
  const std::vector<Shape> parts = cv::sym::singleShapes(merged.get());
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_NEAR(totalArea(parts), 2.0 * (count + 1) + 1, 1e-6);
}

TEST_F(GeometryRenderers, DissolveMergesLinesIntoTheLongestLinesTheyForm) {
  auto roads = layer("roads", cv::mc::shapeLine,
                     {{line({{0, 0}, {5, 0}}), "N1", 0, ""}, {line({{5, 0}, {9, 0}}), "N1", 0, ""},
                      {line({{9, 0}, {9, 3}}), "N2", 0, ""}});
  ASSERT_TRUE(roads);
  cv::sym::R_Dissolve dissolve;
  dissolve.setDissolveField("GROUP");
  const auto merged = shapes(dissolve, *roads);
  ASSERT_EQ(merged.size(), 2u);
  EXPECT_EQ(merged[0].type(), cv::mc::shapeLine);
  EXPECT_NEAR(merged[0].length(), 9, 1e-9);
  EXPECT_EQ(merged[0].parts().size(), 1u);
}

TEST_F(GeometryRenderers, InvalidPolygonsAreRepairedNotFatal) {
  // A ring that crosses itself (a bow tie: two triangles of area 1) beside a valid square.
  auto bowtie = layer("bowtie", cv::mc::shapePolygon,
                      {{Shape::polygon({{{0, 0}, {2, 2}, {2, 0}, {0, 2}, {0, 0}}}), "A", 1, ""},
                       {square(2, 0), "A", 1, ""}});
  ASSERT_TRUE(bowtie);
  cv::sym::R_Dissolve dissolve;
  dissolve.setDissolveField("GROUP");
  EXPECT_NEAR(totalArea(shapes(dissolve, *bowtie)), 3, 1e-9);
  cv::sym::R_Boundary boundary;
  EXPECT_GT(totalLength(shapes(boundary, *bowtie)), 0);
  cv::sym::R_Buffer buffer;
  buffer.setDistance(0.5);
  EXPECT_FALSE(shapes(buffer, *bowtie).empty());
}

TEST_F(GeometryRenderers, DanglesAreLineEndsThatMeetNoOtherLine) {
  auto lines = layer("network", cv::mc::shapeLine,
                     {{line({{0, 0}, {10, 0}}), "", 0, ""},
                      {line({{5, 0}, {5, 5}}), "", 0, ""},       // starts on the middle of the first
                      {line({{10.05, 0}, {15, 0}}), "", 0, ""},  // starts near the end of the first
                      {line({{20, 0}, {25, 0}, {25, 5}, {20, 0}}), "", 0, ""}});  // closes on itself
  ASSERT_TRUE(lines);
  cv::sym::R_Dangles dangles;
  dangles.setTolerance(0.1);
  EXPECT_EQ(points(shapes(dangles, *lines, DerivedShape::Role::Mark)),
            (std::vector<Point>{{0, 0}, {5, 5}, {15, 0}}));
  dangles.setTolerance(0);
  EXPECT_EQ(points(shapes(dangles, *lines, DerivedShape::Role::Mark)),
            (std::vector<Point>{{0, 0}, {5, 5}, {10, 0}, {10.05, 0}, {15, 0}}));
}

TEST_F(GeometryRenderers, IntersectionsAreCrossingsAndWithTouchingTheTouchesToo) {
  auto lines = layer("crossings", cv::mc::shapeLine,
                     {{line({{0, 0}, {10, 0}}), "", 0, ""},
                      {line({{5, -5}, {5, 5}}), "", 0, ""},  // crosses the first at (5, 0)
                      {line({{8, 0}, {8, 5}}), "", 0, ""},   // ends on the first at (8, 0)
                      {line({{4, 5}, {6, 5}}), "", 0, ""}}); // touches the second's end at (5, 5)
  ASSERT_TRUE(lines);
  cv::sym::R_Intersection intersection;
  EXPECT_EQ(points(shapes(intersection, *lines, DerivedShape::Role::Mark)), (std::vector<Point>{{5, 0}}));
  intersection.setTouching(true);
  EXPECT_EQ(points(shapes(intersection, *lines, DerivedShape::Role::Mark)),
            (std::vector<Point>{{5, 0}, {5, 5}, {8, 0}}));
}

// Background draws the features with the theme's symbol under the derived shapes; without it only
// the derived shapes are drawn.
TEST_F(GeometryRenderers, DerivedShapesAreDrawnOverTheFeaturesOrInsteadOfThem) {
  auto points = layer("dots", cv::mc::shapePoint, {{Shape::point(50, 50), "A", 0, ""}});
  ASSERT_TRUE(points);
  cv::mc::Symbol dot(cv::mc::symbolMarker);
  dot.setColour(Qt::red);
  dot.setSize(30);
  points->setSymbol(std::make_shared<cv::mc::Symbol>(dot));
  auto buffer = std::make_shared<cv::sym::R_Buffer>();
  buffer->setDistance(20);
  buffer->setSymbol(solidFill(Qt::blue));
  points->setRenderer(buffer);
  const Rect view{0, 100, 100, 0};  // one map unit a pixel

  QImage image = draw(points, view);
  EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::blue));  // the zone, no feature under it
  EXPECT_EQ(image.pixelColor(50 + 15, 50), QColor(Qt::blue));
  EXPECT_EQ(image.pixelColor(50 + 25, 50), QColor(Qt::white));  // beyond the zone

  // The feature goes under the zone; a hollow zone lets it show.
  cv::mc::Symbol hollow = solidFill(Qt::blue);
  hollow.setStyle(cv::mc::fillTransparent);
  buffer->setSymbol(hollow);
  buffer->setBackground(true);
  image = draw(points, view);
  EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(50 + 20, 50), QColor(Qt::blue));  // the outline of the zone
}

TEST_F(GeometryRenderers, MarksAndLabelsAreDrawnWithTheirSymbols) {
  auto lines = layer("streets", cv::mc::shapeLine,
                     {{line({{10, 50}, {90, 50}}), "A", 0, "Main"}, {line({{50, 10}, {50, 90}}), "A", 0, "Main"}});
  ASSERT_TRUE(lines);
  const Rect view{0, 100, 100, 0};
  auto intersection = std::make_shared<cv::sym::R_Intersection>();
  intersection->setSize(10);
  intersection->setSymbol(solidFill(Qt::green));
  lines->setRenderer(intersection);
  QImage image = draw(lines, view);
  EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::green));
  EXPECT_EQ(image.pixelColor(53, 53), QColor(Qt::green));  // a circle of diameter 10
  EXPECT_EQ(image.pixelColor(58, 58), QColor(Qt::white));

  auto dangles = std::make_shared<cv::sym::R_Dangles>();  // size 0: marks of a fixed size on screen
  dangles->setSymbol(solidFill(Qt::magenta));
  lines->setRenderer(dangles);
  image = draw(lines, view);
  for (const QPoint end : {QPoint(10, 50), QPoint(89, 50), QPoint(50, 10), QPoint(50, 89)})
    EXPECT_EQ(image.pixelColor(end), QColor(Qt::magenta)) << end.x() << "," << end.y();
  EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::white));

  auto dissolve = std::make_shared<cv::sym::R_Dissolve>();
  dissolve->setDissolveField("GROUP");
  dissolve->setLabelField("LABEL");
  cv::mc::Symbol street(cv::mc::symbolLine);
  street.setColour(Qt::black);
  dissolve->setSymbol(street);
  cv::mc::TextSymbol text;
  text.setColour(Qt::red);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPointSize(14);
  text.setFont(font);
  dissolve->setTextSymbol(text);
  lines->setRenderer(dissolve);
  image = draw(lines, view);
  int red = 0;
  for (int y = 30; y < 70; ++y)
    for (int x = 20; x < 80; ++x) red += image.pixelColor(x, y).red() > 200 && image.pixelColor(x, y).green() < 80;
  EXPECT_GT(red, 20);  // "Main", once, at the middle of the longest line
}

// The renderer's field missing from the table: the features are drawn with the theme's symbol, and
// the user is told once however often the theme is drawn.
TEST_F(GeometryRenderers, AMissingFieldDrawsTheFeaturesPlainlyAndSaysSoOnce) {
  auto grid = layer("blocks", cv::mc::shapePolygon, {{square(20, 20, 60), "A", 0, ""}});
  ASSERT_TRUE(grid);
  grid->setSymbol(std::make_shared<cv::mc::Symbol>(solidFill(Qt::yellow)));
  auto dissolve = std::make_shared<cv::sym::R_Dissolve>();
  dissolve->setDissolveField("DISTRICT");
  dissolve->setSymbol(solidFill(Qt::blue));
  grid->setRenderer(dissolve);
  const Rect view{0, 100, 100, 0};
  for (int i = 0; i < 3; ++i) {
    const QImage image = draw(grid, view);
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::yellow));
  }
  auto copy = std::dynamic_pointer_cast<cv::sym::R_Dissolve>(dissolve->clone());
  grid->setRenderer(copy);
  draw(grid, view);
  EXPECT_EQ(warnings(), QStringList{"Theme \"blocks\": the field \"DISTRICT\" of its dissolve renderer is not in its "
                                    "table; its features are drawn with the theme's symbol."});

  // A label field the table lacks: the dissolve is drawn without labels, and that is said once too.
  dialogs.clear();
  copy->setDissolveField("GROUP");
  copy->setLabelField("NAME");
  EXPECT_EQ(draw(grid, view).pixelColor(50, 50), QColor(Qt::blue));
  draw(grid, view);
  EXPECT_EQ(warnings().size(), 1);
}

TEST_F(GeometryRenderers, ShapesAreComputedOnceForRedrawsPansZoomsAndCopies) {
  std::vector<Feature> features;
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 20; ++j) features.push_back({square(i, j), i < 10 ? "W" : "E", 0, ""});
  auto grid = layer("tiles", cv::mc::shapePolygon, features);
  ASSERT_TRUE(grid);
  cv::sym::R_Dissolve dissolve;
  dissolve.setDissolveField("GROUP");

  const Rect view{2, 6, 6, 2};  // a small view: its shapes are computed for half a view around it
  const auto first = dissolve.shapesFor(*grid, view);
  ASSERT_TRUE(first);
  EXPECT_EQ(dissolve.shapesFor(*grid, view), first);                // a redraw
  EXPECT_EQ(dissolve.shapesFor(*grid, Rect{3.5, 7, 7.5, 3}), first);  // a pan within
  EXPECT_EQ(dissolve.shapesFor(*grid, Rect{3, 5, 5, 3}), first);      // a zoom in
  EXPECT_EQ(std::dynamic_pointer_cast<cv::sym::R_Dissolve>(dissolve.clone())->shapesFor(*grid, view), first);
  const auto panned = dissolve.shapesFor(*grid, Rect{12, 6, 16, 2});  // out of the box
  EXPECT_NE(panned, first);

  // Zoomed out to most of the layer, the whole layer is computed, and serves every view.
  const auto whole = dissolve.shapesFor(*grid, Rect{-5, 25, 25, -5});
  EXPECT_EQ(whole->shapes().size(), 2u);
  EXPECT_EQ(dissolve.shapesFor(*grid, Rect{-500, 500, 500, -500}), whole);
  EXPECT_EQ(dissolve.shapesFor(*grid, view), whole);

  // Other settings, a filter or edited data are other shapes.
  dissolve.setDissolveFieldType(1);
  EXPECT_NE(dissolve.shapesFor(*grid, view), whole);
  dissolve.setDissolveFieldType(0);
  EXPECT_EQ(dissolve.shapesFor(*grid, view), whole);
  ASSERT_TRUE(grid->setFilterExpression("GROUP = 'W'"));
  EXPECT_EQ(dissolve.shapesFor(*grid, view)->shapes().size(), 1u);
  ASSERT_TRUE(grid->setFilterExpression(""));
  auto records = grid->records();
  ASSERT_TRUE(records && records->edit());
  records->setValue("GROUP", "E");
  ASSERT_TRUE(records->update());
  records.reset();
  const auto edited = dissolve.shapesFor(*grid, grid->extent());
  EXPECT_NE(edited, whole);
  EXPECT_EQ(edited->shapes().size(), 3u);  // the first tile joined the east, apart from it
}

}  // namespace
