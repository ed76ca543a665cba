// Theme management and view commands run as script lines against a layer manager with sample
// shapefiles: names, visibility by group, removal, new themes, filters, clip rectangles, zooms.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "component/map_layer.h"
#include "component/map_view.h"
#include "component/record_set.h"
#include "document/text_encodings.h"
#include "test_layer_support.h"

namespace {

// Every test starts from the same three themes, World, Railroads and Docks, so each expectation
// below counts against that set.
class ThemeCommandsTest : public ScriptLayerTest {
protected:
  void SetUp() override {
    ScriptLayerTest::SetUp();
    ASSERT_TRUE(add(testData("vector/world.shp"), "World"));
    ASSERT_TRUE(add(testData("vector/railroads.shp"), "Railroads"));
    ASSERT_TRUE(add(testData("vector/cycle_hire.shp"), "Docks"));
    // All three are made visible whatever add left them as, because the visibility cases start by
    // hiding one theme out of a full set.
    for (const auto& layer : manager.Layers()) layer->IsVisible = true;
  }

  TLayer* theme(const char* name) { return manager.FindLayer(QString::fromLatin1(name), false); }

  // Names come in the manager's layer order; the expected lists below give that order as Docks,
  // Railroads, World.
  QStringList visible() const {
    QStringList names;
    for (const auto& layer : manager.Layers())
      if (layer->IsVisible) names << layer->Name();
    return names;
  }
};

// The cases run one after another on the state the previous line left. For example, after
// all,false hides everything, polygons,true shows only World and points,true then adds Docks to
// it.
TEST_F(ThemeCommandsTest, VisibilityByThemeAndByGroup) {
  const struct {
    QString line;
    QStringList visible;
  } cases[] = {
      {"set_layer_visible Railroads,false", {"Docks", "World"}},
      {"set_layers_visible all,false", {}},
      {"set_layers_visible polygons,true", {"World"}},
      {"set_layers_visible points,true", {"Docks", "World"}},
      {"set_layers_visible lines,true", {"Docks", "Railroads", "World"}},
      {"set_layers_visible shapefile,false", {}},
      {"set_layers_visible no_such_group,true", {}},  // changes nothing
      {"set_layer_visible Docks,true", {"Docks"}},
  };
  // The failing line is streamed into the message, so a mismatch names the case that broke.
  for (const auto& c : cases) {
    run({c.line});
    EXPECT_EQ(visible(), c.visible) << c.line.toStdString();
  }
}

TEST_F(ThemeCommandsTest, RenameAndRemoveThemes) {
  // A $ in a script argument stands for a space, as the expected name Cycle docks shows.
  run({"set_layer_name Docks,Cycle$docks"});
  EXPECT_EQ(names(), (QStringList{"Cycle docks", "Railroads", "World"}));
  // A name with no theme is passed over, and the remaining lines and themes are unaffected.
  run({"remove_layer Railroads", "remove_layer Nothing"});
  EXPECT_EQ(names(), (QStringList{"Cycle docks", "World"}));
  ASSERT_TRUE(add(testData("vector/railroads.shp"), "Railroads"));
  // The list matches World and the renamed theme by its $ spelling, skips Nothing and keeps only
  // the re-added Railroads.
  run({"remove_layers World,Nothing,Cycle$docks"});
  EXPECT_EQ(names(), QStringList{"Railroads"});
  run({"remove_all_layers"});
  EXPECT_TRUE(names().isEmpty());
}

TEST_F(ThemeCommandsTest, RemoveRelatesEmptiesTheThemesList) {
  theme("World")->AddRelate(std::make_unique<TRelate>());
  run({"remove_relates World"});
  EXPECT_EQ(theme("World")->RelateCount(), 0);
}

TEST_F(ThemeCommandsTest, NewThemesAreAddedAsAMapAddsThem) {
  // The copies get a name with a space, so both the folder and the file name must be written with
  // $ in the script lines.
  QDir().mkpath(path("data"));
  for (const char* ext : {".shp", ".shx", ".dbf"})
    QFile::copy(testData("vector/fylk-val-ll") + ext, path("data/county lines") + ext);
  // Asking first: No adds nothing.
  dialogs.setAnswers({"no"});
  // The last argument true makes the command ask first, and the queued answer no leaves the count
  // at three.
  run({"new_layers " + QString(path("data")).replace(' ', '$') + ",county$lines@missing,0,true,0,,false,,true"});
  EXPECT_EQ(manager.LayerCount(), 3);
  EXPECT_EQ(messages("QUESTION"), QStringList{"Would you like to add the new\rthemes to the view now?"});

  // The name without its extension finds the shapefile; a name without a file is passed over.
  run({"new_layers " + QString(path("data")).replace(' ', '$') + ",county$lines@missing,0,true,0,,false,,false"});
  ASSERT_EQ(manager.LayerCount(), 4);
  EXPECT_EQ(manager.GetLayer(0)->Filename(), path("data/county lines.shp"));

  // The theme takes its name, Storms, from the seventh argument rather than from the file.
  run({"new_layer " + testData("vector/storms_xyz_feature.shp") + ",0,true,0,,false,Storms,false"});
  EXPECT_EQ(manager.GetLayer(0)->Name(), "Storms");
}

TEST_F(ThemeCommandsTest, LayersFilterJoinsAnExistingFilterWithAnd) {
  ASSERT_TRUE(theme("Docks")->SetFilterExpression("nbikes > 5"));
  // The first argument names a field, and only themes that have it get the filter. Docks already
  // has one, so the two are joined with AND, each side in brackets.
  run({"set_layers_filter nbikes,nempty$>$2"});
  EXPECT_EQ(theme("Docks")->FilterExpression(), "(nbikes > 5) AND (nempty > 2)");
  EXPECT_EQ(theme("World")->FilterExpression(), "");  // no such field there

  // World had no filter, so the expression stands alone, without brackets, and the record set
  // shrinks to the matching rows.
  run({"set_layers_filter continent,continent$=$'Europe'"});
  EXPECT_EQ(theme("World")->FilterExpression(), "continent = 'Europe'");
  EXPECT_EQ(theme("World")->MapLayer()->records()->count(), 39);
}

TEST_F(ThemeCommandsTest, ClipFilterGivesEveryThemeTheRectangle) {
  // The first value becomes the filter order (2). The next four are xmin, ymin, xmax and ymax,
  // giving -1, 50, 1, 52 on every theme.
  run({"set_clip_filter 2,-1,50,1,52,false"});
  for (const auto& layer : manager.Layers()) {
    double xmin, ymin, xmax, ymax;
    ASSERT_TRUE(layer->GetFilterExtent(xmin, ymin, xmax, ymax)) << layer->Name().toStdString();
    EXPECT_EQ(layer->FilterOrder(), 2);
    EXPECT_EQ((QList<double>{xmin, ymin, xmax, ymax}), (QList<double>{-1, 50, 1, 52}));
  }
  // An all-zero rectangle clears the extent instead of setting a degenerate one.
  run({"set_clip_filter 0,0,0,0,0,false"});  // an empty rectangle removes the clip
  double xmin, ymin, xmax, ymax;
  EXPECT_FALSE(theme("World")->GetFilterExtent(xmin, ymin, xmax, ymax));
}

TEST_F(ThemeCommandsTest, ZoomsToTheFullExtentAndToTheSelection) {
  cv::mc::MapView view;
  // The view is square, so the larger side of a zoomed extent is compared with the larger side of
  // the box.
  view.resize(400, 400);
  manager.SetMap(&view);
  view.setFullExtent(cv::mc::Rect{-180, 90, 180, -90});
  // A 10 by 10 extent makes the zoom visible: its width must go from 10 to 360.
  view.setExtent(cv::mc::Rect{0, 10, 10, 0});
  run({"zoom_extent"});
  EXPECT_EQ(view.extent().width(), 360);

  // A box of selected features grows by the margin about its centre.
  TLayer* docks = theme("Docks");
  const cv::mc::Shape first = docks->MapLayer()->searchExpression("id = 1")->shape();
  const cv::mc::Shape second = docks->MapLayer()->searchExpression("id = 2")->shape();
  ASSERT_FALSE(first.isNull() || second.isNull());
  // The union of the two features' extents is the box the zoom must centre on. With a margin of 10
  // the larger side grows by ten percent, so a box 2 wide would give 2.2.
  const cv::mc::Rect box = first.extent().united(second.extent());
  docks->SelectByExpression("id = 1 OR id = 2", selectionAdd);
  ASSERT_EQ(docks->Selection.Count(), 2);
  run({"zoom_selected_extent Docks,10"});
  EXPECT_NEAR(view.extent().center().x, box.center().x, 1e-9);
  EXPECT_NEAR(view.extent().center().y, box.center().y, 1e-9);
  EXPECT_NEAR(qMax(view.extent().width(), view.extent().height()), 1.1 * qMax(box.width(), box.height()), 1e-9);

  // The features matching an expression, the same way; the file named last is left alone.
  const QString kept = path("kept.shp");
  QFile file(kept);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("mine");
  file.close();
  // The extent is reset first, so a matching centre proves this command moved the view.
  view.setExtent(cv::mc::Rect{0, 10, 10, 0});
  run({"zoom_sql_extent Docks,id$=$1$OR$id$=$2,10," + kept});
  EXPECT_NEAR(view.extent().center().x, box.center().x, 1e-9);
  EXPECT_NEAR(qMax(view.extent().width(), view.extent().height()), 1.1 * qMax(box.width(), box.height()), 1e-9);
  // The file still holds its four bytes, so the command neither wrote nor replaced it.
  EXPECT_EQ(QFileInfo(kept).size(), 4);

  // One selected point: the map's default scale around it.
  docks->ClearSelection();
  docks->SelectByExpression("id = 1", selectionAdd);
  // A single point has a box of zero size that no margin can widen, so the map falls back to this
  // scale around the point.
  manager.DefaultScale = 2000;
  run({"zoom_selected_extent Docks,10"});
  EXPECT_NEAR(view.extent().center().x, first.x(), 1e-9);
  EXPECT_NEAR(view.extent().center().y, first.y(), 1e-9);
  EXPECT_NEAR(manager.CurrentScale(), 2000, 1e-6);
  // The manager is detached before the local view is destroyed, so it keeps no pointer to it.
  manager.SetMap(nullptr);
}

TEST_F(ThemeCommandsTest, EmptyShapefileTakesTheModelsShapeAndFieldsAndSparesTheMapsData) {
  QDir().mkpath(path("out"));
  QFile stale(path("out/empty.qix"));  // an index of an older file of that name must go
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  // Docks is the model: the new file takes its point shape type and its fields, but none of its
  // features.
  run({"create_empty_shapefile Docks," + path("out/empty.shp")});
  EXPECT_EQ(interpreter.Mode(), scriptOk);
  EXPECT_FALSE(QFile::exists(path("out/empty.qix")));
  auto created = cv::mc::MapLayer::open(path("out/empty.shp"));
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->featureCount(), 0);
  EXPECT_EQ(created->shapeType(), cv::mc::shapePoint);
  EXPECT_EQ(created->fields(), theme("Docks")->MapLayer()->fields());

  // The file of a theme of the map is left alone.
  const QString docks = copyShapefile("vector/cycle_hire", "data", "docks");
  ASSERT_TRUE(add(docks, "Docks copy"));
  // The target here is the file behind Docks copy, so the run is cancelled, an error names that
  // theme and all 742 features remain.
  run({"create_empty_shapefile World," + docks});
  EXPECT_EQ(interpreter.Mode(), scriptCancelled);
  EXPECT_EQ(messages("ERROR"), QStringList{"The theme Docks copy shows this data set; it cannot be replaced by an "
                                           "empty one :\r" + docks});
  EXPECT_EQ(cv::mc::MapLayer::open(docks)->featureCount(), 742);
}

}  // namespace
