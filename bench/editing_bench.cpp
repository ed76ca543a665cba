// Feature editing on a theme of 100,000 polygons (a grid of unit squares):
// - add_feature with correction: a square over four cells is cut back against its neighbours and
//   added (target: under 50 ms);
// - one undo of a linked group of 10,000 changes (calculate_key over 10,000 selected records),
//   written staged (target: under 1 s).
#include <benchmark/benchmark.h>

#include "bench_settings_main.h"

#include "bench_files.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "common/dialogs.h"
#include "common/scripteddialogs.h"
#include "document/data_connection_list.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/text_encodings.h"
#include "script/script_interpreter.h"

namespace {

using bench::scratch;
constexpr int kSide = 317;  // 317 x 317 > 100,000 cells; the last row is cut short
constexpr int kCells = 100'000;

// The grid, written once with OGR; CODE is the cell's number.
QString polygonGrid() {
  static const QString path = [] {
    GDALAllRegister();
    const QString file = QDir(scratch().path()).filePath("edit_grid.shp");
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    GDALDatasetUniquePtr data(driver->Create(file.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
    OGRLayer* layer = data->CreateLayer("edit_grid", nullptr, wkbPolygon, nullptr);
    OGRFieldDefn code("CODE", OFTInteger), name("NAME", OFTString);
    name.SetWidth(16);
    layer->CreateField(&code);
    layer->CreateField(&name);
    for (int i = 0; i < kCells; ++i) {
      const double x = i % kSide, y = i / kSide;
      OGRFeature feature(layer->GetLayerDefn());
      feature.SetField(0, i);
      feature.SetField(1, "cell");
      OGRLinearRing ring;
      ring.addPoint(x, y);
      ring.addPoint(x, y + 1);
      ring.addPoint(x + 1, y + 1);
      ring.addPoint(x + 1, y);
      ring.addPoint(x, y);
      OGRPolygon polygon;
      polygon.addRing(&ring);
      feature.SetGeometry(&polygon);
      if (layer->CreateFeature(&feature) != OGRERR_NONE) break;
    }
    return file;
  }();
  return path;
}

// A map with the grid as an editable theme, driven by script lines.
struct EditingMap {
  cv::ScriptedDialogs dialogs;
  TDataConnectionList connections;
  TLayerManager manager;
  TScriptInterpreter interpreter;
  TLayer* grid = nullptr;
  QString attributes;

  EditingMap() {
    cv::setDialogs(&dialogs);
    manager.TempDir = scratch().path();
    manager.DataConnections = &connections;
    interpreter.Manager = &manager;
    manager.AddLayerFile(polygonGrid(), false, false, false, 0, QString(), QStringLiteral("grid"), false, false, shapeArc, true);
    grid = manager.FindLayer(QStringLiteral("grid"), false);
    if (grid) grid->AllowEditing = true;
    attributes = QDir(scratch().path()).filePath("attributes.txt");
    QFile file(attributes);
    if (file.open(QIODevice::WriteOnly)) QTextStream(&file) << "NAME=added\nCODE=-1\n";
  }
  ~EditingMap() { cv::setDialogs(nullptr); }

  void run(const QString& line) {
    interpreter.ClearScript();
    interpreter.AddScriptLines({line});
    interpreter.RunScriptLines();
  }
};

QString square(double x0, double y0, double x1, double y1) {
  return ShapeToText(cv::mc::Shape::polygon({{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}}}));
}

void BM_AddFeatureWithCorrection(benchmark::State& state) {
  EditingMap map;
  if (!map.grid) return state.SkipWithError("the grid did not load");
  int n = 0;
  for (auto _ : state) {
    // Each square lies half over the grid's last column and half beyond it, at another row.
    const double x = kSide - 0.5, y = 10 + (n * 13) % 290 + 0.5;
    ++n;
    map.run("add_feature shape,grid," + square(x, y, x + 1, y + 1) + "," + map.attributes + ",true");
  }
  state.counters["log"] = map.grid->UndoList.Count();
  if (!map.dialogs.records().isEmpty()) state.SkipWithError(map.dialogs.records().first().text.toUtf8().constData());
  while (!map.grid->UndoList.IsEmpty()) map.run("undo grid");
}
BENCHMARK(BM_AddFeatureWithCorrection)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_UndoLinkedGroupOf10000Changes(benchmark::State& state) {
  EditingMap map;
  if (!map.grid) return state.SkipWithError("the grid did not load");
  for (auto _ : state) {
    state.PauseTiming();
    map.grid->SelectByExpression(QStringLiteral("CODE < 10000"), selectionAdd, nullptr, true);
    map.run(QStringLiteral("calculate_key grid,NAME,1,1,K,false,false"));
    const int logged = map.grid->UndoList.Count();
    state.ResumeTiming();
    map.run(QStringLiteral("undo grid"));
    state.counters["changes"] = logged;
  }
  if (!map.grid->UndoList.IsEmpty() || !map.dialogs.records().isEmpty()) state.SkipWithError("the undo did not finish");
}
BENCHMARK(BM_UndoLinkedGroupOf10000Changes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithPrivateSettings(argc, argv); }
