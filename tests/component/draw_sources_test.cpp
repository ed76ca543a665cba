// Pictures of the other kinds of source: georeferenced images show their own pixels where they lie
// on the map, and CAD drawings show their lines and areas. Expected colours come from the files
// themselves, read through GDAL/OGR, at map positions computed from their georeferencing.
#include "source_tree.h"
#include <QImage>
#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include "component/coordinate_system.h"
#include "component/data_connection.h"
#include "component/draw_map.h"
#include "component/image_layer.h"
#include "component/map_layer.h"
#include "component/ogr_source.h"
#include "component/symbol.h"
#include "test_draw_support.h"
#include "test_data_folders.h"

using namespace cv::mc;
using namespace cv::mc::testing;

namespace {

const QColor magenta(255, 0, 255);  // a background none of the sample images uses

QImage drawOver(const std::vector<std::shared_ptr<Layer>>& layers, const Rect& extent, QSize size,
                std::shared_ptr<CoordinateSystem> mapSystem = nullptr) {
  MapDrawOptions options;
  options.extent = extent;
  options.background = magenta;
  options.antialias = false;
  options.coordinateSystem = std::move(mapSystem);
  return renderMapImage(size, layers, options).convertToFormat(QImage::Format_RGB32);
}

// The colour GDAL reads at pixel (x, y) of a raster: three bands as red, green and blue, or one
// band through its colour table.
QColor rasterColour(const QString& file, std::array<int, 3> bands, int x, int y) {
  ensureGdalRegistered();
  GDALDatasetUniquePtr set(GDALDataset::Open(file.toUtf8().constData(), GDAL_OF_RASTER | GDAL_OF_READONLY));
  if (!set) return {};
  int value[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i)
    if (set->GetRasterBand(bands[size_t(i)])->RasterIO(GF_Read, x, y, 1, 1, &value[i], 1, 1, GDT_Int32, 0, 0) != CE_None)
      return {};
  if (const GDALColorTable* table = set->GetRasterBand(bands[0])->GetColorTable()) {
    const GDALColorEntry* entry = table->GetColorEntry(value[0]);
    return entry ? QColor(entry->c1, entry->c2, entry->c3) : QColor();
  }
  return QColor(value[0], value[1], value[2]);
}

// True when a pixel within one of at (the device position of a vertex) has the colour.
bool colourNear(const QImage& image, QPointF at, const QColor& colour) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int x = int(at.x()) + dx, y = int(at.y()) + dy;
      if (image.rect().contains(x, y) && isColour(image, x, y, colour, 60)) return true;
    }
  return false;
}

// Every vertex of a layer's features, read straight from OGR, in layer coordinates.
std::vector<Point> verticesOf(const QString& file) {
  ensureGdalRegistered();
  std::vector<Point> out;
  GDALDatasetUniquePtr set(GDALDataset::Open(file.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
  if (!set) return out;
  for (auto& feature : *set->GetLayer(0)) {
    const OGRGeometry* g = feature->GetGeometryRef();
    if (!g) continue;
    std::unique_ptr<OGRGeometry> linear(g->getLinearGeometry());
    std::unique_ptr<OGRGeometry> boundary(linear->getDimension() == 2 ? linear->Boundary() : linear->clone());
    OGRGeometryCollection* parts = OGR_GT_IsSubClassOf(boundary->getGeometryType(), wkbGeometryCollection)
                                       ? boundary->toGeometryCollection()
                                       : nullptr;
    auto take = [&](const OGRGeometry* part) {
      if (OGR_GT_Flatten(part->getGeometryType()) != wkbLineString) return;
      for (const OGRPoint& p : *part->toLineString()) out.push_back({p.getX(), p.getY()});
    };
    if (parts)
      for (const OGRGeometry* part : *parts) take(part);
    else
      take(boundary.get());
  }
  return out;
}

std::shared_ptr<MapLayer> drawingLayer(const QString& kind, const QString& file) {
  DataConnection connection;
  connection.setDatabase(kind + data + "/cad");
  EXPECT_TRUE(connection.connect());
  auto layer = connection.findLayer(file);
  EXPECT_TRUE(layer) << file.toStdString() << ": " << connection.errorText().toStdString();
  return layer;
}

}  // namespace

TEST(DrawSourcesTest, ImagesShowTheirOwnPixelsWhereTheyLie) {
  struct Case {
    const char* file;
    const char* pixelsFrom;  // the file GDAL reads the expected colours from
    std::array<int, 3> bands;
  };
  // The Sun raster is a copy of the bitmap, which GDAL cannot read; the six-band GeoTIFF shows its
  // first three bands; the GIF is a palette image.
  const Case cases[] = {{"l7_rgb.jpg", "l7_rgb.jpg", {1, 2, 3}},    {"l7_rgb.bmp", "l7_rgb.bmp", {1, 2, 3}},
                        {"l7_rgb.ras", "l7_rgb.bmp", {1, 2, 3}},    {"L7_ETMs.tif", "L7_ETMs.tif", {1, 2, 3}},
                        {"lc.gif", "lc.gif", {1, 1, 1}}};
  for (const Case& c : cases) {
    QString error;
    auto image = ImageLayer::open(data + "/raster/" + c.file, &error);
    ASSERT_TRUE(image) << c.file << ": " << error.toStdString();
    // One device pixel per image pixel: the image's pixel (x, y) lands on device pixel (x, y).
    ensureGdalRegistered();
    GDALDatasetUniquePtr probe(GDALDataset::Open((data + "/raster/" + c.pixelsFrom).toUtf8().constData(), GDAL_OF_RASTER));
    ASSERT_TRUE(probe) << c.pixelsFrom;
    const QSize size(probe->GetRasterXSize(), probe->GetRasterYSize());
    const QImage picture = drawOver({image}, image->extent(), size);
    EXPECT_EQ(countColour(picture, magenta, {}, 0), 0) << c.file << ": the image covers the whole view";
    for (const QPoint spot : {QPoint(2, 2), QPoint(size.width() / 2, size.height() / 3), QPoint(size.width() - 3, size.height() / 2),
                              QPoint(size.width() / 4, size.height() - 3), QPoint(3 * size.width() / 4, 3 * size.height() / 4)}) {
      const QColor expected = rasterColour(data + "/raster/" + c.pixelsFrom, c.bands, spot.x(), spot.y());
      ASSERT_TRUE(expected.isValid()) << c.file;
      EXPECT_TRUE(isColour(picture, spot.x(), spot.y(), expected, 24))
          << c.file << " at " << spot.x() << "," << spot.y() << ": " << picture.pixelColor(spot).name().toStdString()
          << " instead of " << expected.name().toStdString();
    }
  }
}

TEST(DrawSourcesTest, ElevationGridsAreGreyFromLowestToHighestAndCoverOnlyTheirExtent) {
  // A view twice as wide as the grid: its left half is the grid, its right half the background.
  for (const char* file : {"olinda_dem.bil", "olinda_dem.img", "olinda_dem_utm25s.tif"}) {
    auto image = ImageLayer::open(data + "/raster/" + file);
    ASSERT_TRUE(image) << file;
    const Rect e = image->extent();
    const QImage picture = drawOver({image}, Rect{e.left, e.top, e.right + e.width(), e.bottom}, QSize(222, 111));
    GDALDatasetUniquePtr set(GDALDataset::Open((data + "/raster/" + file).toUtf8().constData(), GDAL_OF_RASTER));
    ASSERT_TRUE(set);
    GDALRasterBand* band = set->GetRasterBand(1);
    double range[2];
    ASSERT_EQ(band->ComputeRasterMinMax(TRUE, range), CE_None);
    int checked = 0;
    for (int y = 5; y < 111; y += 25)
      for (int x = 5; x < 111; x += 25) {
        double v = 0;
        ASSERT_EQ(band->RasterIO(GF_Read, x, y, 1, 1, &v, 1, 1, GDT_Float64, 0, 0), CE_None);
        const int grey = int((v - range[0]) / (range[1] - range[0]) * 255.0);
        EXPECT_TRUE(isColour(picture, x, y, QColor(grey, grey, grey), 3))
            << file << " at " << x << "," << y << ": " << picture.pixelColor(x, y).name().toStdString() << " for " << v;
        ++checked;
      }
    EXPECT_EQ(checked, 25);
    EXPECT_EQ(countColour(picture, magenta, QRect(112, 0, 110, 111), 0), 110 * 111) << file;
  }
}

TEST(DrawSourcesTest, AnImageInAnotherSystemIsDrawnWhereItLiesOnTheMap) {
  // The GeoTIFF is in UTM zone 25S; on a map in longitude and latitude it lands near Olinda, Brazil.
  auto image = ImageLayer::open(data + "/raster/L7_ETMs.tif");
  ASSERT_TRUE(image && image->coordinateSystem());
  auto geographic = std::make_shared<CoordinateSystem>(CoordinateSystem::fromFile(data + "/vector/world.prj"));
  ASSERT_TRUE(geographic->isValid());
  const Rect onMap = image->coordinateSystem()->transformTo(*geographic)->transform(image->extent());
  ASSERT_LT(onMap.left, -34.5);
  ASSERT_GT(onMap.left, -35.5);
  const Rect view{onMap.left - onMap.width(), onMap.top + onMap.height(), onMap.right + onMap.width(),
                  onMap.bottom - onMap.height()};
  const QImage picture = drawOver({image}, view, QSize(300, 300), geographic);
  EXPECT_FALSE(isColour(picture, 150, 150, magenta, 0)) << "the image is in the middle of the view";
  EXPECT_TRUE(isColour(picture, 10, 10, magenta, 0));
  EXPECT_TRUE(isColour(picture, 290, 290, magenta, 0));
  const int covered = 300 * 300 - countColour(picture, magenta, {}, 0);
  EXPECT_NEAR(covered, 100 * 100, 100 * 100 / 10) << "a third of the view across, each way";
}

TEST(DrawSourcesTest, DrawingsShowTheirLinesAndAreasAtTheirVertices) {
  struct Case {
    const char* kind;
    const char* file;
  };
  // The county boundaries are polylines; the DWG circles come as circular arcs; the DGN tracts are
  // closed shapes.
  for (const Case& c : {Case{"[CADLine]", "nc_counties.dxf"}, Case{"[CADLine]", "triple_circles.dwg"},
                        Case{"[CADArea]", "ny8_tracts.dgn"}}) {
    auto layer = drawingLayer(c.kind, c.file);
    ASSERT_TRUE(layer);
    Symbol symbol(QString(c.kind) == "[CADArea]" ? symbolFill : symbolLine);
    symbol.setColour(QColor(0, 0, 200));
    symbol.setOutline(true);
    symbol.setOutlineColour(QColor(0, 0, 0));
    symbol.setSize(1);
    layer->setSymbol(std::make_shared<Symbol>(symbol));
    // The DGN's extent is its header's estimate, a little short of its features: a wide margin.
    Rect extent = layer->extent();
    extent.scaleAboutCenter(1.4);
    const QSize size(400, 300);
    const QImage picture = drawOver({layer}, extent, size);
    const ViewTransform transform(fitExtentToAspect(extent, QSizeF(size)), QSizeF(size));
    const QColor ink = QString(c.kind) == "[CADArea]" ? QColor(0, 0, 0) : QColor(0, 0, 200);
    const std::vector<Point> vertices = verticesOf(data + "/cad/" + c.file);
    ASSERT_GT(vertices.size(), 20u) << c.file;
    int missing = 0;
    for (const Point& v : vertices) missing += !colourNear(picture, transform.toDevice(v), ink);
    EXPECT_EQ(missing, 0) << c.file << ": vertices without a line of the drawing's colour";
    if (QString(c.kind) == "[CADArea]") {
      EXPECT_GT(countColour(picture, QColor(0, 0, 200), {}, 30), 400 * 300 / 10) << "the tracts are filled";
    }
  }
}
