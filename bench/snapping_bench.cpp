// One snapping candidate query (every kind of candidate, within 10 map units of a point) on a
// line theme of 100,000 lines of 10 vertices each, 10^6 vertices in all, with and without the
// label field read; beside it, the same question put to OGR: its spatial filter on the same
// shapefile and the nearest vertex of the features it returns. The target is under 1 ms a query.
#include <benchmark/benchmark.h>

#include "bench_settings_main.h"

#include "bench_files.h"

#include <QDir>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ogrsf_frmts.h>
#include <random>
#include <vector>

#include "component/map_layer.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "editing/snapping_gather.h"

namespace {

using bench::scratch;

constexpr double side = 10000.0;
constexpr int lineCount = 100'000;
constexpr int verticesPerLine = 10;
constexpr double tolerance = 10.0;

// Short random walks spread over the square, each labelled by an ID, made once.
const QString& millionVertexLines() {
  static const QString path = [] {
    GDALAllRegister();
    const QString file = QDir(scratch().path()).filePath("lines.shp");
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    GDALDatasetUniquePtr ds(driver->Create(file.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
    OGRLayer* layer = ds->CreateLayer("lines", nullptr, wkbLineString, nullptr);
    OGRFieldDefn id("ID", OFTInteger);
    layer->CreateField(&id);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> start(0, side), step(-5, 5);
    bool written = layer->StartTransaction() == OGRERR_NONE;
    for (int i = 0; written && i < lineCount; ++i) {
      OGRFeature feature(layer->GetLayerDefn());
      feature.SetField(0, i);
      OGRLineString line;
      double x = start(random), y = start(random);
      for (int v = 0; v < verticesPerLine; ++v, x += step(random), y += step(random)) line.addPoint(x, y);
      feature.SetGeometry(&line);
      written = layer->CreateFeature(&feature) == OGRERR_NONE;
    }
    written = written && layer->CommitTransaction() == OGRERR_NONE;
    if (!written) {
      std::fprintf(stderr, "snapping_bench: cannot write %s\n", qPrintable(file));
      std::exit(1);
    }
    return file;
  }();
  return path;
}

// Query points, the same for every run.
const std::vector<std::pair<double, double>>& queryPoints() {
  static const std::vector<std::pair<double, double>> points = [] {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coordinate(0, side);
    std::vector<std::pair<double, double>> made(1000);
    for (auto& p : made) p = {coordinate(random), coordinate(random)};
    return made;
  }();
  return points;
}

// A map of the one snapping theme, its spatial index built as a user's first searches build it.
TLayerManager& snappingMap(bool labelled) {
  static TLayerManager* managers[2] = {nullptr, nullptr};
  TLayerManager*& manager = managers[labelled];
  if (manager) return *manager;
  manager = new TLayerManager;
  manager->TempDir = scratch().path();
  if (!manager->AddLayerFile(millionVertexLines(), false, false, false, 0, {}, {}, false, false, 2, true)) {
    std::fprintf(stderr, "snapping_bench: the theme could not be added\n");
    std::exit(1);
  }
  TLayer* theme = manager->GetLayer(0);
  theme->IsVisible = true;
  theme->SnappingLayer = true;
  theme->SnappingTypes = 15;
  theme->SnappingTolerance = tolerance;
  if (labelled) theme->IDField = QStringLiteral("ID");
  theme->MapLayer()->buildSpatialIndex();
  return *manager;
}

void gather(benchmark::State& state, bool labelled) {
  TLayerManager& manager = snappingMap(labelled);
  const auto& points = queryPoints();
  size_t next = 0, found = 0;
  for (auto _ : state) {
    const auto [x, y] = points[next++ % points.size()];
    GSnappingCoordinateList list;
    GatherSnappingPoints(manager, list, nullptr, true, 0, x, y);
    found += size_t(list.Count());
  }
  state.counters["candidates"] = double(found) / double(state.iterations());
}

void GatherCandidatesMillionVertices(benchmark::State& state) { gather(state, false); }
BENCHMARK(GatherCandidatesMillionVertices)->Unit(benchmark::kMicrosecond);

void GatherLabelledCandidatesMillionVertices(benchmark::State& state) { gather(state, true); }
BENCHMARK(GatherLabelledCandidatesMillionVertices)->Unit(benchmark::kMicrosecond);

// The peer: OGR's spatial filter over the same shapefile (with its own .qix index, made by
// CREATE SPATIAL INDEX), then the nearest vertex among the features it returns.
void OgrNearestVertexMillionVertices(benchmark::State& state) {
  const QByteArray file = millionVertexLines().toUtf8();
  GDALDatasetUniquePtr ds(GDALDataset::Open(file.constData(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
  if (!ds) {
    state.SkipWithError("OGR cannot open the file");
    return;
  }
  ds->ExecuteSQL("CREATE SPATIAL INDEX ON lines", nullptr, nullptr);
  OGRLayer* layer = ds->GetLayer(0);
  const auto& points = queryPoints();
  size_t next = 0;
  for (auto _ : state) {
    const auto [x, y] = points[next++ % points.size()];
    layer->SetSpatialFilterRect(x - tolerance, y - tolerance, x + tolerance, y + tolerance);
    layer->ResetReading();
    double nearest = INFINITY;
    for (auto& feature : *layer) {
      const OGRGeometry* geometry = feature->GetGeometryRef();
      if (!geometry || wkbFlatten(geometry->getGeometryType()) != wkbLineString) continue;
      const OGRLineString* line = geometry->toLineString();
      for (int i = 0; i < line->getNumPoints(); ++i)
        nearest = std::min(nearest, std::hypot(line->getX(i) - x, line->getY(i) - y));
    }
    benchmark::DoNotOptimize(nearest);
  }
}
BENCHMARK(OgrNearestVertexMillionVertices)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithPrivateSettings(argc, argv); }
