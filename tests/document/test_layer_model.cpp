// The layer model: enumerations, code mappings, scale visibility, unique names, finding, moving and
// removing themes, the view mirror, filters, fields, selections, extents and coordinate systems.

#include <QImage>
#include <QPainter>
#include <cstdlib>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "component/coordinate_system.h"
#include "component/geometry.h"
#include "component/image_layer.h"
#include "component/map_layer.h"
#include "component/map_view.h"
#include "component/record_set.h"
#include "document/extent_history.h"
#include "test_layer_support.h"

namespace {

TEST(LayerEnumerations, KeepTheirFixedNumbers) {
  const std::pair<int, int> values[] = {
      {layerShapefile, 0},  {layerImage, 1},          {layerCoverage, 2},     {layerDXF, 3},
      {layerSDE, 4},        {layerImageCatalog, 5},   {layerDynamic, 6},      {shapeUnknown, 0},
      {shapePoint, 1},      {shapeArc, 2},            {shapePolygon, 3},      {shapeText, 4},
      {shapeImage, 5},      {shapeRectangle, 6},      {shapeEllipse, 7},      {shapeMultiPoint, 8},
      {rendererNone, 0},    {rendererClassBreaks, 1}, {rendererDotDensity, 2}, {rendererLabel, 3},
      {rendererValueMap, 4}, {rendererChart, 5},      {rendererGroup, 6},     {rendererLabelPlacer, 7},
      {rendererAccess2000, 8}, {rendererBuffer, 9},   {rendererSQLValueMap, 10}, {rendererBoundary, 11},
      {rendererDissolve, 12}, {rendererDangles, 13},  {rendererIntersection, 14}, {rendererSymbols, 15},
      {rendererSQLClassBreaks, 16}, {rendererFLU, 17}, {csUnknown, 0},        {csGeographic, 1},
      {csProjected, 2},     {hlDefaultApplication, 0}, {hlUserDefinedApplication, 1}, {snapCoordinate, 0},
      {snapMidPoint, 1},    {snapCentroid, 2},        {snapLine, 3},          {mapRoutineLoadFailed, 0},
  };
  // Each enumerator is checked against a literal number, so renumbering or reordering any of them
  // fails here.
  for (const auto& [actual, expected] : values) EXPECT_EQ(actual, expected);
  // OR-ing the bits of the four snapping types must give exactly 15. Together they fill the four
  // lowest bits.
  EXPECT_EQ(SnappingTypeBit(snapCoordinate) | SnappingTypeBit(snapMidPoint) | SnappingTypeBit(snapCentroid) |
                SnappingTypeBit(snapLine),
            1 + 2 + 4 + 8);
}

TEST(LayerEnumerations, TypeDescriptionsInOrder) {
  const QStringList expected = {"shapefile", "image", "coverage", "dxf", "sde", "image catalog", "dynamic"};
  // Descriptions follow the enumeration order from 0 to 6. Index 7, one past the last, gives an
  // empty string.
  for (int i = 0; i < expected.size(); ++i) EXPECT_EQ(TypeOfLayerDesc(TLayerType(i)), expected[i]);
  EXPECT_EQ(TypeOfLayerDesc(TLayerType(7)), QString());
}

TEST(LayerEnumerations, ComponentCodesMapOntoSystemCodes) {
  // Pairs of (component code, system code). Codes without a mapping, such as 0, 4, 24 and -1, give
  // 0.
  const std::pair<int, int> fieldCodes[] = {{3, 1},  {5, 2},  {7, 3}, {8, 4}, {11, 5}, {21, 6},
                                            {22, 7}, {23, 8}, {0, 0}, {4, 0}, {24, 0}, {-1, 0}};
  for (const auto& [component, system] : fieldCodes) EXPECT_EQ(SystemFieldTypeCode(component), system) << component;
  // Component codes 21 to 26 map to shapes. The codes just outside that run, 20 and 27, and 0 give
  // shapeUnknown.
  const std::pair<int, TLayerShape> shapes[] = {{21, shapePoint},   {22, shapeArc},       {23, shapePolygon},
                                                {24, shapeMultiPoint}, {25, shapeRectangle}, {26, shapeEllipse},
                                                {0, shapeUnknown},  {20, shapeUnknown},   {27, shapeUnknown}};
  for (const auto& [component, shape] : shapes) EXPECT_EQ(LayerShapeFromComponent(component), shape) << component;
}

TEST(LayerScaleVisibility, FollowsTheScaleRangeAndPrinting) {
  struct Case {
    bool visible;
    double maxScale, minScale;
    bool alwaysVisibleInPrint, printing;
    double scale;
    bool expected;
  };
  // Fields are visible, max, min, always-in-print, printing, scale, expected. With the range 1000
  // to 10000, the scale 999 is hidden, 1000 and 10000 are shown, and 10001 is hidden, so both ends
  // are inclusive. A maximum of 0 or below switches the range off.
  const Case cases[] = {
      {true, 0, 5000, false, false, 100, true},         // no range: the minimum is ignored too
      {true, 0, 5000, false, false, 1e9, true},
      {false, 0, 0, true, true, 100, false},             // not wanted at all
      {true, 10000, 0, true, false, 50000, false},       // outside the range on screen
      {true, 10000, 0, true, true, 50000, true},         // but drawn while printing
      {true, 10000, 0, false, true, 50000, false},
      {false, 10000, 0, true, true, 50000, false},
      {true, 10000, 1000, false, false, 999, false},
      {true, 10000, 1000, false, false, 1000, true},     // both ends belong to the range
      {true, 10000, 1000, false, false, 10000, true},
      {true, 10000, 1000, false, false, 10001, false},
      {true, -5, 1000, false, false, 10, true},          // a negative maximum means no range
  };
  for (const Case& c : cases) {
    // A new theme for each case means no setting carries over from the case before.
    TLayer layer(layerShapefile, "roads.shp", "roads");
    layer.IsVisible = c.visible;
    layer.MaxScale = c.maxScale;
    layer.MinScale = c.minScale;
    layer.AlwaysVisibleInPrint = c.alwaysVisibleInPrint;
    EXPECT_EQ(layer.IsVisibleAtScale(c.printing, c.scale), c.expected)
        << c.visible << " " << c.maxScale << " " << c.minScale << " " << c.printing << " " << c.scale;
  }
}

TEST(LayerDefaults, ThemeAndManagerStartWithTheirDefaults) {
  TLayer layer(layerImage, "a.tif", "a");
  EXPECT_TRUE(layer.PrintInLegend);
  EXPECT_TRUE(layer.Expanded);
  EXPECT_TRUE(layer.AllowUndo());
  EXPECT_FALSE(layer.Transparent());
  EXPECT_EQ(layer.TransparentColour(), 16777215);
  EXPECT_EQ(layer.SnappingTolerance, 100.0);
  EXPECT_EQ(layer.SnappingTypes, SnappingTypeBit(snapCoordinate));
  EXPECT_EQ(layer.IDTolerance, 100.0);
  EXPECT_TRUE(layer.AlwaysVisibleInPrint);
  EXPECT_FALSE(layer.IsVisible);
  EXPECT_EQ(layer.Renderer(), rendererNone);
  EXPECT_EQ(layer.FilterOrder(), -1);  // not a feature layer
  EXPECT_EQ(layer.EditingProperties.FormCaption, "Feature Attributes");
  EXPECT_EQ(layer.RecordSetSettings.FontName, "Verdana");
  EXPECT_EQ(layer.Selection.SymbolColour(), 65535);  // yellow without a symbol

  TLayerManager manager;
  EXPECT_EQ(manager.TimerCycle, 60);
  EXPECT_EQ(manager.DefaultScale, 1000.0);
  EXPECT_EQ(manager.PrintResolution, 120.0);
  EXPECT_EQ(manager.DistanceUnitName, "map units");
  EXPECT_EQ(manager.AreaUnitAbbreviation, "sqmu");
  EXPECT_EQ(manager.DistanceDecimals, 4);
  EXPECT_EQ(manager.PanningOffset, 0.5);
  EXPECT_TRUE(manager.SaveEnabled);
  EXPECT_EQ(manager.Decimals, 2);
  EXPECT_EQ(manager.BackgroundColour(), 16777215);
  EXPECT_EQ(manager.MaxFileBuffer(), 1048576);
  EXPECT_EQ(manager.RotationAngle(), 0.0);
  EXPECT_EQ(manager.RefreshCount(), 0);
  EXPECT_TRUE(manager.ScrollBars());
  EXPECT_FALSE(manager.HasPreviousExtent());
}

TEST(LayerUndo, SwitchingUndoOffClearsTheLog) {
  TLayer layer(layerShapefile, "a.shp", "a");
  layer.UndoList.RecordEdit();
  layer.UndoList.RecordEdit();
  // Switching undo on keeps the two recorded edits. Only switching it off empties the log.
  layer.SetAllowUndo(true);
  EXPECT_EQ(layer.UndoList.Count(), 2);
  layer.SetAllowUndo(false);
  EXPECT_EQ(layer.UndoList.Count(), 0);
}

class LayerManagerTest : public LayerTest {
protected:
  // Themes named as given, all from one small shapefile; the first name ends on top.
  void addThemes(const QStringList& themeNames) {
    // The names are added from last to first because each add puts the new theme at index 0.
    for (auto it = themeNames.crbegin(); it != themeNames.crend(); ++it)
      ASSERT_TRUE(add(testData("vector/cycle_hire.shp"), *it));
  }
};

TEST_F(LayerManagerTest, UniqueNamesStackOnTheThemeThatClashed) {
  struct Case {
    QStringList themes;
    QString asked, expected;
  };
  // The second field gives the themes from top to bottom. With "Roads" and "Roads 1", asking for
  // "roads" first clashes with "Roads" and becomes "Roads 1", which then clashes with that theme
  // and becomes "Roads 1 2". Every new candidate is built from the name of the theme it clashed
  // with, in that theme's case.
  const Case cases[] = {
      {{}, "roads", "roads"},
      {{"Roads"}, "roads", "Roads 1"},
      {{"Roads", "Roads 1"}, "roads", "Roads 1 2"},
      {{"Roads 1", "Roads"}, "ROADS", "Roads 1 2"},
      {{"rivers"}, "roads", "roads"},
  };
  for (const Case& c : cases) {
    while (manager.LayerCount() > 0) manager.RemoveLayer(0);
    addThemes(c.themes);
    EXPECT_EQ(manager.UniqueLayerName(c.asked), c.expected) << c.themes.join('|').toStdString();
  }
}

// The scan the name rule describes: every candidate against every theme, from the first.
QString uniqueNameByScanning(const TLayerManager& manager, const QString& name) {
  // This is the reference the name index is checked against. The comparison ignores case, and on
  // each clash the candidate becomes the clashing theme's name plus the next counter value.
  QString candidate = name;
  int counter = 0;
  for (int i = 0; i < manager.LayerCount(); ++i) {
    if (manager.GetLayer(i)->Name().compare(candidate, Qt::CaseInsensitive) != 0) continue;
    candidate = manager.GetLayer(i)->Name() + ' ' + QString::number(++counter);
    // Setting i to -1 restarts the scan at index 0 after the loop's increment, because the new
    // candidate may clash with a theme already passed. The scan ends because each candidate is
    // longer than the one before.
    i = -1;
  }
  return candidate;
}

// The name index gives what the scan gives while themes are added (with their unique name, a
// given name, or one differing only in case), renamed, removed and moved, in any order.
TEST_F(LayerManagerTest, UniqueNamesFollowEveryChangeOfTheThemeList) {
  const QString docks = testData("vector/cycle_hire.shp");
  const QStringList bases = {"Roads", "roads", "ROADS 1", "Rivers"};
  // The seed is fixed, so a failing step can be reproduced.
  std::srand(7);
  for (int step = 0; step < 400; ++step) {
    const QString base = bases[std::rand() % bases.size()];
    // Two steps in six add a theme under a unique name and one in six adds a theme under a name
    // that may repeat. The rest rename a theme to a name that may clash, remove a theme, or move
    // one down a place.
    switch (std::rand() % 6) {
      case 0:
      case 1:
        ASSERT_TRUE(add(docks, manager.UniqueLayerName(base)));
        break;
      case 2:
        ASSERT_TRUE(add(docks, base));   // a given name is not made unique
        break;
      case 3:
        if (manager.LayerCount() > 0) manager.GetLayer(std::rand() % manager.LayerCount())->SetName(base + " 1");
        break;
      case 4:
        if (manager.LayerCount() > 0) manager.RemoveLayer(std::rand() % manager.LayerCount());
        break;
      default:
        // A target of -1 moves the theme one place towards the bottom.
        if (manager.LayerCount() > 1) manager.MoveLayer(std::rand() % manager.LayerCount(), -1, false);
    }
    for (const QString& asked : bases)
      ASSERT_EQ(manager.UniqueLayerName(asked), uniqueNameByScanning(manager, asked))
          << "step " << step << ", themes " << names().join('|').toStdString();
  }
}

// A map that adds the same data set many times gets the stacked names, one step longer each.
TEST_F(LayerManagerTest, RepeatedThemesOfOneFileStackTheirNumbers) {
  // Every add without a name asks for a unique form of the file's base name. The first theme keeps
  // "cycle_hire" and ends at the bottom, index 59. The third clashes first with "cycle_hire", then
  // with "cycle_hire 1", and so becomes "cycle_hire 1 2".
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(add(testData("vector/cycle_hire.shp")));
  EXPECT_EQ(manager.GetLayer(59)->Name(), "cycle_hire");
  EXPECT_EQ(manager.GetLayer(58)->Name(), "cycle_hire 1");
  EXPECT_EQ(manager.GetLayer(57)->Name(), "cycle_hire 1 2");
  QString last = "cycle_hire";
  for (int i = 1; i < 60; ++i) last += ' ' + QString::number(i);
  EXPECT_EQ(manager.GetLayer(0)->Name(), last);
}

TEST_F(LayerManagerTest, FindLayerMatchesNamesExactlyAndFileNamesWhenAsked) {
  const QString roads = copyShapefile("vector/cycle_hire", "data", "roads");
  ASSERT_TRUE(add(roads, "Main streets"));
  ASSERT_TRUE(add(testData("vector/world.shp"), "Roads"));
  // "Main streets" is now at index 1, below "Roads". Theme names match only with exact case.
  EXPECT_EQ(manager.FindLayer("roads", false), nullptr);
  EXPECT_EQ(manager.FindLayer("Roads", false), manager.GetLayer(0));
  EXPECT_EQ(manager.FindLayer("roads.shp", false), nullptr);
  // With file names allowed, both the bare file name and the full path match, but case still
  // counts.
  EXPECT_EQ(manager.FindLayer("roads.shp", true), manager.GetLayer(1));
  EXPECT_EQ(manager.FindLayer(roads, true), manager.GetLayer(1));
  EXPECT_EQ(manager.FindLayer("ROADS.SHP", true), nullptr);
}

TEST_F(LayerManagerTest, MovingAsksFirstAndRenumbers) {
  addThemes({"A", "B", "C", "D"});
  QList<QPair<int, int>> asked;
  manager.OnChangePosition = [&](TLayerManager*, int from, int to, bool&) { asked.append({from, to}); };

  // A target of -1 moves C one place down, from 2 to 3. This is the only move that asks the
  // handler.
  manager.MoveLayer(2, -1, false);
  EXPECT_EQ(names(), (QStringList{"A", "B", "D", "C"}));
  // Moving a theme to its own place, and indices outside the list (4 and -1), change nothing and
  // do not ask.
  manager.MoveLayer(1, 1, false);
  manager.MoveLayer(4, 0, false);
  manager.MoveLayer(-1, 0, false);
  EXPECT_EQ(asked, (QList<QPair<int, int>>{{2, 3}}));

  // A handler that clears process vetoes the move, and the order stays as it was.
  manager.OnChangePosition = [](TLayerManager*, int, int, bool& process) { process = false; };
  manager.MoveLayer(0, 3, false);
  EXPECT_EQ(names(), (QStringList{"A", "B", "D", "C"}));
  // MapIndex follows each theme's position after every move.
  for (int i = 0; i < manager.LayerCount(); ++i) EXPECT_EQ(manager.GetLayer(i)->MapIndex, i);
  EXPECT_EQ(manager.FindLayerByMapIndex(2)->Name(), "D");
}

TEST_F(LayerManagerTest, RemovingAsksFirstAndReportsTheRemovedTheme) {
  addThemes({"A", "B", "C"});
  QStringList removed;
  manager.OnLayerRemoved = [&](TLayerManager*, const QString& name, const QString& file) {
    removed << name + "|" + QFileInfo(file).fileName();
  };
  // The handler refuses index 0. Indices 3 and -1 lie outside the list and are ignored without a
  // report.
  manager.OnRemoveLayer = [](TLayerManager*, int index, const QString&, bool& remove) { remove = index != 0; };
  manager.RemoveLayer(0);
  manager.RemoveLayer(3);
  manager.RemoveLayer(-1);
  EXPECT_EQ(names(), (QStringList{"A", "B", "C"}));
  manager.RemoveLayer(1);
  EXPECT_EQ(names(), (QStringList{"A", "C"}));
  // OnLayerRemoved reports only the removal that actually happened, with the theme's name and its
  // file.
  EXPECT_EQ(removed, QStringList{"B|cycle_hire.shp"});
  EXPECT_EQ(manager.GetLayer(1)->MapIndex, 1);
  // The last valid index is now 1, so index 2 gives null.
  EXPECT_EQ(manager.GetLayer(2), nullptr);
}

TEST_F(LayerManagerTest, TheViewCollectionMirrorsTheThemeOrder) {
  cv::mc::MapView view;
  view.resize(400, 300);
  addThemes({"A", "B"});
  // A and B were added before the view was attached, so SetMap must also put them into the view.
  manager.SetMap(&view);
  ASSERT_TRUE(add(testData("raster/l7_rgb.jpg"), "Image", shapeArc, true));
  ASSERT_TRUE(add(testData("vector/world.shp"), "Top"));
  // Mirrored means the view has the same number of layers, and at each index its layer is the same
  // object as that theme's SourceLayer.
  auto mirrored = [&] {
    if (view.layerCount() != manager.LayerCount()) return false;
    for (int i = 0; i < manager.LayerCount(); ++i)
      if (view.layer(i) != manager.GetLayer(i)->SourceLayer || manager.ComponentLayer(i) != view.layer(i)) return false;
    return true;
  };
  EXPECT_EQ(names(), (QStringList{"Top", "A", "B", "Image"}));
  EXPECT_TRUE(mirrored());
  // Top moves to index 2, giving A, B, Top, Image. Removing index 1 then leaves A (docks), Top
  // (world) and Image, which gives the three shapes checked below.
  manager.MoveLayer(0, 2, false);
  EXPECT_TRUE(mirrored());
  manager.RemoveLayer(1);
  EXPECT_TRUE(mirrored());
  EXPECT_EQ(manager.ComponentShape(0), shapePoint);
  EXPECT_EQ(manager.ComponentShape(1), shapePolygon);
  EXPECT_EQ(manager.ComponentShape(2), shapeUnknown);  // the image
  // An index past the list gives null.
  EXPECT_EQ(manager.ComponentLayer(7), nullptr);
}

TEST_F(LayerManagerTest, SetExtentGrowsTheFullExtentAndRecomputesVisibility) {
  cv::mc::MapView view;
  view.resize(1000, 500);
  manager.SetMap(&view);
  addThemes({"Near", "Far"});
  TLayer* near = manager.GetLayer(0);
  TLayer* far = manager.GetLayer(1);
  near->IsVisible = far->IsVisible = true;
  // Near is drawn only at scales up to 10000, so it disappears when the view is zoomed out.
  near->MaxScale = 10000;  // only when zoomed in
  QList<cv::mc::Rect> reported;
  manager.OnSetExtent = [&](TLayerManager*, const cv::mc::Rect& r) { reported.append(r); };

  // Rectangles are given as left, top, right, bottom, with top above bottom.
  const cv::mc::Rect wide{-5000, 3000, 5000, -3000};
  manager.SetExtent(wide, true);
  const cv::mc::Rect grown = view.fullExtent();
  EXPECT_LE(grown.left, wide.left);
  EXPECT_GE(grown.top, wide.top);
  EXPECT_GE(grown.right, wide.right);
  EXPECT_LE(grown.bottom, wide.bottom);
  EXPECT_GT(manager.CurrentScale(), 10000);
  EXPECT_FALSE(near->SourceLayer->visible());
  EXPECT_TRUE(far->SourceLayer->visible());

  // 1 map unit over 1000 pixels: scale 3.6576.
  manager.SetExtent(cv::mc::Rect{0, 0.5, 1, 0}, false);
  EXPECT_NEAR(manager.CurrentScale(), 3.6576, 1e-9);
  EXPECT_TRUE(near->SourceLayer->visible());
  // Both calls report their extent whatever their flag. The second rectangle already matches the
  // view's 2:1 shape, so it is reported exactly as given.
  ASSERT_EQ(reported.size(), 2);
  EXPECT_EQ(reported[1], (cv::mc::Rect{0, 0.5, 1, 0}));

  manager.PushExtent();
  manager.SetExtent(wide, false);
  // Going back restores the pushed extent centred on x 0.5, and the buffer is then empty. When
  // empty, the flag decides whether the user is told: false stays silent and true shows the error.
  manager.PreviousExtent(true);
  EXPECT_NEAR(view.extent().center().x, 0.5, 1e-9);
  EXPECT_TRUE(messages().isEmpty());
  manager.PreviousExtent(false);
  EXPECT_TRUE(messages().isEmpty());
  manager.PreviousExtent(true);
  EXPECT_EQ(messages("ERROR"), QStringList{"There are no more extents in the\rprevious extent buffer!"});
}

TEST(ExtentHistory, KeepsTheTenNewestAndSkipsARepeatedTop) {
  GExtentManager history;
  // Eleven pushes keep only ten. The pops then return 11 down to 2, and the oldest entry, 1, has
  // been dropped.
  for (int i = 1; i <= 11; ++i) history.Push(i, i, i, i);
  EXPECT_EQ(history.Count(), 10);
  double l = 0, t = 0, r = 0, b = 0;
  for (int expected = 11; expected >= 2; --expected) {
    ASSERT_TRUE(history.Pop(l, t, r, b));
    EXPECT_EQ(l, expected);
  }
  EXPECT_FALSE(history.Pop(l, t, r, b));

  history.Push(1, 2, 3, 4);
  history.Push(1, 2, 3, 4);
  EXPECT_EQ(history.Count(), 1);
  history.Push(5, 6, 7, 8);
  history.Push(1, 2, 3, 4);
  // A push equal to the newest entry is skipped. (1,2,3,4) repeats after (5,6,7,8) and is kept,
  // because only the newest entry is compared.
  EXPECT_EQ(history.Count(), 3);  // only the newest entry is compared
}

TEST_F(LayerManagerTest, TransparencyAppliesToImagesOnly) {
  ASSERT_TRUE(add(testData("raster/l7_rgb.jpg")));
  ASSERT_TRUE(add(testData("vector/world.shp")));
  TLayer* shapes = manager.GetLayer(0);
  TLayer* image = manager.GetLayer(1);
  shapes->SetTransparent(true);
  // A shapefile theme ignores the transparency setting.
  EXPECT_FALSE(shapes->Transparent());
  image->SetTransparent(true);
  image->SetTransparentColour(0x0000FF);
  EXPECT_TRUE(image->Transparent());
  ASSERT_NE(image->ImageLayer(), nullptr);
  EXPECT_TRUE(image->ImageLayer()->transparent());
  // The colour 0x0000FF becomes red, so these colour values keep red in the lowest byte.
  EXPECT_EQ(image->ImageLayer()->transparentColor(), QColor(255, 0, 0));
  EXPECT_TRUE(image->IsImageLayer());
  EXPECT_FALSE(image->IsMapLayer());
  EXPECT_TRUE(manager.HasImageLayers());
  EXPECT_TRUE(image->ReadOnly());
  EXPECT_EQ(image->DefaultColour(), 0);  // symbol operations are neutral on images
}

TEST_F(LayerManagerTest, FilterRectangleOfFourZerosIsNone) {
  ASSERT_TRUE(add(testData("vector/world.shp")));
  TLayer* world = manager.GetLayer(0);
  double x1, y1, x2, y2;
  EXPECT_FALSE(world->GetFilterExtent(x1, y1, x2, y2));
  world->SetFilterExtent(-10, 20, 30, 60);
  ASSERT_TRUE(world->GetFilterExtent(x1, y1, x2, y2));
  EXPECT_EQ(QList<double>({x1, y1, x2, y2}), QList<double>({-10, 20, 30, 60}));
  world->SetFilterExtent(0, 0, 0, 0);
  EXPECT_FALSE(world->GetFilterExtent(x1, y1, x2, y2));
  // Even when no filter is set, the outputs are written, as zeros.
  EXPECT_EQ(QList<double>({x1, y1, x2, y2}), QList<double>({0, 0, 0, 0}));

  world->SetFilterFields({"name_long", "pop"});
  QStringList fields;
  world->GetFilterFields(fields);
  EXPECT_EQ(fields, (QStringList{"name_long", "pop"}));
  world->SetFilterFields({});
  world->GetFilterFields(fields);
  EXPECT_TRUE(fields.isEmpty());
}

TEST_F(LayerManagerTest, FieldNamesCarryTheSystemTypeCodes) {
  ASSERT_TRUE(add(testData("vector/cycle_hire.shp")));
  TLayer* docks = manager.GetLayer(0);
  QStringList all, text;
  docks->GetFieldNames(0, &all, false, false);
  EXPECT_EQ(all, (QStringList{"id", "name", "area", "nbikes", "nempty"}));
  // FieldCache stores each field as "system code,name": code 1 for integer fields and 4 for text
  // fields here.
  EXPECT_EQ(docks->FieldCache, (QStringList{"1,id", "4,name", "4,area", "1,nbikes", "1,nempty"}));
  // The mask 1 << 4 keeps only fields with system code 4, which are name and area. With the third
  // argument true, an empty entry leads the list.
  docks->GetFieldNames(1 << 4, &text, true, false);
  EXPECT_EQ(text, (QStringList{"", "name", "area"}));
}

// Ids and a field's values of the features matching a where-clause, read straight through OGR.
std::pair<int, double> countAndSum(const QString& file, const QString& where, const char* field) {
  GDALAllRegister();
  GDALDatasetUniquePtr ds(GDALDataset::Open(file.toUtf8().constData(), GDAL_OF_VECTOR));
  OGRLayer* layer = ds->GetLayer(0);
  // An empty clause sets no filter, so every feature is counted and summed.
  layer->SetAttributeFilter(where.isEmpty() ? nullptr : where.toUtf8().constData());
  int count = 0;
  double sum = 0;
  for (auto& feature : *layer) {
    ++count;
    sum += feature->GetFieldAsDouble(field);
  }
  return {count, sum};
}

TEST_F(LayerManagerTest, SelectionsCombineByModeAndSumTheirField) {
  const QString file = testData("vector/cycle_hire.shp");
  ASSERT_TRUE(add(file));
  TLayer* docks = manager.GetLayer(0);
  const auto [westCount, westBikes] = countAndSum(file, "area = 'West End'", "nbikes");
  const auto [allCount, allBikes] = countAndSum(file, {}, "nbikes");
  ASSERT_GT(westCount, 1);

  // With nothing selected, a sum over the selection is 0. With the flag false, the sum covers
  // every record.
  EXPECT_EQ(docks->SumField("nbikes", true), 0.0);
  EXPECT_DOUBLE_EQ(docks->SumField("nbikes", false), allBikes);
  docks->SelectByExpression("area = 'West End'", selectionAdd);
  EXPECT_EQ(docks->Selection.Count(), westCount);
  EXPECT_DOUBLE_EQ(docks->SumField("nbikes", true), westBikes);
  EXPECT_EQ(docks->SelectedRecords()->count(), westCount);
  docks->SelectByExpression("area = 'West End' AND nbikes > 5", selectionRemove);
  // Removing West End docks with more than five bikes leaves the West End docks with five or
  // fewer.
  EXPECT_EQ(docks->Selection.Count(), countAndSum(file, "area = 'West End' AND nbikes <= 5", "id").first);
  docks->SelectAll();
  EXPECT_EQ(docks->Selection.Count(), allCount);
  docks->SelectByExpression("area = 'West End'", selectionToggle);
  // Toggling after select-all deselects exactly the West End docks.
  EXPECT_EQ(docks->Selection.Count(), allCount - westCount);
  docks->ClearSelection();
  EXPECT_EQ(docks->Selection.Count(), 0);
  docks->SelectMultiples("nbikes", 5);
  // A record is selected when its nbikes value is a multiple of 5.
  EXPECT_EQ(docks->Selection.Count(), countAndSum(file, "nbikes % 5 = 0", "id").first);
}

TEST_F(LayerManagerTest, SelectionByAnotherThemeFindsWhatItsShapesTouch) {
  ASSERT_TRUE(add(testData("vector/cycle_hire.shp"), "Docks"));
  ASSERT_TRUE(add(testData("vector/world.shp"), "World"));
  TLayer* world = manager.GetLayer(0);
  TLayer* docks = manager.GetLayer(1);
  docks->SelectByExpression("id = 1", selectionAdd);
  // Dock 1 is selected, and the country that relates to it is selected in World.
  world->SelectByTheme(*docks, cv::mc::relationContainedBy, false, 1, {});
  ASSERT_EQ(world->Selection.Count(), 1);
  auto selected = world->SelectedRecords();
  selected->moveFirst();
  EXPECT_EQ(selected->text("name_long"), "United Kingdom");
}

TEST_F(LayerManagerTest, SmallFeaturesAreSelectedByLengthOrArea) {
  const QString file = testData("vector/world.shp");
  ASSERT_TRUE(add(file));
  TLayer* world = manager.GetLayer(0);
  world->SelectSmall(0);
  EXPECT_EQ(world->Selection.Count(), 0);
  // The threshold is inclusive, since features of area exactly 1.0 count in the loop below. A
  // threshold of 0 selected nothing.
  world->SelectSmall(1.0);  // square degrees
  int expected = 0;
  auto* layer = world->MapLayer();
  auto all = layer->records();
  for (all->moveFirst(); !all->isEOF(); all->moveNext())
    if (layer->shapeOf(all->currentId()).area() <= 1.0) ++expected;
  EXPECT_GT(expected, 0);
  EXPECT_EQ(world->Selection.Count(), expected);
}

TEST_F(LayerManagerTest, CoordinateSystemsFromProjectionFiles) {
  EXPECT_EQ(manager.MapCoordinateSystemName(), "(unknown)");
  // A missing file is refused and leaves the system unknown.
  EXPECT_FALSE(manager.SetMapCoordinateSystemFile(path("missing.prj")));
  ASSERT_TRUE(manager.SetMapCoordinateSystemFile(testData("vector/NY8_utm18.prj")));
  EXPECT_EQ(manager.MapCoordinateSystemType(), csProjected);
  EXPECT_EQ(manager.MapCoordinateSystemName(), "Projected");
  ASSERT_TRUE(manager.SetMapCoordinateSystemFile(testData("vector/world.prj")));
  EXPECT_EQ(manager.MapCoordinateSystemName(), "Geographic");
  manager.ClearMapCoordinateSystem();
  EXPECT_EQ(manager.MapCoordinateSystemType(), csUnknown);
  // Clearing resets the type and forgets the file name.
  EXPECT_TRUE(manager.MapCoordinateSystemFile.isEmpty());

  ASSERT_TRUE(add(testData("vector/fylk-val-ll.shp")));
  TLayer* lines = manager.GetLayer(0);
  EXPECT_FALSE(lines->IsProjected());  // no projection file
  EXPECT_EQ(lines->CoordinateSystemType(), csUnknown);
  ASSERT_TRUE(lines->SetCoordinateSystemFile(testData("vector/world.prj")));
  EXPECT_EQ(lines->CoordinateSystemType(), csGeographic);
  EXPECT_EQ(lines->CoordinateSystemFilename, testData("vector/world.prj"));

  QFile garbage(path("garbage.prj"));
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  garbage.write("this is not a coordinate system");
  garbage.close();
  // A file that does not parse is refused, and it also clears the file name set before.
  EXPECT_FALSE(lines->SetCoordinateSystemFile(path("garbage.prj")));
  EXPECT_FALSE(lines->IsProjected());
  EXPECT_TRUE(lines->CoordinateSystemFilename.isEmpty());

  // A shapefile's own projection file is taken over without its name.
  ASSERT_TRUE(add(testData("vector/NY8_utm18.shp")));
  EXPECT_EQ(manager.GetLayer(0)->CoordinateSystemType(), csProjected);
  EXPECT_TRUE(manager.GetLayer(0)->CoordinateSystemFilename.isEmpty());
}

TEST(LayerDisplay, CoordinatesAreNegatedThenSwapped) {
  TLayerManager manager;
  double x = 1, y = 2;
  manager.ToDisplay(x, y);
  EXPECT_EQ(QPointF(x, y), QPointF(1, 2));
  manager.NegateX = manager.NegateY = manager.SwapXY = true;
  manager.ToDisplay(x, y);
  // Negation comes first, then the swap: (1, 2) becomes (-1, -2) and then (-2, -1).
  EXPECT_EQ(QPointF(x, y), QPointF(-2, -1));
}

TEST_F(LayerManagerTest, SymbolPropertiesGoToTheComponentLayer) {
  ASSERT_TRUE(add(testData("vector/world.shp")));
  TLayer* world = manager.GetLayer(0);
  world->SetDefaultColour(0x00FF00);
  world->SetOutlineColour(0x0000FF);
  world->SetOutline(false);
  world->SetSize(3);
  world->SetStyle(2);
  const cv::mc::Symbol symbol = *world->MapLayer()->symbol();
  EXPECT_EQ(symbol.colour(), QColor(0, 255, 0));
  // 0x0000FF reaches the symbol as red, in the same byte order as image transparency.
  EXPECT_EQ(symbol.outlineColour(), QColor(255, 0, 0));
  EXPECT_FALSE(symbol.outline());
  EXPECT_EQ(symbol.size(), 3);
  EXPECT_EQ(symbol.style(), 2);
  EXPECT_EQ(world->DefaultColour(), 0x00FF00);
  // The selection derived its symbol from the theme's when the theme was added: yellow.
  EXPECT_EQ(world->Selection.SymbolColour(), 65535);
}


// A projection file that breaks the first-line rule leaves the map (and the display) without a
// system, also when one was set before; the next good file applies again.
TEST_F(LayerManagerTest, AMalformedProjectionFileLeavesTheMapWithoutASystem) {
  QFile spread(path("spread.prj"));
  ASSERT_TRUE(spread.open(QIODevice::WriteOnly));
  // The text starts with a newline, so the definition is not on the first line.
  spread.write("\nGEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
               "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]");
  spread.close();
  ASSERT_TRUE(manager.SetMapCoordinateSystemFile(testData("vector/world.prj")));
  ASSERT_TRUE(manager.SetDisplayCoordinateSystemFile(testData("vector/world.prj")));
  // Each refusal also clears the system that was set before it, for the map and for the display
  // alike.
  EXPECT_FALSE(manager.SetMapCoordinateSystemFile(path("spread.prj")));
  EXPECT_FALSE(manager.SetDisplayCoordinateSystemFile(path("spread.prj")));
  EXPECT_EQ(manager.MapCoordinateSystemType(), csUnknown);
  EXPECT_TRUE(manager.MapCoordinateSystemFile.isEmpty());
  EXPECT_EQ(manager.DisplayCoordinateSystemType(), csUnknown);
  EXPECT_TRUE(manager.DisplayCoordinateSystemFile.isEmpty());
  EXPECT_TRUE(manager.SetMapCoordinateSystemFile(testData("vector/NY8_utm18.prj")));
}

TEST_F(LayerManagerTest, MetricConversionsOfTheMapSystem) {
  const cv::mc::Point at{10, 60};
  // Without a map system every value stays as it is.
  EXPECT_EQ(manager.ToMetres(at, 9001), at);
  EXPECT_EQ(manager.FromMetres(at, 9001), at);
  EXPECT_EQ(manager.DistanceInMapUnits(at, 9001, 500), 500);

  ASSERT_TRUE(manager.SetMapCoordinateSystemFile(testData("vector/world.prj")));
  const cv::mc::Point metres = manager.ToMetres(at, 9001);
  // The working system's x grows by the equator's metres per degree (semi-major axis x pi / 180).
  const double metresPerDegree = 6378137.0 * M_PI / 180;
  EXPECT_NEAR(metres.x, 10 * metresPerDegree, 1e-3);
  const cv::mc::Point kilometres = manager.ToMetres(at, 9036);
  EXPECT_NEAR(kilometres.x, metres.x / 1000, 1e-6);
  const cv::mc::Point back = manager.FromMetres(metres, 9001);
  EXPECT_NEAR(back.x, at.x, 1e-9);
  EXPECT_NEAR(back.y, at.y, 1e-9);
  // The distance is given in the named unit and returned in map units: the metres in one degree at
  // the equator come back as 1 degree.
  EXPECT_NEAR(manager.DistanceInMapUnits(at, 9001, metresPerDegree), 1.0, 1e-9);
  EXPECT_NEAR(manager.DistanceInMapUnits(at, 9036, metresPerDegree / 1000), 1.0, 1e-9);
  // A unit code the conversions do not know leaves the point as it is.
  EXPECT_EQ(manager.ToMetres(at, 1234), at);

  // A projected map in metres measures a distance as itself, at any latitude.
  ASSERT_TRUE(manager.SetMapCoordinateSystemFile(testData("vector/NY8_utm18.prj")));
  EXPECT_NEAR(manager.DistanceInMapUnits({500000, 4500000}, 9001, 1000), 1000, 1e-9);
  // 1000 feet are 304.8 metres, which is 304.8 units on a map in metres.
  EXPECT_NEAR(manager.DistanceInMapUnits({500000, 4500000}, 9002, 1000), 304.8, 1e-9);
}

}  // namespace
