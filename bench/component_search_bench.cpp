// Searches by rectangle and by point on point layers of 10^4, 10^5 and 10^6 features, through the
// map layer's spatial index, side by side with OGR's own spatial filter on the same shapefile.
// The search box shrinks with the layer so every size answers about 100 features: the index's
// time should stay flat while the filter's grows with the layer.
#include <benchmark/benchmark.h>

#include "bench_files.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <ogrsf_frmts.h>
#include <random>

#include "component/map_layer.h"
#include "component/record_set.h"

using namespace cv::mc;

namespace {

constexpr double side = 1000.0;  // points spread over a square of this side
constexpr double wantedAnswer = 100;

using bench::scratch;

// A point shapefile of n random points (fixed seed), made once per size.
QString pointFile(int n) {
  static std::map<int, QString> made;
  if (auto it = made.find(n); it != made.end()) return it->second;
  GDALAllRegister();
  const QString path = QDir(scratch().path()).filePath(QString("points_%1.shp").arg(n));
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
  GDALDatasetUniquePtr ds(driver->Create(path.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
  OGRLayer* layer = ds->CreateLayer("points", nullptr, wkbPoint, nullptr);
  OGRFieldDefn id("ID", OFTInteger);
  layer->CreateField(&id);
  std::mt19937 random(42);
  std::uniform_real_distribution<double> coordinate(0, side);
  bool written = layer->StartTransaction() == OGRERR_NONE;
  for (int i = 0; written && i < n; ++i) {
    OGRFeature f(layer->GetLayerDefn());
    f.SetField(0, i);
    OGRPoint p(coordinate(random), coordinate(random));
    f.SetGeometry(&p);
    written = layer->CreateFeature(&f) == OGRERR_NONE;
  }
  written = written && layer->CommitTransaction() == OGRERR_NONE;
  if (!written) {
    std::fprintf(stderr, "component_search_bench: cannot write %s\n", qPrintable(path));
    std::exit(1);
  }
  made[n] = path;
  return path;
}

std::shared_ptr<MapLayer> indexedLayer(int n) {
  static std::map<int, std::shared_ptr<MapLayer>> layers;
  auto& layer = layers[n];
  if (!layer) {
    layer = MapLayer::open(pointFile(n));
    layer->buildSpatialIndex();
  }
  return layer;
}

// A box holding about wantedAnswer points, moved around so caches do not flatter any one box.
Rect boxFor(int n, int step) {
  const double half = side * std::sqrt(wantedAnswer / n) / 2;
  const double cx = 100 + (step * 37 % 800), cy = 100 + (step * 53 % 800);
  return Rect::fromPoints(cx - half, cy - half, cx + half, cy + half);
}

void BM_SearchRectangleIndexed(benchmark::State& state) {
  const int n = int(state.range(0));
  auto layer = indexedLayer(n);
  int step = 0;
  qint64 found = 0;
  for (auto _ : state) {
    auto rs = layer->searchShape(Shape::rectangle(boxFor(n, step++)), 9);
    found += rs->count();
  }
  state.counters["answer"] = double(found) / double(state.iterations());
}

void BM_SearchPointIndexed(benchmark::State& state) {
  const int n = int(state.range(0));
  auto layer = indexedLayer(n);
  int step = 0;
  qint64 found = 0;
  for (auto _ : state) {
    const Rect box = boxFor(n, step++);
    auto rs = layer->searchByDistance(Shape::point(box.center().x, box.center().y), box.width() / 2);
    found += rs->count();
  }
  state.counters["answer"] = double(found) / double(state.iterations());
}

// The peer: OGR's spatial filter over the same shapefile (through the index file the indexed layer
// wrote, once that benchmark ran), reading the matching features.
void BM_SearchRectangleOgrFilter(benchmark::State& state) {
  const int n = int(state.range(0));
  GDALDatasetUniquePtr ds(GDALDataset::Open(pointFile(n).toUtf8().constData(), GDAL_OF_VECTOR));
  OGRLayer* layer = ds->GetLayer(0);
  int step = 0;
  qint64 found = 0;
  for (auto _ : state) {
    const Rect box = boxFor(n, step++);
    layer->SetSpatialFilterRect(box.left, box.bottom, box.right, box.top);
    layer->ResetReading();
    while (OGRFeature* f = layer->GetNextFeature()) {
      ++found;
      OGRFeature::DestroyFeature(f);
    }
  }
  state.counters["answer"] = double(found) / double(state.iterations());
}

// Opening and writing the index file once, for scale.
void BM_OpenAndBuildIndex(benchmark::State& state) {
  const QString path = pointFile(int(state.range(0)));
  for (auto _ : state) {
    auto layer = MapLayer::open(path);
    layer->buildSpatialIndex();
    benchmark::DoNotOptimize(layer);
  }
}

}  // namespace

BENCHMARK(BM_SearchRectangleIndexed)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchRectangleOgrFilter)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SearchPointIndexed)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenAndBuildIndex)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
