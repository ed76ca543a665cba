// Renderer texts of map files: writing and reading the value maps of many themes. A map of 1,000
// themes, each with a value map of 100 classes, is the reference load (BM_*Themes/1000); the
// theme count and the class count are both fitted (BigO) so a non-linear cost shows at once.
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include "bench_main.h"

#include <memory>
#include <vector>

#include "component/colour.h"
#include "component/value_map_renderer.h"
#include "document/layer_types.h"
#include "styling/renderer_codec.h"

namespace {

// A value map of a polygon theme with classes values, labels and a heading, like the ones
// add_unique_renderer makes from a field of place names.
std::shared_ptr<cv::mc::ValueMapRenderer> valueMap(int classes, int seed) {
  auto r = std::make_shared<cv::mc::ValueMapRenderer>();
  r->setSymbolType(cv::mc::symbolFill);
  r->setField(QStringLiteral("LAND_USE"));
  r->setValueCount(classes);
  QStringList tag;
  for (int i = 0; i < classes; ++i) {
    r->setValue(i, QStringLiteral("Class %1, zone %2").arg(i).arg(seed));
    cv::mc::Symbol s(cv::mc::symbolFill);
    s.setColour(cv::mc::colourFromValue((i * 2654435761u + seed) & 0xFFFFFF));
    r->setSymbol(i, s);
    tag << QStringLiteral("Label %1").arg(i);
  }
  tag << QStringLiteral("Land use %1").arg(seed);
  r->setTag(tag.join(u','));
  return r;
}

void writeThemes(benchmark::State& state, int themes, int classes) {
  std::vector<std::shared_ptr<cv::mc::ValueMapRenderer>> renderers;
  for (int t = 0; t < themes; ++t) renderers.push_back(valueMap(classes, t));
  qint64 characters = 0;
  for (auto _ : state) {
    characters = 0;
    for (const auto& r : renderers) characters += RendererToText(rendererValueMap, *r).size();
    benchmark::DoNotOptimize(characters);
  }
  state.counters["characters"] = double(characters);
  state.SetComplexityN(state.range(0));
}

void readThemes(benchmark::State& state, int themes, int classes) {
  QStringList texts;
  for (int t = 0; t < themes; ++t) texts << RendererToText(rendererValueMap, *valueMap(classes, t));
  for (auto _ : state) {
    for (const QString& text : texts) benchmark::DoNotOptimize(TextToRenderer(rendererValueMap, text));
  }
  state.SetComplexityN(state.range(0));
}

void BM_WriteThemes(benchmark::State& state) { writeThemes(state, int(state.range(0)), 100); }
BENCHMARK(BM_WriteThemes)->RangeMultiplier(2)->Range(250, 4000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_ReadThemes(benchmark::State& state) { readThemes(state, int(state.range(0)), 100); }
BENCHMARK(BM_ReadThemes)->RangeMultiplier(2)->Range(250, 4000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// One theme whose value map grows: writing and reading stay linear in the classes.
void BM_WriteClasses(benchmark::State& state) { writeThemes(state, 1, int(state.range(0))); }
BENCHMARK(BM_WriteClasses)->RangeMultiplier(4)->Range(100, 25600)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_ReadClasses(benchmark::State& state) { readThemes(state, 1, int(state.range(0))); }
BENCHMARK(BM_ReadClasses)->RangeMultiplier(4)->Range(100, 25600)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks<QCoreApplication>(argc, argv); }
