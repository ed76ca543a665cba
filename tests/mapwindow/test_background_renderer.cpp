// The worker's copies of the layers follow the data: a copy is used again only for the same
// layer, data revision and files; an edit or a file replaced on disk is drawn as it now is. The
// renderers that may draw in the worker do.
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "component/map_layer.h"
#include "component/record_set.h"
#include "component/symbol.h"
#include "mapwindow/background_renderer.h"
#include "symbology/buffer_renderer.h"
#include "symbology/sql_value_map_renderer.h"
#include "../component/test_draw_support.h"

using namespace cv::mc;
using namespace cv::mc::testing;

namespace {

const Rect view{0, 100, 100, 0};  // one map unit per pixel on a 100 x 100 picture
const QColor red(255, 0, 0);

Shape square(double x, double y, double side = 20) {
  return Shape::polygon({{{x, y}, {x, y + side}, {x + side, y + side}, {x + side, y}, {x, y}}});
}

std::shared_ptr<MapLayer> openRed(const QString& path) {
  auto layer = MapLayer::open(path);
  EXPECT_TRUE(layer) << path.toStdString();
  if (!layer) return nullptr;
  Symbol fill(symbolFill);
  fill.setColour(red);
  fill.setOutline(false);
  layer->setSymbol(std::make_shared<Symbol>(fill));
  return layer;
}

// The worker's picture of the layers over the view.
QImage drawn(TBackgroundRenderer& renderer, const std::vector<std::shared_ptr<Layer>>& layers) {
  static quint64 ticket = 0;
  QImage picture;
  QEventLoop loop;
  const auto connection = QObject::connect(&renderer, &TBackgroundRenderer::Finished, &loop,
                                           [&, wanted = ++ticket](const QImage& image, quint64 got, bool) {
                                             if (got != wanted) return;
                                             picture = image;
                                             loop.quit();
                                           });
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);
  renderer.Render(layers, view, QSize(100, 100), 0, Qt::white, nullptr, ticket);
  loop.exec();
  QObject::disconnect(connection);
  return picture;
}

// Pixel of map point (x, y).
bool redAt(const QImage& picture, double x, double y) {
  return !picture.isNull() && isColour(picture, int(x), int(100 - y), red, 0);
}

}  // namespace

TEST(BackgroundRendererTest, AnEditedLayerIsReadAgain) {
  QTemporaryDir dir;
  const QString path = writeShapefile(dir, "plots", shapePolygon, {{square(10, 10), "A", 1}, {square(60, 60), "B", 2}});
  auto layer = openRed(path);
  ASSERT_TRUE(layer);
  TBackgroundRenderer renderer;
  QImage picture = drawn(renderer, {layer});
  ASSERT_TRUE(redAt(picture, 20, 20) && redAt(picture, 70, 70));

  // Plot A becomes a larger square in the other corner (its record grows, so it is written anew).
  const quint64 before = layer->dataRevision();
  auto records = layer->records();
  ASSERT_TRUE(records);
  records->moveFirst();
  ASSERT_TRUE(records->edit()) << records->lastError().toStdString();
  ASSERT_TRUE(records->setShape(Shape::polygon(
      {{{70, 10}, {70, 35}, {80, 35}, {95, 35}, {95, 20}, {95, 10}, {85, 10}, {70, 10}}})));
  ASSERT_TRUE(records->update()) << records->lastError().toStdString();
  EXPECT_GT(layer->dataRevision(), before);

  picture = drawn(renderer, {layer});
  EXPECT_FALSE(redAt(picture, 20, 20)) << "plot A has left its old place";
  EXPECT_TRUE(redAt(picture, 90, 15)) << "and is at its new one";
  EXPECT_TRUE(redAt(picture, 70, 70));
}

TEST(BackgroundRendererTest, AFileReplacedOnDiskIsReadAgain) {
  QTemporaryDir dir, other;
  const QString path = writeShapefile(dir, "plots", shapePolygon, {{square(10, 10), "A", 1}});
  auto layer = openRed(path);
  ASSERT_TRUE(layer);
  TBackgroundRenderer renderer;
  ASSERT_TRUE(redAt(drawn(renderer, {layer}), 20, 20));

  // Another program writes a new plots shapefile over it: same name, same layer on the view.
  const QString replacement = writeShapefile(other, "plots", shapePolygon, {{square(60, 10), "C", 3}, {square(60, 60), "D", 4}});
  for (const char* ext : {".shp", ".shx", ".dbf"}) {
    const QString target = dir.filePath(QStringLiteral("plots") + ext);
    ASSERT_TRUE(QFile::remove(target));
    ASSERT_TRUE(QFile::copy(other.filePath(QStringLiteral("plots") + ext), target));
  }
  ASSERT_TRUE(QFile::exists(replacement));
  const QImage picture = drawn(renderer, {layer});
  EXPECT_FALSE(redAt(picture, 20, 20));
  EXPECT_TRUE(redAt(picture, 70, 20));
  EXPECT_TRUE(redAt(picture, 70, 70));
}

// Renderers that derive shapes from the features draw in the worker with their copies; renderers
// of the outside library that do not say so draw on the window's thread.
TEST(BackgroundRendererTest, GeometryRenderersDrawInTheWorker) {
  QTemporaryDir dir;
  const QString path = writeShapefile(dir, "sites", shapePoint, {{Shape::point(50, 50), "A", 1}});
  auto layer = openRed(path);
  ASSERT_TRUE(layer);
  auto buffer = std::make_shared<cv::sym::R_Buffer>();
  buffer->setDistance(20);
  Symbol zone(symbolFill);
  zone.setColour(red);
  zone.setOutline(false);
  buffer->setSymbol(zone);
  layer->setRenderer(buffer);
  ASSERT_TRUE(TBackgroundRenderer::CanRender({layer}));
  TBackgroundRenderer renderer;
  const QImage picture = drawn(renderer, {layer});
  EXPECT_TRUE(redAt(picture, 50 + 15, 50));
  EXPECT_FALSE(redAt(picture, 50 + 25, 50));

  layer->setRenderer(std::make_shared<cv::sym::R_SQLValueMap>());
  EXPECT_FALSE(TBackgroundRenderer::CanRender({layer}));
}
