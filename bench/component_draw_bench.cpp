// Drawing reads only the features in view: the world layer densified to about 0.9 million
// vertices (as in bench/render-vs-mapserver), drawn whole and zoomed to one country, to a
// 1024x512 antialiased image. The country view should cost a small fraction of the full view;
// the counters say how many features and vertices each view reads.
#include <benchmark/benchmark.h>

#include "bench_files.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gdal_utils.h>
#include <ogrsf_frmts.h>

#include "component/draw_map.h"
#include "component/map_layer.h"
#include "component/record_set.h"
#include "component/symbol.h"

using namespace cv::mc;

namespace {

// world.shp with a vertex at least every 0.01 degrees, made once.
QString denseWorld() { return bench::densifiedWorld("0.01"); }

std::shared_ptr<MapLayer> world() {
  static std::shared_ptr<MapLayer> layer;
  if (!layer) {
    layer = MapLayer::open(denseWorld());
    if (!layer) return nullptr;
    Symbol fill(symbolFill);
    fill.setColour(QColor(200, 200, 200));
    fill.setOutlineColour(QColor(0, 0, 0));
    fill.setSize(1);
    layer->setSymbol(std::make_shared<Symbol>(fill));
  }
  return layer;
}

Rect countryBox(const MapLayer& layer, const QString& name) {
  auto records = layer.searchExpression(QStringLiteral("name_long = '%1'").arg(name));
  if (!records || records->isEOF()) return {};
  records->moveFirst();
  return records->shape().extent();
}

void drawView(benchmark::State& state, const Rect& view) {
  auto layer = world();
  if (!layer || view.isEmpty()) {
    state.SkipWithError("the densified world layer could not be made");
    return;
  }
  MapDrawOptions options;
  options.extent = view;
  const QSize size(1024, 512);
  renderMapImage(size, {layer}, options);  // the first partial read builds the spatial index
  for (auto _ : state) benchmark::DoNotOptimize(renderMapImage(size, {layer}, options));
  // What the view reads: the features whose box meets the visible extent, fitted to the image.
  qint64 features = 0, vertices = 0;
  layer->visitFeatures(fitExtentToAspect(view, QSizeF(size)), {}, [&](const FeatureGeometry& g, const QVariantList&) {
    ++features;
    vertices += g.pointCount;
  });
  state.counters["features"] = double(features);
  state.counters["vertices"] = double(vertices);
}

void BM_DrawWholeWorld(benchmark::State& state) { drawView(state, Rect::fromPoints(-180, -90, 180, 90)); }
BENCHMARK(BM_DrawWholeWorld)->Unit(benchmark::kMillisecond);

void BM_DrawOneCountry(benchmark::State& state) {
  auto layer = world();
  drawView(state, layer ? countryBox(*layer, "Switzerland") : Rect{});
}
BENCHMARK(BM_DrawOneCountry)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
