#pragma once
// A map window with snapping themes made by the test: a square plot, a road and a well, each
// labelled by its NAME, on a view where one pixel is one map unit.

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "../mapwindow/map_window_fixture.h"
#include "editing/snapping_gather.h"

class SnappingTest : public MapWindowTest {
protected:
  TLayer* addShapes(const QString& name, OGRwkbGeometryType type,
                    const std::vector<std::pair<const char*, const char*>>& features, GSnappingTypes types,
                    double tolerance) {
    GDALAllRegister();
    const QString file = dir.filePath(name + ".shp");
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    {
      GDALDatasetUniquePtr data(driver->Create(file.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
      OGRLayer* layer = data->CreateLayer(name.toUtf8().constData(), nullptr, type, nullptr);
      OGRFieldDefn field("NAME", OFTString);
      layer->CreateField(&field);
      for (const auto& [text, wkt] : features) {
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetField("NAME", text);
        OGRGeometry* geometry = nullptr;
        OGRGeometryFactory::createFromWkt(wkt, nullptr, &geometry);
        feature.SetGeometryDirectly(geometry);
        EXPECT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
      }
    }
    TLayer* theme = addCurrentTheme(file, name);
    if (theme) {
      theme->SnappingLayer = true;
      theme->SnappingTypes = types;
      theme->SnappingTolerance = tolerance;
      theme->IDField = QStringLiteral("NAME");
    }
    return theme;
  }

  static constexpr GSnappingTypes kAll = 15;

  // The plot (0,0)-(100,100), the road (0,200)-(200,200) and the well at (300,50), with every
  // kind of candidate unless told otherwise.
  void addThemes(GSnappingTypes types = kAll, double tolerance = 10) {
    addShapes("Plots", wkbPolygon, {{"Plot", "POLYGON((0 0,0 100,100 100,100 0,0 0))"}}, types, tolerance);
    addShapes("Roads", wkbLineString, {{"Road", "LINESTRING(0 200,200 200)"}}, types, tolerance);
    addShapes("Wells", wkbPoint, {{"Well", "POINT(300 50)"}}, types, tolerance);
    setExtent(0, 0, 400, 300);
  }

  // "name x y" of each candidate gathered around (x, y), nearest first.
  QStringList gather(double x, double y, double tolerance = 0, const TLayer* only = nullptr) {
    GSnappingCoordinateList list;
    GatherSnappingPoints(manager(), list, only, true, tolerance, x, y);
    QStringList out;
    for (const GSnappingCoordinate& c : list.Items()) out << QStringLiteral("%1 %2 %3").arg(c.Name).arg(c.X).arg(c.Y);
    return out;
  }
};
