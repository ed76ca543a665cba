// What the classification and label renderers draw: a renderer whose field the table lacks draws
// the theme plainly; labels placed by the label placer never overlap, in one layer or across
// layers; and a small picture of each kind, compared with the one kept beside this test.
//
// CARTOVERIS_WRITE_PICTURES=1 writes the pictures anew (look at them before keeping them).

#include "source_tree.h"
#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>
#include <random>

#include "component/class_breaks_renderer.h"
#include "component/dot_density_renderer.h"
#include "component/draw_map.h"
#include "component/group_renderer.h"
#include "component/label_placer_renderer.h"
#include "component/label_renderer.h"
#include "component/map_layer.h"
#include "component/value_map_renderer.h"
#include "component/renderer_fields.h"
#include "test_draw_support.h"

using namespace cv::mc;
using namespace cv::mc::testing;

namespace {

const QColor red(220, 40, 40), green(40, 160, 60), blue(40, 80, 220), grey(200, 200, 200);

Symbol outlinedFill(const QColor& colour) {
  Symbol s(symbolFill);
  s.setColour(colour);
  s.setOutline(true);
  s.setOutlineColour(QColor(60, 60, 60));
  s.setSize(1);
  return s;
}

TextSymbol text(double height, const QColor& colour = QColor(0, 0, 0)) {
  TextSymbol t;
  t.setFont(QFont("Liberation Sans"));
  t.setHeight(height);
  t.setColour(colour);
  return t;
}

// Three squares on a 0..30 x 0..10 map: A (5), B (15), C (25), drawn grey by their own symbol.
std::shared_ptr<MapLayer> squares(const QTemporaryDir& dir) {
  auto layer = MapLayer::open(writeShapefile(dir, "squares", shapePolygon,
                                             {{squareAt(1, 1), "A", 5}, {squareAt(11, 1), "B", 15}, {squareAt(21, 1), "C", 25}}));
  if (layer) layer->setSymbol(std::make_shared<Symbol>(outlinedFill(grey)));
  return layer;
}

QImage draw(const std::vector<std::shared_ptr<Layer>>& layers, Rect extent = Rect{0, 10, 30, 0},
            QSize size = QSize(150, 50)) {
  MapDrawOptions options;
  options.extent = extent;
  return renderMapImage(size, layers, options);
}

std::shared_ptr<ClassBreaksRenderer> classBreaks(const QString& field) {
  auto r = std::make_shared<ClassBreaksRenderer>();
  r->setField(field);
  r->setBreakCount(2);
  r->setBreakValue(0, 10);
  r->setBreakValue(1, 20);
  r->setSymbol(0, outlinedFill(red));
  r->setSymbol(1, outlinedFill(green));
  r->setSymbol(2, outlinedFill(blue));
  return r;
}

std::shared_ptr<ValueMapRenderer> valueMap(const QString& field) {
  auto r = std::make_shared<ValueMapRenderer>();
  r->setField(field);
  r->setValueCount(2);
  r->setValue(0, "A");
  r->setSymbol(0, outlinedFill(red));
  r->setValue(1, "C");
  r->setSymbol(1, outlinedFill(blue));
  r->setUseDefault(true);
  r->setDefaultSymbol(outlinedFill(QColor(255, 220, 120)));
  return r;
}

std::shared_ptr<DotDensityRenderer> dotDensity(const QString& field) {
  auto r = std::make_shared<DotDensityRenderer>();
  r->setField(field);
  r->setDotValue(1);
  r->setDotSize(2);
  r->setDotColour(red);
  r->setDrawBackground(true);
  return r;
}

std::shared_ptr<LabelRenderer> labels(const QString& field) {
  auto r = std::make_shared<LabelRenderer>();
  r->setField(field);
  r->setSymbol(0, text(4));
  return r;
}

std::shared_ptr<LabelPlacerRenderer> placer(const QString& field) {
  auto r = std::make_shared<LabelPlacerRenderer>();
  r->setField(field);
  r->setDefaultSymbol(text(4));
  return r;
}

}  // namespace

TEST(ClassifyDrawingTest, ARendererWhoseFieldIsMissingDrawsTheThemePlainly) {
  QTemporaryDir dir;
  auto layer = squares(dir);
  ASSERT_TRUE(layer);
  const QImage plain = draw({layer});
  const struct {
    const char* kind;
    std::shared_ptr<Renderer> renderer;
  } cases[] = {
      {"class breaks", classBreaks("POP")}, {"value map", valueMap("POP")},  {"dot density", dotDensity("POP")},
      {"label", labels("POP")},             {"label placer", placer("POP")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    layer->setRenderer(c.renderer);
    EXPECT_EQ(draw({layer}), plain);
    EXPECT_EQ(missingFields(*c.renderer, *layer), QStringList{"POP"});
    // The field found, the theme is drawn by the renderer (no longer plainly), and nothing is missing.
    auto found = c.renderer->clone();
    if (auto* r = dynamic_cast<ClassBreaksRenderer*>(found.get())) r->setField("value");
    if (auto* r = dynamic_cast<ValueMapRenderer*>(found.get())) r->setField("name");
    if (auto* r = dynamic_cast<DotDensityRenderer*>(found.get())) r->setField("VALUE");
    if (auto* r = dynamic_cast<LabelRenderer*>(found.get())) r->setField("NAME");
    if (auto* r = dynamic_cast<LabelPlacerRenderer*>(found.get())) r->setField("NAME");
    layer->setRenderer(found);
    EXPECT_NE(draw({layer}), plain);
    EXPECT_TRUE(missingFields(*found, *layer).isEmpty());
  }
}

TEST(ClassifyDrawingTest, MissingFieldsOfMembersAreFoundOnceAndTheOthersStillDraw) {
  QTemporaryDir dir;
  auto layer = squares(dir);
  ASSERT_TRUE(layer);
  auto group = std::make_shared<GroupRenderer>();
  group->add(classBreaks("VALUE"));
  group->add(valueMap("SOIL"));
  auto withBackground = placer("SOIL");
  withBackground->setBackgroundRenderer(dotDensity("pop"));
  group->add(withBackground);
  EXPECT_EQ(missingFields(*group, *layer), (QStringList{"SOIL", "pop"}));

  // The class breaks member draws its classes; the members without their fields add only the plain theme.
  layer->setRenderer(group);
  const QImage image = draw({layer});
  EXPECT_GT(countColour(image, red, QRect(0, 0, 50, 50), 10), 400);
  EXPECT_GT(countColour(image, blue, QRect(100, 0, 50, 50), 10), 400);
}

TEST(ClassifyDrawingTest, TakenLabelSpaceAgreesWithComparingEveryPair) {
  // Rectangles and turned polygons at random, some far off the device and some very large: the
  // grid of cells finds the overlaps that comparing every pair finds.
  std::mt19937 random(11);
  std::uniform_real_distribution<double> position(-300, 1300), size(1, 90), angle(0, 360);
  std::uniform_int_distribution<int> kind(0, 20);
  LabelSpace space;
  std::vector<QPolygonF> taken;
  int free = 0;
  for (int i = 0; i < 3000; ++i) {
    QPolygonF area(QRectF(position(random), position(random), size(random) * 2, size(random) / 2));
    if (kind(random) == 0) area = QTransform().rotate(angle(random)).map(area);
    if (kind(random) == 0) area = QPolygonF(QRectF(-1e7, 100, 2e7, 10));
    bool expected = true;
    for (const QPolygonF& t : taken)
      if (t.boundingRect().intersects(area.boundingRect()) && t.intersects(area)) expected = false;
    ASSERT_EQ(space.isFree(area), expected) << i;
    if (expected) {
      space.take(area);
      taken.push_back(area);
      ++free;
    }
  }
  EXPECT_GT(free, 50);
  EXPECT_EQ(space.count(), free);
}

TEST(ClassifyDrawingTest, PlacedLabelsAvoidLabelsOfLayersDrawnBefore) {
  QTemporaryDir below, above;
  auto first = MapLayer::open(writeShapefile(below, "first", shapePoint, {{Shape::point(15, 10), "WWWW", 1}}));
  auto second = MapLayer::open(writeShapefile(above, "second", shapePoint, {{Shape::point(15.5, 10), "MMMM", 1}}));
  ASSERT_TRUE(first && second);
  auto black = placer("NAME");
  black->setDefaultSymbol(text(2));
  first->setRenderer(black);
  auto red = placer("NAME");
  red->setDefaultSymbol(text(2, QColor(255, 0, 0)));
  second->setRenderer(red);
  // 5 pixels a map unit: the labels are 10 pixels high around y = 50. The second layer is on top,
  // so drawn later: its label finds no room on its point.
  const Rect extent{0, 20, 30, 0};
  const QSize size(150, 100);
  EXPECT_EQ(countColour(draw({second, first}, extent, size), QColor(255, 0, 0), {}, 60), 0);
  // Allowed below the point (a symbol 20 points high), it goes there.
  red->setPlaceBelow(true);
  red->setSymbolHeight(20);
  const QImage image = draw({second, first}, extent, size);
  EXPECT_EQ(countColour(image, QColor(255, 0, 0), QRect(0, 0, 150, 58), 60), 0);
  EXPECT_GT(countColour(image, QColor(255, 0, 0), QRect(0, 58, 150, 42), 60), 20);
}

namespace {

// The picture kept for name, or a new one written when asked for.
void expectPicture(const QString& name, const QImage& image) {
  const QString path = cvtest::sourceTree(QStringLiteral("/tests/component/pictures/")) + name + ".png";
  if (qEnvironmentVariableIntValue("CARTOVERIS_WRITE_PICTURES")) {
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_TRUE(image.save(path));
  }
  QImage kept(path);
  ASSERT_FALSE(kept.isNull()) << "no picture " << path.toStdString();
  kept = kept.convertToFormat(QImage::Format_ARGB32);
  const QImage drawn = image.convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(drawn.size(), kept.size());
  // Antialiased edges and glyphs may differ a little between font renderers.
  int different = 0;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) {
      const QColor a = drawn.pixelColor(x, y), b = kept.pixelColor(x, y);
      if (std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())}) > 80)
        ++different;
    }
  EXPECT_LE(different, drawn.width() * drawn.height() / 100) << name.toStdString();
}

}  // namespace

TEST(ClassifyDrawingTest, EachKindDrawsItsPicture) {
  QTemporaryDir dir, pointsDir;
  auto layer = squares(dir);
  auto points = MapLayer::open(writeShapefile(pointsDir, "points", shapePoint,
                                              {{Shape::point(5, 5), "Alpha", 1},
                                               {Shape::point(6, 5.5), "Beta", 2},
                                               {Shape::point(15, 5), "Gamma", 3},
                                               {Shape::point(25, 5), "Alpha", 4}}));
  ASSERT_TRUE(layer && points);
  Symbol dot(symbolMarker);
  dot.setColour(QColor(0, 0, 0));
  dot.setSize(4);
  points->setSymbol(std::make_shared<Symbol>(dot));

  layer->setRenderer(classBreaks("VALUE"));
  expectPicture("class_breaks", draw({layer}));
  layer->setRenderer(valueMap("NAME"));
  expectPicture("value_map", draw({layer}));
  layer->setRenderer(dotDensity("VALUE"));
  expectPicture("dot_density", draw({layer}));
  auto group = std::make_shared<GroupRenderer>();
  group->add(classBreaks("VALUE"));
  group->add(labels("NAME"));
  layer->setRenderer(group);
  expectPicture("group", draw({layer}));

  // Labels: every label, but a text once; the placer leaves out the label that would overlap
  // ("Beta") and masks the others.
  auto all = labels("NAME");
  all->setSymbol(0, text(2.5));
  all->setDrawBackground(true);
  points->setRenderer(all);
  expectPicture("labels", draw({points}));
  auto placed = placer("NAME");
  placed->setDefaultSymbol(text(2.5));
  placed->setDrawBackground(true);
  placed->setMaskLabels(true);
  placed->setMaskColour(QColor(255, 255, 0));
  placed->setAllowDuplicates(true);
  points->setRenderer(placed);
  expectPicture("label_placer", draw({points}));
}
