#pragma once
// A layer manager with its own settings and temporary folder, scripted dialogs that record every
// message, and helpers that copy sample data into the test's folder.

#include "source_tree.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "../support/test_session.h"
#include "../support/test_text.h"
#include "common/dialogs.h"
#include "common/scripteddialogs.h"
#include "common/settings.h"
#include "component/map_view.h"
#include "document/data_connection_list.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "script/script_interpreter.h"


class LayerTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    settings = temporarySettings(dir);
    SetServerInitialize(settings.get());
    cv::setDialogs(&dialogs);
    manager.TempDir = dir.filePath("temp");
    manager.DataConnections = &connections;
  }

  void TearDown() override {
    cv::setDialogs(nullptr);
    SetServerInitialize(nullptr);
  }

  QString path(const QString& relative) const { return dir.filePath(relative); }

  // Copies a shapefile of the sample data (every companion file) to folder/newBase.*.
  QString copyShapefile(const QString& sourceBase, const QString& folder, const QString& newBase) {
    QDir().mkpath(path(folder));
    const QFileInfo source(testData(sourceBase));
    for (const char* ext : {"shp", "shx", "dbf", "prj", "cpg"}) {
      const QString from = source.absolutePath() + u'/' + source.fileName() + u'.' + QLatin1String(ext);
      if (QFileInfo::exists(from)) QFile::copy(from, path(folder + u'/' + newBase + u'.' + QLatin1String(ext)));
    }
    return path(folder + u'/' + newBase + ".shp");
  }

  // A point shapefile "<base>.shp" of count points named "p": point i at (i mod 100, i div 100)
  // with CODE i.
  QString makePointGrid(const QString& base, int count) {
    std::vector<std::string> wkt(count);
    std::vector<std::tuple<const char*, int, const char*>> points;
    for (int i = 0; i < count; ++i) {
      wkt[i] = "POINT (" + std::to_string(i % 100) + " " + std::to_string(i / 100) + ")";
      points.emplace_back("p", i, wkt[i].c_str());
    }
    return makeShapefile(base, wkbPoint, points);
  }

  // A shapefile of the given geometry type with a text field NAME and an integer field CODE.
  QString makeShapefile(const QString& base, OGRwkbGeometryType type,
                        const std::vector<std::tuple<const char*, int, const char*>>& features) {
    GDALAllRegister();
    const QString file = path(base + ".shp");
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    GDALDatasetUniquePtr data(driver->Create(file.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
    OGRLayer* layer = data->CreateLayer(base.toUtf8().constData(), nullptr, type, nullptr);
    OGRFieldDefn name("NAME", OFTString);
    name.SetWidth(20);
    layer->CreateField(&name);
    OGRFieldDefn code("CODE", OFTInteger);
    layer->CreateField(&code);
    for (const auto& [text, number, wkt] : features) {
      OGRFeature feature(layer->GetLayerDefn());
      feature.SetField("NAME", text);
      feature.SetField("CODE", number);
      OGRGeometry* geometry = nullptr;
      OGRGeometryFactory::createFromWkt(wkt, nullptr, &geometry);
      feature.SetGeometryDirectly(geometry);
      EXPECT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
    }
    return file;
  }

  // Adds a file with the arguments the map reader uses (images on top, no title case).
  bool add(const QString& file, const QString& name = {}, int dxfShape = shapeArc, bool imageAtBottom = false) {
    return manager.AddLayerFile(file, false, false, imageAtBottom, 0, QString(), name, false, false, dxfShape, true);
  }

  QStringList names() const {
    QStringList list;
    for (int i = 0; i < manager.LayerCount(); ++i) list << manager.GetLayer(i)->Name();
    return list;
  }

  QStringList messages(const QString& kind = {}) const {
    QStringList texts;
    for (const auto& record : dialogs.records())
      if (kind.isEmpty() || record.kind == kind) texts << record.text;
    return texts;
  }

  QTemporaryDir dir;
  std::unique_ptr<TServerInitialize> settings;
  cv::ScriptedDialogs dialogs;
  TDataConnectionList connections;
  TLayerManager manager;
};

// A layer test whose interpreter runs script lines against the layer manager.
class ScriptLayerTest : public LayerTest {
protected:
  void SetUp() override {
    LayerTest::SetUp();
    interpreter.Manager = &manager;
  }

  void run(const QStringList& lines) {
    interpreter.ClearScript();
    interpreter.AddScriptLines(lines);
    interpreter.RunScriptLines();
  }

  // Two square parcels, "west" (1) and "east" (2), in a 4000 by 4000 grid, shown whole in view.
  void showTwoParcels(cv::mc::MapView& view) {
    view.resize(400, 400);
    manager.SetMap(&view);
    ASSERT_TRUE(add(makeShapefile("parcels", wkbPolygon,
                                  {{"west", 1, "POLYGON ((500 500,1500 500,1500 3500,500 3500,500 500))"},
                                   {"east", 2, "POLYGON ((2500 500,3500 500,3500 3500,2500 3500,2500 500))"}}),
                    "parcels"));
    manager.GetLayer(0)->IsVisible = true;
    manager.SetExtent(cv::mc::Rect::fromPoints(0, 0, 4000, 4000), false);
  }

  // A variable's value; "<unset>" for a variable never set.
  QString var(const QString& name) const {
    bool found = false;
    const QString value = interpreter.VariableValue(name, &found);
    return found ? value : QStringLiteral("<unset>");
  }

  TScriptInterpreter interpreter;
};
