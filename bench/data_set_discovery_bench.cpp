// Discovery of a folder tree of 10,000 files (100 folders of 100: shapefiles with their
// companions, images with world files, drawings, dBASE tables, theme files and plain texts) on the
// scanner's worker thread: the time until the first entries arrive and until the whole tree is
// done, side by side with GNU find listing the same tree (the floor any discovery stands on).
#include <benchmark/benchmark.h>

#include "bench_main.h"

#include "bench_files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include "document/data_set_scanner.h"

namespace {

using bench::scratch;

const QString& tenThousandFiles() {
  static const QString root = [] {
    const QString tree = QDir(scratch().path()).filePath("tree");
    const char* extensions[] = {"shp", "shx", "dbf", "tif", "tfw", "dxf", "thm", "txt", "prj", "jpg"};
    for (int f = 0; f < 100; ++f) {
      const QString folder = tree + QStringLiteral("/f%1").arg(f);
      QDir().mkpath(folder);
      for (int i = 0; i < 100; ++i) {
        QFile file(folder + QStringLiteral("/sheet%1.%2").arg(i / 10).arg(QLatin1String(extensions[i % 10])));
        if (!file.open(QIODevice::WriteOnly)) return QString();
      }
    }
    return tree;
  }();
  return root;
}

void ScanTreeOfTenThousandFiles(benchmark::State& state) {
  const QString tree = tenThousandFiles();
  if (tree.isEmpty()) return state.SkipWithError("cannot make the tree");
  double firstMs = 0;
  qsizetype entries = 0;
  for (auto _ : state) {
    TDataSetScanner scanner;
    QElapsedTimer clock;
    bool first = true;
    entries = 0;
    QObject::connect(&scanner, &TDataSetScanner::found, [&](const TMOFileList& batch) {
      if (first) firstMs += clock.nsecsElapsed() / 1e6;
      first = false;
      entries += batch.size();
    });
    clock.start();
    scanner.start(tree, DataSetMask::All, /*includeSubfolders=*/true);
    scanner.waitForFinished(60000);
  }
  state.counters["first_entries_ms"] = firstMs / double(state.iterations());
  state.counters["entries"] = double(entries);
}
BENCHMARK(ScanTreeOfTenThousandFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

void PeerFindListsTheTree(benchmark::State& state) {
  const QString tree = tenThousandFiles();
  for (auto _ : state) {
    QProcess find;
    find.start(QStringLiteral("find"), {tree, QStringLiteral("-type"), QStringLiteral("f")});
    if (!find.waitForFinished(60000)) return state.SkipWithError("find did not finish");
    benchmark::DoNotOptimize(find.readAllStandardOutput());
  }
}
BENCHMARK(PeerFindListsTheTree)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks<QCoreApplication>(argc, argv); }
