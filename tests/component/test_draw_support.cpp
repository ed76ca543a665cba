/*
 * Writes a small fixture shapefile through GDAL's C interface. It creates the dataset, a spatial
 * reference when an EPSG code is given, and a layer with the fields NAME (text, width 40) and
 * VALUE (real, 18.6). It then adds one feature per fixture, building the geometry by shape type.
 * It returns the path, or an empty string if creation or any feature fails.
 */
#include "test_draw_support.h"

#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

namespace cv::mc::testing {

QString writeShapefile(const QTemporaryDir& dir, const QString& base, ShapeType type,
                       const std::vector<FixtureFeature>& features, int epsg) {
  GDALAllRegister();
  const QString path = dir.filePath(base + ".shp");
  GDALDriverH driver = GDALGetDriverByName("ESRI Shapefile");
  GDALDatasetH ds = GDALCreate(driver, path.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr);
  // If the dataset cannot be created, no files are made and the empty string tells the caller so.
  if (!ds) return {};
  OGRSpatialReferenceH srs = nullptr;
  if (epsg > 0) {
    srs = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(srs, epsg);
    // Traditional order keeps x as easting or longitude, so EPSG:4326 coordinates are not read as
    // latitude first.
    OSRSetAxisMappingStrategy(srs, OAMS_TRADITIONAL_GIS_ORDER);
  }
  // Every shape type other than point, line and multipoint is written as a polygon.
  const OGRwkbGeometryType geometryType = type == shapePoint ? wkbPoint
                                          : type == shapeLine ? wkbLineString
                                          : type == shapeMultiPoint ? wkbMultiPoint
                                                                    : wkbPolygon;
  OGRLayerH layer = GDALDatasetCreateLayer(ds, base.toUtf8().constData(), srs, geometryType, nullptr);
  OGRFieldDefnH name = OGR_Fld_Create("NAME", OFTString);
  OGR_Fld_SetWidth(name, 40);
  OGR_L_CreateField(layer, name, TRUE);
  OGR_Fld_Destroy(name);
  OGRFieldDefnH value = OGR_Fld_Create("VALUE", OFTReal);
  OGR_Fld_SetWidth(value, 18);
  OGR_Fld_SetPrecision(value, 6);
  OGR_L_CreateField(layer, value, TRUE);
  OGR_Fld_Destroy(value);
  bool ok = true;
  for (const FixtureFeature& f : features) {
    OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
    // Indices 0 and 1 follow the order the fields were created: NAME, then VALUE.
    OGR_F_SetFieldString(feature, 0, f.name.toUtf8().constData());
    OGR_F_SetFieldDouble(feature, 1, f.value);
    OGRGeometryH g = nullptr;
    const auto& parts = f.shape.parts();
    // Points use only the first vertex of the first part, and lines use only the first part.
    // Polygons turn every part into a ring.
    if (type == shapePoint) {
      g = OGR_G_CreateGeometry(wkbPoint);
      OGR_G_SetPoint_2D(g, 0, parts[0][0].x, parts[0][0].y);
    } else if (type == shapeMultiPoint) {
      g = OGR_G_CreateGeometry(wkbMultiPoint);
      for (const Point& p : parts[0]) {
        OGRGeometryH pt = OGR_G_CreateGeometry(wkbPoint);
        OGR_G_SetPoint_2D(pt, 0, p.x, p.y);
        // The Directly calls pass ownership to the parent, so only the feature is destroyed
        // afterwards.
        OGR_G_AddGeometryDirectly(g, pt);
      }
    } else if (type == shapeLine) {
      g = OGR_G_CreateGeometry(wkbLineString);
      for (const Point& p : parts[0]) OGR_G_AddPoint_2D(g, p.x, p.y);
    } else {
      g = OGR_G_CreateGeometry(wkbPolygon);
      for (const auto& part : parts) {
        OGRGeometryH ring = OGR_G_CreateGeometry(wkbLinearRing);
        for (const Point& p : part) OGR_G_AddPoint_2D(ring, p.x, p.y);
        OGR_G_AddGeometryDirectly(g, ring);
      }
    }
    OGR_F_SetGeometryDirectly(feature, g);
    // A failed feature does not stop the loop; later features are still written, but the path is
    // withheld.
    if (OGR_L_CreateFeature(layer, feature) != OGRERR_NONE) ok = false;
    OGR_F_Destroy(feature);
  }
  if (srs) OSRDestroySpatialReference(srs);
  // Closing flushes the files before their path is returned.
  GDALClose(ds);
  return ok ? path : QString();
}

}  // namespace cv::mc::testing
