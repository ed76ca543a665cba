/*
 * Checks ImageLayer end to end: opening rasters of many formats, placing them by a world file or
 * by the format's own georeferencing, drawing a map extent into a picture of a given size, the
 * transparent colour, catalogues that tile several images, error messages for unreadable files,
 * and stopping a draw at a cancel flag. makeTwoColourImage writes small images with world files
 * into a temporary folder, using writeText, so that the pixels of a rendered view can be worked
 * out exactly.
 */
#include "source_tree.h"
#include "component/image_layer.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include "component/coordinate_system.h"

using namespace cv::mc;

namespace {

// Folder of the shared raster test data; the file names below are relative to it.
const QString rasters = cvtest::testDataTree(QStringLiteral("/raster"));

void writeText(const QString& path, const QByteArray& text) {
  QFile f(path);
  // An ASSERT in a void helper ends only this helper; the failure is still recorded on the running
  // test.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

// A 4x2 image, left half red, right half white, georeferenced by a world file to x 10..14, y 20..22.
QString makeTwoColourImage(const QTemporaryDir& dir, const QString& name, double x0 = 10) {
  QImage img(4, 2, QImage::Format_RGB32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) img.setPixel(x, y, x < 2 ? qRgb(255, 0, 0) : qRgb(255, 255, 255));
  const QString path = dir.filePath(name + ".bmp");
  img.save(path, "BMP");
  // Centre of the top-left pixel.
  writeText(dir.filePath(name + ".bpw"), QByteArray("1\n0\n0\n-1\n") + QByteArray::number(x0 + 0.5) + "\n21.5\n");
  return path;
}

}  // namespace

TEST(ImageLayerTest, OpensEveryRasterFormatOfTheDataFolder) {
  // Each format must open, be georeferenced and draw a 64x64 picture of its own extent.
  for (const char* name : {"L7_ETMs.tif", "l7_rgb.jpg", "l7_rgb.bmp", "lc.gif", "olinda_dem.bil", "olinda_dem.img",
                           "olinda_dem_utm25s.tif", "aigrid_sta_24bytes/teststa", "l7_rgb.ras"}) {
    QString error;
    auto image = ImageLayer::open(rasters + "/" + name, &error);
    ASSERT_TRUE(image) << name << ": " << error.toStdString();
    EXPECT_EQ(image->kind(), LayerKind::Image);
    EXPECT_FALSE(image->extent().isEmpty()) << name;
    // lastError can hold a note even when opening worked; the plain PNG case below shows that note
    // for an image without georeferencing.
    EXPECT_TRUE(image->lastError().isEmpty()) << name << " should be georeferenced";
    const QImage picture = image->render(image->extent(), QSize(64, 64));
    ASSERT_FALSE(picture.isNull()) << name;
    EXPECT_EQ(picture.size(), QSize(64, 64));
  }
}

TEST(ImageLayerTest, WorldFileGivesSamePlaceAsGeoTiff) {
  auto tif = ImageLayer::open(rasters + "/L7_ETMs.tif");
  auto jpg = ImageLayer::open(rasters + "/l7_rgb.jpg");
  auto ras = ImageLayer::open(rasters + "/l7_rgb.ras");
  ASSERT_TRUE(tif && jpg && ras);
  for (const auto& other : {jpg, ras}) {
    // Compared side by side within 1e-6, so the world files of the JPEG and the Sun raster must
    // place their pixels exactly where the GeoTIFF's own georeferencing does.
    EXPECT_NEAR(other->extent().left, tif->extent().left, 1e-6);
    EXPECT_NEAR(other->extent().top, tif->extent().top, 1e-6);
    EXPECT_NEAR(other->extent().right, tif->extent().right, 1e-6);
    EXPECT_NEAR(other->extent().bottom, tif->extent().bottom, 1e-6);
  }
  ASSERT_TRUE(tif->coordinateSystem());
  EXPECT_TRUE(tif->coordinateSystem()->isProjected());
}

TEST(ImageLayerTest, SunRasterReadsTheSamePixelsAsItsBitmapSource) {
  auto bmp = ImageLayer::open(rasters + "/l7_rgb.bmp");
  auto ras = ImageLayer::open(rasters + "/l7_rgb.ras");
  ASSERT_TRUE(bmp && ras);
  // At one screen pixel per image pixel both must give the same picture.
  const QSize size(349, 352);
  const QImage fromRas = ras->render(bmp->extent(), size), fromBmp = bmp->render(bmp->extent(), size);
  // Compared pixel by pixel; any difference in decoding shows as a non-zero count.
  ASSERT_EQ(fromRas.size(), fromBmp.size());
  int differing = 0;
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) differing += fromRas.pixel(x, y) != fromBmp.pixel(x, y);
  EXPECT_EQ(differing, 0);
}

TEST(ImageLayerTest, PlacesPixelsByWorldFileAndMakesTransparentColourClear) {
  QTemporaryDir dir;
  auto image = ImageLayer::open(makeTwoColourImage(dir, "two"));
  ASSERT_TRUE(image);
  // From the world file: corner 10, 22, four units to the right and two down.
  EXPECT_EQ(image->extent(), Rect::fromPoints(10, 20, 14, 22));
  // The view 8..16 x 20..22 at 8x2 pixels: image in pixels 2..5, nothing at 0..1 and 6..7.
  QImage view = image->render(Rect::fromPoints(8, 20, 16, 22), QSize(8, 2));
  ASSERT_FALSE(view.isNull());
  // Outside the image the view is fully transparent rather than filled with a colour.
  EXPECT_EQ(qAlpha(view.pixel(1, 0)), 0);
  EXPECT_EQ(view.pixel(2, 0), qRgb(255, 0, 0));
  EXPECT_EQ(view.pixel(3, 1), qRgb(255, 0, 0));
  EXPECT_EQ(view.pixel(4, 0), qRgb(255, 255, 255));
  EXPECT_EQ(qAlpha(view.pixel(6, 0)), 0);
  // Both setters are called, and both values are read back before drawing again.
  image->setTransparentColor(Qt::white);
  image->setTransparent(true);
  EXPECT_TRUE(image->transparent());
  EXPECT_EQ(image->transparentColor(), QColor(Qt::white));
  view = image->render(Rect::fromPoints(8, 20, 16, 22), QSize(8, 2));
  EXPECT_EQ(view.pixel(2, 0), qRgb(255, 0, 0));
  // With white marked transparent, the white right half becomes clear while the red left half
  // stays.
  EXPECT_EQ(qAlpha(view.pixel(4, 0)), 0);
  // Nothing there: a null image.
  EXPECT_TRUE(image->render(Rect::fromPoints(100, 100, 110, 110), QSize(8, 8)).isNull());
}

TEST(ImageLayerTest, CatalogueComposesItsImages) {
  QTemporaryDir dir;
  makeTwoColourImage(dir, "west", 10);
  makeTwoColourImage(dir, "east", 14);
  {
    // Drivers must be registered before GetDriverByName can find the shapefile driver.
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    // With the shapefile driver, a .dbf path and a layer with no geometry give an attribute table
    // only. The enclosing block closes ds at its end, so the table is written before the catalogue
    // reads it.
    GDALDatasetUniquePtr ds(driver->Create(dir.filePath("catalog.dbf").toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
    ASSERT_TRUE(ds);
    OGRLayer* layer = ds->CreateLayer("catalog", nullptr, wkbNone, nullptr);
    OGRFieldDefn image("IMAGE", OFTString);
    layer->CreateField(&image);
    for (const char* f : {"XMIN", "YMIN", "XMAX", "YMAX"}) {
      OGRFieldDefn d(f, OFTReal);
      layer->CreateField(&d);
    }
    // West covers x 10..14 and east covers 14..18, each over y 20..22, matching the boxes written
    // in the table.
    for (auto [name, x] : {std::pair{"west.bmp", 10.0}, std::pair{"east.bmp", 14.0}}) {
      OGRFeature f(layer->GetLayerDefn());
      f.SetField("IMAGE", name);
      f.SetField("XMIN", x);
      f.SetField("YMIN", 20.0);
      f.SetField("XMAX", x + 4);
      f.SetField("YMAX", 22.0);
      ASSERT_EQ(layer->CreateFeature(&f), OGRERR_NONE);
    }
  }
  QString error;
  auto catalogue = ImageLayer::openCatalogue(dir.filePath("catalog.dbf"), &error);
  ASSERT_TRUE(catalogue) << error.toStdString();
  EXPECT_TRUE(catalogue->isCatalogue());
  // The union of the two rows' boxes: 10..18 by 20..22.
  EXPECT_EQ(catalogue->extent(), Rect::fromPoints(10, 20, 18, 22));
  const QImage view = catalogue->render(Rect::fromPoints(10, 20, 18, 22), QSize(8, 2));
  ASSERT_FALSE(view.isNull());
  const QRgb red = qRgb(255, 0, 0), white = qRgb(255, 255, 255);
  // At one pixel per unit, pixels 0..3 show west (red, red, white, white) and pixels 4..7 show
  // east in the same pattern.
  const QRgb expected[8] = {red, red, white, white, red, red, white, white};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(view.pixel(x, 0), expected[x]) << x;
  // A table that is not a catalogue is refused, and the error names the IMAGE field.
  EXPECT_FALSE(ImageLayer::openCatalogue(rasters + "/../vector/nydata.dbf", &error));
  EXPECT_TRUE(error.contains("IMAGE"));
}

TEST(ImageLayerTest, UnreadableFormatsAndMissingGeoreferencing) {
  QTemporaryDir dir;
  // Files ending in .ecw and .sid that hold only text: opening fails and the message names the
  // format.
  writeText(dir.filePath("photo.ecw"), "not really an ecw image");
  writeText(dir.filePath("photo.sid"), "not really a MrSID image");
  QString error;
  EXPECT_FALSE(ImageLayer::open(dir.filePath("photo.ecw"), &error));
  EXPECT_TRUE(error.contains("ECW")) << error.toStdString();
  EXPECT_FALSE(ImageLayer::open(dir.filePath("photo.sid"), &error));
  EXPECT_TRUE(error.contains("MrSID"));
  EXPECT_FALSE(ImageLayer::open(dir.filePath("missing.tif"), &error));
  EXPECT_FALSE(error.isEmpty());
  // Sixteen bytes under a .ras name are too few to open, and the failure carries a message.
  writeText(dir.filePath("short.ras"), QByteArray::fromHex("59a66a950000000a0000000a00000018"));
  EXPECT_FALSE(ImageLayer::open(dir.filePath("short.ras"), &error));
  EXPECT_FALSE(error.isEmpty());

  // No world file and no georeferencing: drawable in pixel units, with a note.
  QImage img(6, 3, QImage::Format_RGB32);
  img.fill(Qt::blue);
  img.save(dir.filePath("plain.png"));
  auto plain = ImageLayer::open(dir.filePath("plain.png"), &error);
  ASSERT_TRUE(plain) << error.toStdString();
  EXPECT_FALSE(plain->lastError().isEmpty());
  // Without georeferencing the extent is in pixels: 6 wide and 3 high from the origin.
  EXPECT_EQ(plain->extent(), Rect::fromPoints(0, 0, 6, 3));
  const QImage view = plain->render(plain->extent(), QSize(6, 3));
  ASSERT_FALSE(view.isNull());
  EXPECT_EQ(view.pixel(0, 0), qRgb(0, 0, 255));
}

TEST(ImageLayerTest, ACancelledReadGivesNoPictureAndNoError) {
  // GDAL's reads stop at the flag through their progress callback; the Sun raster and the
  // catalogue stop before their next piece.
  QTemporaryDir dir;
  makeTwoColourImage(dir, "west", 10);
  // A flag set before the draw gives a null picture and leaves lastError empty, so a cancel is not
  // reported as an error. Once the flag is cleared, the same layer draws again.
  for (const char* name : {"L7_ETMs.tif", "l7_rgb.jpg", "lc.gif", "olinda_dem.img", "l7_rgb.ras"}) {
    auto image = ImageLayer::open(rasters + "/" + name);
    ASSERT_TRUE(image) << name;
    std::atomic<bool> cancel{true};
    EXPECT_TRUE(image->render(image->extent(), QSize(64, 64), &cancel).isNull()) << name;
    EXPECT_TRUE(image->lastError().isEmpty()) << name << ": " << image->lastError().toStdString();
    cancel = false;
    EXPECT_FALSE(image->render(image->extent(), QSize(64, 64), &cancel).isNull()) << name;
  }
}
