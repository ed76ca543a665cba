// Renderers: classification rules and what they draw on generated layers.

#include <QPainter>
#include <QPicture>
#include <gtest/gtest.h>

#include "component/class_breaks_renderer.h"
#include "component/dot_density_renderer.h"
#include "component/draw_features.h"
#include "component/draw_map.h"
#include "component/external_renderer.h"
#include "component/group_renderer.h"
#include "component/label_placer_renderer.h"
#include "component/label_renderer.h"
#include "component/map_layer.h"
#include "component/single_symbol_renderer.h"
#include "component/value_map_renderer.h"
#include "test_draw_support.h"

using namespace cv::mc;
using namespace cv::mc::testing;

namespace {

const QColor red(255, 0, 0), green(0, 160, 0), blue(0, 0, 255), grey(128, 128, 128);

Symbol plainFill(const QColor& colour) {
  Symbol s(symbolFill);
  s.setColour(colour);
  s.setOutline(false);
  return s;
}

// Three squares in a row on a 0..30 x 0..10 map: A (value 5), B (15), C (25).
std::shared_ptr<MapLayer> squares(const QTemporaryDir& dir) {
  const QString path = writeShapefile(dir, "squares", shapePolygon,
                                      {{squareAt(1, 1), "A", 5}, {squareAt(11, 1), "B", 15}, {squareAt(21, 1), "C", 25}});
  QString error;
  auto layer = MapLayer::open(path, {}, &error);
  EXPECT_TRUE(layer) << error.toStdString();
  return layer;
}

// Draws one layer over 0..30 x 0..10 on a 300 x 100 image (10 pixels per map unit).
QImage draw(const std::shared_ptr<MapLayer>& layer, Rect extent = Rect{0, 10, 30, 0}, QSize size = QSize(300, 100)) {
  MapDrawOptions options;
  options.extent = extent;
  options.antialias = false;
  return renderMapImage(size, {layer}, options);
}

// Centre pixel of square n (0, 1, 2).
QColor centreOf(const QImage& image, int n) { return image.pixelColor(50 + 100 * n, 50); }

}  // namespace

TEST(RendererSingleSymbolTest, EveryFeatureGetsTheRenderersSymbolOverTheLayers) {
  QTemporaryDir dir;
  auto layer = squares(dir);
  ASSERT_TRUE(layer);
  // Without a symbol of its own, an area layer is drawn light grey.
  QImage image = draw(layer);
  for (int n = 0; n < 3; ++n) EXPECT_TRUE(isColour(image, 50 + 100 * n, 50, QColor(200, 200, 200), 8)) << n;
  layer->setSymbol(std::make_shared<Symbol>(plainFill(blue)));
  image = draw(layer);
  for (int n = 0; n < 3; ++n) EXPECT_EQ(centreOf(image, n), blue) << n;
  layer->setRenderer(std::make_shared<SingleSymbolRenderer>(plainFill(green)));
  image = draw(layer);
  for (int n = 0; n < 3; ++n) EXPECT_EQ(centreOf(image, n), green) << n;
  EXPECT_EQ(countColour(image, blue, {}, 0), 0);
  EXPECT_TRUE(isColour(image, 95, 50, Qt::white));  // between the squares
}

TEST(RendererClassBreaksTest, ValuesFallInTheClassOfTheirUpperBreak) {
  ClassBreaksRenderer r;
  r.setBreakCount(2);
  r.setBreakValue(0, 10);
  r.setBreakValue(1, 20);
  EXPECT_EQ(r.symbolCount(), 3);
  struct Case { double value; int cls; } cases[] = {{-1e9, 0}, {5, 0}, {10, 0}, {10.0001, 1}, {20, 1}, {25, 2}, {1e12, 2}};
  for (const Case& c : cases) EXPECT_EQ(r.classOf(c.value), c.cls) << c.value;

  // More breaks are added as 0; fewer keep the first ones.
  r.setBreakCount(4);
  EXPECT_EQ(r.breakValue(2), 0);
  EXPECT_EQ(r.breakValue(3), 0);
  EXPECT_EQ(r.symbolCount(), 5);
  r.setBreakCount(2);
  EXPECT_EQ(r.breakValue(0), 10);
  EXPECT_EQ(r.breakValue(1), 20);
  r.setBreakCount(0);
  EXPECT_EQ(r.symbolCount(), 0);

  r.setBreakCount(2);
  r.setSymbolType(symbolLine);
  for (int i = 0; i < r.symbolCount(); ++i) EXPECT_EQ(r.symbol(i).symbolType(), symbolLine);
  r.rampColours(QColor(0, 0, 0), QColor(200, 100, 0));
  EXPECT_EQ(r.symbol(0).colour(), QColor(0, 0, 0));
  EXPECT_EQ(r.symbol(1).colour(), QColor(100, 50, 0));
  EXPECT_EQ(r.symbol(2).colour(), QColor(200, 100, 0));
  r.rampSizes(2, 10);
  EXPECT_EQ(r.symbol(0).size(), 2);
  EXPECT_EQ(r.symbol(1).size(), 6);
  EXPECT_EQ(r.symbol(2).size(), 10);
}

TEST(RendererClassBreaksTest, DrawsEachFeatureWithItsClassSymbol) {
  QTemporaryDir dir;
  auto layer = squares(dir);
  ASSERT_TRUE(layer);
  auto r = std::make_shared<ClassBreaksRenderer>();
  r->setField("VALUE");
  r->setBreakCount(2);
  r->setBreakValue(0, 10);
  r->setBreakValue(1, 20);
  r->setSymbol(0, plainFill(red));
  r->setSymbol(1, plainFill(green));
  r->setSymbol(2, plainFill(blue));
  layer->setRenderer(r);
  QImage image = draw(layer);
  EXPECT_EQ(centreOf(image, 0), red);
  EXPECT_EQ(centreOf(image, 1), green);
  EXPECT_EQ(centreOf(image, 2), blue);
  EXPECT_EQ(image.pixelColor(95, 50), QColor(Qt::white));  // between the squares

  // No breaks: nothing is drawn.
  r->setBreakCount(0);
  EXPECT_EQ(countInk(draw(layer)), 0);
}

TEST(RendererValueMapTest, ListedValuesGetTheirSymbolsOthersTheDefaultWhenAsked) {
  QTemporaryDir dir;
  auto layer = squares(dir);
  ASSERT_TRUE(layer);
  auto r = std::make_shared<ValueMapRenderer>();
  r->setField("NAME");
  r->setValueCount(2);
  r->setValue(0, "A");
  r->setValue(1, "B");
  r->setSymbol(0, plainFill(red));
  r->setSymbol(1, plainFill(green));
  r->setDefaultSymbol(plainFill(grey));
  layer->setRenderer(r);
  QImage image = draw(layer);
  EXPECT_EQ(centreOf(image, 0), red);
  EXPECT_EQ(centreOf(image, 1), green);
  EXPECT_EQ(centreOf(image, 2), QColor(Qt::white));
  r->setUseDefault(true);
  image = draw(layer);
  EXPECT_EQ(centreOf(image, 2), grey);

  // Numbers match their text; comparison is exact.
  r->setField("VALUE");
  r->setValue(0, "15");
  r->setValue(1, "c");
  r->setUseDefault(false);
  image = draw(layer);
  EXPECT_EQ(centreOf(image, 1), red);
  EXPECT_EQ(centreOf(image, 0), QColor(Qt::white));
  EXPECT_EQ(r->indexOf(QVariant(15.0)), 0);
  EXPECT_EQ(r->indexOf(QVariant(QString("C"))), -1);

  // Negative counts give none; added values are empty.
  r->setValueCount(-3);
  EXPECT_EQ(r->valueCount(), 0);
  r->setValueCount(1);
  EXPECT_EQ(r->value(0), "");
}

namespace {

std::shared_ptr<MapLayer> points(const QTemporaryDir& dir, const std::vector<FixtureFeature>& features) {
  const QString path = writeShapefile(dir, "points", shapePoint, features);
  auto layer = MapLayer::open(path);
  EXPECT_TRUE(layer);
  return layer;
}

TextSymbol labelSymbol() {
  TextSymbol t;
  t.setFont(QFont("Liberation Sans"));
  t.setHeight(2);  // map units: 20 pixels here
  t.setColour(QColor(0, 0, 0));
  return t;
}

}  // namespace

TEST(RendererLabelTest, LabelsAreWrittenOnceUnlessDuplicatesAreAllowed) {
  QTemporaryDir dir;
  auto layer = points(dir, {{Shape::point(5, 5), "XX", 1}, {Shape::point(25, 5), "XX", 2}, {Shape::point(15, 5), "", 3}});
  ASSERT_TRUE(layer);
  auto r = std::make_shared<LabelRenderer>();
  r->setField("NAME");
  r->setSymbol(0, labelSymbol());
  layer->setRenderer(r);
  const QRect first(0, 0, 100, 100), middle(100, 0, 100, 100), last(200, 0, 100, 100);
  QImage image = draw(layer);
  EXPECT_GT(countInk(image, first), 20);
  EXPECT_EQ(countInk(image, middle), 0);  // empty text: no label, and no symbol under it
  EXPECT_EQ(countInk(image, last), 0);
  r->setAllowDuplicates(true);
  image = draw(layer);
  EXPECT_GT(countInk(image, last), 20);
  EXPECT_EQ(countInk(image, first), countInk(image, last));

  // The height field sizes each label (map units); the text height scales with it.
  r->setField("NAME");
  r->setHeightField("VALUE");
  image = draw(layer);
  EXPECT_GT(countInk(image, last), countInk(image, first) * 2);

  // With the background switched on the points are drawn with the layer's symbol too.
  r->setHeightField("");
  r->setDrawBackground(true);
  Symbol marker(symbolMarker);
  marker.setColour(red);
  marker.setSize(6);
  layer->setSymbol(std::make_shared<Symbol>(marker));
  image = draw(layer);
  EXPECT_GT(countColour(image, red, middle), 10);
}

TEST(RendererLabelPlacerTest, OverlappingLabelsAreLeftOutOrMovedToAFreePosition) {
  QTemporaryDir one, two;
  auto single = points(one, {{Shape::point(15, 5), "FIRST", 1}});
  auto crowded = points(two, {{Shape::point(15, 5), "FIRST", 1}, {Shape::point(15.2, 5), "SECOND", 2}});
  ASSERT_TRUE(single && crowded);
  auto placer = std::make_shared<LabelPlacerRenderer>();
  placer->setField("NAME");
  TextSymbol t = labelSymbol();
  placer->setDefaultSymbol(t);
  single->setRenderer(placer);
  crowded->setRenderer(placer);
  // Only "on" allowed: the second label has no free place and is left out.
  EXPECT_EQ(draw(crowded), draw(single));
  // With "below" allowed too, it goes under the point symbol (20 points high) of the first.
  placer->setPlaceBelow(true);
  placer->setSymbolHeight(20);
  QImage image = draw(crowded);
  EXPECT_NE(image, draw(single));
  EXPECT_GT(countInk(image, QRect(0, 62, 300, 38)), 20);

  // A masked label gets a halo in the mask colour.
  placer->setMaskLabels(true);
  placer->setMaskColour(QColor(255, 255, 0));
  EXPECT_GT(countColour(draw(single), QColor(255, 255, 0), {}, 10), 20);
}

TEST(RendererDotDensityTest, DrawsValueOverDotValueDotsInsideTheArea) {
  QTemporaryDir dir;
  auto layer = squares(dir);
  ASSERT_TRUE(layer);
  auto r = std::make_shared<DotDensityRenderer>();
  r->setField("VALUE");
  r->setDotValue(5);
  r->setDotSize(1);
  r->setDotColour(red);
  r->setDrawBackground(false);
  layer->setRenderer(r);
  const QImage image = draw(layer);
  // 5 / 5 = 1 dot, 15 / 5 = 3 dots, 25 / 5 = 5 dots, all inside their squares.
  EXPECT_EQ(countColour(image, red, QRect(0, 0, 100, 100), 0), 1);
  EXPECT_EQ(countColour(image, red, QRect(100, 0, 100, 100), 0), 3);
  EXPECT_EQ(countColour(image, red, QRect(200, 0, 100, 100), 0), 5);
  EXPECT_EQ(countColour(image, red, QRect(0, 0, 10, 100), 0), 0);
  EXPECT_EQ(draw(layer), image);  // the same dots every time
  EXPECT_EQ(r->dotCount(24.9), 4);
  r->setDotValue(0);
  EXPECT_EQ(r->dotCount(100), 0);
}

TEST(RendererGroupTest, DrawsItsRenderersInOrder) {
  QTemporaryDir dir;
  auto layer = squares(dir);
  ASSERT_TRUE(layer);
  auto breaks = std::make_shared<ClassBreaksRenderer>();
  breaks->setField("VALUE");
  breaks->setBreakCount(1);
  breaks->setBreakValue(0, 100);
  breaks->setSymbol(0, plainFill(green));
  auto labels = std::make_shared<LabelRenderer>();
  labels->setField("NAME");
  TextSymbol t = labelSymbol();
  t.setColour(red);
  labels->setSymbol(0, t);
  auto group = std::make_shared<GroupRenderer>();
  group->add(breaks);
  group->add(labels);
  layer->setRenderer(group);
  QImage image = draw(layer);
  EXPECT_GT(countColour(image, green, QRect(0, 0, 100, 100), 0), 1000);
  EXPECT_GT(countColour(image, red, QRect(0, 0, 100, 100)), 20);

  // A copy is deep: changing the copy's class renderer leaves the original alone.
  auto copy = std::static_pointer_cast<GroupRenderer>(group->clone());
  std::static_pointer_cast<ClassBreaksRenderer>(copy->renderer(0))->setSymbol(0, plainFill(blue));
  EXPECT_EQ(std::static_pointer_cast<ClassBreaksRenderer>(group->renderer(0))->symbol(0).colour(), green);
  group->remove(1);
  EXPECT_EQ(group->count(), 1);
  EXPECT_EQ(countColour(draw(layer), red, QRect(0, 0, 100, 100)), 0);
}

namespace {

// An outside renderer that records what the drawing pipeline hands it.
class RecordingRenderer : public ExternalRenderer {
public:
  QString className() const override { return "Test.Recorder"; }
  QStringList propertyNames() const override { return {"Display"}; }
  QVariant property(const QString& name) const override { return name == "Display" ? QVariant(display) : QVariant(); }
  bool setProperty(const QString& name, const QVariant& value) override {
    if (name != "Display") return false;
    display = value.toString();
    return true;
  }
  std::shared_ptr<Renderer> clone() const override { return std::make_shared<RecordingRenderer>(*this); }
  bool draw(LayerDrawContext& context, const MapLayer& layer) const override;

  QString display;
  mutable std::vector<int> pointCounts;
  mutable std::vector<std::pair<QPointF, QPointF>> ends;
};

}  // namespace

#include "component/draw_features.h"

bool RecordingRenderer::draw(LayerDrawContext& context, const MapLayer& layer) const {
  return forEachDeviceFeature(context, layer, {}, [&](const DeviceFeature& f, const QVariantList&) {
    pointCounts.push_back(int(f.points.size()));
    ends.emplace_back(f.points.front(), f.points.back());
  });
}

TEST(RendererExternalTest, RegistryCreatesRenderersByClassNameWithNamedProperties) {
  auto& registry = ExternalRendererRegistry::instance();
  registry.add("Test.Recorder", [] { return std::make_shared<RecordingRenderer>(); });
  auto r = registry.create("test.recorder");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->kind(), RendererKind::External);
  EXPECT_TRUE(r->setProperty("Display", "Zones"));
  EXPECT_EQ(r->property("Display").toString(), "Zones");
  EXPECT_FALSE(r->setProperty("NoSuchProperty", 1));
  EXPECT_FALSE(r->property("NoSuchProperty").isValid());
  EXPECT_EQ(r->map(), nullptr);
  EXPECT_EQ(registry.create("Test.Unknown"), nullptr);
  registry.remove("Test.Recorder");
  EXPECT_EQ(registry.create("Test.Recorder"), nullptr);
}

TEST(DrawPipelineTest, ReadsOnlyFeaturesInViewAndThinsVerticesWithinAPixel) {
  QTemporaryDir dir;
  auto layer = squares(dir);
  ASSERT_TRUE(layer);
  auto recorder = std::make_shared<RecordingRenderer>();
  layer->setRenderer(recorder);
  draw(layer, Rect{10, 10, 20, 0}, QSize(100, 100));  // only the middle square is in view
  EXPECT_EQ(recorder->pointCounts.size(), 1u);

  // A line of 10001 vertices 0.01 pixel apart across 100 pixels keeps at most one vertex per half
  // pixel, and keeps both of its ends.
  std::vector<Point> dense;
  for (int i = 0; i <= 10000; ++i) dense.push_back({i * 0.001, 5 + 0.0001 * (i % 3)});
  const QString path = writeShapefile(dir, "dense", shapeLine, {{Shape::line({dense}), "L", 1}});
  auto line = MapLayer::open(path);
  ASSERT_TRUE(line);
  auto lineRecorder = std::make_shared<RecordingRenderer>();
  line->setRenderer(lineRecorder);
  draw(line, Rect{0, 10, 10, 0}, QSize(100, 100));
  ASSERT_EQ(lineRecorder->pointCounts.size(), 1u);
  EXPECT_LE(lineRecorder->pointCounts[0], 202);
  EXPECT_GE(lineRecorder->pointCounts[0], 100);
  EXPECT_NEAR(lineRecorder->ends[0].first.x(), 0, 0.01);
  EXPECT_NEAR(lineRecorder->ends[0].second.x(), 100, 0.01);
}

TEST(DrawPipelineTest, FeaturesMuchLargerThanTheViewAreCutToIt) {
  const QRectF view(0, 0, 100, 100);
  // A square far larger than the view, with a hole in the middle of the view.
  DeviceFeature area;
  area.type = shapePolygon;
  area.points = {{-1000, -1000}, {1100, -1000}, {1100, 1100}, {-1000, 1100}, {-1000, -1000},
                 {40, 40}, {60, 40}, {60, 60}, {40, 60}, {40, 40}};
  area.partStarts = {0, 5};
  const QPainterPath cut = area.pathWithin(view);
  EXPECT_TRUE(cut.contains(QPointF(10, 10)));
  EXPECT_TRUE(cut.contains(QPointF(90, 70)));
  EXPECT_FALSE(cut.contains(QPointF(50, 50)));    // the hole stays a hole
  EXPECT_FALSE(cut.contains(QPointF(-500, 10)));  // the rest is cut away
  EXPECT_LE(cut.boundingRect().width(), 100.0);
  EXPECT_LE(cut.boundingRect().height(), 100.0);
  // A ring wholly outside the view goes; a feature inside the view comes back whole.
  area.points.insert(area.points.end(), {{500, 500}, {510, 500}, {510, 510}, {500, 500}});
  area.partStarts.push_back(10);
  EXPECT_EQ(area.pathWithin(view).elementCount(), cut.elementCount());
  EXPECT_EQ(area.pathWithin(QRectF(-2000, -2000, 4000, 4000)), area.path());

  // Lines: the runs inside the view, split where they leave it.
  DeviceFeature line;
  line.type = shapeLine;
  line.points = {{-50, 10}, {150, 10}, {150, 90}, {-50, 90}, {20, 300}};
  line.partStarts = {0};
  const std::vector<QPolygonF> runs = line.linesWithin(view);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], QPolygonF({QPointF(0, 10), QPointF(100, 10)}));
  EXPECT_EQ(runs[1], QPolygonF({QPointF(100, 90), QPointF(0, 90)}));
  EXPECT_EQ(line.pathWithin(view).elementCount(), 4);
}

TEST(DrawPipelineTest, ViewInsideAHugeAreaShowsItsFillAndOnlyItsOwnEdges) {
  QTemporaryDir dir;
  const QString path = writeShapefile(
      dir, "huge", shapePolygon,
      {{Shape::polygon({{{-1000, -1000}, {-1000, 1000}, {1000, 1000}, {1000, -1000}, {-1000, -1000}},
                        {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}}}),
        "H", 1}});
  auto layer = MapLayer::open(path);
  ASSERT_TRUE(layer);
  Symbol s = plainFill(red);
  s.setOutline(true);
  s.setOutlineColour(QColor(0, 0, 0));
  s.setSize(1);
  layer->setSymbol(std::make_shared<Symbol>(s));
  const QImage image = draw(layer, Rect{-2, 2, 2, -2}, QSize(100, 100));  // 25 pixels per unit
  EXPECT_TRUE(isColour(image, 50, 50, Qt::white));  // the hole
  EXPECT_TRUE(isColour(image, 10, 50, red));
  EXPECT_TRUE(isColour(image, 90, 90, red));
  // The hole's edge at x = -1 is outlined; the view's edges, where the area was cut, are not.
  EXPECT_GT(countColour(image, QColor(0, 0, 0), QRect(24, 40, 3, 20)), 15);
  for (const QRect& edge : {QRect(0, 0, 100, 1), QRect(0, 99, 100, 1), QRect(0, 0, 1, 100), QRect(99, 0, 1, 100)})
    EXPECT_EQ(countColour(image, red, edge), 100) << edge.x() << "," << edge.y();
}

TEST(DrawPipelineTest, CutDrawingOnImagesMatchesWholeDrawingOnOtherDevices) {
  // A view deep inside a huge area with a hole, crossed by long wide lines: drawn on an image
  // (where features are cut to the view) and recorded as a picture (where they are not), then
  // played back; the two must show the same pixels.
  QTemporaryDir dir;
  const QString areaPath = writeShapefile(
      dir, "huge", shapePolygon,
      {{Shape::polygon({{{-1000, -1000}, {-1000, 1000}, {1000, 1000}, {1000, -1000}, {-1000, -1000}},
                        {{-1, -1}, {1, -1}, {1.5, 1}, {-1, 1}, {-1, -1}}}),
        "H", 1}});
  const QString linePath = writeShapefile(
      dir, "long", shapeLine,
      {{Shape::line({{{-900, -800}, {0.3, 0.2}, {700, 900}}}), "A", 1}, {Shape::line({{{-500, 1.7}, {600, -1.9}}}), "B", 2}});
  auto area = MapLayer::open(areaPath), lines = MapLayer::open(linePath);
  ASSERT_TRUE(area && lines);
  Symbol areaSymbol = plainFill(red);
  areaSymbol.setOutline(true);
  areaSymbol.setOutlineColour(QColor(0, 0, 0));
  areaSymbol.setSize(2);
  area->setSymbol(std::make_shared<Symbol>(areaSymbol));
  Symbol lineSymbol(symbolLine);
  lineSymbol.setColour(blue);
  lineSymbol.setSize(5);
  lines->setSymbol(std::make_shared<Symbol>(lineSymbol));

  MapDrawOptions options;
  options.extent = Rect{-2, 2, 2, -2};
  options.antialias = false;
  const QSize size(120, 120);
  const QImage cut = renderMapImage(size, {lines, area}, options);

  QPicture picture;
  {
    QPainter recorder(&picture);
    drawMap(recorder, QSizeF(size), {lines, area}, options);
  }
  QImage whole(size, QImage::Format_ARGB32_Premultiplied);
  whole.fill(Qt::transparent);
  {
    QPainter player(&whole);
    player.drawPicture(0, 0, picture);
  }
  // Edges may land one pixel apart (the rasteriser rounds a cut line and a whole one differently);
  // every pixel must have its colour within one pixel in the other picture.
  auto nearby = [&](const QImage& in, int x, int y, QRgb colour) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (in.rect().contains(x + dx, y + dy) && in.pixel(x + dx, y + dy) == colour) return true;
    return false;
  };
  int unmatched = 0, moved = 0;
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) {
      moved += cut.pixel(x, y) != whole.pixel(x, y);
      unmatched += !nearby(whole, x, y, cut.pixel(x, y)) || !nearby(cut, x, y, whole.pixel(x, y));
    }
  EXPECT_EQ(unmatched, 0);
  EXPECT_LT(moved, 100) << "of " << size.width() * size.height() << " pixels";
  EXPECT_GT(countColour(cut, blue, {}, 0), 500);
  EXPECT_GT(countColour(cut, red, {}, 0), 5000);
}

TEST(DrawPipelineTest, FeaturesWithinOnePixelAreDrawnAsThatPixel) {
  // A 10 x 10 grid of parcels 0.3 units across on a map of one unit per pixel: each lies inside the
  // pixel (10 i + 3, 94 - 10 j) and must show there, in the colour its symbol gives a dot.
  QTemporaryDir dir;
  std::vector<FixtureFeature> parcels, ditches;
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) {
      const double x = 10 * i + 3.2, y = 10 * j + 5.4;
      parcels.push_back({Shape::polygon({{{x, y}, {x, y + 0.3}, {x + 0.25, y + 0.3}, {x + 0.3, y}, {x, y}}}), "P", 1});
      ditches.push_back({Shape::line({{{x, y}, {x + 0.2, y + 0.1}, {x + 0.3, y + 0.3}}}), "D", 1});
    }
  auto areas = MapLayer::open(writeShapefile(dir, "parcels", shapePolygon, parcels));
  auto lines = MapLayer::open(writeShapefile(dir, "ditches", shapeLine, ditches));
  ASSERT_TRUE(areas && lines);

  Symbol outlined = plainFill(red);
  outlined.setOutline(true);
  outlined.setOutlineColour(blue);
  Symbol hollow = plainFill(red);
  hollow.setStyle(fillTransparent);
  Symbol line(symbolLine);
  line.setColour(green);
  struct Case {
    const char* what;
    std::shared_ptr<MapLayer> layer;
    Symbol symbol;
    QColor dot;  // invalid: nothing is drawn
  };
  const Case cases[] = {{"outlined area", areas, outlined, blue},
                        {"area without outline", areas, plainFill(red), red},
                        {"area drawn with a line symbol", areas, line, green},
                        {"line", lines, line, green},
                        {"area without outline or fill", areas, hollow, QColor()}};
  for (const Case& c : cases) {
    c.layer->setSymbol(std::make_shared<Symbol>(c.symbol));
    for (const bool antialias : {false, true}) {
      MapDrawOptions options;
      options.extent = Rect{0, 100, 100, 0};
      options.antialias = antialias;
      options.background = Qt::white;
      const QImage image = renderMapImage(QSize(100, 100), {c.layer}, options);
      int dots = 0;
      for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) dots += c.dot.isValid() && isColour(image, 10 * i + 3, 94 - 10 * j, c.dot, 0);
      EXPECT_EQ(dots, c.dot.isValid() ? 100 : 0) << c.what;
      EXPECT_EQ(countInk(image), dots) << c.what << ": one pixel each, nothing else";
    }
  }
}
