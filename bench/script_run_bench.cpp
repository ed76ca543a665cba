// Running scripts: the cost of RunScriptLines as the script grows and as the number of variables
// grows. Both curves are fitted (BigO) so a non-linear cost shows at once.
#include "common/dialogs.h"
#include "common/scripteddialogs.h"
#include "common/settings.h"
#include "script/script_interpreter.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "bench_main.h"

namespace {

// Blocks of ten lines: a counter loop of three turns with set, if and goto, then plain lines.
QStringList makeScript(int lines, int variables) {
  QStringList script;
  script.reserve(lines);
  int block = 0;
  // Only whole ten-line blocks are written and the rest is filler: 25 lines give two blocks
  // (indices 0 to 19) and five filler lines.
  while (script.size() + 10 <= lines) {
    const int start = script.size();
    // Blocks take turns over the variables: with 100 variables block 105 uses v5; qMax keeps the
    // modulus at 1 when there are none.
    const QString v = QStringLiteral("v") + QString::number(block % qMax(1, variables));
    // Targets come from the block's first index start: the ifnot returns to start + 1, the
    // increment, until c is 3, and the last line jumps to start + 10.
    script << QStringLiteral("set c,0,+,0,integer")
           << QStringLiteral("set c,%c%,+,1,integer")
           << QStringLiteral("set ") + v + QStringLiteral(",%c%,*,1.5")
           << QStringLiteral("ifnot %c%,3,goto ") + QString::number(start + 1)
           << QStringLiteral("variable default,name,Block$") + QString::number(block)
           << QStringLiteral("if %c%,3,set total,%total%,+,%") + v + u'%'
           << QStringLiteral("rem a comment line")
           << QStringLiteral("variable max,m,%total%,%c%")
           << QStringLiteral("ifnot %name%,x,set t,%t%,+,1,integer")
           << QStringLiteral("goto ") + QString::number(start + 10);
    ++block;
  }
  while (script.size() < lines) script << QStringLiteral("rem filler");
  return script;
}

void runScript(benchmark::State& state, int lines, int variables) {
  QTemporaryDir dir;
  TServerInitialize settings(dir.filePath("machine.ini"), dir.filePath("user.ini"));
  SetServerInitialize(&settings);
  cv::ScriptedDialogs dialogs;
  cv::setDialogs(&dialogs);
  const QStringList script = makeScript(lines, variables);
  qint64 executed = 0;
  for (auto _ : state) {
    // Building the interpreter, presetting variables and loading lines stay out of the timing;
    // only RunScriptLines is measured.
    state.PauseTiming();
    TScriptInterpreter interpreter;
    for (int i = 0; i < variables; ++i)
      interpreter.SetVariable(QStringLiteral("v") + QString::number(i), QStringLiteral("1"));
    interpreter.AddScriptLines(script);
    state.ResumeTiming();
    interpreter.RunScriptLines();
    // Loop turns make this exceed the script length; the last iteration's count is reported.
    executed = interpreter.ExecutedLines();
  }
  state.counters["executed_lines"] = static_cast<double>(executed);
  // N is the line count in BM_ScriptLength and the variable count in BM_VariableCount.
  state.SetComplexityN(state.range(0));
  // The global dialogs and settings point at locals here, so they are cleared before returning.
  cv::setDialogs(nullptr);
  SetServerInitialize(nullptr);
}

void BM_ScriptLength(benchmark::State& state) { runScript(state, static_cast<int>(state.range(0)), 100); }
BENCHMARK(BM_ScriptLength)->RangeMultiplier(2)->Range(12500, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_VariableCount(benchmark::State& state) { runScript(state, 100000, static_cast<int>(state.range(0))); }
BENCHMARK(BM_VariableCount)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oAuto);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks<QCoreApplication>(argc, argv); }
