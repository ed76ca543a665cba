// Script words run the way a user runs them: each in a fresh `cartoveris --batch` process that has
// done nothing before (no theme loaded, no library registered, no resource folder set up). A word
// that works only after something else prepared the process fails here.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

#include "../support/batch_process.h"
#include "source_tree.h"

namespace {

// The field names of a dBASE table, read from its header: 32-byte descriptors after the first 32
// bytes, up to the terminator 0x0D.
QStringList dbaseFieldNames(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  QStringList names;
  for (qsizetype at = 32; at + 32 <= bytes.size() && bytes[at] != '\x0D'; at += 32)
    names << QString::fromLatin1(bytes.mid(at, 11).constData());
  return names;
}

class BatchWordsTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  QString path(const QString& name) const { return dir.filePath(name); }

  // A copy of a data set of the tests' data (every file of that name) in the temporary folder.
  QString copyData(const QString& folder, const QString& base) const {
    const QDir from(cvtest::testDataTree("/" + folder));
    for (const QFileInfo& file : from.entryInfoList({base + ".*"}, QDir::Files))
      EXPECT_TRUE(QFile::copy(file.filePath(), path(file.fileName())));
    return path(base);
  }

  BatchRun run(const QStringList& lines) const {
    const QString script = path("words.scr");
    EXPECT_TRUE(writeScriptFile(script, lines));
    return runBatchProgram(QStringLiteral(CARTOVERIS_PROGRAM), dir, {script});
  }

  QTemporaryDir dir;
};

TEST_F(BatchWordsTest, AddFieldAndDropFieldChangeTheTableOfAFreshProcess) {
  const QString world = copyData("vector", "world") + ".shp";
  const QString table = path("world.dbf");
  const QStringList before = dbaseFieldNames(table);
  ASSERT_FALSE(before.isEmpty());
  ASSERT_FALSE(before.contains("CI"));

  BatchRun added = run({"add_field " + world + ",CI,integer,0"});
  ASSERT_TRUE(added.finished);
  EXPECT_EQ(added.exitCode, 0) << added.err.toStdString();
  EXPECT_TRUE(dbaseFieldNames(table).contains("CI")) << dbaseFieldNames(table).join(' ').toStdString();

  BatchRun dropped = run({"drop_field " + world + ",CI"});
  EXPECT_EQ(dropped.exitCode, 0) << dropped.err.toStdString();
  EXPECT_EQ(dbaseFieldNames(table), before);
}

TEST_F(BatchWordsTest, LoginDatabaseOpensAFolderAndAGeoPackageInAFreshProcess) {
  copyData("vector", "world");
  const QString geoPackage = copyData("vector", "nc") + ".gpkg";
  const struct {
    const char* what;
    QString database;
    bool opens;
  } cases[] = {
      {"a folder of dBASE tables", dir.path(), true},
      {"a GeoPackage file", geoPackage, true},
      {"a file that does not exist", path("missing.gpkg"), false},
  };
  for (const auto& c : cases) {
    const BatchRun login = run({"login_database " + c.database + ",false,,"});
    ASSERT_TRUE(login.finished) << c.what;
    EXPECT_EQ(login.err.contains("ERROR: Unable to connect to the datbase!"), !c.opens)
        << c.what << ": " << login.err.toStdString();
  }
}

// A print of a fresh installation carries the scale bar the program ships, zipped or not.
TEST_F(BatchWordsTest, APrintOfAFreshInstallationCarriesTheShippedScaleBar) {
  const QString world = copyData("vector", "world") + ".shp";
  for (const bool zipped : {true, false}) {
    if (!zipped) {
      // The user has turned zipping off (Setup).
      QDir().mkpath(path("config/Cartoveris"));
      QFile settings(path("config/Cartoveris/Cartoveris.ini"));
      ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
      settings.write("[Cartoveris]\r\nZipMaps=false\r\n");
    }
    const QString out = path(zipped ? "page.zip" : "page.prt");
    const BatchRun print = run({"add_layer " + world + ",0,true,3,,false,,,0,false",
                                "print xy,10,50,false," + out + ",,0.05,1000000,0.21,0.297,0.015,a4,portrait"});
    ASSERT_TRUE(print.finished);
    EXPECT_EQ(print.exitCode, 0) << print.err.toStdString();
    EXPECT_FALSE(print.err.contains("missing")) << print.err.toStdString();
    ASSERT_TRUE(QFileInfo::exists(out)) << (zipped ? "zipped" : "own package");
    QFile package(out);
    ASSERT_TRUE(package.open(QIODevice::ReadOnly));
    const QByteArray bytes = package.readAll();
    // The file name stands in both formats' directories; the placeable metafile's key follows it.
    EXPECT_TRUE(bytes.contains("scale.wmf")) << (zipped ? "zipped" : "own package");
    if (zipped) {
      QProcess list;
      list.start("unzip", {"-l", out});
      ASSERT_TRUE(list.waitForFinished());
      EXPECT_TRUE(list.readAllStandardOutput().contains("scale.wmf"));
    } else {
      EXPECT_TRUE(bytes.contains(QByteArray::fromHex("d7cdc69a"))) << "a placeable metafile in the package";
    }
  }
}

// The numbers of a rectangle variable ("25@left@top@right@bottom") in the last message line.
QList<double> rectangleOf(const QString& messages) {
  const QString line = messages.trimmed().section(u'\n', -1).section(QStringLiteral(": "), 1);
  QList<double> numbers;
  for (const QString& part : line.split(u'@').mid(1)) numbers << part.toDouble();
  return numbers;
}

// An image in UTM zone 25 south (near Recife) on a map in degrees: its theme extent and the map's
// full extent are in degrees, not the image's metres.
TEST_F(BatchWordsTest, ExtentsOfAnImageInAnotherSystemAreInTheMapsSystem) {
  const QString world = copyData("vector", "world") + ".shp";
  const QString image = copyData("raster", "L7_ETMs") + ".tif";
  const struct {
    const char* variable;
    double left, top, right, bottom;  // bounds the rectangle must lie within
  } cases[] = {
      {"variable layerextent,e,L7_ETMs", -36, -7, -34, -9},
      {"variable fullextent,e", -180, 90, 180, -90},
  };
  for (const auto& c : cases) {
    const BatchRun extent = run({"add_layer " + world + ",0,true,3,,false,,,0,false",
                                 "set_projection 0,0,false,false,false,4," + path("world.prj") + ",",
                                 "add_layer " + image + ",1,true,5,,false,,,0,false", "zoom_extent", c.variable,
                                 "message %e%"});
    ASSERT_TRUE(extent.finished);
    const QList<double> e = rectangleOf(extent.err);
    ASSERT_EQ(e.size(), 4) << extent.err.toStdString();
    EXPECT_TRUE(e[0] >= c.left && e[1] <= c.top && e[2] <= c.right && e[3] >= c.bottom && e[0] < e[2] && e[3] < e[1])
        << c.variable << ": " << extent.err.toStdString();
  }
}

// A class grid of bytes 0, 1 and 2 draws stretched over its values: black, grey and white, not
// three shades of black.
TEST_F(BatchWordsTest, AGridOfFewValuesDrawsStretchedOverThem) {
  QFile header(path("classes.hdr"));
  ASSERT_TRUE(header.open(QIODevice::WriteOnly));
  header.write("NROWS 3\nNCOLS 3\nNBANDS 1\nNBITS 8\nBYTEORDER I\nLAYOUT BIL\n"
               "ULXMAP 0.5\nULYMAP 2.5\nXDIM 1\nYDIM 1\n");
  header.close();
  QFile grid(path("classes.bil"));
  ASSERT_TRUE(grid.open(QIODevice::WriteOnly));
  grid.write(QByteArray::fromHex("000102000102000102"));  // columns of 0, 1 and 2
  grid.close();
  const QString picture = path("classes.png");
  ASSERT_TRUE(writeScriptFile(path("grid.scr"), {"add_layer " + path("classes.bil") + ",1,true,5,,false,,,0,false",
                                                 "set_layer_properties classes.bil,Classes,0,0,true", "zoom_extent"}));
  const BatchRun drawn = runBatchProgram(QStringLiteral(CARTOVERIS_PROGRAM), dir, {"--picture", picture, path("grid.scr")});
  ASSERT_TRUE(drawn.finished);
  EXPECT_EQ(drawn.exitCode, 0) << drawn.err.toStdString();
  QImage image(picture);
  ASSERT_FALSE(image.isNull());
  // The grid is square and centred: sample a row through the middle at a sixth, a half and five
  // sixths of the grid's width.
  const int side = std::min(image.width(), image.height());
  const int left = (image.width() - side) / 2, middle = image.height() / 2;
  const int greys[] = {qGray(image.pixel(left + side / 6, middle)), qGray(image.pixel(left + side / 2, middle)),
                       qGray(image.pixel(left + side * 5 / 6, middle))};
  EXPECT_LT(greys[0], 30);
  EXPECT_GT(greys[1], 100);
  EXPECT_LT(greys[1], 160);
  EXPECT_GT(greys[2], 225);
}

}  // namespace
