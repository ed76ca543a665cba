#include "source_tree.h"
#include "component/coordinate_system.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

#include "component/map_layer.h"
#include "component/map_view.h"
#include "test_data_folders.h"

using namespace cv::mc;
using namespace cv::mc::testing;

namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

TEST(CoordinateSystemTest, ReadsProjectionFilesGeographicAndProjected) {
  const auto world = CoordinateSystem::fromFile(data + "/vector/world.prj");
  ASSERT_TRUE(world.isValid()) << world.error().toStdString();
  EXPECT_TRUE(world.isGeographic());
  EXPECT_FALSE(world.isProjected());
  const auto utm = CoordinateSystem::fromFile(data + "/vector/NY8_utm18.prj");
  ASSERT_TRUE(utm.isValid());
  EXPECT_TRUE(utm.isProjected());
  const auto albers = CoordinateSystem::fromFile(data + "/vector/railroads.prj");
  ASSERT_TRUE(albers.isValid());
  EXPECT_TRUE(albers.isProjected());
}

TEST(CoordinateSystemTest, ExportsBackUnchanged) {
  QTemporaryDir dir;
  const QString source = data + "/vector/railroads.prj";
  const auto cs = CoordinateSystem::fromFile(source);
  ASSERT_TRUE(cs.exportToFile(dir.filePath("out.prj")));
  EXPECT_EQ(readAll(dir.filePath("out.prj")), readAll(source));
  // A copy exports the same text too.
  CoordinateSystem copy = cs;
  EXPECT_EQ(copy.exportText(), cs.exportText());
}

TEST(CoordinateSystemTest, GarbageOrMissingFileGivesErrorNotCrash) {
  QTemporaryDir dir;
  QFile garbage(dir.filePath("bad.prj"));
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  garbage.write("PROJCS[\"broken\",GEOGCS[[[ \x01\x02 nonsense");
  garbage.close();
  const auto bad = CoordinateSystem::fromFile(dir.filePath("bad.prj"));
  EXPECT_FALSE(bad.isValid());
  EXPECT_FALSE(bad.error().isEmpty());
  EXPECT_FALSE(bad.isProjected());
  const auto missing = CoordinateSystem::fromFile(dir.filePath("none.prj"));
  EXPECT_FALSE(missing.isValid());
  EXPECT_FALSE(missing.error().isEmpty());
  // A transform from an invalid system is invalid and leaves shapes null.
  CoordinateTransform t(bad, CoordinateSystem::fromEpsg(4326));
  EXPECT_FALSE(t.isValid());
  EXPECT_TRUE(t.transform(Shape::point(1, 2)).isNull());
}

TEST(CoordinateSystemTest, TransformIsLongitudeFirst) {
  const auto wgs84 = CoordinateSystem::fromEpsg(4326);
  const auto utm18 = CoordinateSystem::fromFile(data + "/vector/NY8_utm18.prj");
  CoordinateTransform toUtm(wgs84, utm18);
  ASSERT_TRUE(toUtm.isValid());
  EXPECT_FALSE(toUtm.isIdentity());
  // Central meridian of zone 18 is 75 W: easting 500000 there, northing about 4.98e6 at 45 N.
  const Shape p = toUtm.transform(Shape::point(-75, 45));
  ASSERT_FALSE(p.isNull());
  EXPECT_NEAR(p.x(), 500000, 0.01);
  EXPECT_NEAR(p.y(), 4982950.4, 1);
  CoordinateTransform back(utm18, wgs84);
  const Shape q = back.transform(p);
  EXPECT_NEAR(q.x(), -75, 1e-9);
  EXPECT_NEAR(q.y(), 45, 1e-9);
  EXPECT_TRUE(CoordinateTransform(wgs84, CoordinateSystem::fromFile(data + "/vector/world.prj")).isIdentity());
}

TEST(CoordinateSystemTest, TransformsEveryVertexOfLinesAndKeepsRectangleKind) {
  const auto wgs84 = CoordinateSystem::fromEpsg(4326);
  const auto merc = CoordinateSystem::fromEpsg(3857);
  CoordinateTransform t(wgs84, merc);
  const Shape line = t.transform(Shape::line({{{0, 0}, {180, 0}}, {{0, 0}, {0, 10}}}));
  ASSERT_EQ(line.parts().size(), 2u);
  EXPECT_NEAR(line.parts()[0][1].x, 20037508.34, 0.01);
  const Shape r = t.transform(Shape::rectangle(Rect::fromPoints(-180, 0, 180, 10)));
  EXPECT_EQ(r.type(), shapeRectangle);
  EXPECT_NEAR(r.rect().right, 20037508.34, 0.01);
}

TEST(CoordinateSystemTest, MetreBasedSystemMeasuresInMetres) {
  const auto wgs84 = CoordinateSystem::fromEpsg(4326);
  const auto metres = CoordinateSystem::metreBasedFor(wgs84);
  ASSERT_TRUE(metres.isValid());
  EXPECT_TRUE(metres.isProjected());
  CoordinateTransform t(wgs84, metres);
  // One degree along the equator is 111.32 km on WGS 84.
  const Shape l = t.transform(Shape::line({{{0, 0}, {1, 0}}}));
  EXPECT_NEAR(l.length(), 111319.49, 0.1);
}

TEST(CoordinateSystemTest, RectangleCoversItsCurvedEdgesAndIsInvalidWhenNothingTransforms) {
  const auto wgs84 = CoordinateSystem::fromEpsg(4326);
  struct Case {
    int epsg;
    Rect box;
    double tolerance;  // of the result's size: the edges are followed at 21 points, not exactly
  };
  // Lambert azimuthal equal-area on Europe, where parallels are arcs; polar stereographic, where a
  // parallel is a whole circle round the pole and the corners alone say nothing of it.
  const Case cases[] = {{3035, Rect::fromPoints(-30, 35, 40, 70), 1e-3}, {3413, Rect::fromPoints(-180, 60, 180, 85), 2e-2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.epsg);
    CoordinateTransform t(wgs84, CoordinateSystem::fromEpsg(c.epsg));
    const Rect out = t.transform(c.box);
    const double dx = c.tolerance * out.width(), dy = c.tolerance * out.height();
    for (int i = 0; i <= 200; ++i) {
      const double f = i / 200.0;
      const Rect& b = c.box;
      for (const Point p : {Point{b.left + f * b.width(), b.top}, Point{b.left + f * b.width(), b.bottom},
                            Point{b.left, b.bottom + f * b.height()}, Point{b.right, b.bottom + f * b.height()}}) {
        double xy[2] = {p.x, p.y};
        ASSERT_TRUE(t.transform(xy, 1));
        EXPECT_TRUE(xy[0] >= out.left - dx && xy[0] <= out.right + dx && xy[1] >= out.bottom - dy && xy[1] <= out.top + dy)
            << p.x << "," << p.y << " -> " << xy[0] << "," << xy[1];
      }
    }
  }

  // UTM coordinates read as if they were degrees: no point transforms, and the result says so
  // instead of being a rectangle at the origin.
  const auto utm18 = CoordinateSystem::fromFile(data + "/vector/NY8_utm18.prj");
  const Rect lost = CoordinateTransform(wgs84, utm18).transform(Rect::fromPoints(358000, 4640000, 480000, 4770000));
  EXPECT_TRUE(std::isnan(lost.left) && std::isnan(lost.top) && std::isnan(lost.right) && std::isnan(lost.bottom));
  EXPECT_FALSE(lost.intersects(Rect::fromPoints(-1e9, -1e9, 1e9, 1e9)));
  EXPECT_TRUE(CoordinateTransform(wgs84, utm18).transform(Shape::rectangle(Rect::fromPoints(358000, 4640000, 480000, 4770000))).isNull());
}

// A map in UTM with one theme whose projection file wrongly says WGS 84: its extent cannot be placed
// on the map and is left out of the full extent, instead of stretching it to the origin.
TEST(CoordinateSystemTest, FullExtentLeavesOutAThemeThatCannotBePlaced) {
  QTemporaryDir dir;
  for (const char* ext : {".shp", ".shx", ".dbf"}) QFile::copy(data + "/vector/NY8_utm18" + ext, dir.filePath(QString("wrong") + ext));
  QFile::copy(data + "/vector/world.prj", dir.filePath("wrong.prj"));
  auto right = MapLayer::open(data + "/vector/NY8_utm18.shp");
  auto wrong = MapLayer::open(dir.filePath("wrong.shp"));
  ASSERT_TRUE(right && wrong);
  ASSERT_TRUE(wrong->coordinateSystem() && wrong->coordinateSystem()->isGeographic());
  MapView view;
  view.setCoordinateSystem(right->coordinateSystem());
  view.addLayer(right);
  view.addLayer(wrong);
  const Rect full = view.fullExtent();
  EXPECT_NEAR(full.left, right->extent().left, 1e-6);
  EXPECT_NEAR(full.bottom, right->extent().bottom, 1e-6);
  EXPECT_NEAR(full.right, right->extent().right, 1e-6);
  EXPECT_NEAR(full.top, right->extent().top, 1e-6);
}

// A projection file must hold a coordinate system, not the name of a file to read one from.
TEST(CoordinateSystemTest, ProjectionFileNamingAnotherFileIsNotFollowed) {
  QTemporaryDir dir;
  const QString target = dir.filePath("target.prj");
  QFile::copy(data + "/vector/NY8_utm18.prj", target);
  ASSERT_TRUE(CoordinateSystem::fromFile(target).isValid());
  for (const QString& text : QStringList{target, "file://" + target, "http://127.0.0.1:1/epsg/4326.wkt"}) {
    QFile prj(dir.filePath("pointer.prj"));
    ASSERT_TRUE(prj.open(QIODevice::WriteOnly | QIODevice::Truncate));
    prj.write(text.toUtf8());
    prj.close();
    const auto cs = CoordinateSystem::fromFile(dir.filePath("pointer.prj"));
    EXPECT_FALSE(cs.isValid()) << text.toStdString();
    EXPECT_FALSE(CoordinateSystem::fromDefinition(text).isValid()) << text.toStdString();
  }
  // Definitions that name a system still work.
  EXPECT_TRUE(CoordinateSystem::fromDefinition("EPSG:32618").isProjected());
  EXPECT_TRUE(CoordinateSystem::fromDefinition("+proj=longlat +datum=WGS84").isGeographic());
}

// A plain geographic projection file answers the units question from its ellipsoid; the answer is
// the one PROJ gives for the same system. Other systems have no metres per degree.
TEST(CoordinateSystemTest, MetresPerUnitOfGeographicSystemsFromTheirTextAsFromProj) {
  const struct {
    QString text;
    int epsg;  // the same system, built by PROJ
  } geographic[] = {
      {QString::fromUtf8(readAll(data + "/vector/world.prj")), 4326},
      {R"(GEOGCS["NAD27",DATUM["North_American_Datum_1927",SPHEROID["Clarke 1866",6378206.4,294.978698213898,)"
       R"(AUTHORITY["EPSG","7008"]],AUTHORITY["EPSG","6267"]],PRIMEM["Greenwich",0,AUTHORITY["EPSG","8901"]],)"
       R"(UNIT["degree",0.0174532925199433,AUTHORITY["EPSG","9122"]],AUTHORITY["EPSG","4267"]])",
       4267},
  };
  for (const auto& c : geographic) {
    const auto fromText = CoordinateSystem::fromDefinition(c.text);
    const auto fromProj = CoordinateSystem::fromEpsg(c.epsg);
    EXPECT_TRUE(fromText.isGeographic()) << c.epsg;
    const Point text = fromText.metresPerUnit(), proj = fromProj.metresPerUnit();
    EXPECT_GT(proj.x, 110000) << c.epsg;
    EXPECT_NEAR(text.x, proj.x, 1e-6) << c.epsg;
    EXPECT_NEAR(text.y, proj.y, 1e-6) << c.epsg;
  }
  for (const QString& other : {data + "/vector/NY8_utm18.prj", data + "/vector/railroads.prj"}) {
    const Point none = CoordinateSystem::fromFile(other).metresPerUnit();
    EXPECT_EQ(none.x, 0) << other.toStdString();
    EXPECT_EQ(none.y, 0) << other.toStdString();
  }
}

// Systems read from the same text are the same without being parsed, garbage included; a map's
// projection file is taken when it may hold a system and refused when it surely does not.
TEST(CoordinateSystemTest, SameTextIsTheSameSystemAndImplausibleFilesAreRefused) {
  QTemporaryDir dir;
  auto write = [&](const char* name, const QByteArray& text) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
    return dir.filePath(name);
  };
  const QString world = data + "/vector/world.prj";
  const auto a = CoordinateSystem::fromFile(world), b = CoordinateSystem::fromFile(world);
  EXPECT_TRUE(a.isSame(b));
  EXPECT_TRUE(a.isSame(CoordinateSystem::fromEpsg(4326))) << "the same system in other words";
  EXPECT_FALSE(a.isSame(CoordinateSystem::fromFile(data + "/vector/NY8_utm18.prj")));
  const auto garbage = CoordinateSystem::fromFile(write("garbage.prj", "GEOGCS[nonsense]"));
  EXPECT_TRUE(garbage.isPlausible());
  EXPECT_FALSE(garbage.isValid());
  EXPECT_FALSE(garbage.isSame(a));
  EXPECT_TRUE(a.isPlausible());
  for (const QString& implausible : {write("text.prj", "this is not a coordinate system"), write("empty.prj", ""),
                                     dir.filePath("missing.prj")})
    EXPECT_FALSE(CoordinateSystem::fromFile(implausible).isPlausible()) << implausible.toStdString();
}

// Projection files a user applies: the first line, trimmed, beginning with GEOGCS or PROJCS.
TEST(CoordinateSystemTest, ProjectionFilesAreReadFromTheirFirstLineByTheirKeyword) {
  const QByteArray geographic = readAll(data + "/vector/world.prj").trimmed();
  const QByteArray projected = readAll(data + "/vector/NY8_utm18.prj").trimmed();
  ASSERT_TRUE(geographic.startsWith("GEOGCS") && projected.startsWith("PROJCS"));
  enum Result { Geographic, Projected, Unassigned, Unreadable };
  struct Case {
    const char* what;
    QByteArray bytes;
    Result result;
  };
  const Case cases[] = {
      {"geographic", geographic, Geographic},
      {"projected", projected, Projected},
      {"blanks around the line", "  \t" + projected + "  \r\n", Projected},
      {"a byte-order mark before it", "\xEF\xBB\xBF" + geographic, Geographic},
      {"only the first line counts", geographic + "\r\nPROJCS[\"other\"]\nanything", Geographic},
      {"old line ends", projected + "\rGEOGCS[]", Projected},
      {"spread over several lines", "PROJCS[\"UTM\",\n" + projected.mid(6), Unreadable},
      {"empty file", "", Unassigned},
      {"empty first line", "\n" + geographic, Unassigned},
      {"keyword in lower case", "geogcs" + geographic.mid(6), Unassigned},
      {"another keyword", "PROJCRS[\"x\",BASEGEOGCRS[\"y\"]]", Unassigned},
      {"an EPSG code", "EPSG:4326", Unassigned},
      {"unbalanced brackets", "PROJCS[\"broken\",GEOGCS[[[ \x01\x02 nonsense", Unreadable},
      {"keyword alone", "GEOGCS", Unreadable},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile file(dir.filePath("case.prj"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.bytes);
    file.close();
    const CoordinateSystem cs = CoordinateSystem::fromProjectionFile(file.fileName());
    switch (c.result) {
      case Geographic:
        ASSERT_TRUE(cs.isValid()) << cs.error().toStdString();
        EXPECT_TRUE(cs.isGeographic());
        break;
      case Projected:
        ASSERT_TRUE(cs.isValid()) << cs.error().toStdString();
        EXPECT_TRUE(cs.isProjected());
        break;
      case Unassigned:
        EXPECT_FALSE(cs.isPlausible());
        EXPECT_FALSE(cs.isValid());
        EXPECT_TRUE(cs.error().contains("does not begin with GEOGCS or PROJCS")) << cs.error().toStdString();
        break;
      case Unreadable:
        EXPECT_FALSE(cs.isValid());
        EXPECT_FALSE(cs.error().isEmpty());
        break;
    }
  }
  const CoordinateSystem missing = CoordinateSystem::fromProjectionFile(dir.filePath("none.prj"));
  EXPECT_FALSE(missing.isPlausible());
  EXPECT_FALSE(missing.error().isEmpty());
}
