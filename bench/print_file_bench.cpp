// A print file of the example map (examples/world.map: the countries of the world and London's
// cycle-hire docks) at 600 dots per inch, packaged as a zip archive and in the own package format;
// it must take under 1 s. Beside it, in the same run, the view's metafile alone at the same
// rectangle, scale and resolution: the part of a print file that is drawing the map.
#include "source_tree.h"
#include <benchmark/benchmark.h>

#include "bench_settings_main.h"

#include "bench_files.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <memory>

#include "common/settings.h"
#include "component/map_view.h"
#include "document/layer_manager.h"
#include "export/metafile_device.h"
#include "export/view_metafile.h"
#include "printing/print_command.h"
#include "printing/print_file.h"
#include "script/script_interpreter.h"

namespace {

using bench::scratch;

struct ExampleMap {
  cv::mc::MapView view;
  TLayerManager manager;
  TScriptInterpreter interpreter;
};

// The example map in a view of 800 x 400 pixels, loaded once.
ExampleMap& exampleMap() {
  static std::unique_ptr<ExampleMap> map;
  if (map) return *map;
  map = std::make_unique<ExampleMap>();
  map->view.resize(800, 400);
  map->manager.TempDir = scratch().path();
  map->manager.SetMap(&map->view);
  map->interpreter.Manager = &map->manager;
  InstallPrintCommand();
  if (map->interpreter.LoadScriptFile(cvtest::sourceTree(QStringLiteral("/examples/world.map"))))
    map->interpreter.RunScriptLines();
  return *map;
}

// The whole world at 1:1200 on paper of its own size (a degree is 0.83 mm): 300 x 150 mm.
const cv::mc::Rect kWorld = cv::mc::Rect::fromPoints(-180, -90, 180, 90);

void printFile(benchmark::State& state, bool zip) {
  ExampleMap& map = exampleMap();
  if (map.manager.LayerCount() < 2) {
    state.SkipWithError("the example map could not be loaded");
    return;
  }
  ServerInitialize().setZipMaps(zip);
  ServerInitialize().setPrintingDpi(600);
  // The scale bar every print file copies from the resource folder.
  ServerInitialize().setResourceDir(scratch().path());
  {
    TMetafileDevice scaleBar(QDir(scratch().path()).filePath("scale.wmf"), QSize(100, 10), 96, TMetafileDevice::Windows);
    QPainter painter(&scaleBar);
    painter.drawLine(0, 5, 100, 5);
  }
  const QString out = QDir(scratch().path()).filePath(zip ? "world.zip" : "world.mpr");
  for (auto _ : state) {
    GPrint print(map.manager);
    print.Area = kWorld;
    print.OutputFile = out;
    print.PaperSize = paperFeature;
    print.Scale = 1200;
    print.Buffer = 0;
    if (print.Generate(false) != GPrint::Succeeded || print.PrintFiles().isEmpty()) {
      state.SkipWithError("the print file could not be made");
      break;
    }
  }
  state.counters["bytes"] = double(QFileInfo(out).size());
}

void PrintFileZip(benchmark::State& state) { printFile(state, true); }
BENCHMARK(PrintFileZip)->Unit(benchmark::kMillisecond);

void PrintFileOwnPackage(benchmark::State& state) { printFile(state, false); }
BENCHMARK(PrintFileOwnPackage)->Unit(benchmark::kMillisecond);

// The view's metafile alone, as the print file draws it.
void ViewMetafileAlone(benchmark::State& state) {
  ExampleMap& map = exampleMap();
  const QString out = QDir(scratch().path()).filePath("view.emf");
  TGridOptions grid;
  grid.draw = true;
  QString error;
  for (auto _ : state)
    if (!ExportRectangleMetafile(map.manager, out, kWorld, 1200, 300, 150, 600, true, grid, &error)) {
      state.SkipWithError("the metafile could not be written");
      break;
    }
  state.counters["bytes"] = double(QFileInfo(out).size());
}
BENCHMARK(ViewMetafileAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithPrivateSettings(argc, argv); }
