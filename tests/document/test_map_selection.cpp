// A theme's selection: the four ways of combining a search into it, the rule that features of
// identical shape count as one, its extent, clearing, and the shapefile of the selected features
// that scripts hand to other programs.

#include <QDir>

#include "component/map_layer.h"
#include "component/record_set.h"
#include "document/map_selection.h"
#include "document/text_encodings.h"
#include "test_layer_support.h"

namespace {

class MapSelectionTest : public LayerTest {
protected:
  // Four plots; "Twin" has exactly the shape of "North" but is a record of its own.
  TLayer* addPlots() {
    // North and Twin share one polygon; South is 10 by 10 and East is 20 by 10, so their areas are
    // 100 and 200.
    add(makeShapefile("plots", wkbPolygon,
                      {{"North", 0, "POLYGON((0 10,0 20,10 20,10 10,0 10))"},
                       {"South", 1, "POLYGON((0 0,0 10,10 10,10 0,0 0))"},
                       {"East", 2, "POLYGON((10 0,10 10,30 10,30 0,10 0))"},
                       {"Twin", 3, "POLYGON((0 10,0 20,10 20,10 10,0 10))"}}),
        "Plots");
    TLayer* plots = manager.FindLayer("Plots", false);
    if (plots) plots->ClearSelection();  // binds the selection to the theme's layer
    return plots;
  }

  // Copies the ids in the order the selection yields them, so the expected vectors must be written
  // in that same order.
  static std::vector<qint64> ids(const TMapSelection& selection) {
    return {selection.Ids().begin(), selection.Ids().end()};
  }
};

// Each step combines into the selection the previous step left.
TEST_F(MapSelectionTest, CombiningModesFollowShapes) {
  TLayer* plots = addPlots();
  ASSERT_NE(plots, nullptr);
  TMapSelection& selection = plots->Selection;
  // Each step lists the records passed to Combine, the mode, and the whole selection expected
  // afterwards. The why text is printed when a check fails.
  const struct {
    std::vector<qint64> records;
    int mode;
    std::vector<qint64> selected;
    const char* why;
  } steps[] = {
      {{0}, selectionAdd, {0}, "an empty selection takes the feature"},
      {{0}, selectionAdd, {0}, "adding the same feature again keeps one copy"},
      {{3}, selectionAdd, {0}, "a feature whose shape is already selected is not added"},
      {{1, 2}, selectionAdd, {0, 1, 2}, "distinct shapes are added"},
      {{1}, selectionToggle, {0, 2}, "toggling a selected feature removes it"},
      {{1}, selectionToggle, {0, 1, 2}, "toggling it again adds it back"},
      {{3}, selectionToggle, {1, 2}, "toggling the twin removes the feature of the same shape"},
      {{2, 3}, selectionRemove, {1}, "removing takes out what is selected and ignores the rest"},
      {{0, 1, 2}, selectionAdd, {0, 1, 2}, ""},
      {{1, 3, 2}, selectionKeepCommon, {0, 1, 2}, "keep common keeps what matches by shape, the twin too"},
      {{2}, selectionKeepCommon, {2}, "keep common drops everything else"},
      {{0, 3}, selectionRemove, {2}, "removing what is not selected changes nothing"},
  };
  // The steps run in order against one selection. Reordering or removing a step changes what every
  // later step starts from.
  for (const auto& step : steps) {
    selection.Combine(step.records, step.mode);
    EXPECT_EQ(ids(selection), step.selected) << step.why;
  }
}

// Toggle on an empty selection takes both records of the shared shape. Adding record 3 after 0 is
// refused, as the previous test shows.
TEST_F(MapSelectionTest, AnEmptySelectionTakesTwinsTogetherAndToggleBehavesAsAdd) {
  TLayer* plots = addPlots();
  ASSERT_NE(plots, nullptr);
  plots->Selection.Combine({0, 3}, selectionToggle);
  EXPECT_EQ(ids(plots->Selection), (std::vector<qint64>{0, 3}));
  // Contains matches by shape. Twin's shape counts as selected, while South's shape, never
  // combined, does not.
  EXPECT_TRUE(plots->Selection.Contains(plots->MapLayer()->shapeOf(3)));
  EXPECT_FALSE(plots->Selection.Contains(plots->MapLayer()->shapeOf(1)));
  // Removing record 0 alone also drops record 3, because the two share a shape.
  plots->Selection.Combine({0}, selectionRemove);
  EXPECT_EQ(plots->Selection.Count(), 0) << "both features of the shape go";
}

TEST_F(MapSelectionTest, ExtentCoversTheSelectedShapesAndClearUnbinds) {
  TLayer* plots = addPlots();
  ASSERT_NE(plots, nullptr);
  EXPECT_FALSE(plots->Selection.Extent().has_value());
  plots->Selection.Combine({0, 2}, selectionAdd);
  // North spans x 0..10 and y 10..20, and East spans x 10..30 and y 0..10. As left, top, right,
  // bottom, the union is {0, 20, 30, 0}.
  EXPECT_EQ(plots->Selection.Extent(), (cv::mc::Rect{0, 20, 30, 0}));

  // Selection.Clear unbinds the selection from its layer. By contrast, the layer's ClearSelection
  // in addPlots binds it.
  plots->Selection.Clear();
  EXPECT_EQ(plots->Selection.Count(), 0);
  EXPECT_EQ(plots->Selection.SourceLayer(), nullptr);
  plots->Selection.Combine({1}, selectionAdd);
  EXPECT_EQ(plots->Selection.Count(), 0) << "an unbound selection takes nothing";
  // Selecting through the layer binds the selection again, so record 1 is taken here where the
  // plain Combine above took nothing.
  plots->SelectByExpression(QStringLiteral("CODE = 1"), selectionAdd);
  EXPECT_EQ(ids(plots->Selection), (std::vector<qint64>{1})) << "the next selection binds afresh";
}

TEST(MapSelectionFieldNames, BlanksAndNumberSignsBecomeUnderscoresCutToTenCharacters) {
  // "Zone Name #1" becomes "Zone_Name__1" and is then cut to its first ten characters,
  // "Zone_Name_". A name that is already short and plain is kept as it is.
  EXPECT_EQ(TMapSelection::ShapefileFieldName("Zone Name #1"), "Zone_Name_");
  EXPECT_EQ(TMapSelection::ShapefileFieldName("CODE"), "CODE");
}

class SelectionFileTest : public ScriptLayerTest {};

// The file a script reads back holds exactly the selected features with their attributes, and
// each read replaces it; clearing the selection deletes it.
TEST_F(SelectionFileTest, SelectedFilenameIsAShapefileOfTheSelectedFeatures) {
  add(makeShapefile("plots", wkbPolygon,
                    {{"North", 7, "POLYGON((0 10,0 20,10 20,10 10,0 10))"},
                     {"South", 8, "POLYGON((0 0,0 10,10 10,10 0,0 0))"},
                     {"East", 9, "POLYGON((10 0,10 10,30 10,30 0,10 0))"}}),
      "Plots");
  TLayer* plots = manager.FindLayer("Plots", false);
  ASSERT_NE(plots, nullptr);
  // An empty _sel0.shp is created first, so the name chosen for the selection file has to pass
  // over it.
  QDir().mkpath(manager.TempDir);
  QFile stale(QDir(manager.TempDir).filePath("_sel0.shp"));
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();

  // Reads each record of the written file as name, code and polygon area, so both attributes and
  // geometry are checked.
  auto readBack = [&](const QString& file) {
    QStringList rows;
    std::shared_ptr<cv::mc::MapLayer> written = cv::mc::MapLayer::open(file, {});
    if (!written) return QStringList{"cannot open"};
    auto records = written->records();
    for (records->moveFirst(); !records->isEOF(); records->moveNext())
      rows << records->text("NAME") + u' ' + records->text("CODE") + u' ' +
                  QString::number(records->shape().area());
    return rows;
  };

  // In script text, $ stands for a blank, so this selects CODE > 7. That gives South (8, area 100)
  // and East (9, area 200) but not North.
  run({"select sql,Plots,CODE$>$7", "variable selected_filename,file,Plots"});
  const QString file = DecodeText(var("file"));
  EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(manager.TempDir).absolutePath());
  EXPECT_NE(QFileInfo(file).fileName(), "_sel0.shp") << "a number whose file exists is skipped";
  EXPECT_TRUE(QFileInfo(file).fileName().startsWith("_sel"));
  EXPECT_EQ(readBack(file), (QStringList{"South 8 100", "East 9 200"}));

  // The second read of the same theme must give back the same path, now holding only North.
  run({"select sql,Plots,CODE$=$7", "variable selected_filename,again,Plots"});
  EXPECT_EQ(DecodeText(var("again")), file) << "the same file, rewritten";
  EXPECT_EQ(readBack(file), QStringList{"North 7 100"});
  // The rewrite leaves behind no companion file whose name ends in "_new".
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(file).absolutePath() + "/" + QFileInfo(file).completeBaseName() + "_new.shp"));

  // Clearing the selection also deletes its file from the temporary folder.
  plots->Selection.Clear();
  EXPECT_FALSE(QFileInfo::exists(file));
}

// A selection of many thousand features (more than a where-clause can list) is read whole: its
// count, its sum and its file.
TEST_F(SelectionFileTest, ASelectionOfThousandsOfFeaturesIsReadWhole) {
  ASSERT_TRUE(add(makePointGrid("many", 12000), "Many"));
  QDir().mkpath(manager.TempDir);
  run({"select sql,Many,CODE$>=$4000", "variable selected_count,n,Many", "variable sum_selected,sum,Many,CODE,integer",
       "variable selected_filename,file,Many"});
  EXPECT_EQ(DecodeText(var("n")), "8000");
  // If the grid's codes run from 0 to 11999, the codes from 4000 up are 8000 records. Their sum is
  // 8000 × (4000 + 11999) / 2 = 63996000.
  EXPECT_EQ(DecodeText(var("sum")), "63996000");  // 4000 + 4001 + ... + 11999
  std::shared_ptr<cv::mc::MapLayer> written = cv::mc::MapLayer::open(DecodeText(var("file")), {});
  ASSERT_TRUE(written);
  EXPECT_EQ(written->featureCount(), 8000);
}

}  // namespace
