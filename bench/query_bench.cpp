// Finding features in a theme of one million points: selecting by a query (translated, evaluated
// by the source and merged into the selection) side by side with OGR counting the same features
// with the same where-clause, in this process and as `ogrinfo -where`; and identifying the
// feature at a point through the spatial index.
#include <benchmark/benchmark.h>

#include "bench_files.h"
#include "bench_main.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <ogrsf_frmts.h>

#include "component/map_layer.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "documentwindows/query_builder.h"
#include "mapwindow/identify_feature.h"

namespace {

using bench::scratch;

// One million points on a 1000 x 1000 grid; POP = n mod 10000, NAME = "N" + (n mod 1000).
const QString& millionPoints() {
  static const QString path = [] {
    OGRFieldDefn pop("POP", OFTInteger);
    OGRFieldDefn name("NAME", OFTString);
    name.SetWidth(8);
    return bench::pointGrid("towns", {&pop, &name}, 1'000'000, [](OGRFeature& feature, int i) {
      feature.SetField(0, i % 10000);
      feature.SetField(1, QByteArray("N" + QByteArray::number(i % 1000)).constData());
    });
  }();
  return path;
}

// The queries, as a user writes them and as OGR gets them; 10,000 and 100 features match.
const char* const queries[] = {"pop < 100", "pop < 100 and name = 'N7'"};
const char* const whereClauses[] = {"POP < 100", "POP < 100 AND NAME = 'N7'"};

struct Theme {
  Theme() {
    manager.TempDir = scratch().path();
    if (!millionPoints().isEmpty() &&
        manager.AddLayerFile(millionPoints(), false, false, false, 0, {}, {}, false, false, 2, true))
      layer = manager.GetLayer(0);
  }
  TLayerManager manager;
  TLayer* layer = nullptr;
};

Theme& towns() {
  static Theme theme;
  return theme;
}

void SelectByQueryMillion(benchmark::State& state) {
  TLayer* layer = towns().layer;
  if (!layer) return state.SkipWithError("the theme cannot be made");
  const QString query = QString::fromLatin1(queries[state.range(0)]);
  QString error;
  for (auto _ : state)
    if (!SelectByQuery(*layer, query, queryNewSelection, error)) return state.SkipWithError(qPrintable(error));
  state.counters["selected"] = double(layer->Selection.Count());
}
BENCHMARK(SelectByQueryMillion)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The peer in this process: OGR's attribute filter and feature count on the same file.
void OgrWhereCountMillion(benchmark::State& state) {
  GDALDatasetUniquePtr ds(GDALDataset::Open(millionPoints().toUtf8().constData(), GDAL_OF_VECTOR));
  OGRLayer* layer = ds ? ds->GetLayer(0) : nullptr;
  if (!layer) return state.SkipWithError("OGR cannot open the file");
  GIntBig count = 0;
  for (auto _ : state) {
    layer->SetAttributeFilter(whereClauses[state.range(0)]);
    count = layer->GetFeatureCount(TRUE);
  }
  state.counters["selected"] = double(count);
}
BENCHMARK(OgrWhereCountMillion)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The peer as a user runs it: `ogrinfo -ro -so -where` (a process start included).
void OgrinfoWhereMillion(benchmark::State& state) {
  const QStringList arguments{"-ro", "-so", "-where", QString::fromLatin1(whereClauses[state.range(0)]), millionPoints(),
                              "towns"};
  for (auto _ : state) {
    QProcess ogrinfo;
    ogrinfo.start(QStringLiteral("ogrinfo"), arguments);
    if (!ogrinfo.waitForFinished(60000) || ogrinfo.exitCode() != 0) return state.SkipWithError("ogrinfo failed");
    if (!ogrinfo.readAllStandardOutput().contains("Feature Count")) return state.SkipWithError("no count");
  }
}
BENCHMARK(OgrinfoWhereMillion)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The Identity tool's search at a point, with the theme's index built.
void IdentifyMillion(benchmark::State& state) {
  Theme& theme = towns();
  if (!theme.layer || !theme.layer->BuildSpatialIndex(true)) return state.SkipWithError("no spatial index");
  int step = 0;
  qint64 found = 0;
  for (auto _ : state) {
    const cv::mc::Point at{double(step * 37 % 1000) + 0.2, double(step * 53 % 1000) + 0.1};
    ++step;
    GIdentity identity;
    found += IdentifyFeature({theme.manager, *theme.layer, at, 0.5, true, nullptr}, identity);
  }
  state.counters["found"] = double(found) / double(state.iterations());
}
BENCHMARK(IdentifyMillion)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks<QApplication>(argc, argv); }
