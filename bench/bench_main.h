#pragma once
// The main function the benchmark programs share: the Qt application they need (offscreen unless a
// platform is set), then the benchmarks the command line names.

#include <QByteArray>
#include <QtGlobal>

#include <benchmark/benchmark.h>

template <class Application>
int RunBenchmarks(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  Application application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
