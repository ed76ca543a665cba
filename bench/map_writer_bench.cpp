// The map file writer on maps of 125 to 2,000 themes, each theme with a class breaks renderer, a
// filter, hints and a relate (about 17 lines a theme). Beside it, in the same run, writing the
// same bytes with the text file writer alone: the part of a save that is the file itself. The
// writer must save a map of 1,000 themes in under 0.2 s and grow linearly with the number of lines:
// Google Benchmark fits the times to O(N) over the theme counts and prints the fit and its RMS.
#include "source_tree.h"
#include <benchmark/benchmark.h>

#include "bench_settings_main.h"

#include "bench_files.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include "common/settings.h"
#include "common/textcodec.h"
#include "document/layer_manager.h"
#include "document/map_writer.h"
#include "script/script_interpreter.h"

namespace {

using bench::scratch;

// The themes, read from map lines as a map file holds them; made once per count.
TLayerManager& mapOf(int themes) {
  static std::map<int, std::unique_ptr<TLayerManager>> made;
  std::unique_ptr<TLayerManager>& manager = made[themes];
  if (manager) return *manager;
  manager = std::make_unique<TLayerManager>();
  manager->TempDir = scratch().path();
  const QString world = cvtest::testDataTree(QStringLiteral("/vector/world.shp"));
  const QString symbol = QStringLiteral("2@1@0@255@0@true@false@@@-1@false@false@0");
  QStringList lines;
  for (int i = 0; i < themes; ++i) {
    const QString name = QStringLiteral("Theme$%1").arg(i);
    lines << QStringLiteral("add_layer ") + world + QStringLiteral(",0,true,3,,false")
          << QStringLiteral("set_layer_properties world.shp,%1,0,0,true").arg(name)
          << QStringLiteral("set_layer_filter %1,0,0.00,0.00,0.00,0.00,pop$>$%2").arg(name).arg(i)
          << QStringLiteral("set_layer_hints %1,name_long@pop").arg(name)
          << QStringLiteral("add_relate %1,owners,OWNERS,iso_a2,ISO,,,true,,0,0,").arg(name)
          << QStringLiteral("add_classbreaks_renderer %1,2|pop|2|%2|1000000.00|%2|5000000.00|%2|Population@few@some@many")
                 .arg(name, symbol);
  }
  TScriptInterpreter interpreter;
  interpreter.Manager = manager.get();
  interpreter.AddScriptLines(lines);
  interpreter.RunScriptLines();
  return *manager;
}

void themeCounts(benchmark::internal::Benchmark* benchmark) {
  for (int themes : {125, 250, 500, 1000, 2000}) benchmark->Arg(themes);
}

void checkThemes(benchmark::State& state, const TLayerManager& manager) {
  if (manager.LayerCount() != state.range(0)) state.SkipWithError("the map's themes could not be loaded");
}

void WriteMapLines(benchmark::State& state) {
  const TLayerManager& manager = mapOf(int(state.range(0)));
  checkThemes(state, manager);
  const QString target = QDir(scratch().path()).filePath("bench.map");
  qint64 lines = 0;
  for (auto _ : state) {
    const QStringList written = WriteMap(manager, TMapWindowSettings(), target);
    lines = written.size();
    benchmark::DoNotOptimize(written);
  }
  state.counters["lines"] = double(lines);
  state.counters["lines/s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsIterationInvariantRate);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(WriteMapLines)->Apply(themeCounts)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The whole save: the lines, encoded and written to a temporary file renamed over the map.
void SaveMapFile(benchmark::State& state) {
  const TLayerManager& manager = mapOf(int(state.range(0)));
  checkThemes(state, manager);
  const QString target = QDir(scratch().path()).filePath("bench.map");
  for (auto _ : state) {
    if (!cv::writeTextFile(target, WriteMap(manager, TMapWindowSettings(), target))) {
      state.SkipWithError("the map could not be written");
      break;
    }
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(SaveMapFile)->Apply(themeCounts)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The same lines written by the text file writer alone, without building them.
void TextWriterAloneSameBytes(benchmark::State& state) {
  const TLayerManager& manager = mapOf(int(state.range(0)));
  checkThemes(state, manager);
  const QString target = QDir(scratch().path()).filePath("bench-text.map");
  const QStringList lines = WriteMap(manager, TMapWindowSettings(), target);
  for (auto _ : state) {
    if (!cv::writeTextFile(target, lines)) {
      state.SkipWithError("the file could not be written");
      break;
    }
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(TextWriterAloneSameBytes)->Apply(themeCounts)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithPrivateSettings(argc, argv); }
