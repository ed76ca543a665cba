// Attribute tables and attribute indices at one million features.
//
// Index: a look-up by value (binary search on the mapped index file) beside OGR's own attribute
// index on the same shapefile (CREATE INDEX, then an attribute filter "ID = k" reading the
// feature), and the time to build each index.
// Record set window: loading the table and formatting its first screen of rows, sorting by a
// number column, and how much the process grows for both (counter rss_mb).
#include <benchmark/benchmark.h>

#include "bench_settings_main.h"

#include "bench_files.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <ogrsf_frmts.h>
#include <random>

#include "common/settings.h"
#include "component/map_layer.h"
#include "document/field_index.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "records/record_set_model.h"

namespace {

using bench::scratch;
constexpr int kMillion = 1'000'000;

// Resident memory of the process in megabytes.
double residentMegabytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
  return 0;
}

// One million points with an integer ID (0 .. n-1), a real VAL and a text NAME, made once.
const QString& millionPoints() {
  static const QString path = [] {
    OGRFieldDefn id("ID", OFTInteger), value("VAL", OFTReal), name("NAME", OFTString);
    value.SetWidth(12);
    value.SetPrecision(3);
    name.SetWidth(16);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> number(0, 100000);
    return bench::pointGrid("records", {&id, &value, &name}, kMillion, [&](OGRFeature& feature, int i) {
      feature.SetField(0, i);
      feature.SetField(1, number(random));
      feature.SetField(2, QStringLiteral("name %1").arg(i % 9973).toUtf8().constData());
    });
  }();
  return path;
}

QString indexFile() { return QDir(scratch().path()).filePath("records_id.idx"); }

void BuildAttributeIndex(benchmark::State& state) {
  auto layer = cv::mc::MapLayer::open(millionPoints());
  for (auto _ : state) {
    QString error;
    if (!layer || !BuildFieldIndex(indexFile(), *layer, QStringLiteral("ID"), false, 0, error))
      state.SkipWithError("the index could not be built");
  }
}
BENCHMARK(BuildAttributeIndex)->Unit(benchmark::kMillisecond)->Iterations(3);

void LookUpAttributeIndex(benchmark::State& state) {
  GFieldIndex index;
  QString error;
  if (!QFile::exists(indexFile())) {
    auto layer = cv::mc::MapLayer::open(millionPoints());
    BuildFieldIndex(indexFile(), *layer, QStringLiteral("ID"), false, 0, error);
  }
  if (!index.Open(indexFile(), error)) {
    state.SkipWithError("the index could not be opened");
    return;
  }
  std::mt19937 random(11);
  std::uniform_int_distribution<int> key(0, kMillion - 1);
  qint64 found = 0;
  for (auto _ : state) {
    qint32 position = 0;
    cv::mc::Rect box;
    found += index.LookUp(QString::number(key(random)), position, box, error) == GFieldIndex::Result::Found;
  }
  state.counters["found"] = double(found) / double(state.iterations());
}
BENCHMARK(LookUpAttributeIndex)->Unit(benchmark::kMicrosecond);

// The peer: OGR's attribute index of the shapefile (.ind/.idm), made by CREATE INDEX.
QString ogrIndexedCopy() {
  static const QString path = [] {
    const QString file = QDir(scratch().path()).filePath("ogr_records.shp");
    for (const char* ext : {"shp", "shx", "dbf"})
      QFile::copy(QDir(scratch().path()).filePath(QStringLiteral("records.") + ext),
                  QDir(scratch().path()).filePath(QStringLiteral("ogr_records.") + ext));
    return file;
  }();
  return path;
}

void OgrBuildAttributeIndex(benchmark::State& state) {
  millionPoints();
  const QString file = ogrIndexedCopy();
  for (auto _ : state) {
    GDALDatasetUniquePtr ds(GDALDataset::Open(file.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
    if (!ds) {
      state.SkipWithError("OGR cannot open the copy");
      break;
    }
    ds->ExecuteSQL("DROP INDEX ON ogr_records", nullptr, nullptr);
    ds->ExecuteSQL("CREATE INDEX ON ogr_records USING ID", nullptr, nullptr);
  }
}
BENCHMARK(OgrBuildAttributeIndex)->Unit(benchmark::kMillisecond)->Iterations(3);

void OgrLookUpAttributeIndex(benchmark::State& state) {
  millionPoints();
  const QString file = ogrIndexedCopy();
  if (!QFile::exists(QDir(scratch().path()).filePath("ogr_records.ind"))) {
    GDALDatasetUniquePtr ds(GDALDataset::Open(file.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
    if (ds) ds->ExecuteSQL("CREATE INDEX ON ogr_records USING ID", nullptr, nullptr);
  }
  GDALDatasetUniquePtr ds(GDALDataset::Open(file.toUtf8().constData(), GDAL_OF_VECTOR));
  OGRLayer* layer = ds ? ds->GetLayer(0) : nullptr;
  if (!layer) {
    state.SkipWithError("OGR cannot open the copy");
    return;
  }
  std::mt19937 random(11);
  std::uniform_int_distribution<int> key(0, kMillion - 1);
  qint64 found = 0;
  for (auto _ : state) {
    layer->SetAttributeFilter(QStringLiteral("ID = %1").arg(key(random)).toUtf8().constData());
    layer->ResetReading();
    if (OGRFeature* feature = layer->GetNextFeature()) {
      ++found;
      OGRFeature::DestroyFeature(feature);
    }
  }
  state.counters["found"] = double(found) / double(state.iterations());
}
BENCHMARK(OgrLookUpAttributeIndex)->Unit(benchmark::kMicrosecond);

// The record set window's model of a fresh theme of the million points.
struct Table {
  TLayerManager manager;
  TLayer* layer = nullptr;
  std::unique_ptr<TRecordSetModel> model;
  Table() {
    manager.TempDir = scratch().path();
    if (manager.AddLayerFile(millionPoints(), false, false, false, 0, {}, {}, false, false, 2, true))
      layer = manager.GetLayer(0);
  }
};

// Opening the table and formatting the first screen (40 rows of every column).
void RecordSetFirstRows(benchmark::State& state) {
  Table table;
  if (!table.layer) {
    state.SkipWithError("the theme could not be added");
    return;
  }
  const double before = residentMegabytes();
  for (auto _ : state) {
    table.model = std::make_unique<TRecordSetModel>(*table.layer, table.manager);
    QString error;
    if (!table.model->Load(false, false, error)) state.SkipWithError("the table could not be loaded");
    for (int row = 0; row < 40; ++row)
      for (int column = 0; column < table.model->columnCount(); ++column)
        benchmark::DoNotOptimize(table.model->CellText(row, column));
  }
  state.counters["rows"] = table.model ? table.model->rowCount() : 0;
  state.counters["rss_mb"] = residentMegabytes() - before;
}
BENCHMARK(RecordSetFirstRows)->Unit(benchmark::kMillisecond);

void RecordSetSortNumber(benchmark::State& state) {
  Table table;
  if (!table.layer) {
    state.SkipWithError("the theme could not be added");
    return;
  }
  const double before = residentMegabytes();
  table.model = std::make_unique<TRecordSetModel>(*table.layer, table.manager);
  QString error;
  table.model->Load(false, false, error);
  bool descending = false;
  for (auto _ : state) {
    table.model->sort(1, descending ? Qt::DescendingOrder : Qt::AscendingOrder);  // VAL
    descending = !descending;
  }
  state.counters["rss_mb"] = residentMegabytes() - before;
}
BENCHMARK(RecordSetSortNumber)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithPrivateSettings(argc, argv); }
