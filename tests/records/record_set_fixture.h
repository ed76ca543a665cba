#pragma once
// A map window with a theme's attribute window: small point shapefiles made for the test, the
// window opened as the theme opens it, columns found by field name.

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <memory>
#include <vector>

#include "records/record_set_model.h"
#include "records/record_set_window.h"
#include "../mapwindow/map_window_fixture.h"

class RecordSetWindowTest : public MapWindowTest {
protected:
  TRecordSetWindow* open(TLayer& layer, bool onlySelected = false) {
    layer.OpenRecordSetWindow(manager(), false, onlySelected);
    return qobject_cast<TRecordSetWindow*>(layer.RecordSetWindow.data());
  }

  // A column of the model by field name; -1 when absent.
  static int column(const TRecordSetModel& model, const QString& name) {
    for (int c = 0; c < model.Fields().size(); ++c)
      if (model.Fields()[c].FieldName == name) return c;
    return -1;
  }

  // A point shapefile with a real field V (1 decimal) holding values, and a text field NAME.
  QString smallShapefile(const std::vector<double>& values) {
    GDALAllRegister();
    const QString file = dir.filePath("small.shp");
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    GDALDatasetUniquePtr data(driver->Create(file.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
    OGRLayer* layer = data->CreateLayer("small", nullptr, wkbPoint, nullptr);
    OGRFieldDefn v("V", OFTReal);
    v.SetWidth(10);
    v.SetPrecision(1);
    layer->CreateField(&v);
    OGRFieldDefn name("NAME", OFTString);
    name.SetWidth(20);
    layer->CreateField(&name);
    for (std::size_t i = 0; i < values.size(); ++i) {
      OGRFeature feature(layer->GetLayerDefn());
      feature.SetField("V", values[i]);
      feature.SetField("NAME", QStringLiteral("n%1").arg(i).toUtf8().constData());
      OGRPoint point{double(i), double(i)};
      feature.SetGeometry(&point);
      EXPECT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    }
    return file;
  }

  // Saves the map and opens the file in another map window; null when either fails.
  std::unique_ptr<TfrmMap> savedAndReopened(const QString& name) {
    const QString map = dir.filePath(name);
    if (!window->SaveMapAs(map)) return nullptr;
    auto other = std::make_unique<TfrmMap>(nullptr, &connections);
    other->setAttribute(Qt::WA_DeleteOnClose, false);
    if (!other->LoadMapFile(map, QString())) return nullptr;
    return other;
  }

  TLayer* addFile(const QString& file) {
    EXPECT_TRUE(manager().AddLayerFile(file, false, false, false, 0, QString(), QString(), false, false, shapeArc, true));
    return manager().GetLayer(0);
  }
};
