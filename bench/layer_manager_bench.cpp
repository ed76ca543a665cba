// Adding a theme from a shapefile of one million points, side by side with opening the same file
// with OGR alone: the theme reads headers only, so both should take about the same time. Then
// UniqueLayerName and FindLayer on a map of 1,000 themes, which should stay well under a
// millisecond.
#include <benchmark/benchmark.h>

#include "bench_settings_main.h"

#include "bench_files.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <ogrsf_frmts.h>

#include "common/settings.h"
#include "document/layer_manager.h"

namespace {

using bench::scratch;

// A point shapefile of one million points with an integer field, made once.
const QString& millionPoints() {
  static const QString path = [] {
    OGRFieldDefn id("ID", OFTInteger);
    return bench::pointGrid("million", {&id}, 1'000'000, [](OGRFeature& feature, int i) { feature.SetField(0, i); });
  }();
  return path;
}

// A small shapefile to load many themes from.
QString smallShapefile() {
  static const QString path = [] {
    GDALAllRegister();
    const QString file = QDir(scratch().path()).filePath("small.shp");
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    GDALDatasetUniquePtr ds(driver->Create(file.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
    OGRLayer* layer = ds->CreateLayer("small", nullptr, wkbPoint, nullptr);
    OGRFeature feature(layer->GetLayerDefn());
    OGRPoint point(1, 2);
    feature.SetGeometry(&point);
    if (layer->CreateFeature(&feature) != OGRERR_NONE) return QString();
    return file;
  }();
  return path;
}

void OgrOpenMillionPoints(benchmark::State& state) {
  const QString file = millionPoints();
  for (auto _ : state) {
    GDALDatasetUniquePtr ds(GDALDataset::Open(file.toUtf8().constData(), GDAL_OF_VECTOR));
    OGRLayer* layer = ds ? ds->GetLayer(0) : nullptr;
    benchmark::DoNotOptimize(layer);
    if (!layer) state.SkipWithError("OGR cannot open the file");
  }
}
BENCHMARK(OgrOpenMillionPoints)->Unit(benchmark::kMillisecond);

void AddThemeMillionPoints(benchmark::State& state) {
  const QString file = millionPoints();
  TLayerManager manager;
  manager.TempDir = scratch().path();
  for (auto _ : state) {
    if (!manager.AddLayerFile(file, false, false, false, 0, {}, {}, false, false, 2, true)) {
      state.SkipWithError("the theme could not be added");
      break;
    }
    state.PauseTiming();
    manager.RemoveLayer(0);
    state.ResumeTiming();
  }
}
BENCHMARK(AddThemeMillionPoints)->Unit(benchmark::kMillisecond);

// A manager of 1,000 themes named "Theme 0" ... "Theme 999", made once.
TLayerManager& thousandThemes() {
  static TLayerManager* manager = [] {
    auto* made = new TLayerManager;
    for (int i = 0; i < 1000; ++i)
      made->AddLayerFile(smallShapefile(), false, false, false, 0, {}, QStringLiteral("Theme %1").arg(i), false,
                         false, 2, true);
    return made;
  }();
  return *manager;
}

void UniqueLayerNameOfAThousandThemes(benchmark::State& state) {
  TLayerManager& manager = thousandThemes();
  for (auto _ : state) {
    QString fresh = manager.UniqueLayerName(QStringLiteral("Roads"));      // no clash
    QString clash = manager.UniqueLayerName(QStringLiteral("THEME 999"));  // one clash
    benchmark::DoNotOptimize(fresh);
    benchmark::DoNotOptimize(clash);
  }
}
BENCHMARK(UniqueLayerNameOfAThousandThemes)->Unit(benchmark::kMicrosecond);

void FindLayerOfAThousandThemes(benchmark::State& state) {
  TLayerManager& manager = thousandThemes();
  for (auto _ : state) {
    TLayer* last = manager.FindLayer(QStringLiteral("Theme 0"), false);  // the bottom theme
    TLayer* byFile = manager.FindLayer(QStringLiteral("nothing.shp"), true);  // every theme tested
    benchmark::DoNotOptimize(last);
    benchmark::DoNotOptimize(byFile);
  }
}
BENCHMARK(FindLayerOfAThousandThemes)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithPrivateSettings(argc, argv); }
