// Draws a polygon shapefile with a fill and an outline (a point shapefile with round dots of 4 pixels)
// to a PNG: the component's side of the render benchmarks.
// Usage: render_layer LAYER.shp OUT.png WIDTH HEIGHT LEFT BOTTOM RIGHT TOP
#include <QImage>
#include <cstdio>
#include <cstdlib>

#include "component/draw_map.h"
#include "component/map_layer.h"
#include "component/png_writer.h"
#include "component/symbol.h"

using namespace cv::mc;

int main(int argc, char** argv) {
  if (argc != 9) {
    std::fprintf(stderr, "usage: render_layer LAYER.shp OUT.png WIDTH HEIGHT LEFT BOTTOM RIGHT TOP\n");
    return 2;
  }
  // No application object: the picture has no text, and drawing on an image needs no platform.
  QString error;
  // The shapes are all the picture needs: no attributes, and the view is in the layer's own system.
  auto layer = MapLayer::openShapefile(QString::fromLocal8Bit(argv[1]), &error);
  if (!layer) {
    std::fprintf(stderr, "render_layer: %s\n", qPrintable(error));
    return 1;
  }
  Symbol fill(symbolFill);
  fill.setColour(QColor(200, 200, 200));
  fill.setOutline(true);
  fill.setOutlineColour(QColor(0, 0, 0));
  fill.setSize(1);
  if (layer->shapeType() == shapePoint || layer->shapeType() == shapeMultiPoint) {
    fill = Symbol(symbolMarker);
    fill.setColour(QColor(210, 40, 40));
    fill.setOutline(false);
    fill.setSize(4);
  }
  layer->setSymbol(std::make_shared<Symbol>(fill));

  MapDrawOptions options;
  options.extent = Rect::fromPoints(std::atof(argv[5]), std::atof(argv[6]), std::atof(argv[7]), std::atof(argv[8]));
  options.background = QColor(255, 255, 255);
  const QSize size(std::atoi(argv[3]), std::atoi(argv[4]));
  const QImage image = renderMapImage(size, {layer}, options).convertToFormat(QImage::Format_RGB888);
  if (!layer->lastError().isEmpty()) {
    std::fprintf(stderr, "render_layer: %s\n", qPrintable(layer->lastError()));
    return 1;
  }
  // zlib's default compression and unfiltered rows, as the peer writes its PNG.
  if (!writePng(image, QString::fromLocal8Bit(argv[2]), -1, &error)) {
    std::fprintf(stderr, "render_layer: %s\n", qPrintable(error));
    return 1;
  }
  return 0;
}
