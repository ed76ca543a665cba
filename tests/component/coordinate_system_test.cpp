#include "component/coordinate_system.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace cv::mc;

namespace {
const QString data = QStringLiteral(CARTOVERIS_TEST_DATA);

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
