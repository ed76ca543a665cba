// Geocode indices of 100,000 and 1,000,000 entries over three levels (1,000 suburbs, 100 streets
// in each, numbers): building the tree from a dBASE table, reading the same tree from a node file,
// and searching it with a typical mask. Targets for 1,000,000 entries: a build under 5 s in under
// 300 MB, a node file read under 1 s, a search under 1 ms. The peak resident size of the process
// is reported as a counter (it only grows, so run one size alone to read its memory).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <sys/resource.h>

#include <map>
#include <memory>

#include "geocoding/geo_index.h"
#include "geocoding/geo_match.h"

namespace {

QTemporaryDir& scratch() {
  static QTemporaryDir dir;
  return dir;
}

double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

const QStringList kLevels = {",SUBURB,1,false,false,false,false,3", ",STREET,1,false,false,false,false,4",
                             ",NUMBER,1,false,false,true,true,5"};

// A table of entries records (fields SUBURB, STREET, NUMBER, X, Y; 16 characters each), made once.
QString tableOf(int entries) {
  const QString path = QDir(scratch().path()).filePath(QStringLiteral("places%1.dbf").arg(entries));
  if (QFile::exists(path)) return path;
  constexpr int width = 16;
  const char* names[] = {"SUBURB", "STREET", "NUMBER"};
  QByteArray t("\x03\x7b\x01\x01", 4);
  char b[4];
  qToLittleEndian<qint32>(entries, b);
  t.append(b, 4);
  const int fields = 3;
  const int headerLength = 32 + 32 * fields + 1, recordLength = 1 + width * fields;
  t.append(char(headerLength & 0xff)).append(char(headerLength >> 8));
  t.append(char(recordLength & 0xff)).append(char(recordLength >> 8));
  t.append(20, char(0));
  for (const char* name : names) {
    QByteArray field = QByteArray(name).leftJustified(11, char(0));
    field.append('C').append(4, char(0)).append(char(width)).append(15, char(0));
    t += field;
  }
  t.append('\x0d');
  const int numbersPerStreet = std::max(1, entries / 100000);
  t.reserve(t.size() + qsizetype(entries) * recordLength + 1);
  for (int i = 0; i < entries; ++i) {
    const int street = i / numbersPerStreet;
    t.append(' ');
    t += QByteArray("SUBURB ").append(QByteArray::number(street / 100)).leftJustified(width, ' ');
    t += QByteArray("STREET ").append(QByteArray::number(street % 100)).leftJustified(width, ' ');
    t += QByteArray::number(i % numbersPerStreet + 1).leftJustified(width, ' ');
  }
  t.append('\x1a');
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(t) != t.size()) return {};
  return path;
}

std::unique_ptr<TGeoIndex> indexOver(int entries) {
  auto index = std::make_unique<TGeoIndex>();
  index->SetParameters(kLevels);
  index->SearchMasks = {"%1% %2% %3%,%3% %2%; %1%,3"};
  index->TableName = tableOf(entries);
  return index;
}

// The node file of a tree, written as the node file reader expects it; the leaves get a location
// of their own, as in a node file prepared from a shapefile.
void appendBlock(QByteArray& out, const TGeoNode& node) {
  char b[8];
  qToLittleEndian<qint32>(node.ChildCount(), b);
  out.append(b, 4);
  for (int i = 0; i < node.ChildCount(); ++i) {
    const TGeoNode* child = node.GetChild(i);
    const bool point = child->ChildCount() == 0;  // the numbers are located
    out.append(char(point ? 1 : 0)).append(char(child->ChildCount() > 0 ? 0 : 1));
    const QByteArray text(child->Text());
    qToLittleEndian<qint32>(qint32(text.size() + 1), b);
    out.append(b, 4).append(text).append(char(0));
    if (point) {
      qToLittleEndian<qint32>(i, b);
      qToLittleEndian<qint32>(child->Level, b + 4);
      out.append(b, 8);
    }
    if (child->ChildCount() > 0) appendBlock(out, *child);
  }
}

const QByteArray& nodeFileOf(int entries) {
  static std::map<int, QByteArray> made;
  QByteArray& file = made[entries];
  if (!file.isEmpty()) return file;
  auto index = indexOver(entries);
  index->BuildFromTable(false);
  file.resize(4);
  qToLittleEndian<qint32>(qint32(index->Count()), file.data());
  QByteArray located;
  appendBlock(located, *index->Root());
  file += located;
  return file;
}

void sizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
}

void BM_BuildFromTable(benchmark::State& state) {
  const int entries = int(state.range(0));
  if (tableOf(entries).isEmpty()) state.SkipWithError("the table could not be written");
  for (auto _ : state) {
    auto index = indexOver(entries);
    if (!index->BuildFromTable(false)) state.SkipWithError("the build failed");
    benchmark::DoNotOptimize(index->Root()->ChildCount());
  }
  state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_BuildFromTable)->Apply(sizes);

void BM_ReadNodeFile(benchmark::State& state) {
  const int entries = int(state.range(0));
  const QByteArray& file = nodeFileOf(entries);
  for (auto _ : state) {
    TGeoIndex index;
    index.SetParameters(kLevels);
    if (!index.LoadNodes(file, QStringLiteral("places.idx"))) state.SkipWithError("the node file was refused");
    benchmark::DoNotOptimize(index.Root()->ChildCount());
  }
  state.counters["file_MB"] = double(file.size()) / 1e6;
  state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_ReadNodeFile)->Apply(sizes);

void BM_Search(benchmark::State& state) {
  const int entries = int(state.range(0));
  TGeoIndex index;
  index.SetParameters(kLevels);
  index.SearchMasks = {"%1% %2% %3%,%3% %2%; %1%,3"};
  if (!index.LoadNodes(nodeFileOf(entries), QStringLiteral("places.idx"))) state.SkipWithError("no tree");
  for (auto _ : state) {
    TGeoMatchList matches;
    index.Search(QStringLiteral("SUBURB 512 STREET 42 1"), matches);
    if (matches.Count() != 1) state.SkipWithError("the place was not found");
  }
}
BENCHMARK(BM_Search)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
