// Spatial indices: the packed tree in memory, the index file written beside a shapefile (read by
// OGR too, and OGR's read by us), and what becomes of an index file that is stale or damaged.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ogrsf_frmts.h>
#include <set>

#include "component/geometry.h"
#include "component/map_layer.h"
#include "component/record_set.h"
#include "component/ogr_source.h"
#include "component/spatial_index.h"
#include "component/spatial_index_file.h"
#include "shapefile_fixture.h"

using namespace cv::mc;

namespace {

// A repeatable scatter of n points over 0..1000 x 0..1000.
std::vector<Point> scatter(int n) {
  std::vector<Point> points;
  quint32 state = 12345;
  auto next = [&] {
    state = state * 1103515245u + 12345u;
    return double((state >> 8) & 0xffff) / 65536.0;
  };
  for (int i = 0; i < n; ++i) points.push_back({1000 * next(), 1000 * next()});
  return points;
}

// A point shapefile with attributes (one integer field N holding the record number), through OGR.
QString pointShapefile(const QTemporaryDir& dir, const std::vector<Point>& points) {
  ensureGdalRegistered();
  const QString path = dir.filePath("points.shp");
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
  GDALDatasetUniquePtr ds(driver->Create(path.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
  OGRLayer* layer = ds->CreateLayer("points", nullptr, wkbPoint, nullptr);
  OGRFieldDefn field("N", OFTInteger);
  layer->CreateField(&field);
  for (size_t i = 0; i < points.size(); ++i) {
    OGRFeature f(layer->GetLayerDefn());
    f.SetField(0, int(i));
    OGRPoint p(points[i].x, points[i].y);
    f.SetGeometry(&p);
    EXPECT_EQ(layer->CreateFeature(&f), OGRERR_NONE);
  }
  return path;
}

std::set<qint64> inside(const std::vector<Point>& points, const Rect& area) {
  std::set<qint64> ids;
  for (size_t i = 0; i < points.size(); ++i)
    if (area.contains(points[i])) ids.insert(qint64(i));
  return ids;
}

std::set<qint64> visited(const MapLayer& layer, const Rect& area) {
  std::set<qint64> ids;
  EXPECT_TRUE(layer.visitFeatures(area, {}, [&](const FeatureGeometry& g, const QVariantList&) { ids.insert(g.fid); }));
  return ids;
}

const Rect areas[] = {Rect::fromPoints(100, 100, 160, 130), Rect::fromPoints(0, 0, 1000, 1), Rect::fromPoints(990, 990, 2000, 2000),
                      Rect::fromPoints(-50, -50, -1, -1), Rect::fromPoints(500, 500, 500.5, 500.5),
                      Rect::fromPoints(0.5, 0.5, 999.5, 999.5)};

}  // namespace

TEST(SpatialIndexTest, AnswersLikeABruteForceSearchAndLeavesOutBoxesThatAreNotNumbers) {
  const auto points = scatter(5000);
  std::vector<SpatialIndex::Entry> entries;
  for (size_t i = 0; i < points.size(); ++i) entries.push_back(SpatialIndex::entry({points[i].x, points[i].y, points[i].x, points[i].y}, qint64(i)));
  const double nan = std::nan(""), huge = 1e300;
  entries.push_back(SpatialIndex::entry({nan, 5, 6, 4}, 5000));
  entries.push_back(SpatialIndex::entry({1, nan, nan, 1}, 5001));
  entries.push_back(SpatialIndex::entry({-INFINITY, 10, 20, 0}, 5002));
  entries.push_back(SpatialIndex::entry({-huge, huge, huge, -huge}, 5003));  // finite, but wider than a float
  SpatialIndex index;
  index.build(entries);
  EXPECT_EQ(index.size(), 5001u);
  for (const Rect& area : areas) {
    std::set<qint64> expected = inside(points, area);
    expected.insert(5003);
    const auto found = index.query(area);
    EXPECT_EQ(std::set<qint64>(found.begin(), found.end()), expected);
  }
  SpatialIndex none;
  none.build({SpatialIndex::entry({nan, nan, nan, nan}, 1)});
  EXPECT_TRUE(none.isEmpty());
  EXPECT_TRUE(none.query(areas[0]).empty());
}

TEST(SpatialIndexFileTest, BuildingWritesAnIndexThatLaterOpensSearch) {
  QTemporaryDir dir;
  const auto points = scatter(3000);
  const QString shp = pointShapefile(dir, points);
  auto layer = MapLayer::open(shp);
  ASSERT_TRUE(layer);
  EXPECT_FALSE(layer->hasSpatialIndex());
  // Searches and views without an index answer from the record boxes, and write nothing.
  for (const Rect& area : areas) EXPECT_EQ(visited(*layer, area), inside(points, area));
  EXPECT_EQ(layer->searchShape(Shape::rectangle(areas[0]), relationExtentOverlap)->count(), qint64(inside(points, areas[0]).size()));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("points.qix")));

  ASSERT_TRUE(layer->buildSpatialIndex()) << layer->lastError().toStdString();
  EXPECT_TRUE(QFileInfo(dir.filePath("points.qix")).isFile());
  EXPECT_TRUE(layer->hasSpatialIndex());
  auto later = MapLayer::openShapefile(shp);
  ASSERT_TRUE(later);
  EXPECT_TRUE(later->hasSpatialIndex());
  for (const Rect& area : areas) {
    EXPECT_EQ(visited(*later, area), inside(points, area));
    EXPECT_EQ(visited(*layer, area), inside(points, area));
  }
  // The index holds each record once, in nodes whose boxes hold their records.
  SpatialIndexFile file;
  ASSERT_TRUE(file.openFor(shp, 3000));
  std::vector<qint64> ids;
  ASSERT_TRUE(file.query(Rect::fromPoints(-1, -1, 1001, 1001), ids));
  EXPECT_EQ(ids.size(), 3000u);
  for (const Rect& area : areas) {
    ASSERT_TRUE(file.query(area, ids));
    const std::set<qint64> found(ids.begin(), ids.end());
    for (qint64 id : inside(points, area)) EXPECT_TRUE(found.count(id)) << id;
  }
}

TEST(SpatialIndexFileTest, OgrReadsOurIndexAndWeReadOgrs) {
  QTemporaryDir dir;
  const auto points = scatter(2000);
  const QString shp = pointShapefile(dir, points);
  ASSERT_TRUE(MapLayer::openShapefile(shp)->buildSpatialIndex());
  auto ogrIds = [&](const Rect& area) {
    GDALDatasetUniquePtr ds(GDALDataset::Open(shp.toUtf8().constData(), GDAL_OF_VECTOR));
    OGRLayer* l = ds->GetLayer(0);
    EXPECT_TRUE(l->TestCapability(OLCFastSpatialFilter));  // it found our index
    l->SetSpatialFilterRect(area.left, area.bottom, area.right, area.top);
    std::set<qint64> ids;
    while (OGRFeature* f = l->GetNextFeature()) {
      ids.insert(f->GetFID());
      OGRFeature::DestroyFeature(f);
    }
    return ids;
  };
  CPLErrorReset();
  for (const Rect& area : areas) EXPECT_EQ(ogrIds(area), inside(points, area));
  EXPECT_EQ(CPLGetLastErrorType(), CE_None) << CPLGetLastErrorMsg();

  // OGR's own index, read by our layer.
  QFile::remove(dir.filePath("points.qix"));
  {
    GDALDatasetUniquePtr ds(GDALDataset::Open(shp.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
    ds->ExecuteSQL("CREATE SPATIAL INDEX ON points", nullptr, nullptr);
  }
  ASSERT_TRUE(QFileInfo::exists(dir.filePath("points.qix")));
  auto layer = MapLayer::openShapefile(shp);
  EXPECT_TRUE(layer->hasSpatialIndex());
  for (const Rect& area : areas) EXPECT_EQ(visited(*layer, area), inside(points, area));
  EXPECT_TRUE(layer->hasSpatialIndex());  // still sound after every search
}

// Damage of every kind a reader could trust: each index file is ignored, no read goes astray, and
// searches give what a scan gives.
TEST(SpatialIndexFileTest, StaleOrDamagedIndexIsNeverTrusted) {
  QTemporaryDir dir;
  const auto points = scatter(1500);
  const QString shp = pointShapefile(dir, points);
  ASSERT_TRUE(MapLayer::openShapefile(shp)->buildSpatialIndex());
  const QString qix = dir.filePath("points.qix");
  QFile in(qix);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QByteArray good = in.readAll();
  in.close();
  auto withInt = [&](qint64 at, qint32 value) {
    QByteArray bytes = good;
    qToLittleEndian<qint32>(value, bytes.data() + at);
    return bytes;
  };
  // The root node is at 16; it holds no records itself, so its subtree count is at 16 + 40 and its
  // first subtree follows at 16 + 44.
  const qint64 root = 16, firstChild = 16 + 44;
  const std::pair<const char*, QByteArray> damaged[] = {
      {"cut in half", good.left(good.size() / 2)},
      {"cut inside the header", good.left(10)},
      {"not an index", QByteArray("SQX") + good.mid(3)},
      {"of another byte order mark", QByteArray("SQT\x07") + good.mid(4)},
      {"made for another record count", withInt(8, 1499)},
      {"a subtree size past the end", withInt(root, 0x7ffffff0)},
      {"a negative subtree size", withInt(root, -8)},
      {"a subtree size that does not add up", withInt(root, qFromLittleEndian<qint32>(good.constData() + root) - 4)},
      {"a negative record count in a node", withInt(firstChild + 36, -1)},
      {"a huge record count in a node", withInt(firstChild + 36, 0x10000000)},
      {"five subtrees", withInt(root + 40, 5)},
      {"a record number past the last record", withInt(good.size() - 8, 1500)},
      {"a negative record number", withInt(good.size() - 8, -3)},
  };
  // Every node is read, yet the area is not the whole layer (which is read without an index).
  const Rect bounds = MapLayer::openShapefile(shp)->extent();
  const Rect almostAll = Rect::fromPoints(bounds.left + 1e-9, bounds.bottom + 1e-9, bounds.right - 1e-9, bounds.top - 1e-9);
  for (const auto& [what, bytes] : damaged) {
    SCOPED_TRACE(what);
    QFile out(qix);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
    out.close();
    auto layer = MapLayer::openShapefile(shp);
    ASSERT_TRUE(layer);
    for (const Rect& area : {almostAll, areas[0], areas[2]}) EXPECT_EQ(visited(*layer, area), inside(points, area));
    EXPECT_FALSE(layer->hasSpatialIndex());
    EXPECT_EQ(layer->searchShape(Shape::rectangle(areas[0]), relationExtentOverlap)->count(), qint64(inside(points, areas[0]).size()));
  }

  // A sound index older than its shapefile is stale: the shapefile may have changed since.
  {
    QFile out(qix);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(good);
  }
  ASSERT_TRUE(MapLayer::openShapefile(shp)->hasSpatialIndex());
  QFile shpFile(shp);
  ASSERT_TRUE(shpFile.open(QIODevice::ReadWrite));
  ASSERT_TRUE(shpFile.setFileTime(QFileInfo(qix).lastModified().addSecs(5), QFileDevice::FileModificationTime));
  shpFile.close();
  EXPECT_FALSE(MapLayer::openShapefile(shp)->hasSpatialIndex());
}

TEST(SpatialIndexFileTest, IndexThatCannotBeWrittenIsReportedAndSearchesStillWork) {
  QTemporaryDir dir;
  const auto points = scatter(1200);
  const QString shp = pointShapefile(dir, points);
  // A folder where the index file would go: no one can write the file there, root included.
  ASSERT_TRUE(QDir(dir.path()).mkdir("points.qix"));
  auto layer = MapLayer::open(shp);
  EXPECT_FALSE(layer->buildSpatialIndex());
  EXPECT_FALSE(layer->lastError().isEmpty());
  EXPECT_FALSE(layer->hasSpatialIndex());
  for (const Rect& area : areas) EXPECT_EQ(visited(*layer, area), inside(points, area));
}

TEST(SpatialIndexFileTest, RepeatedSearchesOfALargeLayerAnswerTheSame) {
  QTemporaryDir dir;
  const auto points = scatter(4000);
  auto layer = MapLayer::openShapefile(pointShapefile(dir, points));
  // The first searches read the record boxes; later ones go through an index built in memory.
  for (int round = 0; round < 3; ++round)
    for (const Rect& area : areas) EXPECT_EQ(visited(*layer, area), inside(points, area)) << round;
  EXPECT_FALSE(layer->hasSpatialIndex());  // nothing was written
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("points.qix")));
}
