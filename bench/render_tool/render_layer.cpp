// Draws a polygon layer with a fill and an outline to a PNG: the component's side of the render
// benchmark. Usage: render_layer LAYER OUT.png WIDTH HEIGHT LEFT BOTTOM RIGHT TOP
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <cstdio>

#include "component/draw_map.h"
#include "component/map_layer.h"
#include "component/symbol.h"

using namespace cv::mc;

int main(int argc, char** argv) {
  if (argc != 9) {
    std::fprintf(stderr, "usage: render_layer LAYER OUT.png WIDTH HEIGHT LEFT BOTTOM RIGHT TOP\n");
    return 2;
  }
  // Drawing needs no screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QString error;
  auto layer = MapLayer::open(QString::fromLocal8Bit(argv[1]), {}, &error);
  if (!layer) {
    std::fprintf(stderr, "render_layer: %s\n", qPrintable(error));
    return 1;
  }
  Symbol fill(symbolFill);
  fill.setColour(QColor(200, 200, 200));
  fill.setOutline(true);
  fill.setOutlineColour(QColor(0, 0, 0));
  fill.setSize(1);
  layer->setSymbol(std::make_shared<Symbol>(fill));

  MapDrawOptions options;
  options.extent = Rect::fromPoints(atof(argv[5]), atof(argv[6]), atof(argv[7]), atof(argv[8]));
  options.background = QColor(255, 255, 255);
  const QSize size(atoi(argv[3]), atoi(argv[4]));
  QImage image = renderMapImage(size, {layer}, options).convertToFormat(QImage::Format_RGB888);
  QImageWriter writer(QString::fromLocal8Bit(argv[2]), "png");
  writer.setQuality(80);  // light zlib compression: fast to write, still small
  if (!writer.write(image)) {
    std::fprintf(stderr, "render_layer: %s\n", qPrintable(writer.errorString()));
    return 1;
  }
  return 0;
}
