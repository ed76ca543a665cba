// The program's start: which shared libraries a run loads, seen from outside the process through
// the dynamic loader's own report (LD_DEBUG=files). GDAL (with PROJ), GEOS and libzip load only
// when a run first needs them, and then work as if they had been linked as usual. Also what a
// batch run that draws tells of the data it could not read.
#include "source_tree.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../component/shapefile_fixture.h"
#include "../support/program_environment.h"

namespace {

struct ProgramRun {
  int exitCode = -1;
  QString err;        // the program's messages and the loader's report
  QStringList loaded;  // every library the loader mapped, by file name
  QImage picture;
};

class StartupTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  QString path(const QString& name) const { return dir.filePath(name); }

  void writeScript(const QString& name, const QStringList& lines) const {
    QFile file(path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
  }

  ProgramRun runBatch(const QString& script) const {
    QProcess process;
    QProcessEnvironment environment = programEnvironment(dir);
    environment.insert("LD_DEBUG", "files");
    process.setProcessEnvironment(environment);
    const QString picture = path(script + ".png");
    process.start(QStringLiteral(CARTOVERIS_PROGRAM), {"--batch", "--view", "200x150", "--picture", picture, path(script)});
    ProgramRun run;
    if (!process.waitForFinished(60000)) return run;
    run.exitCode = process.exitCode();
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    // "  1234:	file=libgdal.so.32 [0];  needed by ..." or "...;  dynamically loaded by ..."
    static const QRegularExpression mapped(QStringLiteral("file=(\\S+) \\[\\d+\\];"));
    for (auto it = mapped.globalMatch(run.err); it.hasNext();) run.loaded.append(it.next().captured(1).section(u'/', -1));
    run.picture.load(picture);
    return run;
  }

  static bool loads(const ProgramRun& run, const QString& library) {
    for (const QString& name : run.loaded)
      if (name.startsWith(library + QStringLiteral(".so"))) return true;
    return false;
  }

  // Pixels that are not the view's white background.
  static int drawnPixels(const QImage& picture) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        if ((picture.pixel(x, y) & 0xffffff) != 0xffffff) ++count;
    return count;
  }

  QTemporaryDir dir;
};

TEST_F(StartupTest, AnEmptyScriptRunsWithoutGdalGeosZipOrCurl) {
  // The libraries the build links lazily (none where the trampolines cannot be generated).
  const QStringList lazy = QStringLiteral(CARTOVERIS_LAZY_LIBRARIES).split(u' ', Qt::SkipEmptyParts);
  if (lazy.isEmpty()) GTEST_SKIP() << "this build links GDAL, GEOS, libzip and libcurl as usual";
  const QMap<QString, QStringList> files = {{"gdal", {"libgdal", "libproj"}},
                                            {"geos", {"libgeos_c", "libgeos"}},
                                            {"curl", {"libcurl"}},
                                            {"zip", {"libzip"}}};
  writeScript("empty.scr", {"rem nothing to do"});
  const ProgramRun run = runBatch("empty.scr");
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  ASSERT_TRUE(loads(run, "libQt6Core")) << "the loader's report was not read:\n" << run.err.toStdString();
  QStringList sorted = lazy;
  sorted.sort();
  EXPECT_EQ(sorted, QStringList({"curl", "gdal", "geos", "zip"})) << "on this platform all four load lazily";
  for (const QString& name : lazy)
    for (const QString& library : files.value(name)) EXPECT_FALSE(loads(run, library)) << library.toStdString() << " was loaded";
  EXPECT_FALSE(run.picture.isNull());
  EXPECT_EQ(drawnPixels(run.picture), 0) << "an empty map draws nothing";
}

// The first GDAL source of a run loads GDAL: an image GDAL reads with its world file, and a
// GeoPackage table that the run then draws.
TEST_F(StartupTest, TheFirstGdalSourceLoadsGdal) {
  const QString data = cvtest::testDataTree();
  writeScript("image.scr", {"add_layer " + data + "/raster/l7_rgb.jpg,1,true,5,,false,,,0,false",
                            "variable layerextent,extent,l7_rgb", "message %extent%"});
  const ProgramRun image = runBatch("image.scr");
  ASSERT_EQ(image.exitCode, 0) << image.err.toStdString();
  EXPECT_TRUE(loads(image, "libgdal"));
  // 349 x 352 pixels of 28.5 m around the world file's first pixel centre (288790.5, 9120746.5):
  // left, top, right, bottom.
  static const QRegularExpression extent(QStringLiteral("INFORMATION: 25@288776\\.250*\\d*@9120760\\.750*\\d*@"
                                                        "298722\\.750*\\d*@9110728\\.750*\\d*\n"));
  EXPECT_TRUE(image.err.contains(extent)) << image.err.toStdString();

  writeScript("geopackage.scr",
              {"add_layer nc.gpkg,4,true,3,|" + data + "/vector/nc.gpkg|||,false,,,0,false",
               "set_layer_properties nc.gpkg,Counties,0,0,true,false,65535,true,true,false,16777215,100,,,true,",
               "zoom_rectangle -84.33,33.88,-75.46,36.59"});
  const ProgramRun geopackage = runBatch("geopackage.scr");
  ASSERT_EQ(geopackage.exitCode, 0) << geopackage.err.toStdString();
  EXPECT_FALSE(geopackage.err.contains("ERROR:")) << geopackage.err.toStdString();
  EXPECT_TRUE(loads(geopackage, "libgdal"));
  ASSERT_FALSE(geopackage.picture.isNull());
  // The hundred counties fill about a quarter of the view zoomed to the state.
  EXPECT_GT(drawnPixels(geopackage.picture), geopackage.picture.width() * geopackage.picture.height() / 6);
}

// The example map draws its shapefile themes without GDAL or PROJ: geometry comes through the
// program's own reader, and the projection files, of the same text as the map's, are the same
// system without being parsed.
TEST_F(StartupTest, DrawingTheExampleMapOfShapefilesLoadsNoGdal) {
  if (QStringLiteral(CARTOVERIS_LAZY_LIBRARIES).isEmpty()) GTEST_SKIP() << "this build links GDAL as usual";
  const QString examples = QStringLiteral(CARTOVERIS_EXAMPLES);
  ASSERT_TRUE(QDir().mkpath(path("data")));
  ASSERT_TRUE(QFile::copy(examples + "/world.map", path("world.map")));
  for (const QString& file : QDir(examples + "/data").entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(examples + "/data/" + file, path("data/" + file)));
  const ProgramRun run = runBatch("world.map");
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  ASSERT_TRUE(loads(run, "libQt6Core")) << "the loader's report was not read:\n" << run.err.toStdString();
  EXPECT_FALSE(run.err.contains("ERROR:")) << run.err.toStdString();
  EXPECT_FALSE(loads(run, "libgdal"));
  EXPECT_FALSE(loads(run, "libproj"));
  ASSERT_FALSE(run.picture.isNull());
  // Europe: land over at least a third of the view.
  EXPECT_GT(drawnPixels(run.picture), run.picture.width() * run.picture.height() / 3);
}

// A batch run drawing a damaged shapefile (three points, the middle record unreadable) draws the
// other two and warns once, after the drawing, before the run ends.
TEST_F(StartupTest, ABatchRunDrawsADamagedShapefileWithoutItsBadRecordAndWarnsOnce) {
  QByteArray bad = fixture::pointRecord(50, 40);
  bad[0] = 3;  // a polyline's shape code in a file of points
  const auto file = fixture::shapefileOf({fixture::pointRecord(20, 20), bad, fixture::pointRecord(80, 60)}, 1,
                                         cv::mc::Rect{20, 60, 80, 20});
  const QString shp = path("damaged.shp");
  ASSERT_TRUE(fixture::write(file, shp));
  QFile table(path("damaged.dbf"));
  ASSERT_TRUE(table.open(QIODevice::WriteOnly) && table.write(fixture::tableOf(3)) > 0);
  table.close();
  writeScript("damaged.scr", {"add_layer " + shp + ",0,true,1,,false,,,0,false",
                              "set_layer_properties damaged.shp,Damaged,0,0,true,false,65535,true,true,false,16777215,100,,,true,",
                              "set_maplayer_symbol Damaged,0@6@0@2631890@0@true@false@@@-1@false@false",
                              "zoom_rectangle 0,0,100,75"});
  const ProgramRun run = runBatch("damaged.scr");
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.err.count("WARNING:"), 1) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains("WARNING: The theme Damaged is drawn without the records that could not be read.\\r"
                               "1 of the records of " + shp)) << run.err.toStdString();
  ASSERT_FALSE(run.picture.isNull());
  // Two pixels a map unit on the 200 x 150 picture.
  auto drawnAt = [&](double x, double y) { return (run.picture.pixel(int(2 * x), int(150 - 2 * y)) & 0xffffff) != 0xffffff; };
  EXPECT_TRUE(drawnAt(20, 20));
  EXPECT_FALSE(drawnAt(50, 40));
  EXPECT_TRUE(drawnAt(80, 60));
}

// The zip command loads libzip, and nothing it does not need.
TEST_F(StartupTest, TheFirstZipCommandLoadsLibzipAlone) {
  writeScript("a.txt", {"first"});
  writeScript("zip.scr", {"zip " + path("out.zip") + "," + path("a.txt")});
  const ProgramRun run = runBatch("zip.scr");
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(loads(run, "libzip"));
  EXPECT_FALSE(loads(run, "libgdal"));
  QFile archive(path("out.zip"));
  ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
  EXPECT_TRUE(archive.read(4) == QByteArray("PK\x03\x04", 4)) << "a zip archive";
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
