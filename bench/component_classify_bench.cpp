// Drawing by attributes costs little more than drawing with one symbol. Side by side, the world
// layer densified to about 0.9 million vertices (the render benchmark's file) drawn whole at
// 1024x512 with one fill symbol, with a 10-class class-breaks renderer on a number field (area) and
// with a value map on a string field (one class per subregion). Each renderer's "vs_one_symbol"
// counter is its best processor time over the one-symbol drawing's, both measured in this run.
//
// Labels: 10,000 points spread over a 1024x768 view, each labelled by the label placer, which
// keeps labels from overlapping (most are left out); plain and masked labels. Reading the points'
// names beside reading their geometries alone shows what the attribute reads cost.
#include <benchmark/benchmark.h>

#include "bench_main.h"

#include "bench_files.h"

#include <QGuiApplication>
#include <QImage>
#include <ctime>
#include <random>

#include "component/class_breaks_renderer.h"
#include "component/draw_map.h"
#include "component/label_placer_renderer.h"
#include "component/map_layer.h"
#include "component/single_symbol_renderer.h"
#include "component/value_map_renderer.h"

using namespace cv::mc;

namespace {

const QSize worldSize(1024, 512);
const QSize labelSize(1024, 768);

Symbol outlinedFill(const QColor& colour) {
  Symbol fill(symbolFill);
  fill.setColour(colour);
  fill.setOutline(true);
  fill.setOutlineColour(QColor(0, 0, 0));
  fill.setSize(1);
  return fill;
}

std::shared_ptr<MapLayer> world() {
  static std::shared_ptr<MapLayer> layer = [] {
    const QString path = bench::densifiedWorld("0.01");
    return path.isEmpty() ? nullptr : MapLayer::open(path);
  }();
  return layer;
}

std::shared_ptr<Renderer> oneSymbol() { return std::make_shared<SingleSymbolRenderer>(outlinedFill(QColor(200, 200, 200))); }

std::shared_ptr<Renderer> classBreaks() {
  auto r = std::make_shared<ClassBreaksRenderer>();
  // Every country has an area, so every feature is drawn, as with one symbol.
  r->setField("area_km2");
  const double breaks[] = {16000, 30000, 64000, 110000, 194000, 330000, 500000, 905000, 1850000};
  r->setBreakCount(9);
  for (int i = 0; i < 9; ++i) r->setBreakValue(i, breaks[i]);
  for (int i = 0; i < r->symbolCount(); ++i) r->setSymbol(i, outlinedFill(QColor(200, 200, 200)));
  r->rampColours(QColor(255, 255, 204), QColor(0, 104, 55));
  return r;
}

std::shared_ptr<Renderer> valueMap() {
  auto r = std::make_shared<ValueMapRenderer>();
  r->setField("subregion");
  QStringList values;
  world()->visitFeatures(world()->extent(), {"subregion"}, [&](const FeatureGeometry&, const QVariantList& v) {
    if (!values.contains(v[0].toString())) values << v[0].toString();
  });
  r->setValueCount(int(values.size()));
  for (int i = 0; i < values.size(); ++i) {
    r->setValue(i, values[i]);
    r->setSymbol(i, outlinedFill(QColor::fromHsv(i * 360 / int(values.size()), 120, 230)));
  }
  return r;
}

QImage drawWorld(const std::shared_ptr<Renderer>& renderer) {
  world()->setRenderer(renderer);
  MapDrawOptions options;
  options.extent = Rect::fromPoints(-180, -90, 180, 90);
  return renderMapImage(worldSize, {world()}, options);
}

// Processor time of this thread in milliseconds (other programs on the machine then sway the
// comparison less than they sway the clock).
double threadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The best time of the renderer over the best time of one symbol, drawn in turns.
double againstOneSymbol(const std::shared_ptr<Renderer>& renderer, int runs = 7) {
  const auto reference = oneSymbol();
  double bestReference = 1e300, best = 1e300;
  for (int i = 0; i < runs; ++i) {
    for (const auto& [r, bestTime] : {std::pair{reference, &bestReference}, std::pair{renderer, &best}}) {
      const double start = threadMilliseconds();
      benchmark::DoNotOptimize(drawWorld(r));
      *bestTime = std::min(*bestTime, threadMilliseconds() - start);
    }
  }
  return best / bestReference;
}

void drawWorldWith(benchmark::State& state, std::shared_ptr<Renderer> (*make)()) {
  if (!world()) {
    state.SkipWithError("the densified world layer could not be made");
    return;
  }
  const auto renderer = make();
  const double ratio = againstOneSymbol(renderer);
  for (auto _ : state) benchmark::DoNotOptimize(drawWorld(renderer));
  state.counters["vs_one_symbol"] = ratio;
}

void BM_WorldOneSymbol(benchmark::State& state) { drawWorldWith(state, oneSymbol); }
BENCHMARK(BM_WorldOneSymbol)->Unit(benchmark::kMillisecond);
void BM_WorldClassBreaks10(benchmark::State& state) { drawWorldWith(state, classBreaks); }
BENCHMARK(BM_WorldClassBreaks10)->Unit(benchmark::kMillisecond);
void BM_WorldValueMapOnText(benchmark::State& state) { drawWorldWith(state, valueMap); }
BENCHMARK(BM_WorldValueMapOnText)->Unit(benchmark::kMillisecond);

// 10,000 points with a name each, evenly at random over 0..1024 x 0..768 map units.
std::shared_ptr<MapLayer> points() {
  static std::shared_ptr<MapLayer> layer = [] {
    GDALAllRegister();
    const QByteArray path = QDir(bench::scratch().path()).filePath("points.shp").toUtf8();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    GDALDatasetUniquePtr ds(driver->Create(path.constData(), 0, 0, 0, GDT_Unknown, nullptr));
    if (!ds) return std::shared_ptr<MapLayer>();
    OGRLayer* l = ds->CreateLayer("points", nullptr, wkbPoint, nullptr);
    OGRFieldDefn name("name", OFTString);
    name.SetWidth(16);
    l->CreateField(&name);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(0, 1024), y(0, 768);
    for (int i = 0; i < 10000; ++i) {
      OGRFeature f(l->GetLayerDefn());
      f.SetField("name", QStringLiteral("Place %1").arg(i).toUtf8().constData());
      OGRPoint p(x(random), y(random));
      f.SetGeometry(&p);
      if (l->CreateFeature(&f) != OGRERR_NONE) return std::shared_ptr<MapLayer>();
    }
    ds.reset();
    return MapLayer::open(QString::fromUtf8(path));
  }();
  return layer;
}

// Reading the name of each of the 10,000 points with its geometry; "vs_geometry_only" is the
// best time over the best time of reading the geometries alone, both measured in this run.
void BM_ReadNamesOf10000Points(benchmark::State& state) {
  auto layer = points();
  if (!layer) {
    state.SkipWithError("the points could not be made");
    return;
  }
  const Rect all = Rect::fromPoints(0, 0, 1024, 768);
  auto read = [&](const QStringList& fields) {
    int visited = 0;
    layer->visitFeatures(all, fields, [&](const FeatureGeometry&, const QVariantList& values) {
      visited += values.isEmpty() ? 1 : int(values[0].toString().size() > 0);
    });
    return visited;
  };
  double bestGeometry = 1e300, bestNames = 1e300;
  for (int i = 0; i < 7; ++i) {
    for (const auto& [fields, bestTime] : {std::pair{QStringList{}, &bestGeometry}, std::pair{QStringList{"name"}, &bestNames}}) {
      const double start = threadMilliseconds();
      benchmark::DoNotOptimize(read(fields));
      *bestTime = std::min(*bestTime, threadMilliseconds() - start);
    }
  }
  for (auto _ : state) benchmark::DoNotOptimize(read({"name"}));
  state.counters["vs_geometry_only"] = bestNames / bestGeometry;
}
BENCHMARK(BM_ReadNamesOf10000Points)->Unit(benchmark::kMillisecond);

void drawLabels(benchmark::State& state, bool masked) {
  auto layer = points();
  if (!layer) {
    state.SkipWithError("the points could not be made");
    return;
  }
  auto placer = std::make_shared<LabelPlacerRenderer>();
  placer->setField("name");
  TextSymbol text;
  text.setFont(QFont("Liberation Sans", 8));
  placer->setDefaultSymbol(text);
  placer->setMaskLabels(masked);
  layer->setRenderer(placer);
  MapDrawOptions options;
  options.extent = Rect::fromPoints(0, 0, 1024, 768);
  for (auto _ : state) benchmark::DoNotOptimize(renderMapImage(labelSize, {layer}, options));
  // How many labels found room: drawn once more on a context of its own.
  QImage image(labelSize, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  DrawContext context;
  context.painter = &painter;
  context.transform = ViewTransform(options.extent, QSizeF(labelSize), 0);
  drawLayer(context, *layer, nullptr);
  state.counters["placed"] = context.labelSpace.count();
}

void BM_LabelPlacer10000Points(benchmark::State& state) { drawLabels(state, false); }
BENCHMARK(BM_LabelPlacer10000Points)->Unit(benchmark::kMillisecond);
void BM_LabelPlacer10000PointsMasked(benchmark::State& state) { drawLabels(state, true); }
BENCHMARK(BM_LabelPlacer10000PointsMasked)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks<QGuiApplication>(argc, argv); }
