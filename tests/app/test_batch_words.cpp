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

#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include <memory>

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

  // The picture of the map the lines make, drawn by a fresh process; null when it failed.
  QImage picture(const QStringList& lines) const {
    const QString script = path("picture.scr"), out = path("picture.png");
    QFile::remove(out);
    EXPECT_TRUE(writeScriptFile(script, lines));
    const BatchRun drawn = runBatchProgram(QStringLiteral(CARTOVERIS_PROGRAM), dir, {"--picture", out, script});
    EXPECT_TRUE(drawn.finished);
    EXPECT_EQ(drawn.exitCode, 0) << drawn.err.toStdString();
    return QImage(out);
  }

  // The colour at the middle of a picture: the centre of the extent it was zoomed to.
  static QColor centreOf(const QImage& image) { return image.pixelColor(image.width() / 2, image.height() / 2); }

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
  const QImage image = picture({"add_layer " + path("classes.bil") + ",1,true,5,,false,,,0,false",
                                 "set_layer_properties classes.bil,Classes,0,0,true", "zoom_extent"});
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

// A shapefile draws in a fresh process: France's land at the middle of a view of France, the
// ocean's background at the middle of one of the Atlantic.
TEST_F(BatchWordsTest, AShapefileDrawsInAFreshProcess) {
  const QString world = copyData("vector", "world") + ".shp";
  const QStringList theme = {"add_layer " + world + ",0,true,3,,false,,,0,false",
                             "set_layer_properties world.shp,World,0,0,true"};
  const QImage france = picture(theme + QStringList{"zoom_rectangle 1.5,46,3.5,48"});
  const QImage atlantic = picture(theme + QStringList{"zoom_rectangle -31,39,-29,41"});
  ASSERT_FALSE(france.isNull());
  ASSERT_FALSE(atlantic.isNull());
  EXPECT_NE(centreOf(france), centreOf(atlantic)) << "land and sea differ";
  EXPECT_EQ(centreOf(atlantic), atlantic.pixelColor(0, 0)) << "the Atlantic is the map's background throughout";
}

// A shapefile in UTM drawn on a map in degrees: a fresh process projects it through PROJ, so one
// of its tracts, located by its own coordinates turned into degrees here, lies under the middle
// of a view of that place.
TEST_F(BatchWordsTest, AShapefileInAnotherSystemIsProjectedInAFreshProcess) {
  const QString tracts = copyData("vector", "NY8_utm18") + ".shp";
  copyData("vector", "world");
  GDALAllRegister();  // this test's own reading of the data; the program is another process
  OGRPoint inside;
  {
    GDALDatasetUniquePtr data(GDALDataset::Open(tracts.toUtf8().constData(), GDAL_OF_VECTOR));
    ASSERT_TRUE(data);
    OGRLayer* layer = data->GetLayer(0);
    const std::unique_ptr<OGRFeature> tract(layer->GetNextFeature());
    ASSERT_TRUE(tract && tract->GetGeometryRef());
    const std::unique_ptr<OGRGeometry> surfacePoint(OGRGeometry::FromHandle(OGR_G_PointOnSurface(OGRGeometry::ToHandle(tract->GetGeometryRef()))));
    ASSERT_TRUE(surfacePoint && wkbFlatten(surfacePoint->getGeometryType()) == wkbPoint);
    inside = *surfacePoint->toPoint();
    OGRSpatialReference degrees;
    degrees.SetWellKnownGeogCS("WGS84");
    degrees.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    const std::unique_ptr<OGRCoordinateTransformation> toDegrees(
        OGRCreateCoordinateTransformation(layer->GetSpatialRef(), &degrees));
    ASSERT_TRUE(toDegrees);
    ASSERT_EQ(inside.transform(toDegrees.get()), OGRERR_NONE);
  }
  const double x = inside.getX(), y = inside.getY();
  ASSERT_LT(x, -70);  // New York State, in degrees
  const QString view = QStringLiteral("zoom_rectangle %1,%2,%3,%4").arg(x - 0.002).arg(y - 0.002).arg(x + 0.002).arg(y + 0.002);
  const QString map = "set_projection 0,0,false,false,false,4," + path("world.prj") + ",";
  const QStringList theme = {"add_layer " + tracts + ",0,true,3,,false,,,0,false",
                             "set_layer_properties NY8_utm18.shp,Tracts,0,0,true"};
  const QImage drawn = picture(QStringList{map} + theme + QStringList{view});
  const QImage empty = picture(QStringList{map, view});
  ASSERT_FALSE(drawn.isNull());
  ASSERT_FALSE(empty.isNull());
  EXPECT_NE(centreOf(drawn), centreOf(empty)) << "the tract is drawn where its degrees put it";
}

// An image catalogue (a table of images and their corners) composes its images in a fresh
// process: a red and white image at x 10..14 and its copy at 14..18.
TEST_F(BatchWordsTest, AnImageCatalogueComposesItsImagesInAFreshProcess) {
  for (const auto& [name, x] : {std::pair{"west", 10}, std::pair{"east", 14}}) {
    QImage image(4, 2, QImage::Format_RGB32);
    for (int row = 0; row < 2; ++row)
      for (int column = 0; column < 4; ++column) image.setPixel(column, row, column < 2 ? qRgb(255, 0, 0) : qRgb(255, 255, 255));
    ASSERT_TRUE(image.save(path(QString(name) + ".bmp"), "BMP"));
    QFile world(path(QString(name) + ".bpw"));
    ASSERT_TRUE(world.open(QIODevice::WriteOnly));
    world.write("1\n0\n0\n-1\n" + QByteArray::number(x + 0.5) + "\n21.5\n");  // centre of the top-left pixel
  }
  GDALAllRegister();  // this test's own writing of the table; the program is another process
  {
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    GDALDatasetUniquePtr table(driver->Create(path("catalog.dbf").toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
    ASSERT_TRUE(table);
    OGRLayer* layer = table->CreateLayer("catalog", nullptr, wkbNone, nullptr);
    OGRFieldDefn image("IMAGE", OFTString);
    layer->CreateField(&image);
    for (const char* corner : {"XMIN", "YMIN", "XMAX", "YMAX"}) {
      OGRFieldDefn field(corner, OFTReal);
      layer->CreateField(&field);
    }
    for (const auto& [name, x] : {std::pair{"west.bmp", 10.0}, std::pair{"east.bmp", 14.0}}) {
      OGRFeature entry(layer->GetLayerDefn());
      entry.SetField("IMAGE", name);
      entry.SetField("XMIN", x);
      entry.SetField("YMIN", 20.0);
      entry.SetField("XMAX", x + 4);
      entry.SetField("YMAX", 22.0);
      ASSERT_EQ(layer->CreateFeature(&entry), OGRERR_NONE);
    }
  }
  const QImage image = picture({"add_layer " + path("catalog.dbf") + ",0,true,5,,false,,,0,false",
                                "set_layer_properties catalog.dbf,Tiles,0,0,true", "zoom_rectangle 10,20,18,22"});
  ASSERT_FALSE(image.isNull());
  // The 8 x 2 units fill the picture's width; along its middle row, eighths: red, red, white, white twice.
  const int middle = image.height() / 2;
  const auto at = [&](int eighth) { return image.pixelColor(image.width() * (2 * eighth + 1) / 16, middle); };
  EXPECT_EQ(at(0), QColor(Qt::red)) << "the west image";
  EXPECT_EQ(at(4), QColor(Qt::red)) << "the east image";
  EXPECT_NE(at(2), QColor(Qt::red));
  EXPECT_NE(at(6), QColor(Qt::red));
}

// A selection by expression in a fresh process finds what OGR's own filter finds.
TEST_F(BatchWordsTest, SelectingByAnExpressionFindsWhatOgrFinds) {
  const QString docks = copyData("vector", "cycle_hire") + ".shp";
  GDALAllRegister();  // this test's own count; the program is another process
  qint64 expected = 0;
  {
    GDALDatasetUniquePtr data(GDALDataset::Open(docks.toUtf8().constData(), GDAL_OF_VECTOR));
    ASSERT_TRUE(data);
    data->GetLayer(0)->SetAttributeFilter("area = 'Kensington' AND nbikes > 5");
    expected = data->GetLayer(0)->GetFeatureCount(TRUE);
  }
  ASSERT_GT(expected, 1);
  const BatchRun selected = run({"add_layer " + docks + ",0,true,1,,false,,,0,false",
                                 "set_layer_properties cycle_hire.shp,Docks,0,0,true",
                                 "select sql,Docks,area = 'Kensington' AND nbikes > 5", "variable selected_count,n,Docks",
                                 "message %n%"});
  ASSERT_TRUE(selected.finished);
  EXPECT_TRUE(selected.err.trimmed().endsWith("INFORMATION: " + QString::number(expected))) << selected.err.toStdString();
}

}  // namespace
