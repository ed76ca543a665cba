// Feeds arbitrary bytes to the shapefile readers. The input is a .shp, a .shx, a .dbf and a .qix
// one after the other, each but the last preceded by its length (4 bytes, little-endian; a length
// past the end takes what is left). The geometry reader and the index readers are fed from memory;
// an input with a .dbf is also opened as a whole layer through OGR (attributes, record sets,
// searches) from a folder in /dev/shm.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstddef>
#include <cstdint>

#include "component/geometry.h"
#include "component/map_layer.h"
#include "component/record_set.h"
#include "component/shapefile_reader.h"
#include "component/spatial_index.h"
#include "component/spatial_index_file.h"

using namespace cv::mc;

namespace {

struct Environment {
  Environment() : application(argc, argv), folder(QStringLiteral("/dev/shm/fuzz_shapefile-XXXXXX")) {}
  int argc = 1;
  char name[16] = "fuzz_shapefile";
  char* argv[2] = {name, nullptr};
  QCoreApplication application;
  QTemporaryDir folder;
};

// The next part of the input: length-prefixed, or the rest when last.
QByteArray take(const uint8_t*& data, size_t& size, bool last) {
  size_t length = size;
  if (!last) {
    if (size < 4) return {};
    length = qFromLittleEndian<quint32>(data);
    data += 4, size -= 4;
    length = std::min(length, size);
  }
  QByteArray part(reinterpret_cast<const char*>(data), qsizetype(length));
  data += length, size -= length;
  return part;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

void readGeometry(const QByteArray& shp, const QByteArray& shx, const QByteArray& qix) {
  ShapefileReader reader;
  if (!reader.openMemory(shp, shx, QStringLiteral("fuzz.shp"))) return;
  std::vector<SpatialIndex::Entry> entries;
  reader.forEachRecordBox([&](int i, const Rect& box) { entries.push_back(SpatialIndex::entry(box, i)); });
  std::vector<double> xy;
  std::vector<int> starts;
  for (int i = 0; i < std::min(reader.recordCount(), 2000); ++i) reader.readRecord(i, xy, starts);
  Rect box;
  reader.recordBox(-1, box);
  reader.recordBox(reader.recordCount(), box);

  const Rect b = reader.bounds();
  const Rect areas[] = {b, Rect{b.left, b.top, (b.left + b.right) / 2, (b.top + b.bottom) / 2}, Rect::fromPoints(-1e300, -1e300, 1e300, 1e300)};
  SpatialIndex memory;
  memory.build(entries);
  SpatialIndexFile file;
  const bool indexed = file.openMemory(qix, reader.recordCount());
  std::vector<qint64> ids;
  for (const Rect& area : areas) {
    memory.query(area);
    if (indexed && !file.query(area, ids)) break;
  }
}

// The whole layer through the files, as a map opens it.
void readLayer(const QString& folder, const QByteArray& shp, const QByteArray& shx, const QByteArray& dbf, const QByteArray& qix) {
  const QString base = QDir(folder).filePath(QStringLiteral("fuzz"));
  QFile::remove(base + ".qix");
  if (!writeFile(base + ".shp", shp) || !writeFile(base + ".shx", shx) || !writeFile(base + ".dbf", dbf)) return;
  if (!qix.isEmpty() && !writeFile(base + ".qix", qix)) return;
  auto layer = MapLayer::open(base + ".shp");
  if (!layer) return;
  const auto fields = layer->fields();
  const QStringList names = fields.isEmpty() ? QStringList() : QStringList{fields.first().name};
  const Rect all = Rect::fromPoints(-1e300, -1e300, 1e300, 1e300);
  layer->visitFeatures(all, names, [](const FeatureGeometry&, const QVariantList&) {});
  const Rect e = layer->extent();
  layer->visitFeatures(Rect{e.left, e.top, (e.left + e.right) / 2, (e.top + e.bottom) / 2}, {}, [](const FeatureGeometry&, const QVariantList&) {});
  layer->hasSpatialIndex();
  if (auto records = layer->records()) {
    int n = 0;
    for (records->moveFirst(); !records->isEOF() && n < 50; records->moveNext(), ++n) {
      if (!names.isEmpty()) records->value(names.first());
      records->shape();
    }
  }
  layer->searchShape(Shape::point((e.left + e.right) / 2, (e.top + e.bottom) / 2), relationContainedBy);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Environment* environment = new Environment;
  const QByteArray shp = take(data, size, false);
  const QByteArray shx = take(data, size, false);
  const QByteArray dbf = take(data, size, false);
  const QByteArray qix = take(data, size, true);
  readGeometry(shp, shx, qix);
  if (!dbf.isEmpty() && environment->folder.isValid()) readLayer(environment->folder.path(), shp, shx, dbf, qix);
  return 0;
}
