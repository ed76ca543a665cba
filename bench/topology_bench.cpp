// The union of a polygon theme's features, side by side with GDAL's SQLite dialect
// (SELECT ST_Union(geometry) ...) over the same 10,000 polygons, also as the calculate_selected_union
// command that writes it into the theme, and mark_bad_polygons with every
// check over 25,000, 50,000 and 100,000 polygons, which should grow linearly (under 10 s at 100,000).
//
// The polygons are squares of 10 units on a grid. For the union every corner moves by up to a unit,
// so that all neighbours overlap or leave gaps; the checks run on a tiling whose squares share
// their edges, as a cadastre's parcels do, with every 200th square's corners moved so that it
// overlaps its neighbours and leaves gaps (the faults the checks are for).
#include <benchmark/benchmark.h>

#include "bench_settings_main.h"

#include "bench_files.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <ogrsf_frmts.h>
#include <random>

#include "common/scripteddialogs.h"
#include "component/map_layer.h"
#include "component/record_set.h"
#include "document/layer_manager.h"
#include "document/text_encodings.h"
#include "editing/marker_list.h"
#include "editing/union_shapes.h"
#include "script/script_interpreter.h"

namespace {

using bench::scratch;

// "<name>.shp" of count squares, every one loose or every 200th, made once per count.
QString squares(int count, bool allLoose) {
  GDALAllRegister();
  const QString name = QStringLiteral("squares_%1%2").arg(count).arg(allLoose ? "_loose" : "");
  const QString file = QDir(scratch().path()).filePath(name + ".shp");
  if (QFileInfo::exists(file)) return file;
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
  GDALDatasetUniquePtr ds(driver->Create(file.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
  OGRLayer* layer = ds->CreateLayer(name.toUtf8().constData(), nullptr, wkbPolygon, nullptr);
  const int side = int(std::ceil(std::sqrt(double(count))));
  std::mt19937 random(42);
  std::uniform_real_distribution<double> shift(-1.0, 1.0);
  for (int i = 0; i < count; ++i) {
    const bool loose = allLoose || i % 200 == 0;
    auto jitter = [&](std::mt19937& r) { return loose ? shift(r) : 0.0; };
    const double x = (i % side) * 10.0, y = (i / side) * 10.0;
    OGRLinearRing ring;
    ring.addPoint(x + jitter(random), y + jitter(random));
    ring.addPoint(x + jitter(random), y + 10 + jitter(random));
    ring.addPoint(x + 10 + jitter(random), y + 10 + jitter(random));
    ring.addPoint(x + 10 + jitter(random), y + jitter(random));
    ring.closeRings();
    OGRPolygon polygon;
    polygon.addRing(&ring);
    OGRFeature feature(layer->GetLayerDefn());
    feature.SetGeometry(&polygon);
    if (layer->CreateFeature(&feature) != OGRERR_NONE) return QString();
  }
  return file;
}

void UnionOfRecordSetCartoveris(benchmark::State& state) {
  const QString file = squares(int(state.range(0)), true);
  double area = 0;
  for (auto _ : state) {
    const auto layer = cv::mc::MapLayer::open(file);
    const auto records = layer ? layer->records() : nullptr;
    if (!records) {
      state.SkipWithError("the layer cannot be read");
      break;
    }
    bool failed = false;
    area = std::abs(topology::UnionOfRecordSet(*records, {}, 0, cv::mc::Shape(), &failed).area());
    if (failed) state.SkipWithError("the union failed");
  }
  state.counters["area"] = area;
}
BENCHMARK(UnionOfRecordSetCartoveris)->Arg(10'000)->Unit(benchmark::kMillisecond);

void StUnionOgrSqlite(benchmark::State& state) {
  const QString file = squares(int(state.range(0)), true);
  const QByteArray sql = "SELECT ST_Union(geometry) AS geometry FROM " + QFileInfo(file).baseName().toUtf8();
  double area = 0;
  for (auto _ : state) {
    GDALDatasetUniquePtr ds(GDALDataset::Open(file.toUtf8().constData(), GDAL_OF_VECTOR));
    OGRLayer* result = ds ? ds->ExecuteSQL(sql.constData(), nullptr, "SQLite") : nullptr;
    if (!result) {
      state.SkipWithError("ogr cannot run the union");
      break;
    }
    std::unique_ptr<OGRFeature> feature(result->GetNextFeature());
    const OGRGeometry* geometry = feature ? feature->GetGeometryRef() : nullptr;
    if (geometry && wkbFlatten(geometry->getGeometryType()) == wkbMultiPolygon)
      area = geometry->toMultiPolygon()->get_Area();
    else if (geometry && wkbFlatten(geometry->getGeometryType()) == wkbPolygon)
      area = geometry->toPolygon()->get_Area();
    ds->ReleaseResultSet(result);
  }
  state.counters["area"] = area;
}
BENCHMARK(StUnionOgrSqlite)->Arg(10'000)->Unit(benchmark::kMillisecond);

// calculate_selected_union over a fresh copy of the same 10,000 polygons, as a script runs it: with
// the as-new-feature flag (the union and one added record) and without it (the first record takes
// the union, the 9,999 others are deleted, all logged for undo).
void CalculateSelectedUnionCommand(benchmark::State& state) {
  const QString source = squares(10'000, true);
  const bool asNewFeature = state.range(0) != 0;
  cv::ScriptedDialogs dialogs;
  cv::setDialogs(&dialogs);
  int copy = 0;
  qint64 records = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const QString folder = QDir(scratch().path()).filePath(QStringLiteral("union_%1_%2").arg(asNewFeature).arg(copy++));
    QDir().mkpath(folder);
    for (const char* ext : {".shp", ".shx", ".dbf"})
      QFile::copy(QString(source).replace(".shp", ext), folder + "/squares" + ext);
    TLayerManager manager;
    manager.TempDir = scratch().path();
    manager.AddLayerFile(folder + "/squares.shp", false, false, false, 0, {}, QStringLiteral("squares"), false, false, 2, true);
    TLayer* theme = manager.FindLayer(QStringLiteral("squares"), false);
    if (!theme) {
      state.SkipWithError("the theme could not be added");
      break;
    }
    theme->AllowEditing = true;
    TScriptInterpreter interpreter;
    interpreter.Manager = &manager;
    interpreter.AddScriptLines({QStringLiteral("calculate_selected_union squares,%1,false,false,0").arg(asNewFeature ? "true" : "false")});
    state.ResumeTiming();
    interpreter.RunScriptLines();
    state.PauseTiming();
    records = theme->MapLayer()->featureCount();
    static std::string message;
    if (!dialogs.records().empty()) {
      message = dialogs.records().front().text.toStdString();
      state.SkipWithError(message.c_str());
    }
    state.ResumeTiming();
  }
  state.counters["records_after"] = double(records);
  cv::setDialogs(nullptr);
}
BENCHMARK(CalculateSelectedUnionCommand)->ArgName("as_new")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

// mark_bad_polygons with every check over the whole theme, as a script runs it.
void MarkBadPolygons(benchmark::State& state) {
  const QString file = squares(int(state.range(0)), false);
  TLayerManager manager;
  manager.TempDir = scratch().path();
  TMarkerList markers;
  manager.Markers = &markers;
  if (!manager.AddLayerFile(file, false, false, false, 0, {}, QStringLiteral("squares"), false, false, 2, true)) {
    state.SkipWithError("the theme could not be added");
    return;
  }
  const cv::mc::Rect extent = manager.FindLayer(QStringLiteral("squares"), false)->Extent();
  TScriptInterpreter interpreter;
  interpreter.Manager = &manager;
  const QString line = QStringLiteral("mark_bad_polygons squares,%1,,,,20,0.1,0.5,50,50,0.5,1000,false,false")
                           .arg(ShapeToText(cv::mc::Shape::rectangle(extent)));
  for (auto _ : state) {
    interpreter.ClearScript();
    interpreter.AddScriptLines({line});
    interpreter.RunScriptLines();
  }
  state.counters["marked"] = markers.Count();
  manager.Markers = nullptr;
}
BENCHMARK(MarkBadPolygons)->Arg(25'000)->Arg(50'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithPrivateSettings(argc, argv); }
