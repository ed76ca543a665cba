#pragma once
// The main function of the benchmark programs that need the program's settings: a private pair of
// settings files in a folder removed at the end, so a run never reads or changes the user's.

#include <QApplication>
#include <QTemporaryDir>

#include "bench_main.h"
#include "common/settings.h"

inline int RunBenchmarksWithPrivateSettings(int argc, char** argv) {
  QTemporaryDir settingsDir;
  TServerInitialize settings(settingsDir.filePath("machine.ini"), settingsDir.filePath("user.ini"));
  SetServerInitialize(&settings);
  const int result = RunBenchmarks<QApplication>(argc, argv);
  SetServerInitialize(nullptr);
  return result;
}
