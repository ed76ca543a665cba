// Spatial indices of themes, by script: build_spatial_index writes the index of one shapefile theme
// beside its data (the force flag rebuilds one that is there), build_layers_spatial_index of every
// shapefile theme; a theme of another kind gets none.
#include <QFileInfo>
#include <QThread>

#include "component/map_layer.h"
#include "script/script_interpreter.h"
#include "test_layer_support.h"

namespace {

class SpatialIndexCommandTest : public LayerTest {
protected:
  // Runs lines in an interpreter of the test's layer manager.
  void run(const QStringList& lines) {
    TScriptInterpreter interpreter;
    interpreter.Manager = &manager;
    interpreter.Locator = &manager;
    interpreter.AddScriptLines(lines);
    interpreter.RunScriptLines();
  }

  QString addShapefile(const QString& sample, const QString& name) {
    const QString file = copyShapefile(sample, "data", name);
    run({"add_layer " + file + ",0,true,3,,false," + name});
    return file;
  }
};

TEST_F(SpatialIndexCommandTest, BuildsTheIndexOfOneThemeBesideItsData) {
  const QString world = addShapefile("vector/world", "countries");
  addShapefile("vector/cycle_hire", "docks");
  ASSERT_EQ(manager.LayerCount(), 2);
  TLayer* countries = manager.FindLayer("countries", false);
  ASSERT_TRUE(countries);
  EXPECT_FALSE(countries->IsIndexed());

  run({"build_spatial_index countries"});
  const QString qix = path("data/countries.qix");
  ASSERT_TRUE(QFileInfo(qix).isFile());
  EXPECT_TRUE(countries->IsIndexed());
  EXPECT_FALSE(QFileInfo::exists(path("data/docks.qix")));
  EXPECT_FALSE(manager.FindLayer("docks", false)->IsIndexed());

  // With the flag false an index that is there is kept; without it (true) it is written again.
  const QDateTime first = QFileInfo(qix).lastModified();
  QThread::msleep(20);
  run({"build_spatial_index countries,false"});
  EXPECT_EQ(QFileInfo(qix).lastModified(), first);
  run({"build_spatial_index countries"});
  EXPECT_GT(QFileInfo(qix).lastModified(), first);
  // A later open of the same shapefile finds the index.
  EXPECT_TRUE(cv::mc::MapLayer::openShapefile(world)->hasSpatialIndex());
  EXPECT_TRUE(messages().isEmpty()) << messages().join('\n').toStdString();
}

TEST_F(SpatialIndexCommandTest, BuildsEveryShapefileThemesIndexButNoneForOtherKinds) {
  addShapefile("vector/world", "countries");
  addShapefile("vector/cycle_hire", "docks");
  run({"add_layer " + testData("cad/nc_counties.dxf") + ",3,true,2,,false,County$lines"});
  ASSERT_EQ(manager.LayerCount(), 3);
  run({"build_layers_spatial_index"});
  EXPECT_TRUE(manager.FindLayer("countries", false)->IsIndexed());
  EXPECT_TRUE(manager.FindLayer("docks", false)->IsIndexed());
  EXPECT_TRUE(QFileInfo(path("data/docks.qix")).isFile());
  EXPECT_FALSE(manager.FindLayer("County lines", false)->BuildSpatialIndex(true));
  EXPECT_TRUE(QDir(QFileInfo(testData("cad/nc_counties.dxf")).absolutePath()).entryList({"*.qix"}).isEmpty());
}

}  // namespace
