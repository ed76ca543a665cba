// Loading every kind of source as a theme: shapefiles, images, image catalogues, coverages,
// drawings, ECW images through their placeholder, survey projects, and the failures of each.

#include <QImage>
#include <QPainter>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "common/paths.h"
#include "component/image_layer.h"
#include "component/map_layer.h"
#include "document/dynamic_layer.h"
#include "test_layer_support.h"

namespace {

// Adds to the shared fixture a shortcut to the newest theme, writers for catalogue tables and raw
// files, and a recorder of OnError reports; each test builds its sources in the fixture's
// temporary folder.
class LoadingTest : public LayerTest {
protected:
  // New themes go in at index 0 unless sent to the bottom, so index 0 is the one just added.
  TLayer* top() const { return manager.GetLayer(0); }

  // An image catalogue table with the given fields; each row names l7_rgb.jpg over its extent.
  QString writeCatalogue(const QString& name, const QStringList& fields) {
    // Registration must happen before the driver lookup; without it GetDriverByName finds no "ESRI
    // Shapefile" driver.
    GDALAllRegister();
    const QString file = path(name + ".dbf");
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    // A layer of type wkbNone makes the Shapefile driver write only the .dbf table, which is the
    // form a catalogue takes.
    GDALDatasetUniquePtr ds(driver->Create(file.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
    OGRLayer* layer = ds->CreateLayer(name.toUtf8().constData(), nullptr, wkbNone, nullptr);
    for (const QString& field : fields) {
      // IMAGE holds the image path as text; every other field is a real coordinate.
      OGRFieldDefn defn(field.toUtf8().constData(), field == "IMAGE" ? OFTString : OFTReal);
      layer->CreateField(&defn);
    }
    OGRFeature feature(layer->GetLayerDefn());
    // Numeric fields take these values in order, so IMAGE, XMIN, YMIN, XMAX, YMAX give XMIN
    // 288776.3, YMIN 9110728.8, XMAX 298722.8, YMAX 9120760.8; with YMAX left out the fourth value
    // is never used.
    const double values[] = {288776.3, 9110728.8, 298722.8, 9120760.8};
    // Counts numeric fields only, so where IMAGE sits in the list does not shift the coordinates;
    // the modulo wraps back to the first value past four numeric fields.
    int i = 0;
    for (const QString& field : fields) {
      if (field == "IMAGE")
        feature.SetField("IMAGE", testData("raster/l7_rgb.jpg").toUtf8().constData());
      else
        feature.SetField(field.toUtf8().constData(), values[i++ % 4]);
    }
    // One row only; the table is flushed and closed when ds goes out of scope at the return.
    EXPECT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    return file;
  }

  // Replaces any earlier file at that path; the path is returned even when opening fails, which
  // only records a test failure, and QFile closes the file on return.
  QString writeBytes(const QString& relative, const QByteArray& bytes) {
    QFile file(path(relative));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path(relative);
  }

  // Themes reported through OnError (a null theme is reported as "-").
  QStringList errors;
  // Every report must be a load failure; a report with no theme is kept as "-", so a test can tell
  // a failure before any theme existed from one naming its theme.
  void watchErrors() {
    manager.OnError = [this](TLayerManager*, TLayer* theme, TMapRoutineError type) {
      EXPECT_EQ(type, mapRoutineLoadFailed);
      errors << (theme ? theme->Name() : QStringLiteral("-"));
    };
  }
};

// The same file added twice: the later copy takes the base name's suffix " 1", and OnLayerAdded
// reports that final name with the file it came from.
TEST_F(LoadingTest, AShapefileLoadsOnTopInvisibleAndTheSecondGetsANumber) {
  const QString roads = copyShapefile("vector/railroads", "data", "roads");
  QStringList added;
  manager.OnLayerAdded = [&](TLayerManager*, const QString& name, const QString& file) { added << name + "|" + file; };
  ASSERT_TRUE(add(roads));
  ASSERT_TRUE(add(testData("vector/world.shp")));
  ASSERT_TRUE(add(roads));
  // Newest first: the second load of roads, added last, is at index 0.
  EXPECT_EQ(names(), (QStringList{"roads 1", "world", "roads"}));
  EXPECT_EQ(added, (QStringList{"roads|" + roads, "world|" + testData("vector/world.shp"), "roads 1|" + roads}));
  TLayer* theme = manager.GetLayer(2);
  EXPECT_EQ(theme->TypeOfLayer, layerShapefile);
  EXPECT_EQ(theme->Filename(), roads);
  EXPECT_FALSE(theme->IsVisible);
  // Both the theme and the component layer it wraps start hidden.
  EXPECT_FALSE(theme->SourceLayer->visible());
  EXPECT_EQ(theme->SourceLayer->name(), "roads");
  EXPECT_TRUE(theme->Accessible);
  EXPECT_TRUE(theme->IsMapLayer());
  EXPECT_TRUE(messages().isEmpty());
}

// Identify and snapping tolerances default to 100 map units; where the units are degrees (the
// map's system, else the theme's own) they stand for 100 metres instead.
TEST_F(LoadingTest, ToleranceDefaultsFollowTheMapUnits) {
  ASSERT_TRUE(add(testData("vector/NY8_utm18.shp")));
  EXPECT_EQ(top()->IDTolerance, 100.0) << "metres";
  ASSERT_TRUE(add(testData("vector/world.shp")));
  // 111320 is the number of metres in a degree at the equator, so 100 metres is about 0.000898
  // degrees.
  EXPECT_NEAR(top()->IDTolerance, 100.0 / 111320, 1e-5) << "degrees of the theme, the map has no system";
  EXPECT_EQ(top()->SnappingTolerance, top()->IDTolerance);
  // Once the map has a degree system it decides, even for a theme whose own units are metres.
  ASSERT_TRUE(manager.SetMapCoordinateSystemFile(testData("vector/world.prj")));
  ASSERT_TRUE(add(testData("vector/NY8_utm18.shp")));
  EXPECT_NEAR(top()->IDTolerance, 100.0 / 111320, 1e-5) << "the map's degrees";
}

TEST_F(LoadingTest, ShapesComeFromTheComponent) {
  const std::pair<const char*, TLayerShape> cases[] = {{"vector/world.shp", shapePolygon},
                                                       {"vector/railroads.shp", shapeArc},
                                                       {"vector/cycle_hire.shp", shapePoint},
                                                       {"vector/cycle_hire_by_area.shp", shapeMultiPoint},
                                                       {"vector/storms_xyz_feature.shp", shapeArc}};
  // Shape follows the component's geometry; both line sources map to shapeArc.
  for (const auto& [file, shape] : cases) {
    ASSERT_TRUE(add(testData(file))) << file;
    EXPECT_EQ(top()->Shape, shape) << file;
  }
}

TEST_F(LoadingTest, PathsOfMapsMadeElsewhereAreFoundWithoutRegardToCase) {
  // Upper-case folder and file names with backslashes, as a map saved on Windows would hold them.
  QString windowsPath = testData("VECTOR\\World.SHP");
  windowsPath.replace(u'/', u'\\');
  ASSERT_TRUE(add(windowsPath));
  // Name and Filename keep the case and separators as given, even though the file found on disk
  // differs in both.
  EXPECT_EQ(top()->Name(), "World");
  EXPECT_EQ(top()->Filename(), windowsPath);
  EXPECT_EQ(top()->Shape, shapePolygon);
  QString located = windowsPath;
  EXPECT_TRUE(manager.LocateFile(located, false, true));
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(LoadingTest, NamesAreTitleCasedWhenAskedOrGivenOutright) {
  const QString file = copyShapefile("vector/cycle_hire", "data", "NEW-york main roads");
  // With title case and sharing both on and the last argument false, the theme is shared but not
  // accessible; every word, including one after a hyphen, gets a capital followed by lower case.
  ASSERT_TRUE(manager.AddLayer(file, false, false, 0, {}, {}, true, true, shapeArc, false));
  EXPECT_EQ(top()->Name(), "New-York Main Roads");
  EXPECT_TRUE(top()->Sharing);
  EXPECT_FALSE(top()->Accessible);
  // The title-cased name already exists, so the new theme takes " 1".
  ASSERT_TRUE(manager.AddLayer(file, false, false, 0, {}, {}, true, false, shapeArc, true));
  EXPECT_EQ(top()->Name(), "New-York Main Roads 1");
  // A given name is title cased as well when the switch is on.
  ASSERT_TRUE(manager.AddLayer(file, false, false, 0, {}, "docks of london", true, false, shapeArc, true));
  EXPECT_EQ(top()->Name(), "Docks Of London");
  // With the switch off the given name is used unchanged and, though a theme of that name already
  // exists, it gets no suffix.
  ASSERT_TRUE(manager.AddLayer(file, false, false, 0, {}, "New-York Main Roads", false, false, shapeArc, true));
  EXPECT_EQ(top()->Name(), "New-York Main Roads");  // a given name is taken as it is
}

TEST_F(LoadingTest, EveryImageFormatLoadsAndImagesMayGoToTheBottom) {
  const char* images[] = {"raster/L7_ETMs.tif", "raster/l7_rgb.jpg", "raster/l7_rgb.bmp", "raster/l7_rgb.ras",
                          "raster/lc.gif", "raster/olinda_dem.bil", "raster/olinda_dem.img",
                          "raster/aigrid_sta_24bytes/teststa/hdr.adf"};
  // Every format must load as an image theme with a non-empty extent.
  for (const char* image : images) {
    ASSERT_TRUE(add(testData(image))) << image;
    EXPECT_EQ(top()->TypeOfLayer, layerImage) << image;
    EXPECT_EQ(top()->Shape, shapeImage) << image;
    EXPECT_FALSE(top()->Extent().isEmpty()) << image;
  }
  ASSERT_TRUE(add(testData("vector/world.shp")));
  // The fourth argument sends the image below all the others; its MapIndex then matches its place
  // in the list.
  ASSERT_TRUE(add(testData("raster/lc.gif"), "Bottom", shapeArc, true));
  EXPECT_EQ(manager.GetLayer(manager.LayerCount() - 1)->Name(), "Bottom");
  EXPECT_EQ(top()->Name(), "world");
  EXPECT_EQ(manager.GetLayer(manager.LayerCount() - 1)->MapIndex, manager.LayerCount() - 1);
}

TEST_F(LoadingTest, AnImageCatalogueNeedsItsFiveFields) {
  watchErrors();
  const QString good = writeCatalogue("tiles", {"IMAGE", "XMIN", "YMIN", "XMAX", "YMAX"});
  // Open mode 2 and the catalogue folder are passed straight through and kept on the theme.
  ASSERT_TRUE(manager.AddLayerFile(good, false, false, false, 2, "/images/", {}, false, false, shapeArc, true));
  EXPECT_EQ(top()->TypeOfLayer, layerImageCatalog);
  EXPECT_EQ(top()->Shape, shapeImage);
  EXPECT_EQ(top()->CatalogOpenMode, 2);
  EXPECT_EQ(top()->CatalogPath, "/images/");
  EXPECT_TRUE(top()->IsImageLayer());

  const QString noYmax = writeCatalogue("broken", {"IMAGE", "XMIN", "YMIN", "XMAX"});
  // Without YMAX the load fails with the message naming the missing field, OnError names the theme
  // "broken", and the good catalogue stays the only theme.
  EXPECT_FALSE(add(noYmax));
  EXPECT_EQ(messages("ERROR"), QStringList{"Cannot load the image catalog " + noYmax +
                                           ".\rPlease check that all paths in the catalog are correct."
                                           "\rThe table has no field YMAX."});
  EXPECT_EQ(errors, QStringList{"broken"});
  EXPECT_EQ(manager.LayerCount(), 1);
}

TEST_F(LoadingTest, CoveragesLoadByTheirFeatureTable) {
  const QString polygons = testData("coverage/testpoly_ws/testpoly.PAT");
  // The second argument marks the file as a coverage table; the theme takes the table's base name.
  ASSERT_TRUE(manager.AddLayer(polygons, true, false, 0, {}, {}, false, true, shapeArc, true));
  EXPECT_EQ(top()->TypeOfLayer, layerCoverage);
  EXPECT_EQ(top()->Name(), "testpoly");
  EXPECT_EQ(top()->Shape, shapePolygon);
  // Sharing was asked for and is refused for a coverage.
  EXPECT_FALSE(top()->Sharing);  // only shapefiles keep the sharing switch
  EXPECT_TRUE(top()->IsProjected());

  // The table's extension picks the shape: PAT gives polygons, AAT arcs and LAB points.
  ASSERT_TRUE(manager.AddLayer(testData("coverage/testavc_ws/testavc.AAT"), true, false, 0, {}, {}, false, false,
                               shapeArc, true));
  EXPECT_EQ(top()->Shape, shapeArc);
  ASSERT_TRUE(manager.AddLayer(testData("coverage/testpoly_ws/testpoly.LAB"), true, false, 0, {}, {}, false, false,
                               shapeArc, true));
  EXPECT_EQ(top()->Shape, shapePoint);

  // Missing coverages and tables fail without a message.
  EXPECT_FALSE(manager.AddLayer(testData("coverage/testpoly_ws/nothere.PAT"), true, false, 0, {}, {}, false, false,
                                shapeArc, true));
  // A table the coverage lacks fails just as a missing coverage does, with no dialog.
  EXPECT_FALSE(manager.AddLayer(testData("coverage/testavc_ws/testavc.NAT"), true, false, 0, {}, {}, false,
                                false, shapeArc, true));
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(manager.LayerCount(), 3);
}

TEST_F(LoadingTest, DrawingsLoadByTheRequestedShape) {
  // Each case loads one drawing with one requested shape and checks both the theme's shape and
  // what the component actually read.
  struct Case {
    const char* file;
    int dxfShape;
    cv::mc::ShapeType componentType;
    TLayerShape themeShape;
    int features;  // of the drawing, of that kind (README of the sample data)
  };
  const Case cases[] = {
      {"cad/nc_counties.dxf", shapeArc, cv::mc::shapeLine, shapeArc, 108},
      {"cad/nc_counties.dxf", shapeText, cv::mc::shapePoint, shapeText, 100},
      {"cad/nc_counties.dxf", 7, cv::mc::shapeLine, shapeEllipse, 108},  // any other code reads the lines
      {"cad/assorted.dxf", shapePoint, cv::mc::shapePoint, shapePoint, 1},  // the other six points carry text
      {"cad/ny8_tracts.dgn", shapePolygon, cv::mc::shapePolygon, shapePolygon, 286},
      {"cad/triple_circles.dwg", shapeArc, cv::mc::shapeLine, shapeArc, 3},  // circles, read as lines
  };
  // All cases go into one manager, so a drawing loaded again gets a numbered name; the checks only
  // look at index 0.
  for (const Case& c : cases) {
    ASSERT_TRUE(add(testData(c.file), {}, c.dxfShape)) << c.file << " " << c.dxfShape;
    EXPECT_EQ(top()->TypeOfLayer, layerDXF);
    EXPECT_EQ(top()->Shape, c.themeShape) << c.file;
    const cv::mc::MapLayer* layer = top()->MapLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->shapeType(), c.componentType) << c.file << " " << c.dxfShape;
    int features = 0;
    // Visiting the whole extent with no attribute fields counts every feature the component read.
    EXPECT_TRUE(layer->visitFeatures(layer->extent(), {}, [&](const cv::mc::FeatureGeometry&, const QVariantList&) { ++features; }));
    EXPECT_EQ(features, c.features) << c.file << " " << c.dxfShape;
  }
  // The bottom theme is the first one added, the first nc_counties case, under its plain base
  // name.
  EXPECT_EQ(manager.GetLayer(manager.LayerCount() - 1)->Name(), "nc_counties");
}

// A GeoTIFF under an .ecw name is enough for the loader to build the ECW theme, which draws the
// image over a white rectangle shapefile made in the temporary folder.
TEST_F(LoadingTest, AGeoTiffNamedEcwDrawsOverItsWhitePlaceholder) {
  QDir().mkpath(path("images"));
  const QString ecw = path("images/photo.ecw");
  ASSERT_TRUE(QFile::copy(testData("raster/L7_ETMs.tif"), ecw));
  ASSERT_TRUE(add(ecw));
  auto* theme = dynamic_cast<TECWDynamicLayer*>(top());
  ASSERT_NE(theme, nullptr);
  EXPECT_EQ(theme->TypeOfLayer, layerDynamic);
  EXPECT_EQ(theme->Filename(), ecw);
  EXPECT_EQ(theme->SourceFile, ecw);
  EXPECT_EQ(theme->Name(), path("images/photo"));  // the path without its extension
  EXPECT_TRUE(theme->IsImageLayer());
  EXPECT_FALSE(theme->IsMapLayer());
  EXPECT_TRUE(theme->Transparent());
  // 16777215 is 0xFFFFFF, white, so the placeholder's fill drops out and the image shows.
  EXPECT_EQ(theme->TransparentColour(), 16777215);
  EXPECT_EQ(theme->Shape, shapePolygon);
  // Placeholders are numbered in the order they are made: the first is _ecw1.
  EXPECT_EQ(theme->PlaceholderFile, path("temp/_ecw1.shp"));

  // The placeholder: one rectangle over the image's extent, a text field DUMMY of width 10.
  GDALDatasetUniquePtr tif(GDALDataset::Open(testData("raster/L7_ETMs.tif").toUtf8().constData(), GDAL_OF_RASTER));
  double gt[6];
  ASSERT_EQ(tif->GetGeoTransform(gt), CE_None);
  {
    // Scoped so the placeholder dataset is closed before the theme is drawn and its files are
    // deleted.
    GDALDatasetUniquePtr placeholder(GDALDataset::Open(theme->PlaceholderFile.toUtf8().constData(), GDAL_OF_VECTOR));
    ASSERT_TRUE(placeholder);
    OGRLayer* layer = placeholder->GetLayer(0);
    EXPECT_EQ(layer->GetFeatureCount(), 1);
    OGRFieldDefn* dummy = layer->GetLayerDefn()->GetFieldDefn(0);
    EXPECT_STREQ(dummy->GetNameRef(), "DUMMY");
    EXPECT_EQ(dummy->GetWidth(), 10);
    OGREnvelope envelope;
    ASSERT_EQ(layer->GetExtent(&envelope), OGRERR_NONE);
    EXPECT_NEAR(envelope.MinX, gt[0], 1e-6);
    EXPECT_NEAR(envelope.MaxY, gt[3], 1e-6);
    // The right edge is the origin plus pixel width times columns; the bottom adds gt[5], negative
    // for a north-up image, times rows.
    EXPECT_NEAR(envelope.MaxX, gt[0] + gt[1] * tif->GetRasterXSize(), 1e-6);
    EXPECT_NEAR(envelope.MinY, gt[3] + gt[5] * tif->GetRasterYSize(), 1e-6);
  }

  // On a black background, more than half of the 4096 pixels (over 2048) must change for the image
  // to count as drawn.
  QImage picture(64, 64, QImage::Format_ARGB32);
  picture.fill(Qt::black);
  {
    QPainter painter(&picture);
    theme->Draw(painter, picture.size(), theme->Extent());
  }
  int painted = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) painted += picture.pixel(x, y) != qRgb(0, 0, 0);
  EXPECT_GT(painted, 64 * 64 / 2);

  // Added again with title case and sent to the bottom, the theme takes only the base name and the
  // next placeholder, _ecw2.
  ASSERT_TRUE(manager.AddLayer(ecw, false, true, 0, {}, {}, true, false, shapeArc, true));
  EXPECT_EQ(manager.GetLayer(1)->Name(), "photo");  // title case: the base name, at the bottom
  EXPECT_EQ(static_cast<TDynamicLayer*>(manager.GetLayer(1))->PlaceholderFile, path("temp/_ecw2.shp"));

  // Removing a dynamic theme deletes its placeholder's files and leaves the other theme's
  // placeholder alone.
  manager.RemoveLayer(0);
  EXPECT_FALSE(QFileInfo::exists(path("temp/_ecw1.shp")));
  EXPECT_FALSE(QFileInfo::exists(path("temp/_ecw1.dbf")));
  EXPECT_TRUE(QFileInfo::exists(path("temp/_ecw2.shp")));
}

TEST_F(LoadingTest, AnUnreadableEcwFailsWithTheLoadersMessage) {
  watchErrors();
  // The length 30 covers the four leading bytes, the 25-character text and the literal's closing
  // zero; without it the array would end at the embedded zero byte.
  const QString ecw = writeBytes("real.ecw", QByteArray("\x02\x01\x53\x00 not an image we can read", 30));
  EXPECT_FALSE(add(ecw));
  ASSERT_EQ(messages("ERROR").size(), 1);
  EXPECT_TRUE(messages("ERROR").first().startsWith("Cannot load the dynamic layer " + ecw + ".\r"));   // and why
  // The failure happens before any theme exists, so OnError gets a null theme, and no placeholder
  // is left behind.
  EXPECT_EQ(errors, QStringList{"-"});
  EXPECT_FALSE(QFileInfo::exists(path("temp/_ecw1.shp")));
}

TEST_F(LoadingTest, BadSourcesFailAsSpecified) {
  watchErrors();
  // A folder named like a shapefile.
  QDir().mkpath(path("folder.shp"));
  const QString corrupt = writeBytes("corrupt.shp", QByteArray(300, '\x07'));
  writeBytes("corrupt.shx", QByteArray(100, '\x07'));
  writeBytes("corrupt.dbf", QByteArray(50, '\x07'));
  // A theme file with script text is not a loadable source.
  const QString theme = writeBytes("old.thm", "add_layer x.shp,0");
  const QString other = writeBytes("notes.txt", "text");

  // Each of these four fails before a theme exists: a null theme reported, no dialog shown.
  EXPECT_FALSE(add(path("missing.shp")));
  EXPECT_FALSE(add(path("folder.shp")));
  EXPECT_FALSE(add(theme));
  EXPECT_FALSE(add(other));
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(errors, (QStringList{"-", "-", "-", "-"}));

  // A shapefile filled with one repeated byte exists but is refused; the message adds the cause on
  // its next line, and LastLoadError holds the cause alone.
  EXPECT_FALSE(add(corrupt));
  EXPECT_EQ(messages("ERROR"), QStringList{"Cannot load the ESRI Shapefile " + corrupt +
                                           ".\rThe file is not a shapefile: its header lacks the shapefile code."});
  EXPECT_EQ(manager.LastLoadError, "The file is not a shapefile: its header lacks the shapefile code.");
  EXPECT_EQ(errors.last(), "corrupt");

  // A truncated shapefile opens from its header: nothing is read until it is drawn.
  QFile world(testData("vector/world.shp"));
  ASSERT_TRUE(world.open(QIODevice::ReadOnly));
  // Half of the real shapefile over the copy: the load may either succeed or fail, and only its
  // name is checked when it succeeds.
  const QString truncated = copyShapefile("vector/world", "cut", "world");
  writeBytes("cut/world.shp", world.read(world.size() / 2));
  if (add(truncated)) {
    EXPECT_EQ(top()->Name(), "world");
  }

  // A missing image fails silently; an image file that exists but cannot be read shows the
  // message.
  EXPECT_FALSE(add(path("image.tif")));
  const QString fakeImage = writeBytes("fake.tif", "no image here");
  EXPECT_FALSE(add(fakeImage));
  EXPECT_EQ(messages("ERROR").last(),
            "Cannot load the georeferenced image " + fakeImage + ".\rThe image " + fakeImage + " cannot be read.");
  const QString fakeDrawing = writeBytes("fake.dxf", "0\nSECTION\n2\nnonsense");
  // The result is left open; a failed drawing must not leave extra themes beyond the truncated
  // world.
  add(fakeDrawing);
  EXPECT_TRUE(manager.LayerCount() <= 2);
}

// A source that is there but cannot be loaded keeps the loader's message with the cause on its next
// line; a source that loads with a part missing or damaged says so in a warning.
TEST_F(LoadingTest, DamagedSourcesSayWhatIsWrong) {
  QFile world(testData("vector/world.shp"));
  ASSERT_TRUE(world.open(QIODevice::ReadOnly));
  const QByteArray shp = world.readAll();
  const struct {
    const char* name;
    QByteArray bytes;
    const char* cause;
  } broken[] = {
      {"empty", "x", "The file holds 1 bytes, fewer than the 100 of a shapefile header."},
      {"noise", QByteArray(4000, '\x5a'), "The file is not a shapefile: its header lacks the shapefile code."},
  };
  for (const auto& c : broken) {
    // Cleared each time so the messages checked come from this add only.
    dialogs.clear();
    const QString file = copyShapefile("vector/world", "broken", c.name);
    // Only the .shp is replaced; the companion files stay sound.
    writeBytes(QStringLiteral("broken/") + c.name + ".shp", c.bytes);
    EXPECT_FALSE(add(file)) << c.name;
    EXPECT_EQ(messages("ERROR"), QStringList{"Cannot load the ESRI Shapefile " + file + ".\r" + c.cause}) << c.name;
    EXPECT_EQ(manager.LastLoadError, QString::fromLatin1(c.cause));
  }

  // These load, and warn.
  const QString truncated = copyShapefile("vector/world", "cut", "world");
  // 20000 bytes is less than the length the header gives, which the warning quotes against what
  // the file holds.
  writeBytes("cut/world.shp", shp.left(20000));
  const QString noTable = copyShapefile("vector/world", "notable", "world");
  // A three-byte table, far short of a dBASE header.
  writeBytes("notable/world.dbf", QByteArray("\x03\x7b\x01", 3));
  // Attribute tables whose headers cannot be right: one that names no field, one that says it is
  // longer than the whole file.
  QFile table(testData("vector/world.dbf"));
  ASSERT_TRUE(table.open(QIODevice::ReadOnly));
  const QByteArray dbf = table.readAll();
  // Bytes 8 and 9 of a dBASE header hold its length, low byte first.
  auto withHeaderLength = [&](int length) {
    QByteArray bytes = dbf;
    bytes[8] = char(length & 0xff);
    bytes[9] = char(length >> 8);
    return bytes;
  };
  const QString noField = copyShapefile("vector/world", "nofield", "world");
  // 33 is the 32-byte file header plus its terminator, leaving no room for any 32-byte field
  // descriptor.
  writeBytes("nofield/world.dbf", withHeaderLength(33));
  const QString tooLong = copyShapefile("vector/world", "toolong", "world");
  // 0xfff0 is 65520 bytes of header, and cutting the table to 5000 bytes makes that longer than
  // the file.
  writeBytes("toolong/world.dbf", withHeaderLength(0xfff0).left(5000));
  QDir().mkpath(path("plain"));
  // Copied alone; the sample beside its companions loads without a warning further down.
  QFile::copy(testData("raster/l7_rgb.bmp"), path("plain/photo.bmp"));   // without its world file
  const struct {
    QString file;
    QString warning;
  } warned[] = {
      {truncated, "The shapefile " + truncated + " is damaged; features past the damage are not shown.\r"
                  "The file is truncated: its header gives " + QString::number(shp.size()) + " bytes, the file holds 20000."},
      {noTable, "The attribute table " + path("notable/world.dbf") +
                " cannot be read; the theme is shown without attributes."},
      {noField, "The attribute table " + path("nofield/world.dbf") +
                " cannot be read; the theme is shown without attributes.\rIts header describes no field."},
      {tooLong, "The attribute table " + path("toolong/world.dbf") +
                " cannot be read; the theme is shown without attributes.\rIts header is longer than the table."},
      {path("plain/photo.bmp"), "The image " + path("plain/photo.bmp") + " has no georeferencing; it is placed in pixel units."},
  };
  for (const auto& c : warned) {
    dialogs.clear();
    EXPECT_TRUE(add(c.file)) << c.file.toStdString();
    ASSERT_EQ(messages("WARNING").size(), 1) << c.file.toStdString();
    // Only the start is compared, so the loader may add detail after it.
    EXPECT_TRUE(messages("WARNING").first().startsWith(c.warning)) << messages("WARNING").first().toStdString();
    EXPECT_TRUE(messages("ERROR").isEmpty());
  }
  // A sound shapefile and a georeferenced image load without a word.
  dialogs.clear();
  EXPECT_TRUE(add(testData("vector/world.shp")));
  EXPECT_TRUE(add(testData("raster/l7_rgb.bmp")));
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(LoadingTest, AnAddCanBeRefusedBeforeAnythingLoads) {
  watchErrors();
  QStringList asked;
  // Asked with the file before anything is read; refusing makes the add return false with no error
  // report and no theme.
  manager.OnAddLayer = [&](TLayerManager*, const QString& file, bool& addLayer) {
    asked << file;
    addLayer = false;
  };
  EXPECT_FALSE(add(testData("vector/world.shp")));
  EXPECT_EQ(asked, QStringList{testData("vector/world.shp")});
  EXPECT_TRUE(errors.isEmpty());
  EXPECT_EQ(manager.LayerCount(), 0);
}

// A theme marked for deletion takes its files along when it goes, but only from the program's
// temporary and work folders: a map received from anyone must not delete the user's data.
TEST_F(LoadingTest, ThemesMarkedForDeleteTakeTheirFilesAlongOnlyFromTemporaryFolders) {
  // Files may be deleted only from the temporary folder and this work folder.
  settings->setWorkDir(path("work"));
  QDir(dir.path()).mkpath("work");
  const struct {
    const char* folder;
    bool deleted;
  } cases[] = {{"temp/scratch", true}, {"work", true}, {"data", false}, {"temp/../data", false}};
  for (const auto& c : cases) {
    const QString folder = QString::fromLatin1(c.folder);
    const QString file = copyShapefile("vector/cycle_hire", folder, "result");
    // The third argument marks the theme for deletion; world, added without it, shows the mark is
    // per theme.
    ASSERT_TRUE(manager.AddLayerFile(file, false, true, false, 0, {}, "Result", false, false, shapeArc, true));
    EXPECT_TRUE(top()->Delete);
    ASSERT_TRUE(manager.AddLayerFile(testData("vector/world.shp"), false, false, false, 0, {}, {}, false, false,
                                     shapeArc, true));
    EXPECT_FALSE(top()->Delete);
    // The higher index goes first so that index 0 still means the same theme.
    manager.RemoveLayer(1);
    manager.RemoveLayer(0);
    for (const char* ext : {"shp", "shx", "dbf", "prj", "cpg"})
      EXPECT_EQ(QFileInfo::exists(path(folder + QStringLiteral("/result.") + ext)), !c.deleted) << c.folder << ext;
  }
  // A link in the temporary folder to a file elsewhere does not make that file temporary.
  const QString outside = copyShapefile("vector/cycle_hire", "elsewhere", "kept");
  // Links in the temporary folder pointing to the copies elsewhere.
  for (const char* ext : {"shp", "shx", "dbf"})
    ASSERT_TRUE(QFile::link(path(QStringLiteral("elsewhere/kept.") + ext), path(QStringLiteral("temp/link.") + ext)));
  ASSERT_TRUE(manager.AddLayerFile(path("temp/link.shp"), false, true, false, 0, {}, "Link", false, false, shapeArc, true));
  manager.RemoveLayer(0);
  // The link's target survives the removal, as do the sample files.
  EXPECT_TRUE(QFileInfo::exists(outside));
  EXPECT_TRUE(QFileInfo::exists(testData("vector/world.shp")));
}

// Writes copies of sample shapefiles in place of a real conversion.
class FakeConverter : public TSurveyProjectConverter {
public:
  // Counts reported for the project's coordinates, lines and polygons; a zero count leads to no
  // dialog for that kind.
  int coordinates = 3, lines = 2, polygons = 1;
  QStringList written;
  // Reports the preset counts for any project and always succeeds.
  bool Count(const QString&, int& c, int& l, int& p) override {
    c = coordinates;
    l = lines;
    p = polygons;
    return true;
  }
  // Copies a sample shapefile to each output path asked for, skipping empty paths, and records
  // each path written.
  bool Convert(const QString&, const QString& coordinateFile, const QString& lineFile, const QString& polygonFile,
               const std::function<void(int, int)>& progress) override {
    const std::pair<QString, QString> outputs[] = {
        {coordinateFile, "vector/cycle_hire"}, {lineFile, "vector/railroads"}, {polygonFile, "vector/world"}};
    int step = 0;
    for (const auto& [file, source] : outputs) {
      // Progress is reported before the skip, so all three steps are reported even when an output
      // was declined.
      progress(++step, 3);
      if (file.isEmpty()) continue;
      for (const char* ext : {".shp", ".shx", ".dbf"})
        QFile::copy(testData(source) + ext, cv::changeFileExt(file, ext));
      written << file;
    }
    return true;
  }
};

TEST_F(LoadingTest, ASurveyProjectBecomesUpToThreeThemesWithCoordinatesOnTop) {
  FakeConverter converter;
  manager.ProjectConverter = &converter;
  const QString project = writeBytes("Site 4.PRJ", "survey");
  // Answers the three save dialogs in turn: coordinates to out/coords.SHP, the line dialog
  // cancelled, polygons to out/areas.SHP.
  dialogs.setAnswers({path("out/coords.SHP"), "!cancel", path("out/areas.SHP")});
  QDir().mkpath(path("out"));
  int progressCalls = 0;
  manager.OnProgress = [&](TLayerManager*, int, int count) {
    EXPECT_EQ(count, 3);
    ++progressCalls;
  };
  // Deletion is asked for, yet the converted themes end up without it.
  ASSERT_TRUE(manager.AddLayerFile(project, false, true, false, 0, {}, {}, false, false, shapeArc, false));

  QStringList titles, proposed;
  for (const auto& record : dialogs.records()) titles << record.caption;
  // One dialog each for coordinates, lines and polygons, in that order.
  EXPECT_EQ(titles, (QStringList{"Coordinate Shapefile...", "Line Shapefile...", "Polygon Shapefile..."}));
  EXPECT_EQ(converter.written, (QStringList{path("out/coords.SHP"), path("out/areas.SHP")}));
  // Three progress calls, though only two outputs were written.
  EXPECT_EQ(progressCalls, 3);
  // Names come from the project's base name and the kind of output; coordinates sit on top and the
  // cancelled lines leave no theme.
  EXPECT_EQ(names(), (QStringList{"Site 4 Coordinates", "Site 4 Polygons"}));
  for (int i = 0; i < manager.LayerCount(); ++i) {
    EXPECT_TRUE(manager.GetLayer(i)->Accessible);
    EXPECT_FALSE(manager.GetLayer(i)->Delete);
  }
}

TEST_F(LoadingTest, ASurveyProjectProposesNamesInTheTemporaryFolder) {
  FakeConverter converter;
  // With no lines or polygons counted, only the coordinate dialog is shown.
  converter.lines = converter.polygons = 0;
  manager.ProjectConverter = &converter;
  const QString project = writeBytes("Site.prj", "survey");
  // Records the name, filter and extension offered, then answers as the plain scripted dialogs do;
  // with no answers set, the dialog is cancelled.
  struct Recorder : cv::ScriptedDialogs {
    QStringList proposed;
    bool saveFile(const cv::FileDialogOptions& options, QString& file) override {
      proposed << options.initialFile + "|" + options.filter + "|" + options.defaultExt;
      EXPECT_TRUE(options.overwritePrompt);
      return ScriptedDialogs::saveFile(options, file);
    }
  } recorder;
  // Restored before the test ends so the global dialogs never point at the local recorder after it
  // is destroyed.
  cv::setDialogs(&recorder);
  EXPECT_TRUE(manager.AddLayerFile(project, false, false, false, 0, {}, "Points", false, false, shapeArc, true));
  EXPECT_EQ(recorder.proposed,
            QStringList{cv::withTrailingSeparator(path("temp")) + "Site Coordinates.SHP|Shape Files (*.SHP)|*.SHP|SHP"});
  EXPECT_EQ(manager.LayerCount(), 0);  // the dialog was cancelled: nothing to load, still a success
  cv::setDialogs(&dialogs);
}

}  // namespace
