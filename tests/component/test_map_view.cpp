// The map view: layer collection, extent maths, drawing events, tracking layer, tracking and
// flashing. Painting needs a QApplication; without one these tests are skipped.

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "component/coordinate_system.h"
#include "component/draw_transform.h"
#include "component/map_layer.h"
#include "component/map_view.h"
#include "test_draw_support.h"

using namespace cv::mc;
using namespace cv::mc::testing;

namespace {

bool haveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

#define REQUIRE_WIDGETS() \
  if (!haveWidgets()) GTEST_SKIP() << "the test program runs without QApplication"

std::shared_ptr<MapLayer> squareLayer(const QTemporaryDir& dir, const QString& name, double x, double y) {
  const Shape square = Shape::polygon({{{x, y}, {x, y + 10}, {x + 10, y + 10}, {x + 10, y}, {x, y}}});
  auto layer = MapLayer::open(writeShapefile(dir, name, shapePolygon, {{square, name, 1}}));
  EXPECT_TRUE(layer);
  if (layer) layer->setName(name);
  return layer;
}

Symbol fill(const QColor& colour) {
  Symbol s(symbolFill);
  s.setColour(colour);
  s.setOutline(false);
  return s;
}

}  // namespace

TEST(MapViewTransformTest, ExtentsAreFittedToTheAspectAroundTheirCentre) {
  struct Case { Rect wanted; QSizeF size; Rect fitted; } cases[] = {
      {{0, 10, 10, 0}, {200, 100}, {-5, 10, 15, 0}},    // too narrow: widened
      {{0, 10, 40, 0}, {200, 100}, {0, 15, 40, -5}},    // too flat: heightened
      {{0, 10, 20, 0}, {200, 100}, {0, 10, 20, 0}},     // already fitting
  };
  for (const Case& c : cases) EXPECT_EQ(fitExtentToAspect(c.wanted, c.size), c.fitted);
  // A point keeps its centre at the fallback pixel size.
  EXPECT_EQ(fitExtentToAspect(Rect{5, 5, 5, 5}, QSizeF(100, 50), 0.1), (Rect{0, 7.5, 10, 2.5}));

  const ViewTransform t(Rect{-5, 10, 15, 0}, QSizeF(200, 100));
  EXPECT_DOUBLE_EQ(t.pixelSize(), 0.1);
  EXPECT_EQ(t.toDevice(-5, 10), QPointF(0, 0));
  EXPECT_EQ(t.toDevice(15, 0), QPointF(200, 100));
  const Point back = t.toMap(QPointF(50, 25));
  EXPECT_DOUBLE_EQ(back.x, 0);
  EXPECT_DOUBLE_EQ(back.y, 7.5);

  // Rotated 90 degrees counter-clockwise: east of the centre shows above it, and the conversion
  // still goes both ways.
  const ViewTransform r(Rect{-10, 10, 10, -10}, QSizeF(100, 100), 90);
  const QPointF east = r.toDevice(5, 0);
  EXPECT_NEAR(east.x(), 50, 1e-9);
  EXPECT_NEAR(east.y(), 25, 1e-9);
  const Point p = r.toMap(QPointF(10, 70));
  const QPointF again = r.toDevice(p);
  EXPECT_NEAR(again.x(), 10, 1e-9);
  EXPECT_NEAR(again.y(), 70, 1e-9);
  EXPECT_GT(r.visibleExtent().width(), 20 - 1e-9);
}

TEST(MapViewTest, LayerCollectionPutsNewLayersOnTop) {
  REQUIRE_WIDGETS();
  QTemporaryDir dir;
  auto a = squareLayer(dir, "a", 0, 0), b = squareLayer(dir, "b", 20, 0), c = squareLayer(dir, "c", 40, 0);
  ASSERT_TRUE(a && b && c);
  MapView view;
  EXPECT_TRUE(view.addLayer(a));
  EXPECT_TRUE(view.addLayer(b));
  EXPECT_TRUE(view.addLayer(c));
  EXPECT_FALSE(view.addLayer(b));  // already there
  EXPECT_FALSE(view.addLayer(nullptr));
  ASSERT_EQ(view.layerCount(), 3);
  EXPECT_EQ(view.layer(0), c);
  EXPECT_EQ(view.layer(2), a);
  EXPECT_EQ(view.layer("B"), b);
  EXPECT_EQ(view.layer(3), nullptr);
  view.moveLayer(2, 0);  // a to the top
  EXPECT_EQ(view.layer(0), a);
  EXPECT_EQ(view.layer(1), c);
  EXPECT_EQ(view.layer(2), b);
  view.removeLayer(1);
  EXPECT_EQ(view.layerCount(), 2);
  EXPECT_EQ(view.indexOf(c.get()), -1);
  EXPECT_EQ(view.indexOf(b.get()), 1);
  view.removeLayer(5);
  EXPECT_EQ(view.layerCount(), 2);
}

TEST(MapViewTest, TopLayerIsDrawnLastAndDrawingEventsComeInDrawingOrder) {
  REQUIRE_WIDGETS();
  QTemporaryDir dir;
  auto bottom = squareLayer(dir, "bottom", 0, 0), top = squareLayer(dir, "top", 5, 0);
  ASSERT_TRUE(bottom && top);
  bottom->setSymbol(std::make_shared<Symbol>(fill(QColor(255, 0, 0))));
  top->setSymbol(std::make_shared<Symbol>(fill(QColor(0, 0, 255))));
  MapView view;
  view.resize(150, 100);
  view.addLayer(bottom);
  view.addLayer(top);
  view.setExtent(Rect{0, 10, 15, 0});  // 10 pixels per map unit
  std::vector<QString> events;
  QObject::connect(&view, &MapView::beforeLayerDraw, [&](int index, QPainter*) { events.push_back(QString("before %1").arg(index)); });
  QObject::connect(&view, &MapView::afterLayerDraw, [&](int index, bool canceled, QPainter*) {
    events.push_back(QString("after %1%2").arg(index).arg(canceled ? " canceled" : ""));
  });
  QObject::connect(&view, &MapView::afterTrackingLayerDraw, [&](QPainter*) { events.push_back("tracking"); });
  view.refresh();
  EXPECT_EQ(events, (std::vector<QString>{"before 1", "after 1", "before 0", "after 0", "tracking"}));
  const QImage image = view.image();
  EXPECT_EQ(image.pixelColor(25, 50), QColor(255, 0, 0));  // only the bottom square
  EXPECT_EQ(image.pixelColor(75, 50), QColor(0, 0, 255));  // the overlap shows the top layer
  EXPECT_EQ(image.pixelColor(140, 50), QColor(0, 0, 255));

  // A hidden layer is not drawn and raises no events.
  events.clear();
  top->setVisible(false);
  view.refresh();
  EXPECT_EQ(events, (std::vector<QString>{"before 1", "after 1", "tracking"}));
  EXPECT_EQ(view.image().pixelColor(75, 50), QColor(255, 0, 0));

  // Cancelling during a drawing stops it and tells so.
  int canceled = 0;
  QObject::connect(&view, &MapView::drawingCanceled, [&] { ++canceled; });
  auto connection = QObject::connect(&view, &MapView::beforeLayerDraw, [&](int, QPainter*) { view.cancelDrawing(); });
  view.refresh();
  EXPECT_EQ(canceled, 1);
  QObject::disconnect(connection);
  EXPECT_EQ(view.image().pixelColor(25, 50), QColor(255, 255, 255));
  view.setBackgroundColour(QColor(0, 255, 0));
  view.refresh();
  EXPECT_EQ(view.image().pixelColor(120, 5), QColor(0, 255, 0));
}

TEST(MapViewTest, ExtentFullExtentPixelSizeAndConversions) {
  REQUIRE_WIDGETS();
  QTemporaryDir dir;
  auto a = squareLayer(dir, "a", 0, 0), b = squareLayer(dir, "b", 30, 20);
  ASSERT_TRUE(a && b);
  MapView view;
  view.resize(200, 100);
  view.addLayer(a);
  view.addLayer(b);
  EXPECT_EQ(view.fullExtent(), (Rect{0, 30, 40, 0}));
  // Before an extent is set the view shows the full extent, fitted: 40 x 30 in 2:1 gives 60 x 30.
  EXPECT_EQ(view.extent(), (Rect{-10, 30, 50, 0}));
  int changes = 0;
  QObject::connect(&view, &MapView::extentChanged, [&] { ++changes; });
  view.setExtent(Rect{0, 10, 10, 0});
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(view.extent(), (Rect{-5, 10, 15, 0}));
  EXPECT_DOUBLE_EQ(view.pixelSize(), 0.1);
  const Point p = view.toMapPoint(0, 0);
  EXPECT_DOUBLE_EQ(p.x, -5);
  EXPECT_DOUBLE_EQ(p.y, 10);
  EXPECT_EQ(view.fromMapPoint(Point{5, 5}), QPointF(100, 50));
  EXPECT_DOUBLE_EQ(view.toMapDistance(20), 2);
  EXPECT_DOUBLE_EQ(view.fromMapDistance(2), 20);
  // A point extent keeps the scale and centres there.
  view.setExtent(Rect{100, 100, 100, 100});
  EXPECT_EQ(view.extent(), (Rect{90, 105, 110, 95}));
  // Resizing keeps the wanted extent fitted around its centre.
  view.setExtent(Rect{0, 10, 10, 0});
  view.resize(100, 100);
  EXPECT_EQ(view.extent(), (Rect{0, 10, 10, 0}));
  view.setFullExtent(Rect{-100, 100, 100, -100});
  EXPECT_EQ(view.fullExtent(), (Rect{-100, 100, 100, -100}));
  view.resetFullExtent();
  EXPECT_EQ(view.fullExtent(), (Rect{0, 30, 40, 0}));
}

TEST(MapViewTest, RotationTurnsConversionsAndDrawing) {
  REQUIRE_WIDGETS();
  QTemporaryDir dir;
  auto east = squareLayer(dir, "east", 2, -2);  // 2..12 east of the centre, astride its latitude
  ASSERT_TRUE(east);
  east->setSymbol(std::make_shared<Symbol>(fill(QColor(255, 0, 0))));
  MapView view;
  view.resize(100, 100);
  view.addLayer(east);
  view.setExtent(Rect{-20, 20, 20, -20});
  int changes = 0;
  QObject::connect(&view, &MapView::extentChanged, [&] { ++changes; });
  view.setRotation(90);
  EXPECT_EQ(view.rotation(), 90);
  // Turned counter-clockwise, east shows above the centre; conversions still go both ways.
  const QPointF at = view.fromMapPoint(Point{10, 0});
  EXPECT_NEAR(at.x(), 50, 1e-9);
  EXPECT_NEAR(at.y(), 25, 1e-9);
  const Point back = view.toMapPoint(at.x(), at.y());
  EXPECT_NEAR(back.x, 10, 1e-9);
  EXPECT_NEAR(back.y, 0, 1e-9);
  const QImage image = view.image();
  EXPECT_TRUE(isColour(image, 50, 30, QColor(255, 0, 0)));  // above the centre
  EXPECT_TRUE(isColour(image, 80, 50, Qt::white));         // not to its right
  view.setRotation(0);
  EXPECT_TRUE(isColour(view.image(), 70, 48, QColor(255, 0, 0)));  // back to the right of the centre
}

TEST(MapViewTest, LayersInTheirOwnSystemAreDrawnTransformed) {
  REQUIRE_WIDGETS();
  QTemporaryDir dir;
  // A square of 1 degree at 10..11 E, 50..51 N in WGS 84, shown in a Web Mercator view.
  const Shape square = Shape::polygon({{{10, 50}, {10, 51}, {11, 51}, {11, 50}, {10, 50}}});
  auto layer = MapLayer::open(writeShapefile(dir, "geo", shapePolygon, {{square, "g", 1}}, 4326));
  ASSERT_TRUE(layer && layer->coordinateSystem());
  layer->setSymbol(std::make_shared<Symbol>(fill(QColor(255, 0, 0))));
  MapView view;
  view.resize(100, 100);
  view.setCoordinateSystem(std::make_shared<CoordinateSystem>(CoordinateSystem::fromEpsg(3857)));
  view.addLayer(layer);
  // In metres the square spans x 1113195..1224514 and y 6446276..6621293.
  const Rect full = view.fullExtent();
  EXPECT_NEAR(full.left, 1113194.9, 1);
  EXPECT_NEAR(full.top, 6621293.7, 1);
  // A view over the square's lower half in metres: red below the 51st parallel's middle, white far outside.
  view.setExtent(Rect{1100000, 6700000, 1240000, 6400000});
  view.refresh();
  const QImage image = view.image();
  const QPointF inside = view.fromMapPoint(Point{1168000, 6530000});
  EXPECT_EQ(image.pixelColor(inside.toPoint()), QColor(255, 0, 0));
  const QPointF north = view.fromMapPoint(Point{1168000, 6680000});
  EXPECT_EQ(image.pixelColor(north.toPoint()), QColor(255, 255, 255));
}

TEST(MapViewTest, TrackingLayerEventsAreDrawnOverTheLayersAndFoundByTag) {
  REQUIRE_WIDGETS();
  MapView view;
  view.resize(100, 100);
  view.setExtent(Rect{0, 10, 10, 0});
  TrackingLayer& tracking = view.trackingLayer();
  tracking.setSymbolCount(2);
  Symbol marker(symbolMarker);
  marker.setColour(QColor(0, 0, 255));
  marker.setSize(10);
  marker.setOutline(false);
  tracking.setSymbol(1, marker);
  EXPECT_EQ(tracking.addEvent(Shape::point(5, 5), 1, "here"), 0);
  EXPECT_EQ(tracking.addEvent(Shape::point(2, 2), 1, "there"), 1);
  tracking.addEvent(Shape::point(8, 8), 1, "there");
  EXPECT_EQ(tracking.findEvent("there"), 1);
  EXPECT_EQ(tracking.findEvent("nowhere"), -1);
  view.refreshTrackingLayer();
  QImage image = view.image();
  EXPECT_EQ(image.pixelColor(50, 50), QColor(0, 0, 255));
  EXPECT_EQ(image.pixelColor(20, 80), QColor(0, 0, 255));
  EXPECT_EQ(tracking.removeEvents("there"), 2);
  EXPECT_EQ(tracking.eventCount(), 1);
  view.refreshTrackingLayer();
  image = view.image();
  EXPECT_EQ(image.pixelColor(20, 80), QColor(255, 255, 255));
  EXPECT_EQ(image.pixelColor(50, 50), QColor(0, 0, 255));
}

TEST(MapViewTest, DrawShapeAndTextLastUntilTheNextRedraw) {
  REQUIRE_WIDGETS();
  MapView view;
  view.resize(100, 100);
  view.setExtent(Rect{0, 10, 10, 0});
  view.refresh();
  view.drawShape(Shape::rectangle(Rect{2, 8, 8, 2}), fill(QColor(255, 0, 0)));
  EXPECT_EQ(view.image().pixelColor(50, 50), QColor(255, 0, 0));
  EXPECT_EQ(view.image().pixelColor(10, 10), QColor(255, 255, 255));
  TextSymbol text;
  text.setHeight(2);
  text.setColour(QColor(0, 0, 0));
  view.drawText("Hi", Shape::point(5, 1), text);
  EXPECT_GT(countColour(view.image(), QColor(0, 0, 0), QRect(30, 70, 40, 30)), 10);
  view.refresh();
  EXPECT_EQ(countInk(view.image()), 0);

  // Drawn from the event after the tracking layer, a shape is part of every redraw.
  QObject::connect(&view, &MapView::afterTrackingLayerDraw,
                   [&](QPainter*) { view.drawShape(Shape::ellipse(Rect{4, 6, 6, 4}), fill(QColor(0, 0, 255))); });
  view.refresh();
  EXPECT_EQ(view.image().pixelColor(50, 50), QColor(0, 0, 255));
  QImage printed(200, 200, QImage::Format_ARGB32_Premultiplied);
  {
    QPainter painter(&printed);
    view.drawTo(painter, QSizeF(200, 200), 192);
  }
  EXPECT_EQ(printed.pixelColor(100, 100), QColor(0, 0, 255));
  EXPECT_EQ(printed.pixelColor(20, 20), QColor(255, 255, 255));
}

TEST(MapViewTest, TrackingAnswersFromThePresetTracker) {
  REQUIRE_WIDGETS();
  MapView view;
  view.resize(100, 100);
  view.setExtent(Rect{0, 10, 10, 0});
  auto preset = std::make_shared<PresetTracker>();
  view.setTracker(preset);
  // A click: a rectangle of zero width and height at the point.
  preset->push(Shape::rectangle(Rect{3, 4, 3, 4}));
  const std::optional<Rect> click = view.trackRectangle();
  ASSERT_TRUE(click);
  EXPECT_TRUE(click->isEmpty());
  EXPECT_EQ(click->left, 3);
  // Escape: none.
  preset->push(std::nullopt);
  EXPECT_FALSE(view.trackRectangle());
  preset->push(Shape::line({{{0, 0}, {5, 5}}}));
  const std::optional<Shape> line = view.trackLine();
  ASSERT_TRUE(line);
  EXPECT_EQ(line->type(), shapeLine);
  preset->push(Shape::polygon({{{0, 0}, {0, 5}, {5, 5}, {0, 0}}}));
  EXPECT_EQ(view.trackPolygon()->type(), shapePolygon);
  preset->push(Shape::ellipse(Rect{4, 6, 6, 4}));
  EXPECT_EQ(view.trackCircle()->type(), shapeEllipse);
  EXPECT_FALSE(view.trackCircle());  // nothing queued: cancelled
  EXPECT_EQ(preset->asked(), (std::vector<TrackKind>{TrackKind::Rectangle, TrackKind::Rectangle, TrackKind::Line,
                                                    TrackKind::Polygon, TrackKind::Circle, TrackKind::Circle}));
  // Pan: grabbing the map at (2, 2) and letting go at (5, 6) moves the content with the mouse.
  preset->push(Shape::line({{{2, 2}, {5, 6}}}));
  EXPECT_TRUE(view.pan());
  EXPECT_EQ(view.extent(), (Rect{-3, 6, 7, -4}));
  preset->push(std::nullopt);
  EXPECT_FALSE(view.pan());
  EXPECT_EQ(view.extent(), (Rect{-3, 6, 7, -4}));
}

TEST(MapViewTest, FlashingShowsAndHidesTheShapeAndLeavesThePicture) {
  REQUIRE_WIDGETS();
  MapView view;
  view.resize(100, 100);
  view.setExtent(Rect{0, 10, 10, 0});
  view.setFlashInterval(0);
  int on = 0, off = 0;
  QObject::connect(&view, &MapView::flashing, [&](bool state) { (state ? on : off)++; });
  const QImage before = view.image();
  view.flashShape(Shape::point(5, 5), 3);
  EXPECT_EQ(on, 3);
  EXPECT_EQ(off, 3);
  EXPECT_EQ(view.image(), before);
  view.flashShape(Shape(), 2);  // no shape: nothing
  EXPECT_EQ(on, 3);

}
