// Writes a polygon shapefile of COUNT parcels for the dissolve benchmark: a grid of four-sided
// parcels about 100 m a side whose corners are jittered (neighbours share them, so the parcels
// tile the region without gaps or overlaps), each in one of about 200 districts (field DISTRICT,
// text) of about 500 parcels with wavy borders, and an ID. With "loose" every parcel moves its
// own corners by up to a metre more, so neighbours overlap or leave slivers between them, as
// digitised data often do. The same arguments always give the same file.
// Usage: make_districts OUT.shp COUNT [loose]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gdal.h>
#include <ogr_api.h>

int main(int argc, char** argv) {
  const bool loose = argc == 4 && std::string(argv[3]) == "loose";
  if ((argc != 3 && !loose) || std::atol(argv[2]) <= 0 || std::atol(argv[2]) > 100000000) {
    std::fprintf(stderr, "usage: make_districts OUT.shp COUNT [loose]\n");
    return 2;
  }
  const long count = std::atol(argv[2]);
  // Columns and rows of a grid of about count cells, 8 columns to 5 rows.
  const int columns = std::max(1, int(std::lround(std::sqrt(count * 8.0 / 5.0))));
  const int rows = int((count + columns - 1) / columns);
  constexpr double side = 100;
  // Districts of about 20 x 25 parcels.
  const int districtColumns = std::max(1, columns / 20), districtRows = std::max(1, rows / 25);

  std::mt19937 random(20260101);
  std::uniform_real_distribution<double> jitter(-0.3 * side, 0.3 * side), slack(-1, 1);
  std::vector<double> nodeX(size_t(columns + 1) * (rows + 1)), nodeY(nodeX.size());
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= columns; ++c) {
      const size_t n = size_t(r) * (columns + 1) + c;
      const bool edgeX = c == 0 || c == columns, edgeY = r == 0 || r == rows;
      nodeX[n] = c * side + (edgeX ? 0 : jitter(random));
      nodeY[n] = r * side + (edgeY ? 0 : jitter(random));
    }

  GDALAllRegister();
  GDALDriverH driver = GDALGetDriverByName("ESRI Shapefile");
  GDALDatasetH ds = GDALCreate(driver, argv[1], 0, 0, 0, GDT_Unknown, nullptr);
  if (!ds) {
    std::fprintf(stderr, "make_districts: cannot create %s\n", argv[1]);
    return 1;
  }
  OGRLayerH layer = GDALDatasetCreateLayer(ds, "districts", nullptr, wkbPolygon, nullptr);
  OGRFieldDefnH id = OGR_Fld_Create("ID", OFTInteger);
  OGR_L_CreateField(layer, id, TRUE);
  OGR_Fld_Destroy(id);
  OGRFieldDefnH district = OGR_Fld_Create("DISTRICT", OFTString);
  OGR_Fld_SetWidth(district, 8);
  OGR_L_CreateField(layer, district, TRUE);
  OGR_Fld_Destroy(district);
  long written = 0;
  for (int r = 0; r < rows && written < count; ++r) {
    for (int c = 0; c < columns && written < count; ++c, ++written) {
      const size_t corners[] = {size_t(r) * (columns + 1) + c, size_t(r + 1) * (columns + 1) + c,
                                size_t(r + 1) * (columns + 1) + c + 1, size_t(r) * (columns + 1) + c + 1};
      OGRGeometryH ring = OGR_G_CreateGeometry(wkbLinearRing);
      double x[4], y[4];
      for (int k = 0; k < 4; ++k) {
        x[k] = nodeX[corners[k]] + (loose ? slack(random) : 0);
        y[k] = nodeY[corners[k]] + (loose ? slack(random) : 0);
        OGR_G_AddPoint_2D(ring, x[k], y[k]);
      }
      OGR_G_AddPoint_2D(ring, x[0], y[0]);
      OGRGeometryH polygon = OGR_G_CreateGeometry(wkbPolygon);
      OGR_G_AddGeometryDirectly(polygon, ring);
      // Wavy district borders: the district of a point a little off the parcel's centre.
      const double px = (c + 0.5) * side + 300 * std::sin(r * side / 700), py = (r + 0.5) * side + 300 * std::sin(c * side / 900);
      const int dc = std::clamp(int(px / (side * columns) * districtColumns), 0, districtColumns - 1);
      const int dr = std::clamp(int(py / (side * rows) * districtRows), 0, districtRows - 1);
      char name[16];
      std::snprintf(name, sizeof name, "D%03d", dr * districtColumns + dc);
      OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
      OGR_F_SetFieldInteger(feature, 0, int(written));
      OGR_F_SetFieldString(feature, 1, name);
      OGR_F_SetGeometryDirectly(feature, polygon);
      if (OGR_L_CreateFeature(layer, feature) != OGRERR_NONE) {
        std::fprintf(stderr, "make_districts: cannot write a parcel\n");
        return 1;
      }
      OGR_F_Destroy(feature);
    }
  }
  GDALClose(ds);
  std::printf("%ld parcels in %d x %d districts\n", written, districtColumns, districtRows);
  return 0;
}
