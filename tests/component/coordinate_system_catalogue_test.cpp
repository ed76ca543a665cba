// The systems of PROJ's database: found by code and by words of the name, and written to a
// projection file that the program reads back as the same system.
#include "component/coordinate_system_catalogue.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "component/coordinate_system.h"

using namespace cv::mc;

namespace {

QStringList ids(const QList<CoordinateSystemEntry>& entries) {
  QStringList list;
  for (const CoordinateSystemEntry& entry : entries) list << entry.id();
  return list;
}

}  // namespace

TEST(CoordinateSystemCatalogueTest, FindsSystemsByCodeAndByTheWordsOfTheirName) {
  const CoordinateSystemEntry* nz = findCoordinateSystem("epsg:2193");
  ASSERT_NE(nz, nullptr);
  EXPECT_EQ(nz->name, "NZGD2000 / New Zealand Transverse Mercator 2000");
  EXPECT_TRUE(nz->projected);
  EXPECT_FALSE(nz->area.isEmpty());
  const CoordinateSystemEntry* wgs84 = findCoordinateSystem("EPSG:4326");
  ASSERT_NE(wgs84, nullptr);
  EXPECT_FALSE(wgs84->projected);

  struct Case {
    const char* text;
    const char* first;  // the entry found first; empty: none is found
  } cases[] = {
      {"EPSG:2193", "EPSG:2193"},
      {"  2193 ", "EPSG:2193"},
      {"epsg: 2193", "EPSG:2193"},
      {"NZGD2000 / New Zealand Transverse Mercator", "EPSG:2193"},
      {"new zealand TRANSVERSE nzgd2000", "EPSG:2193"},
      // The name typed whole comes before longer names that hold it ("... 33N (N-E)").
      {"etrs89 / utm zone 33n", "EPSG:25833"},
      {"ESRI:2193", ""},
      {"no such system anywhere", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    const QList<CoordinateSystemEntry> found = searchCoordinateSystems(c.text, 50);
    EXPECT_EQ(found.isEmpty() ? QString() : found.first().id(), QString(c.first)) << c.text;
  }
  // The code first, then the codes it begins; never more than asked for.
  const QStringList begun = ids(searchCoordinateSystems("3857", 5));
  ASSERT_FALSE(begun.isEmpty());
  EXPECT_EQ(begun.first(), "EPSG:3857");
  EXPECT_LE(begun.size(), 5);
  for (const QString& id : begun) EXPECT_TRUE(id.startsWith("EPSG:3857")) << id.toStdString();
  // Deprecated systems and systems of other kinds (geocentric, vertical, compound) are not listed.
  EXPECT_EQ(findCoordinateSystem("EPSG:4978"), nullptr) << "geocentric";
  EXPECT_EQ(findCoordinateSystem("EPSG:5703"), nullptr) << "vertical";
  EXPECT_EQ(findCoordinateSystem("EPSG:3785"), nullptr) << "deprecated";
}

TEST(CoordinateSystemCatalogueTest, WritesAProjectionFileTheProgramReadsBack) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("Coordinate Systems");
  for (const char* id : {"EPSG:2193", "EPSG:4326"}) {
    const CoordinateSystemEntry* entry = findCoordinateSystem(id);
    ASSERT_NE(entry, nullptr);
    QString error;
    const QString file = writeProjectionFile(*entry, folder, &error);
    ASSERT_FALSE(file.isEmpty()) << error.toStdString();
    EXPECT_EQ(file, folder + "/" + entry->authority + "_" + entry->code + ".prj");
    // The one line a projection file a user applies must be.
    const CoordinateSystem read = CoordinateSystem::fromProjectionFile(file);
    ASSERT_TRUE(read.isValid()) << read.error().toStdString();
    EXPECT_EQ(read.isProjected(), entry->projected) << id;
    EXPECT_EQ(CoordinateSystem::fromProjectionFile(file).declaredName(), entry->name) << "named without parsing";
    EXPECT_TRUE(read.isSame(CoordinateSystem::fromEpsg(entry->code.toInt()))) << id;
  }

  // A folder that cannot be made: nothing is written, and the error says why.
  QFile blocker(dir.filePath("blocked"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  QString error;
  EXPECT_TRUE(writeProjectionFile(*findCoordinateSystem("EPSG:2193"), dir.filePath("blocked/sub"), &error).isEmpty());
  EXPECT_FALSE(error.isEmpty());
}
