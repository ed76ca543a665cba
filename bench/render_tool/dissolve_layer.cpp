// Dissolves a polygon shapefile by a field with the dissolve renderer and draws it, for the
// dissolve benchmark: prints the milliseconds (wall and CPU) of the dissolve of the whole layer
// (opening and reading included), of the first drawing of the whole layer at WIDTHxHEIGHT (which
// finds the dissolve done) and of a redraw of the same view (the quickest of five), the number of
// dissolved parts and their area together.
// Usage: dissolve_layer LAYER.shp FIELD [WIDTH HEIGHT [OUT.png]]
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "component/draw_map.h"
#include "component/map_layer.h"
#include "symbology/dissolve_renderer.h"

namespace {

// CPU time of the process so far: on a busy machine it tells the work from the waiting.
double cpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: dissolve_layer LAYER.shp FIELD [WIDTH HEIGHT [OUT.png]]\n");
    return 2;
  }
  QGuiApplication application(argc, argv);
  const QSize size(argc > 4 ? std::atoi(argv[3]) : 1024, argc > 4 ? std::atoi(argv[4]) : 768);
  QString error;
  QElapsedTimer timer;
  timer.start();
  const auto layer = cv::mc::MapLayer::open(QString::fromLocal8Bit(argv[1]), {}, &error);
  if (!layer) {
    std::fprintf(stderr, "dissolve_layer: %s\n", qPrintable(error));
    return 1;
  }
  auto dissolve = std::make_shared<cv::sym::R_Dissolve>();
  dissolve->setDissolveField(QString::fromLocal8Bit(argv[2]));
  const auto shapes = dissolve->shapesFor(*layer, layer->extent());
  const double dissolved = timer.nsecsElapsed() / 1e6;
  const double dissolvedCpu = cpuMilliseconds();
  if (!shapes) {
    std::fprintf(stderr, "dissolve_layer: %s\n", qPrintable(layer->lastError()));
    return 1;
  }
  layer->setRenderer(dissolve);
  cv::mc::MapDrawOptions options;
  options.extent = layer->extent();
  timer.restart();
  const QImage first = cv::mc::renderMapImage(size, {layer}, options);
  const double drawn = timer.nsecsElapsed() / 1e6;
  // The redraw at its quickest of five: the dissolve is found in the cache each time.
  double redrawn = 1e300, redrawnCpu = 1e300;
  QImage again;
  for (int i = 0; i < 5; ++i) {
    timer.restart();
    const double cpu = cpuMilliseconds();
    again = cv::mc::renderMapImage(size, {layer}, options);
    redrawn = std::min(redrawn, timer.nsecsElapsed() / 1e6);
    redrawnCpu = std::min(redrawnCpu, cpuMilliseconds() - cpu);
  }
  if (argc > 5) again.save(QString::fromLocal8Bit(argv[5]));
  double area = 0;
  for (const cv::sym::DerivedShape& shape : shapes->shapes()) area += shape.shape.area();
  std::printf("dissolve %.1f ms (%.1f ms CPU), first drawing %.1f ms, redraw %.1f ms (%.1f ms CPU), %zu parts, "
              "area %.10g\n",
              dissolved, dissolvedCpu, drawn, redrawn, redrawnCpu, shapes->shapes().size(), area);
  return 0;
}
