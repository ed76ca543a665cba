/*
 * Tests a DataConnection, which is given a database string (a folder, a file, a prefixed path such
 * as "[arc]" or "[CADLine]", or a database name with a server), reports its kind from that string,
 * and after connect() lists its data sets and opens them as map layers with findLayer(). Failures
 * leave a code in errorCode() and a message in errorText(), read after the call that failed. The
 * connection also creates and deletes shapefiles in a folder, and Table opens a dBASE table
 * through a connect string.
 */
#include "source_tree.h"
#include "component/data_connection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

#include "component/geometry.h"
#include "component/map_layer.h"
#include "component/record_set.h"
#include "component/table.h"
#include "test_data_folders.h"

using namespace cv::mc;
using namespace cv::mc::testing;

namespace {

// Counts the features the layer's drawing visits, with no fields asked for, in a rectangle wide
// enough to hold any sample's coordinates, so the count is what is drawn and not the layer's own
// featureCount.
int countAll(const MapLayer& layer) {
  int n = 0;
  layer.visitFeatures(Rect::fromPoints(-1e12, -1e12, 1e12, 1e12), {}, [&](const FeatureGeometry&, const QVariantList&) { ++n; });
  return n;
}
}  // namespace

TEST(DataConnectionTest, FolderOfShapefiles) {
  DataConnection c;
  c.setDatabase(data + "/vector");
  ASSERT_TRUE(c.connect()) << c.errorText().toStdString();
  EXPECT_EQ(c.errorCode(), 0);
  EXPECT_TRUE(c.dataSetNames().contains("world"));
  auto world = c.findLayer("WORLD");  // names compare without case
  ASSERT_TRUE(world);
  EXPECT_EQ(world->featureCount(), 177);
  // A failed lookup on a connected connection sets NotFound, so the error state belongs to the
  // last call and not only to connect().
  EXPECT_FALSE(c.findLayer("atlantis"));
  EXPECT_EQ(c.errorCode(), DataConnection::NotFound);
  EXPECT_FALSE(c.errorText().isEmpty());

  DataConnection missing;
  missing.setDatabase(data + "/no_such_folder");
  EXPECT_FALSE(missing.connect());
  EXPECT_NE(missing.errorCode(), 0);
  EXPECT_FALSE(missing.errorText().isEmpty());
  // A connection that failed to connect finds no layer at all.
  EXPECT_FALSE(missing.findLayer("world"));
}

TEST(DataConnectionTest, CoverageWorkspace) {
  DataConnection c;
  c.setDatabase("[arc]" + data + "/coverage/testpoly_ws");
  // The kind is taken from the database string alone, before connect() is called.
  ASSERT_EQ(c.kind(), DataConnection::Coverage);
  ASSERT_TRUE(c.connect());
  const QStringList names = c.dataSetNames();
  EXPECT_TRUE(names.contains("TESTPOLY.PAL")) << names.join(',').toStdString();
  EXPECT_TRUE(names.contains("TESTPOLY.ARC"));
  auto polygons = c.findLayer("testpoly");  // the coverage's polygons
  ASSERT_TRUE(polygons) << c.errorText().toStdString();
  EXPECT_EQ(polygons->shapeType(), shapePolygon);
  EXPECT_EQ(countAll(*polygons), 3);
  auto arcs = c.findLayer("TESTPOLY.ARC");
  ASSERT_TRUE(arcs);
  EXPECT_EQ(arcs->shapeType(), shapeLine);
  EXPECT_EQ(countAll(*arcs), 7);
}

TEST(DataConnectionTest, CadDrawingSplitsIntoPointLineAreaText) {
  int total = 0;
  // Each prefix opens the same folder as one kind of entity; total adds the four layers so that it
  // can be compared with the whole drawing below.
  for (const char* prefix : {"[CADPoint]", "[CADLine]", "[CADArea]", "[CADText]"}) {
    DataConnection c;
    c.setDatabase(prefix + data + "/cad");
    ASSERT_TRUE(c.connect());
    auto layer = c.findLayer("assorted.dxf");
    ASSERT_TRUE(layer) << c.errorText().toStdString();
    const int n = countAll(*layer);
    total += n;
    layer->visitFeatures(Rect::fromPoints(-1e12, -1e12, 1e12, 1e12), {}, [&](const FeatureGeometry& g, const QVariantList&) {
      // Multipoints are counted as points here, so the point layer may hold either.
      EXPECT_EQ(g.type == shapeMultiPoint ? shapePoint : g.type, layer->shapeType()) << prefix;
    });
    if (QString(prefix) == "[CADText]") {
      auto rs = layer->records();
      for (rs->moveFirst(); !rs->isEOF(); rs->moveNext()) EXPECT_FALSE(rs->text("Text").isEmpty());
    }
  }
  // Every drawable entity lands in exactly one of the four layers.
  auto whole = MapLayer::open(data + "/cad/assorted.dxf");
  EXPECT_EQ(total, countAll(*whole));
  EXPECT_GT(total, 0);
}

TEST(DataConnectionTest, GeoPackageFile) {
  DataConnection c;
  c.setDatabase(data + "/vector/nc.gpkg");
  // The .gpkg path alone makes this a GeoPackage, which lists a single data set named after the
  // file.
  ASSERT_EQ(c.kind(), DataConnection::GeoPackage);
  ASSERT_TRUE(c.connect());
  ASSERT_EQ(c.dataSetNames().size(), 1);
  auto nc = c.findLayer("nc.gpkg");
  ASSERT_TRUE(nc);
  EXPECT_EQ(nc->featureCount(), 100);
}

TEST(DataConnectionTest, PostgisConnectionEscapesEveryValueAndReportsFailures) {
  // A connect timeout follows unless the user set PGCONNECT_TIMEOUT, which libpq then applies.
  const QString timeout = qEnvironmentVariableIsEmpty("PGCONNECT_TIMEOUT") ? " connect_timeout='10'" : "";
  // The server is split at the colon into host and port. Each value is quoted, with a quote
  // escaped as \' and a backslash as \\: o'neil gives 'o\'neil' and p\w d' gives 'p\\w d\''.
  EXPECT_EQ(DataConnection::postgisConnectionString("gis", "db.example:5433", "o'neil", "p\\w d'"),
            "PG:dbname='gis' host='db.example' port='5433' user='o\\'neil' password='p\\\\w d\\''" + timeout);
  DataConnection c;
  c.setDatabase("gis");
  c.setServer("localhost");
  // A database name plus a server makes the kind PostGis.
  EXPECT_EQ(c.kind(), DataConnection::PostGis);

  // Nothing listens on port 1: the connection fails with the database's own message.
  c.setServer("127.0.0.1:1");
  // Nothing listens on port 1 of the loopback, so connect() fails quickly and the connection must
  // not count as connected.
  EXPECT_FALSE(c.connect());
  EXPECT_FALSE(c.connected());
  EXPECT_EQ(c.errorCode(), DataConnection::CannotOpen);
  EXPECT_FALSE(c.errorText().isEmpty());
  EXPECT_FALSE(c.findLayer("parcels"));
}

TEST(DataConnectionTest, CreateShapefileFromTableDescriptionThenDelete) {
  QTemporaryDir dir;
  DataConnection c;
  c.setDatabase(dir.path());
  ASSERT_TRUE(c.connect());
  // Each field is name, type, length and precision, as the checks on made[0].length and
  // made[2].precision show.
  const TableDescription fields = {{"NAME", fieldString, 20, 0}, {"COUNT", fieldInteger, 9, 0},
                                   {"SHARE", fieldDouble, 12, 4}, {"WHEN", fieldDate, 8, 0}};
  auto layer = c.addShapefile("parcels", shapePolygon, fields);
  ASSERT_TRUE(layer) << c.errorText().toStdString();
  EXPECT_EQ(layer->shapeType(), shapePolygon);
  EXPECT_EQ(layer->featureCount(), 0);
  const auto made = layer->fields();
  ASSERT_EQ(made.size(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(made[i].name, fields[i].name);
    EXPECT_EQ(made[i].type, fields[i].type);
  }
  EXPECT_EQ(made[0].length, 20);
  EXPECT_EQ(made[2].precision, 4);
  // The empty layer draws nothing and searches find nothing.
  EXPECT_EQ(countAll(*layer), 0);
  // The search on an empty layer still gives a record set, here with no records.
  EXPECT_EQ(layer->searchShape(Shape::point(0, 0), 5)->count(), 0);
  // Add a feature through a record set.
  auto rs = layer->records();
  ASSERT_TRUE(rs->addNew());
  rs->setValue("NAME", "Lot 1");
  rs->setValue("COUNT", 3);
  rs->setShape(Shape::polygon({{{0, 0}, {0, 1}, {1, 1}, {1, 0}}}));
  ASSERT_TRUE(rs->update()) << rs->lastError().toStdString();
  // The new record is visible to a fresh open of the file, so update() wrote it to disk.
  EXPECT_EQ(MapLayer::open(dir.filePath("parcels.shp"))->featureCount(), 1);
  // An existing name is refused, whatever shape type is asked for.
  EXPECT_FALSE(c.addShapefile("parcels", shapePoint, fields));  // exists

  // An empty side file that no shapefile writer made; the delete must remove it too, leaving the
  // folder empty.
  QFile extra(dir.filePath("parcels.sbn"));
  ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
  extra.close();
  // The layer and its record set are released before the delete, so nothing in the test still
  // holds the files.
  layer.reset();
  rs.reset();
  ASSERT_TRUE(c.deleteDataSet("parcels")) << c.errorText().toStdString();
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << QDir(dir.path()).entryList().join(',').toStdString();
  EXPECT_FALSE(c.deleteDataSet("parcels"));
  // A second delete finds nothing and says NotFound.
  EXPECT_EQ(c.errorCode(), DataConnection::NotFound);
}

TEST(TableTest, DbaseTableThroughConnectString) {
  QString error;
  // The connect string names the folder and the second argument names the table in it.
  auto table = Table::open("dBASE IV;DATABASE=" + data + "/vector", "NYDATA", &error);
  ASSERT_TRUE(table) << error.toStdString();
  EXPECT_EQ(table->count(), 281);
  const auto fields = table->fields();
  ASSERT_GE(fields.size(), 12);
  EXPECT_EQ(fields[0].name, "AREANAME");
  EXPECT_EQ(fields[0].type, fieldString);
  EXPECT_GT(fields[0].length, 0);
  auto rs = table->records();
  EXPECT_EQ(rs->count(), 281);
  // A plain table has no shape column.
  EXPECT_FALSE(rs->hasField("Shape"));
  rs->moveFirst();
  EXPECT_FALSE(rs->text("AREANAME").isEmpty());
  EXPECT_EQ(table->search("AREAKEY = 'nonexistent'")->count(), 0);
  // A missing table gives a null table and fills the error text.
  EXPECT_FALSE(Table::open(data + "/vector", "missing", &error));
  EXPECT_FALSE(error.isEmpty());
}

// Circles and arcs of a drawing are lines (curves made into line strings), and every kind of entity
// is told apart by reading the features, not by a filter the driver applies.
TEST(DataConnectionTest, CadCirclesAreLinesAndKindsSplitAMixedDrawing) {
  DataConnection lines;
  lines.setDatabase("[CADLine]" + data + "/cad");
  ASSERT_TRUE(lines.connect());
  auto circles = lines.findLayer("triple_circles.dwg");
  ASSERT_TRUE(circles) << lines.errorText().toStdString();
  EXPECT_EQ(circles->shapeType(), shapeLine);
  int n = 0;
  circles->visitFeatures(Rect::fromPoints(-1e12, -1e12, 1e12, 1e12), {}, [&](const FeatureGeometry& g, const QVariantList&) {
    ++n;
    EXPECT_EQ(g.type, shapeLine);
    // The drawing holds circles only; each is made into a line string of many points.
    ASSERT_GE(g.pointCount, 16);  // a circle drawn as many short segments
    // Closed, and every vertex as far from the centre as the others.
    EXPECT_DOUBLE_EQ(g.xy[0], g.xy[2 * g.pointCount - 2]);
    EXPECT_DOUBLE_EQ(g.xy[1], g.xy[2 * g.pointCount - 1]);
    double cx = 0, cy = 0;
    for (int i = 0; i < g.pointCount - 1; ++i) cx += g.xy[2 * i], cy += g.xy[2 * i + 1];
    cx /= g.pointCount - 1, cy /= g.pointCount - 1;
    const double r = std::hypot(g.xy[0] - cx, g.xy[1] - cy);
    EXPECT_GT(r, 0);
    for (int i = 0; i < g.pointCount; ++i) EXPECT_NEAR(std::hypot(g.xy[2 * i] - cx, g.xy[2 * i + 1] - cy), r, 0.01 * r);
  });
  // Drawing, records and an extent search all agree on three circles.
  EXPECT_EQ(n, 3);
  EXPECT_EQ(circles->records()->count(), 3);
  EXPECT_EQ(circles->searchShape(Shape::rectangle(circles->extent()), relationExtentOverlap)->count(), 3);
  // The other kinds find the drawing but hold nothing in it, neither in drawing nor in records.
  for (const char* other : {"[CADPoint]", "[CADArea]", "[CADText]"}) {
    DataConnection c;
    c.setDatabase(other + data + "/cad");
    ASSERT_TRUE(c.connect());
    auto layer = c.findLayer("triple_circles.dwg");
    ASSERT_TRUE(layer) << other;
    EXPECT_EQ(countAll(*layer), 0) << other;
    EXPECT_EQ(layer->records()->count(), 0) << other;
  }

  // The mixed drawing: arcs and ellipses among the lines, texts apart from the points.
  DataConnection mixed;
  mixed.setDatabase("[CADLine]" + data + "/cad");
  ASSERT_TRUE(mixed.connect());
  auto assortedLines = mixed.findLayer("assorted.dxf");
  ASSERT_TRUE(assortedLines);
  auto whole = MapLayer::open(data + "/cad/assorted.dxf");
  int wholeLines = 0;
  whole->visitFeatures(Rect::fromPoints(-1e12, -1e12, 1e12, 1e12), {}, [&](const FeatureGeometry& g, const QVariantList&) {
    // Only the line features of the whole drawing are counted; the CADLine layer must hold exactly
    // that many, drawn and listed.
    wholeLines += g.type == shapeLine;
  });
  EXPECT_GT(wholeLines, 0);
  EXPECT_EQ(countAll(*assortedLines), wholeLines);
  EXPECT_EQ(assortedLines->records()->count(), wholeLines);
}
