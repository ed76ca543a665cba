/*
 * Checks MapLayer opened through OGR by MapLayer::open or through the shapefile reader of
 * openShapefile. It covers counts, fields, extent and coordinate system; visits to features whose
 * boxes meet a rectangle, with chosen fields; record sets from records and the search methods,
 * with their cursor and editing; read-only detection; a cancel flag during visits; and a shapefile
 * replaced on disk. Data comes from the shared vector folder and is copied into a temporary folder
 * wherever a test writes. countVisited counts a visit's features, and everywhere is the box the
 * tests use to reach all of them.
 */
#include "source_tree.h"
#include "component/map_layer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cpl_vsi.h>
#include <gtest/gtest.h>

#include <set>

#include "component/coordinate_system.h"
#include "component/geometry.h"
#include "component/record_set.h"
#include "test_draw_support.h"
#include "test_data_folders.h"

using namespace cv::mc;
using namespace cv::mc::testing;

namespace {

// Copies a shapefile's companions into dir and returns the new .shp path.
QString copyShapefile(const QString& name, const QTemporaryDir& dir) {
  // .prj and .cpg are optional companions, so only those present in the source folder are copied.
  for (const char* ext : {".shp", ".shx", ".dbf", ".prj", ".cpg"}) {
    const QString from = vectors + "/" + name + ext;
    if (QFile::exists(from)) {
      QFile::copy(from, dir.filePath(name + ext));
      // The copy is made owner-writable whatever the source's permissions, so editing tests can
      // change it and the temporary folder can remove it.
      QFile::setPermissions(dir.filePath(name + ext), QFile::ReadOwner | QFile::WriteOwner);
    }
  }
  return dir.filePath(name + ".shp");
}

int countVisited(const MapLayer& layer, const Rect& box) {
  int n = 0;
  // A failed visit is reported here, but the count so far is still returned to the caller.
  EXPECT_TRUE(layer.visitFeatures(box, {}, [&](const FeatureGeometry&, const QVariantList&) { ++n; }))
      << layer.lastError().toStdString();
  return n;
}


}  // namespace

TEST(MapLayerTest, OpensShapefileWithFieldsExtentAndSystem) {
  QString error;
  auto world = MapLayer::open(vectors + "/world.shp", {}, &error);
  ASSERT_TRUE(world) << error.toStdString();
  EXPECT_EQ(world->kind(), LayerKind::Map);
  EXPECT_EQ(world->name(), "world");
  EXPECT_EQ(world->shapeType(), shapePolygon);
  EXPECT_EQ(world->featureCount(), 177);
  EXPECT_NEAR(world->extent().left, -180, 1e-6);
  EXPECT_NEAR(world->extent().top, 83.64513, 1e-5);
  EXPECT_NEAR(world->extent().bottom, -89.9, 1e-6);
  ASSERT_EQ(world->fields().size(), 10);
  EXPECT_EQ(world->fields()[0].name, "iso_a2");
  EXPECT_EQ(world->fields()[0].type, fieldString);
  // The fields are named in lower case ("pop" below), so fieldIndex must match names without
  // regard to case.
  EXPECT_EQ(world->fields()[world->fieldIndex("POP")].type, fieldDouble);
  ASSERT_TRUE(world->coordinateSystem());
  EXPECT_TRUE(world->coordinateSystem()->isGeographic());
  EXPECT_TRUE(world->visible());

  EXPECT_EQ(MapLayer::open(vectors + "/cycle_hire.shp")->shapeType(), shapePoint);
  EXPECT_EQ(MapLayer::open(vectors + "/railroads.shp")->shapeType(), shapeLine);
  EXPECT_EQ(MapLayer::open(vectors + "/cycle_hire_by_area.shp")->shapeType(), shapeMultiPoint);
  // A shapefile without a coordinate system gives a null coordinateSystem rather than a default.
  EXPECT_FALSE(MapLayer::open(vectors + "/fylk-val-ll.shp")->coordinateSystem());
}

TEST(MapLayerTest, MissingSourceGivesError) {
  QString error;
  EXPECT_FALSE(MapLayer::open(vectors + "/no_such.shp", {}, &error));
  EXPECT_FALSE(error.isEmpty());
  // The second argument picks a layer within the source; an unknown name fails and the error names
  // it.
  EXPECT_FALSE(MapLayer::open(vectors + "/nc.gpkg", "no_such_layer", &error));
  EXPECT_TRUE(error.contains("no_such_layer"));
}

TEST(MapLayerTest, ShapefileOpenedForDrawingReadsGeometryAndGetsAttributesOnFirstNeed) {
  QString error;
  auto world = MapLayer::openShapefile(vectors + "/world.shp", &error);
  ASSERT_TRUE(world) << error.toStdString();
  EXPECT_EQ(world->name(), "world");
  EXPECT_EQ(world->shapeType(), shapePolygon);
  EXPECT_EQ(world->featureCount(), 177);
  EXPECT_NEAR(world->extent().left, -180, 1e-6);
  EXPECT_FALSE(world->coordinateSystem());  // the projection file is not read
  // Geometry is read without attributes: a visit with no fields reaches all 177 features.
  EXPECT_EQ(countVisited(*world, everywhere), 177);
  // Shapes from this reader must match those read through OGR, vertex for vertex in count.
  EXPECT_EQ(world->shapeOf(0).vertexCount(), MapLayer::open(vectors + "/world.shp")->shapeOf(0).vertexCount());
  // This program also opens layers through OGR, so attributes come when asked for.
  std::vector<QString> names;
  ASSERT_TRUE(world->visitFeatures(Rect::fromPoints(1, 46, 3, 48), {"name_long"}, [&](const FeatureGeometry&, const QVariantList& values) {
    names.push_back(values.value(0).toString());
  })) << world->lastError().toStdString();
  // The expected list fixes both the set and its order.
  EXPECT_EQ(names, (std::vector<QString>{"Russian Federation", "France"}));
  EXPECT_EQ(world->fields().size(), 10);
  // A filter expression needs attributes, yet it works on a layer opened this way and narrows the
  // record set too: 51 of 177.
  ASSERT_TRUE(world->setFilterExpression("continent = 'Africa'"));
  EXPECT_EQ(countVisited(*world, everywhere), 51);
  EXPECT_EQ(world->records()->count(), 51);

  EXPECT_EQ(MapLayer::openShapefile(vectors + "/cycle_hire_by_area.shp")->shapeType(), shapeMultiPoint);
  // Only shapefiles, and only readable ones.
  for (const QString& bad : {vectors + "/nc.gpkg", vectors + "/no_such.shp", vectors + "/world.dbf"}) {
    error.clear();
    EXPECT_FALSE(MapLayer::openShapefile(bad, &error)) << bad.toStdString();
    EXPECT_FALSE(error.isEmpty()) << bad.toStdString();
  }
}

TEST(MapLayerTest, VisitReadsOnlyFeaturesInBoxWithRequestedFields) {
  auto world = MapLayer::open(vectors + "/world.shp");
  EXPECT_EQ(countVisited(*world, everywhere), 177);
  // A box in central France meets France and few others.
  std::vector<QString> names;
  ASSERT_TRUE(world->visitFeatures(Rect::fromPoints(1, 46, 3, 48), {"name_long", "iso_a2"},
                                   [&](const FeatureGeometry& g, const QVariantList& values) {
                                     ASSERT_EQ(values.size(), 2);
                                     EXPECT_EQ(g.type, shapePolygon);
                                     EXPECT_GT(g.pointCount, 3);
                                     EXPECT_GE(g.partCount, 1);
                                     names.push_back(values[0].toString());
                                   }));
  // Features are chosen by their boxes: Russia's box spans every longitude.
  EXPECT_EQ(names, (std::vector<QString>{"Russian Federation", "France"}));
  // No feature's box reaches this patch of ocean, so nothing is visited.
  EXPECT_EQ(countVisited(*world, Rect::fromPoints(-170, -5, -160, 5)), 0);  // open Pacific
}

TEST(MapLayerTest, LeanGeometryMatchesRecordShapes) {
  // The fast path and the record set (through OGR) must see the same vertices.
  auto rail = MapLayer::open(vectors + "/railroads.shp");
  std::map<qint64, int> lean;
  // Records the lean reader's point count under each feature id; operator[] below reads 0 for an
  // id the visit never gave.
  rail->visitFeatures(everywhere, {}, [&](const FeatureGeometry& g, const QVariantList&) { lean[g.fid] = g.pointCount; });
  auto rs = rail->records();
  ASSERT_TRUE(rs);
  // 84 lines, and the loop below must step through all of them.
  EXPECT_EQ(rs->count(), 84);
  int seen = 0;
  for (rs->moveFirst(); !rs->isEOF(); rs->moveNext(), ++seen) {
    const Shape s = rs->shape();
    EXPECT_EQ(s.type(), shapeLine);
    EXPECT_EQ(lean[rs->currentId()], s.vertexCount()) << rs->currentId();
  }
  EXPECT_EQ(seen, 84);
}

TEST(MapLayerTest, GeoPackageLayerVisitsAndSearches) {
  auto nc = MapLayer::open(vectors + "/nc.gpkg");
  ASSERT_TRUE(nc);
  EXPECT_EQ(nc->shapeType(), shapePolygon);
  EXPECT_EQ(nc->featureCount(), 100);
  EXPECT_EQ(countVisited(*nc, everywhere), 100);
  // A box of a tenth of a degree meets only a few of the 100 county boxes.
  EXPECT_LT(countVisited(*nc, Rect::fromPoints(-79, 35.5, -78.9, 35.6)), 6);
  ASSERT_TRUE(nc->coordinateSystem());
  EXPECT_TRUE(nc->coordinateSystem()->isGeographic());
  // Durham county holds the city of Durham.
  auto rs = nc->searchShape(Shape::point(-78.9, 35.99), relationContainedBy);
  ASSERT_TRUE(rs);
  ASSERT_EQ(rs->count(), 1);
  EXPECT_EQ(rs->value("NAME").toString(), "Durham");
}

TEST(MapLayerTest, FilterExpressionAndRectangleNarrowEveryRead) {
  auto world = MapLayer::open(vectors + "/world.shp");
  ASSERT_TRUE(world->setFilterExpression("continent = 'Africa'"));
  EXPECT_EQ(countVisited(*world, everywhere), 51);
  EXPECT_EQ(world->records()->count(), 51);
  // The layer filter narrows searches as well: France is outside Africa, Egypt inside.
  EXPECT_EQ(world->searchExpression("name_long = 'France'")->count(), 0);
  EXPECT_EQ(world->searchExpression("name_long = 'Egypt'")->count(), 1);
  // A malformed expression is refused with a message.
  EXPECT_FALSE(world->setFilterExpression("continent = = 'x'"));
  EXPECT_FALSE(world->lastError().isEmpty());
  EXPECT_EQ(world->filterExpression(), "continent = 'Africa'");  // kept when the new one is invalid
  // An empty expression removes the filter before the rectangle is tried.
  ASSERT_TRUE(world->setFilterExpression({}));
  world->setFilterRectangle(Rect::fromPoints(1, 46, 3, 48));  // France, and Russia by its box
  EXPECT_EQ(countVisited(*world, everywhere), 2);
  EXPECT_EQ(world->records()->count(), 2);
  // Searches keep to the rectangle: France is in it, Germany is not.
  EXPECT_EQ(world->searchExpression("iso_a2 = 'FR'")->count(), 1);
  EXPECT_EQ(world->searchExpression("iso_a2 = 'DE'")->count(), 0);
  world->setFilterRectangle({});
  world->setFilterFields({"name_long"});
  auto rs = world->records();
  EXPECT_EQ(rs->fields().size(), 2);  // name_long and Shape
  EXPECT_FALSE(rs->hasField("iso_a2"));
  EXPECT_TRUE(rs->hasField("Shape"));
}

TEST(MapLayerTest, RecordSetCursorFieldsAndShapeField) {
  auto world = MapLayer::open(vectors + "/world.shp");
  auto rs = world->searchExpression("iso_a2 = 'FR'");
  ASSERT_TRUE(rs);
  EXPECT_EQ(rs->count(), 1);
  rs->moveFirst();
  ASSERT_FALSE(rs->isEOF());
  EXPECT_EQ(rs->value("name_long").toString(), "France");
  // Field lookup by text ignores case, as NAME_LONG finds name_long.
  EXPECT_EQ(rs->text("NAME_LONG"), "France");
  EXPECT_EQ(rs->fieldType("name_long"), fieldString);
  EXPECT_EQ(rs->fieldType("pop"), fieldDouble);
  EXPECT_EQ(rs->fieldType("Shape"), 23);
  EXPECT_EQ(rs->fields().last().name, "Shape");
  // The Shape field carries the geometry as a Shape inside the QVariant.
  const Shape france = rs->value("Shape").value<Shape>();
  EXPECT_EQ(france.type(), shapePolygon);
  EXPECT_TRUE(geometry::pointInPolygon({2.35, 48.85}, france));
  EXPECT_FALSE(rs->value("no_such_field").isValid());
  // Past the only record, values are invalid and edit fails.
  rs->moveNext();
  EXPECT_TRUE(rs->isEOF());
  EXPECT_FALSE(rs->value("name_long").isValid());
  EXPECT_FALSE(rs->edit());  // nothing current
}

TEST(MapLayerTest, SearchByShapeUsesRelationCodes) {
  auto world = MapLayer::open(vectors + "/world.shp");
  const Shape paris = Shape::point(2.35, 48.85);
  auto at = world->searchShape(paris, relationContainedBy);
  ASSERT_EQ(at->count(), 1);
  EXPECT_EQ(at->value("iso_a2").toString(), "FR");
  EXPECT_FALSE(world->hasSpatialIndex());  // a search reads the record boxes and writes nothing
  // A rectangle over Western Europe: containing (9) finds fewer than area-intersect (6), extent overlap (0) most.
  const Shape box = Shape::rectangle(Rect::fromPoints(-10, 35, 20, 60));
  // relationContaining keeps features whose whole extent lies inside the box, as the loop below
  // checks.
  const qint64 within = world->searchShape(box, relationContaining)->count();
  const qint64 meeting = world->searchShape(box, relationAreaIntersect)->count();
  const qint64 boxes = world->searchShape(box, relationExtentOverlap)->count();
  EXPECT_GT(within, 3);  // Belgium, Netherlands, Switzerland, Austria ... lie inside
  EXPECT_GT(meeting, within);
  // Each relation is looser than the one before, so the counts can only grow or stay equal.
  EXPECT_GE(boxes, meeting);
  auto rs = world->searchShape(box, relationContaining);
  for (rs->moveFirst(); !rs->isEOF(); rs->moveNext()) {
    const Rect e = rs->shape().extent();
    EXPECT_TRUE(e.left >= -10 && e.right <= 20 && e.bottom >= 35 && e.top <= 60) << rs->text("name_long").toStdString();
  }
  // An expression given to searchShape narrows the spatial result further.
  EXPECT_EQ(world->searchShape(box, relationContaining, "name_long = 'Belgium'")->count(), 1);
  // An empty search shape gives no record set at all.
  EXPECT_FALSE(world->searchShape(Shape(), relationContaining));
}

TEST(MapLayerTest, SearchByDistanceNearestFirst) {
  auto docks = MapLayer::open(vectors + "/cycle_hire.shp");
  const Shape centre = Shape::point(-0.1, 51.51);
  const double d = 0.01;
  // Docks within 0.01 of the centre, in degrees as the data are.
  auto rs = docks->searchByDistance(centre, d);
  ASSERT_TRUE(rs);
  // Same set as a brute-force scan of every dock.
  std::set<qint64> expected;
  auto all = docks->records();
  for (all->moveFirst(); !all->isEOF(); all->moveNext())
    if (geometry::distance(all->shape(), centre) <= d) expected.insert(all->currentId());
  // More than two docks, so the nearest-first order check below compares at least two steps.
  ASSERT_GT(expected.size(), 2u);
  EXPECT_EQ(std::set<qint64>(rs->ids().begin(), rs->ids().end()), expected);
  // Starting below any distance, the first record always passes the check.
  double last = -1;
  for (rs->moveFirst(); !rs->isEOF(); rs->moveNext()) {
    const double dist = geometry::distance(rs->shape(), centre);
    EXPECT_GE(dist, last);
    last = dist;
  }
  // An expression combined with the distance search: no dock has that many bikes.
  EXPECT_EQ(docks->searchByDistance(centre, d, "nbikes > 1000")->count(), 0);
}

TEST(MapLayerTest, EditAddUpdateCancelDelete) {
  QTemporaryDir dir;
  const QString shp = copyShapefile("cycle_hire", dir);
  auto docks = MapLayer::open(shp);
  ASSERT_TRUE(docks);
  EXPECT_TRUE(docks->updatable());
  auto rs = docks->records();
  EXPECT_TRUE(rs->updatable());
  rs->moveFirst();
  const qint64 firstId = rs->currentId();
  const QString originalName = rs->text("name");
  ASSERT_TRUE(rs->edit()) << rs->lastError().toStdString();
  ASSERT_TRUE(rs->setValue("nbikes", 99));
  // cancelUpdate drops the pending value, so the record keeps its stored nbikes.
  rs->cancelUpdate();
  EXPECT_NE(rs->value("nbikes").toInt(), 99);
  ASSERT_TRUE(rs->edit());
  ASSERT_TRUE(rs->setValue("nbikes", 99));
  ASSERT_TRUE(rs->setShape(Shape::point(1, 2)));
  // update writes both the attribute and the new geometry of the edited record.
  ASSERT_TRUE(rs->update()) << rs->lastError().toStdString();

  ASSERT_TRUE(rs->addNew());
  ASSERT_TRUE(rs->setValue("name", "New dock"));
  // Geometry can also be set through the Shape field as a QVariant.
  ASSERT_TRUE(rs->setValue("Shape", QVariant::fromValue(Shape::point(5, 6))));
  ASSERT_TRUE(rs->update()) << rs->lastError().toStdString();
  // The copy held 742 docks, and the added one makes 743.
  EXPECT_EQ(rs->count(), 743);

  // Reopened, the changes are there, and the lean reader sees the new geometry.
  auto again = MapLayer::open(shp);
  EXPECT_EQ(again->featureCount(), 743);
  // Doubling each apostrophe keeps names like "St. John's" valid inside the quoted literal.
  auto first = again->searchExpression("name = '" + QString(originalName).replace("'", "''") + "'");
  ASSERT_GE(first->count(), 1);
  EXPECT_EQ(first->value("nbikes").toInt(), 99);
  // The updated geometry is also what shapeOf returns for the same id after reopening.
  EXPECT_EQ(again->shapeOf(firstId), Shape::point(1, 2));
  auto added = again->searchShape(Shape::point(5, 6), relationIdentical);
  ASSERT_EQ(added->count(), 1);
  EXPECT_EQ(added->text("name"), "New dock");
  ASSERT_TRUE(added->deleteRecord()) << added->lastError().toStdString();
  // Deleting removes the record from this set and, as the reopened layer shows, from the file.
  EXPECT_EQ(added->count(), 0);
  EXPECT_EQ(MapLayer::open(shp)->searchShape(Shape::point(5, 6), relationIdentical)->count(), 0);
}

namespace {

void expectReadOnly(const QString& source) {
  // Adds the source path to every failure reported inside this helper.
  SCOPED_TRACE(source.toStdString());
  QString error;
  auto docks = MapLayer::open(source, {}, &error);
  ASSERT_TRUE(docks) << error.toStdString();
  EXPECT_FALSE(docks->updatable());
  auto rs = docks->records();
  ASSERT_TRUE(rs);
  rs->moveFirst();
  // On read-only data edit fails and says why in lastError.
  EXPECT_FALSE(rs->edit());
  EXPECT_FALSE(rs->lastError().isEmpty());
}

}  // namespace

TEST(MapLayerTest, ArchivedDataIsNotUpdatable) {
  // A shapefile inside a zip archive can only be read, whoever runs the test.
  QTemporaryDir dir;
  // GDAL's /vsizip/ path: files written under it become entries of a zip archive at docks.zip.
  const QString archive = "/vsizip/" + dir.filePath("docks.zip") + "/";
  for (const char* ext : {".shp", ".shx", ".dbf"}) {
    QFile from(vectors + "/cycle_hire" + ext);
    ASSERT_TRUE(from.open(QIODevice::ReadOnly));
    const QByteArray bytes = from.readAll();
    VSILFILE* to = VSIFOpenL((archive + "cycle_hire" + ext).toUtf8().constData(), "wb");
    ASSERT_TRUE(to);
    EXPECT_EQ(VSIFWriteL(bytes.constData(), 1, size_t(bytes.size()), to), size_t(bytes.size()));
    // Closing finishes the entry; the archive is read only after all three files are written.
    VSIFCloseL(to);
  }
  expectReadOnly(archive + "cycle_hire.shp");
}

TEST(MapLayerTest, ReadOnlyDataIsNotUpdatable) {
  QTemporaryDir dir;
  const QString shp = copyShapefile("cycle_hire", dir);
  // Only the three files the layer opens are made read-only.
  for (const char* ext : {".shp", ".shx", ".dbf"}) QFile::setPermissions(dir.filePath(QString("cycle_hire") + ext), QFile::ReadOwner);
  // A user whose writes pass file permissions cannot test this, so the test is skipped.
  if (QFileInfo(shp).isWritable()) GTEST_SKIP() << "running as a user who can write read-only files";
  expectReadOnly(shp);
}

TEST(MapLayerTest, AVisitStopsReadingAtItsCancelFlag) {
  // The flag is set while the first feature is visited: no other is read, whichever way the layer
  // is read (shapefile geometry, attributes through OGR per record, a filter expression, OGR's own
  // reading). A cancelled visit is no read error, and leaves nothing half-built for the next one.
  auto world = MapLayer::open(vectors + "/world.shp"), filtered = MapLayer::open(vectors + "/world.shp");
  auto nc = MapLayer::open(vectors + "/nc.gpkg");
  ASSERT_TRUE(world && filtered && nc);
  ASSERT_TRUE(filtered->setFilterExpression("continent = 'Africa'"));
  struct Case {
    const char* what;
    std::shared_ptr<MapLayer> layer;
    QStringList fields;
    int all;
  };
  // Each case lists the fields asked for and the number of features an uncancelled visit gives.
  const Case cases[] = {{"geometry", world, {}, 177},
                        {"with attributes", world, {"name_long"}, 177},
                        {"filtered", filtered, {}, 51},
                        {"GeoPackage", nc, {"NAME"}, 100}};
  for (const Case& c : cases) {
    for (const bool setBefore : {true, false}) {
      // With the flag set before the visit nothing is visited; with it set in the first callback
      // exactly one feature is. Either way visitFeatures returns false with lastError empty.
      std::atomic<bool> cancel{setBefore};
      int visited = 0;
      EXPECT_FALSE(c.layer->visitFeatures(everywhere, c.fields, [&](const FeatureGeometry&, const QVariantList&) {
        ++visited;
        cancel = true;
      }, &cancel)) << c.what;
      EXPECT_EQ(visited, setBefore ? 0 : 1) << c.what;
      EXPECT_TRUE(c.layer->lastError().isEmpty()) << c.what << ": " << c.layer->lastError().toStdString();
    }
    std::atomic<bool> cancel{false};
    int visited = 0;
    // A full visit afterwards gets every feature, so a cancelled visit left nothing that cuts the
    // next one short.
    EXPECT_TRUE(c.layer->visitFeatures(everywhere, c.fields, [&](const FeatureGeometry&, const QVariantList&) { ++visited; },
                                       &cancel));
    EXPECT_EQ(visited, c.all) << c.what;
  }
}

// A shapefile another program writes anew over the one a layer has open is read as it now is at
// the layer's next read: geometry, extent, count, attributes and searches; the data revision grows
// so that copies of the layer know they are stale. Opened either way, the layer follows its files.
TEST(MapLayerTest, AShapefileReplacedOnDiskIsReadAsItNowIs) {
  using cv::mc::testing::writeShapefile;
  auto square = [](double x, double y) {
    // A closed ring of five points, a 10 by 10 square with its corner at x, y.
    return Shape::polygon({{{x, y}, {x, y + 10}, {x + 10, y + 10}, {x + 10, y}, {x, y}}});
  };
  // The same checks run for each way of opening a layer.
  const std::function<std::shared_ptr<MapLayer>(const QString&)> openers[] = {
      [](const QString& path) { return MapLayer::open(path); },
      [](const QString& path) { return MapLayer::openShapefile(path); }};
  for (const auto& openLayer : openers) {
    QTemporaryDir dir, other;
    const QString path = writeShapefile(dir, "plots", shapePolygon, {{square(0, 0), "A", 1}});
    auto layer = openLayer(path);
    ASSERT_TRUE(layer);
    EXPECT_EQ(countVisited(*layer, everywhere), 1);
    EXPECT_EQ(layer->records()->count(), 1);
    // Taken before the files change, to show that the revision grows afterwards.
    const quint64 revision = layer->dataRevision();

    // The new files are written elsewhere under the same name: squares at x 50..60 and 80..90,
    // both over y 50..60.
    writeShapefile(other, "plots", shapePolygon, {{square(50, 50), "C", 3}, {square(80, 50), "D", 4}});
    for (const char* ext : {".shp", ".shx", ".dbf"}) {
      const QString target = dir.filePath(QStringLiteral("plots") + ext);
      // QFile::copy does not overwrite, so each old file is removed first.
      ASSERT_TRUE(QFile::remove(target));
      ASSERT_TRUE(QFile::copy(other.filePath(QStringLiteral("plots") + ext), target));
    }

    // This read is the first after the replacement, and it finds the new files: the old square at
    // 0..10 is no longer there.
    EXPECT_EQ(countVisited(*layer, Rect::fromPoints(0, 0, 20, 20)), 0) << "the old square is gone";
    EXPECT_GT(layer->dataRevision(), revision);
    EXPECT_EQ(countVisited(*layer, everywhere), 2);
    EXPECT_EQ(layer->featureCount(), 2);
    EXPECT_NEAR(layer->extent().left, 50, 1e-9);
    // The extent follows the new squares: 50 to 90.
    EXPECT_NEAR(layer->extent().right, 90, 1e-9);
    auto d = layer->searchExpression("NAME = 'D'");
    ASSERT_TRUE(d) << layer->lastError().toStdString();
    ASSERT_EQ(d->count(), 1);
    d->moveFirst();
    EXPECT_EQ(d->value("VALUE").toDouble(), 4);
    // Feature 1 is the second square, 80..90 by 50..60, which holds 85, 55.
    EXPECT_TRUE(geometry::pointInPolygon({85, 55}, layer->shapeOf(1)));
  }
}
