// Damaged and unusual data: each case gives the component's error or a drawable result, never a crash.
#include "source_tree.h"
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>
#include <functional>

#include "component/data_connection.h"
#include "component/draw_map.h"
#include "component/geometry.h"
#include "component/map_layer.h"
#include "component/record_set.h"
#include "shapefile_fixture.h"
#include "test_data_folders.h"

using namespace cv::mc;
using namespace cv::mc::testing;

namespace {

// Copies the world shapefile's four files into dir and makes each copy owner-writable, so a test
// can resize or rewrite the copies even when the sources are read-only. Copy failures are not
// checked; the .shp path is returned.
QString copyWorld(const QTemporaryDir& dir) {
  for (const char* ext : {".shp", ".shx", ".dbf", ".prj"}) {
    QFile::copy(vectors + "/world" + ext, dir.filePath(QString("world") + ext));
    QFile::setPermissions(dir.filePath(QString("world") + ext), QFile::ReadOwner | QFile::WriteOwner);
  }
  return dir.filePath("world.shp");
}

// Both ways of opening a shapefile read its geometry with the same reader, and must fail the same way.
using Opener = std::function<std::shared_ptr<MapLayer>(const QString&, QString*)>;
const std::vector<std::pair<const char*, Opener>> openers = {
    {"open", [](const QString& path, QString* error) { return MapLayer::open(path, {}, error); }},
    {"openShapefile", [](const QString& path, QString* error) { return MapLayer::openShapefile(path, error); }}};

// Draws the whole layer on a small image: false when the layer could not be read.
bool drawWhole(const std::shared_ptr<MapLayer>& layer) {
  // The extent spans the whole longitude and latitude range, so every feature of the world layer
  // lies inside it.
  QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  MapDrawOptions options;
  options.extent = Rect::fromPoints(-180, -90, 180, 90);
  return drawMap(painter, QSizeF(image.size()), {layer}, options);
}

void truncateFile(const QString& path, qint64 size) {
  QFile f(path);
  // A failing ASSERT here returns only from this helper, not from the calling test.
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.resize(size));
}

}  // namespace

TEST(BadInputTest, TruncatedShpReadsTheRecordsStillThereAndCountsTheRest) {
  QTemporaryDir dir;
  const QString shp = copyWorld(dir);
  // Halving the .shp keeps its header, so opening succeeds, but the later of the 177 records now
  // lie past the end. Those records are counted in skippedRecords and not visited.
  truncateFile(shp, QFile(shp).size() / 2);
  for (const auto& [how, open] : openers) {
    SCOPED_TRACE(how);
    QString error;
    auto world = open(shp, &error);
    ASSERT_TRUE(world) << error.toStdString();  // the header is intact
    int visited = 0;
    EXPECT_TRUE(world->visitFeatures(everywhere, {}, [&](const FeatureGeometry&, const QVariantList&) { ++visited; }));
    EXPECT_GT(visited, 0);
    EXPECT_LT(visited, 177);
    EXPECT_EQ(visited + world->skippedRecords(), 177);
    EXPECT_TRUE(world->lastError().contains("truncated")) << world->lastError().toStdString();
    EXPECT_TRUE(world->shapeOf(176).isNull());
    // Drawing draws what is there; the theme learns how much was left out.
    EXPECT_TRUE(drawWhole(world));
    // After the drawing pass the count is still 177 - visited, not twice that.
    EXPECT_EQ(world->skippedRecords(), 177 - visited);
    // Searches skip what cannot be read.
    EXPECT_TRUE(world->searchShape(Shape::point(2.35, 48.85), relationContainedBy));
  }
}

TEST(BadInputTest, ShapefileShortenedWhileOpenGivesErrorsForWhatIsGone) {
  for (const auto& [how, open] : openers) {
    SCOPED_TRACE(how);
    QTemporaryDir dir;
    const QString shp = copyWorld(dir);
    auto world = open(shp, nullptr);
    ASSERT_TRUE(world);
    int visited = 0;
    const auto count = [&](const FeatureGeometry&, const QVariantList&) { ++visited; };
    ASSERT_TRUE(world->visitFeatures(everywhere, {}, count));
    ASSERT_EQ(visited, 177);
    // Another program cuts both files while the layer has them open: the .shp where record 101
    // starts, the .shx after record 150.
    QFile shx(dir.filePath("world.shx"));
    ASSERT_TRUE(shx.open(QIODevice::ReadOnly));
    const QByteArray index = shx.readAll();
    shx.close();
    // Each .shx entry after the 100-byte header is 8 bytes and begins with the record's big-endian
    // offset in 16-bit words. Entry 100 (record 101) sits at byte 900, and doubling its offset
    // gives the byte where that record starts in the .shp.
    truncateFile(shp, 2 * qint64(qFromBigEndian<qint32>(index.constData() + 100 + 8 * 100)));
    // 100 + 8 * 150 = 1300 bytes keeps 150 index entries, so records 151 to 177 are no longer
    // listed at all.
    truncateFile(dir.filePath("world.shx"), 100 + 8 * 150);
    // The layer reads the files as they now are: 150 records in the index, the last 50 of them
    // past the end of the .shp.
    visited = 0;
    EXPECT_TRUE(world->visitFeatures(everywhere, {}, count));
    EXPECT_EQ(visited, 100);
    EXPECT_EQ(world->skippedRecords(), 50);
    EXPECT_FALSE(world->lastError().isEmpty());
    // Record 170 is past the shortened index, so it has no shape; record 0 is still whole.
    EXPECT_TRUE(world->shapeOf(170).isNull());
    EXPECT_FALSE(world->lastError().isEmpty());
    EXPECT_FALSE(world->shapeOf(0).isNull());
    EXPECT_TRUE(drawWhole(world));
  }
}

TEST(BadInputTest, ShxPointingPastTheEnd) {
  QTemporaryDir dir;
  const QString shp = copyWorld(dir);
  {
    QFile shx(dir.filePath("world.shx"));
    ASSERT_TRUE(shx.open(QIODevice::ReadWrite));
    // Replaces the sixth entry's offset with one far past the end of the .shp, leaving every other
    // entry intact.
    shx.seek(100 + 8 * 5);  // record 6's offset, in 16-bit words
    uchar offset[4];
    qToBigEndian<qint32>(0x7fffff00, offset);
    shx.write(reinterpret_cast<const char*>(offset), 4);
  }
  for (const auto& [how, open] : openers) {
    SCOPED_TRACE(how);
    auto world = open(shp, nullptr);
    ASSERT_TRUE(world);
    std::vector<qint64> visited;
    EXPECT_TRUE(world->visitFeatures(everywhere, {}, [&](const FeatureGeometry& g, const QVariantList&) { visited.push_back(g.fid); }));
    EXPECT_EQ(visited.size(), 176u);
    EXPECT_EQ(std::count(visited.begin(), visited.end(), 5), 0);
    EXPECT_EQ(world->skippedRecords(), 1);
    EXPECT_TRUE(world->lastError().contains("past the end")) << world->lastError().toStdString();
    // Only fid 5 is lost; its neighbour fid 4 still reads.
    EXPECT_TRUE(world->shapeOf(5).isNull());
    EXPECT_FALSE(world->shapeOf(4).isNull());
    EXPECT_TRUE(drawWhole(world));
  }
}

// One damaged record among three good lines: the other two are read, and the damage is counted once.
TEST(BadInputTest, ADamagedRecordIsSkippedAndTheRestAreRead) {
  using fixture::polylineRecord;
  const QByteArray good1 = polylineRecord({{0, 0}, {1, 1}}), good3 = polylineRecord({{2, 2}, {3, 0}});
  // These write a little-endian value at a byte offset into a copy of the record, leaving the
  // passed record unchanged.
  auto withInt = [](QByteArray record, int at, qint32 value) {
    qToLittleEndian<qint32>(value, record.data() + at);
    return record;
  };
  auto withDouble = [](QByteArray record, int at, double value) {
    qToLittleEndian<double>(value, record.data() + at);
    return record;
  };
  const QByteArray middle = polylineRecord({{1, 0}, {2, 1}, {1, 2}});
  // Offsets follow the polyline record layout: shape type at 0, the box as four doubles from 4,
  // part count at 36, point count at 40 and the first part's start at 44. The middle record has
  // one part of three points, so a start of 7 lies past them, and 5 differs from the file's shape
  // type 3.
  const std::pair<const char*, QByteArray> damaged[] = {
      {"more points than the record holds", withInt(middle, 40, 1000000)},
      {"a negative part count", withInt(middle, 36, -4)},
      {"a part starting past the points", withInt(middle, 44, 7)},
      {"a shape type other than the file's", withInt(middle, 0, 5)},
      {"an unknown shape type", withInt(middle, 0, 77)},
      {"a box that is not a number", withDouble(middle, 4, std::nan(""))},
      {"a box with an infinite side", withDouble(middle, 20, INFINITY)},
      {"a record too short for its header", middle.left(20)},
  };
  for (const auto& [what, bad] : damaged) {
    SCOPED_TRACE(what);
    QTemporaryDir dir;
    const QString shp = dir.filePath("lines.shp");
    ASSERT_TRUE(fixture::write(fixture::shapefileOf({good1, bad, good3}, 3, Rect::fromPoints(0, 0, 3, 2)), shp));
    auto layer = MapLayer::openShapefile(shp);
    ASSERT_TRUE(layer);
    std::vector<qint64> fids;
    EXPECT_TRUE(layer->visitFeatures(everywhere, {}, [&](const FeatureGeometry& g, const QVariantList&) {
      fids.push_back(g.fid);
      EXPECT_EQ(g.type, shapeLine);
      EXPECT_EQ(g.pointCount, 2);
    }));
    EXPECT_EQ(fids, (std::vector<qint64>{0, 2}));
    EXPECT_EQ(layer->skippedRecords(), 1);
    // Errors number records from 1, so the damaged fid 1 is reported as Record 2. The trailing
    // space keeps, for example, Record 20 from matching.
    EXPECT_TRUE(layer->lastError().contains("Record 2 ")) << layer->lastError().toStdString();
    // A view of part of the layer skips it the same way.
    fids.clear();
    // This view overlaps the first line and the damaged record's box (x 1..2, y 0..2) but not the
    // third line (x 2..3), so only fid 0 comes back.
    EXPECT_TRUE(layer->visitFeatures(Rect::fromPoints(-1, -1, 1.5, 1.5), {}, [&](const FeatureGeometry& g, const QVariantList&) { fids.push_back(g.fid); }));
    EXPECT_EQ(fids, (std::vector<qint64>{0}));
  }
}

// A polyline of no parts and no points is an empty shape, not damage.
TEST(BadInputTest, AnEmptyRecordIsANullShape) {
  QByteArray empty;
  // The record is built by hand: shape type 3, a box of four zeros, then zero parts and zero
  // points.
  fixture::appendLittle(empty, qint32(3));
  for (int i = 0; i < 4; ++i) fixture::appendLittle(empty, 0.0);
  fixture::appendLittle(empty, qint32(0));
  fixture::appendLittle(empty, qint32(0));
  QTemporaryDir dir;
  const QString shp = dir.filePath("lines.shp");
  const QByteArray line = fixture::polylineRecord({{0, 0}, {1, 1}});
  ASSERT_TRUE(fixture::write(fixture::shapefileOf({line, empty, line}, 3, Rect::fromPoints(0, 0, 1, 1)), shp));
  auto layer = MapLayer::openShapefile(shp);
  ASSERT_TRUE(layer);
  int visited = 0;
  EXPECT_TRUE(layer->visitFeatures(everywhere, {}, [&](const FeatureGeometry&, const QVariantList&) { ++visited; }));
  // The empty record is not visited, yet it is neither counted as skipped nor reported as an
  // error.
  EXPECT_EQ(visited, 2);
  EXPECT_EQ(layer->skippedRecords(), 0);
  EXPECT_TRUE(layer->shapeOf(1).isNull());
  EXPECT_TRUE(layer->lastError().isEmpty()) << layer->lastError().toStdString();
}

TEST(BadInputTest, DbfShorterThanItsHeaderSays) {
  QTemporaryDir dir;
  const QString shp = copyWorld(dir);
  truncateFile(dir.filePath("world.dbf"), QFile(dir.filePath("world.dbf")).size() / 3);
  QString error;
  // A .dbf cut to a third may either stop the layer opening, which must then give a reason, or
  // open with values only for the records still in the file.
  auto world = MapLayer::open(shp, {}, &error);
  if (!world) {
    EXPECT_FALSE(error.isEmpty());
    return;
  }
  // Geometry still draws; the records that lie past the end have no values, and nothing crashes.
  int visited = 0;
  world->visitFeatures(everywhere, {"name_long"}, [&](const FeatureGeometry&, const QVariantList& values) {
    ++visited;
    // Every feature still gets one value slot for the one field asked for, even when its record is
    // past the end of the table.
    EXPECT_EQ(values.size(), 1);
  });
  EXPECT_EQ(visited, 177);
  auto rs = world->records();
  ASSERT_TRUE(rs);
  int withName = 0;
  // Some records have a name and some do not: those past the cut read as empty text.
  for (rs->moveFirst(); !rs->isEOF(); rs->moveNext()) withName += !rs->text("name_long").isEmpty();
  EXPECT_GT(withName, 0);
  EXPECT_LT(withName, 177);
}

TEST(BadInputTest, EmptyLayer) {
  QTemporaryDir dir;
  DataConnection c;
  c.setDatabase(dir.path());
  ASSERT_TRUE(c.connect());
  // A new shapefile with no features and one integer field, ID, of width 5 and no decimals.
  auto empty = c.addShapefile("empty", shapeLine, {{"ID", fieldInteger, 5, 0}});
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->featureCount(), 0);
  // The FAIL in the callback fails the test if any feature is visited.
  EXPECT_TRUE(empty->visitFeatures(everywhere, {"ID"}, [](const FeatureGeometry&, const QVariantList&) { FAIL(); }));
  EXPECT_EQ(empty->records()->count(), 0);
  EXPECT_TRUE(empty->records()->isEOF());
  EXPECT_EQ(empty->searchByDistance(Shape::point(0, 0), 100)->count(), 0);
  EXPECT_TRUE(empty->buildSpatialIndex());
}

TEST(BadInputTest, SelfIntersectingPolygonInALayer) {
  QTemporaryDir dir;
  DataConnection c;
  c.setDatabase(dir.path());
  ASSERT_TRUE(c.connect());
  auto layer = c.addShapefile("bowtie", shapePolygon, {{"ID", fieldInteger, 5, 0}});
  ASSERT_TRUE(layer);
  auto rs = layer->records();
  ASSERT_TRUE(rs->addNew());
  // The corners are joined in crossing order, so the edges from (0,0) to (10,10) and from (10,0)
  // to (0,10) cross at (5,5) and form a bow tie.
  rs->setShape(Shape::polygon({{{0, 0}, {10, 10}, {10, 0}, {0, 10}}}));
  ASSERT_TRUE(rs->update()) << rs->lastError().toStdString();
  layer = MapLayer::open(dir.filePath("bowtie.shp"));
  int visited = 0;
  EXPECT_TRUE(layer->visitFeatures(everywhere, {}, [&](const FeatureGeometry& g, const QVariantList&) {
    ++visited;
    EXPECT_GE(g.pointCount, 4);
  }));
  EXPECT_EQ(visited, 1);
  // Searches answer on it too.
  EXPECT_EQ(layer->searchShape(Shape::rectangle(Rect::fromPoints(-1, -1, 11, 11)), relationContaining)->count(), 1);
  // (2, 5) lies in the left lobe, the triangle (0,0), (0,10), (5,5): y = 5 is between x = 2 and 10
  // - x = 8.
  EXPECT_EQ(layer->searchShape(Shape::point(2, 5), relationContainedBy)->count(), 1);
}

TEST(BadInputTest, GarbageProjectionFileLeavesLayerDrawable) {
  QTemporaryDir dir;
  const QString shp = copyWorld(dir);
  {
    QFile prj(dir.filePath("world.prj"));
    ASSERT_TRUE(prj.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The .prj is replaced with text that is no coordinate system. The layer still opens, with no
    // coordinate system and a reason in lastError.
    prj.write("\x89PNG garbage GEOGCS[[[ not a system");
  }
  auto world = MapLayer::open(shp);
  ASSERT_TRUE(world);
  EXPECT_FALSE(world->coordinateSystem());
  EXPECT_FALSE(world->lastError().isEmpty());
  int visited = 0;
  EXPECT_TRUE(world->visitFeatures(everywhere, {}, [&](const FeatureGeometry&, const QVariantList&) { ++visited; }));
  EXPECT_EQ(visited, 177);
}
