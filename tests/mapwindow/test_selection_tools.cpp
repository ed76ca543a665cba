// The selection and measuring tools driven through the map window: clicks and drags of the
// Select Records tool with Shift and Ctrl, its search shapes and relations, the spatial overlay,
// select all and clear, and the Measure tool's read-out.
#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QDialog>
#include <QPlainTextEdit>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "component/coordinate_system.h"
#include "component/geometry.h"
#include "component/map_layer.h"
#include "component/record_set.h"
#include "documentwindows/query_builder.h"
#include "map_window_fixture.h"
#include "mapwindow/spatial_overlay_dialog.h"
#include "mapwindow/view_tracker.h"

namespace {

class SelectionToolsTest : public MapWindowTest {
protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    window->show();
  }

  // A shapefile of the test's own with a NAME field, added on top and made the current theme.
  TLayer* addShapes(const QString& name, OGRwkbGeometryType type,
                    const std::vector<std::pair<const char*, const char*>>& features) {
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
    return addCurrentTheme(file, name);
  }

  // Three plots in a row along the bottom of a view where one pixel is one map unit.
  TLayer* addPlots() {
    TLayer* plots = addShapes("Plots", wkbPolygon,
                              {{"West", "POLYGON((0 0,0 100,100 100,100 0,0 0))"},
                               {"Middle", "POLYGON((100 0,100 100,200 100,200 0,100 0))"},
                               {"East", "POLYGON((200 0,200 100,400 100,400 0,200 0))"}});
    setExtent(0, 0, 400, 300);
    return plots;
  }

  // The NAME of each selected feature, in feature order.
  static QStringList selectedNames(const TLayer& theme) {
    QStringList names;
    const std::unique_ptr<cv::mc::RecordSet> records = theme.SelectedRecords();
    if (!records) return names;
    for (records->moveFirst(); !records->isEOF(); records->moveNext()) names << records->text(QStringLiteral("NAME"));
    return names;
  }

  void chooseTool(const char* button) { window->ToolButton(QLatin1String(button))->click(); }
  void check(const char* item) { window->findChild<QAction*>(QLatin1String(item))->trigger(); }

  // A click at a map point (one unit per pixel, the view's origin at the map's bottom left).
  void clickAt(double x, double y, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(window->mapViewWidget, Qt::LeftButton, modifiers, QPoint(int(x), int(300 - y)));
  }
};

TEST_F(SelectionToolsTest, PointClicksReplaceAddAndToggleWithShiftAndCtrl) {
  TLayer* plots = addPlots();
  ASSERT_NE(plots, nullptr);
  chooseTool("buttonSelectRecords");
  check("mniSearchPoint");
  const struct {
    double x, y;
    Qt::KeyboardModifiers modifiers;
    QStringList selected;
    const char* why;
  } clicks[] = {
      {50, 50, Qt::NoModifier, {"West"}, "the polygon under the click"},
      {150, 50, Qt::ShiftModifier, {"West", "Middle"}, "Shift adds"},
      {50, 50, Qt::ControlModifier, {"Middle"}, "Ctrl on a selected polygon removes it"},
      {50, 50, Qt::ControlModifier, {"West", "Middle"}, "Ctrl on an unselected one adds it"},
      {300, 50, Qt::NoModifier, {"East"}, "a plain click replaces the selection"},
      {300, 200, Qt::NoModifier, {}, "a plain click on nothing clears it"},
  };
  for (const auto& click : clicks) {
    clickAt(click.x, click.y, click.modifiers);
    EXPECT_EQ(selectedNames(*plots), click.selected) << click.why;
  }
  EXPECT_EQ(tracker->asked().size(), 0u) << "a point click tracks nothing";
}

TEST_F(SelectionToolsTest, PointClickOnAPointThemeTakesTheNearestWithinTheTolerance) {
  TLayer* wells = addShapes("Wells", wkbPoint, {{"Near", "POINT(105 100)"}, {"Nearer", "POINT(102 100)"}});
  ASSERT_NE(wells, nullptr);
  setExtent(0, 0, 400, 300);
  wells->IDTolerance = 10;
  chooseTool("buttonSelectRecords");
  check("mniSearchPoint");
  clickAt(100, 100);
  EXPECT_EQ(selectedNames(*wells), QStringList{"Nearer"});
  clickAt(100, 200);
  EXPECT_EQ(selectedNames(*wells), QStringList{}) << "nothing within the tolerance";
}

// The rectangle covers West wholly, Middle in part and misses East.
TEST_F(SelectionToolsTest, DraggedShapesSelectByTheCheckedRelation) {
  TLayer* plots = addPlots();
  ASSERT_NE(plots, nullptr);
  chooseTool("buttonSelectRecords");
  const cv::mc::Shape rectangle = cv::mc::Shape::rectangle(cv::mc::Rect{-10, 150, 150, -10});
  const cv::mc::Shape line = cv::mc::Shape::line({{{50, 50}, {250, 50}}});
  const struct {
    const char* shapeItem;
    const char* relationItem;
    cv::mc::Shape drawn;
    QStringList selected;
  } cases[] = {
      {"mniSearchRectangle", "mniRelationContaining", rectangle, {"West"}},
      {"mniSearchRectangle", "mniRelationEdgeTouch", rectangle, {"West", "Middle"}},
      {"mniSearchPolygon", "mniRelationContaining", cv::mc::Shape::polygon({{{-10, -10}, {-10, 150}, {150, -10}}}),
       {}},
      {"mniSearchLine", "mniRelationLineCross", line, {"West", "Middle", "East"}},
  };
  for (const auto& c : cases) {
    check(c.shapeItem);
    check(c.relationItem);
    tracker->push(c.drawn);
    clickAt(50, 50);
    EXPECT_EQ(selectedNames(*plots), c.selected) << c.shapeItem << " " << c.relationItem;
  }
  const std::vector<cv::mc::TrackKind> asked = {cv::mc::TrackKind::Rectangle, cv::mc::TrackKind::Rectangle,
                                                cv::mc::TrackKind::Polygon, cv::mc::TrackKind::Line};
  EXPECT_EQ(tracker->asked(), asked);

  // A cancelled drag ends the tool after the plain click cleared the selection; the relations
  // do not apply to clicked points.
  clickAt(50, 50);
  EXPECT_EQ(plots->Selection.Count(), 0);
  check("mniSearchPoint");
  EXPECT_FALSE(window->findChild<QAction*>("mniRelationContaining")->isEnabled());
  EXPECT_FALSE(window->mniPromptForSQL->isEnabled());
}

TEST_F(SelectionToolsTest, PromptForSqlNarrowsADraggedSelection) {
  TLayer* plots = addPlots();
  ASSERT_NE(plots, nullptr);
  chooseTool("buttonSelectRecords");
  check("mniRelationEdgeTouch");
  window->mniPromptForSQL->setChecked(true);
  dialogs.setAnswers({"NAME = 'Middle'"});
  tracker->push(cv::mc::Shape::rectangle(cv::mc::Rect{-10, 150, 150, -10}));
  clickAt(50, 50);
  EXPECT_EQ(selectedNames(*plots), QStringList{"Middle"});
}

TEST_F(SelectionToolsTest, SpatialOverlayUsesAllFeaturesOfAThemeWithoutSelection) {
  TLayer* plots = addPlots();
  ASSERT_NE(plots, nullptr);
  TLayer* wells = addShapes("Wells", wkbPoint, {{"A", "POINT(50 50)"}, {"B", "POINT(350 50)"}});
  ASSERT_NE(wells, nullptr);
  toc().SetCurrentLayer(plots);
  window->UpdateCommandStates();
  QAction* overlay = window->MenuAction("mniSpatialOverlay");
  ASSERT_TRUE(overlay->isEnabled());

  int relationShown = -1;
  dialogs.setFormHandler([&](QDialog& form) {
    auto* options = qobject_cast<TfrmSpatialOverlay*>(&form);
    if (!options) return false;
    relationShown = options->Relation();
    options->SetRelation(cv::mc::relationContainedBy);
    return true;
  });
  dialogs.setAnswers({"Wells", ""});
  overlay->trigger();
  EXPECT_EQ(relationShown, cv::mc::relationAreaIntersect) << "the dialog starts at its seventh item";
  EXPECT_EQ(selectedNames(*plots), (QStringList{"West", "East"}));
  EXPECT_EQ(messages("FORM"), QStringList{"Current Theme Selection Criteria..."});

  // With a selection in the other theme only its features search.
  wells->SelectByExpression(QStringLiteral("NAME = 'B'"), selectionAdd);
  dialogs.setAnswers({"Wells", ""});
  overlay->trigger();
  EXPECT_EQ(selectedNames(*plots), QStringList{"East"});

  // A cancelled expression prompt changes nothing.
  dialogs.setAnswers({"Wells", "!cancel"});
  plots->ClearSelection();
  overlay->trigger();
  EXPECT_EQ(plots->Selection.Count(), 0);
}

TEST_F(SelectionToolsTest, SelectAllAndClearAreUngreyedWithTheirTheme) {
  TLayer* plots = addPlots();
  ASSERT_NE(plots, nullptr);
  QAction* all = window->MenuAction("mniSelectAllFeatures");
  QAction* clear = window->MenuAction("mniClearSelectedFeatures");
  EXPECT_TRUE(all->isEnabled());
  EXPECT_FALSE(clear->isEnabled()) << "nothing to clear";
  EXPECT_TRUE(window->ToolButton("buttonSelectRecords")->isEnabled());
  EXPECT_TRUE(window->ToolButton("buttonMeasure")->isEnabled());
  all->trigger();
  EXPECT_EQ(plots->Selection.Count(), 3);
  EXPECT_EQ(window->panelGeneralInformation->text(), " 3 feature(s) selected.");
  ASSERT_TRUE(clear->isEnabled());
  clear->trigger();
  EXPECT_EQ(plots->Selection.Count(), 0);
  EXPECT_FALSE(clear->isEnabled());
}

TEST_F(SelectionToolsTest, MeasureShowsDistanceAreaAndPerimeterInTheStatusBar) {
  ASSERT_NE(addPlots(), nullptr);
  manager().DistanceDecimals = 2;
  manager().AreaDecimals = 0;
  chooseTool("buttonMeasure");
  const cv::mc::Shape triangle = cv::mc::Shape::polygon({{{0, 0}, {3, 0}, {3, 4}}});
  const struct {
    const char* item;
    cv::mc::Shape sketch;
    double factor;
    QString shown;
  } cases[] = {
      {"mniMeasurePerimeter", triangle, 1, " Perimeter = 12.00 mu."},
      {"mniMeasureArea", triangle, 1, " Area = 6 sqmu."},
      {"mniMeasureDistance", cv::mc::Shape::line({{{0, 0}, {1000, 0}, {1000, 234.5}}}), 1, " Distance = 1,234.50 mu."},
      {"mniMeasureDistance", cv::mc::Shape::line({{{0, 0}, {0, 2}}}), 0.5, " Distance = 1.00 mu."},
  };
  for (const auto& c : cases) {
    check(c.item);
    manager().DistanceFactor = c.factor;
    tracker->push(c.sketch);
    clickAt(10, 10);
    EXPECT_EQ(window->panelGeneralInformation->text(), c.shown) << c.item;
  }
  EXPECT_EQ(tracker->asked().back(), cv::mc::TrackKind::Line);
  EXPECT_EQ(tracker->asked().front(), cv::mc::TrackKind::Polygon);
}

// With the window's own tracker and real clicks: A, B, then a double click at C measures the
// whole line A-B-C, and a polygon's area counts its first click too.
TEST_F(SelectionToolsTest, MeasureWithTheMouseStartsAtTheFirstClick) {
  ASSERT_NE(addPlots(), nullptr);
  window->mapView->setTracker(std::make_shared<TViewTracker>(*window->mapView));
  manager().DistanceDecimals = 2;
  manager().AreaDecimals = 0;
  manager().DistanceFactor = 1;
  chooseTool("buttonMeasure");
  const auto sketch = [this](const std::vector<QPoint>& clicks) {
    // The first click starts the tracking, which waits for the others in a loop of its own.
    QTimer::singleShot(0, [this, clicks] {
      for (std::size_t i = 1; i + 1 < clicks.size(); ++i)
        QTest::mouseClick(window->mapViewWidget, Qt::LeftButton, {}, QPoint(clicks[i].x(), 300 - clicks[i].y()));
      const QPoint last(clicks.back().x(), 300 - clicks.back().y());
      QTest::mouseClick(window->mapViewWidget, Qt::LeftButton, {}, last);
      QTest::mouseDClick(window->mapViewWidget, Qt::LeftButton, {}, last);
    });
    clickAt(clicks.front().x(), clicks.front().y());
  };
  check("mniMeasureDistance");
  sketch({{20, 100}, {120, 100}, {120, 200}});
  EXPECT_EQ(window->panelGeneralInformation->text(), " Distance = 200.00 mu.");
  check("mniMeasureArea");
  sketch({{20, 100}, {120, 100}, {120, 200}});
  EXPECT_EQ(window->panelGeneralInformation->text(), " Area = 5,000 sqmu.");
}

// A degree of longitude at 60 degrees north is about 55.8 km on the WGS 84 ellipsoid, half of
// what it is at the equator; the degree square north of it about 6,123 square kilometres.
TEST_F(SelectionToolsTest, MeasureOnAGeographicMapIsInMetresWhereverTheSketchIs) {
  ASSERT_NE(addPlots(), nullptr);
  manager().MapCoordinateSystem = std::make_shared<cv::mc::CoordinateSystem>(cv::mc::CoordinateSystem::fromEpsg(4326));
  manager().DistanceDecimals = 0;
  manager().AreaDecimals = 0;
  chooseTool("buttonMeasure");
  tracker->push(cv::mc::Shape::line({{{10, 60}, {11, 60}}}));
  clickAt(10, 10);
  QString shown = window->panelGeneralInformation->text();
  ASSERT_TRUE(shown.startsWith(" Distance = ")) << shown.toStdString();
  const double metres = shown.mid(12).section(u' ', 0, 0).remove(u',').toDouble();
  EXPECT_NEAR(metres, 55800, 60);

  check("mniMeasureArea");
  tracker->push(cv::mc::Shape::polygon({{{10, 60}, {11, 60}, {11, 61}, {10, 61}}}));
  clickAt(10, 10);
  shown = window->panelGeneralInformation->text();
  const double squareMetres = shown.mid(8).section(u' ', 0, 0).remove(u',').toDouble();
  EXPECT_NEAR(squareMetres / 1e6, 6123, 5) << shown.toStdString();
}

// The Query Builder command selects what the query finds, combined as its mode says; a query
// that cannot be used is reported and leaves the selection alone.
TEST_F(SelectionToolsTest, QueryBuilderSelectsByTheQueryAndItsMode) {
  TLayer* plots = addPlots();
  ASSERT_NE(plots, nullptr);
  QAction* query = window->MenuAction("mniQueryBuilder");
  ASSERT_TRUE(query->isEnabled());
  auto answer = [this](const QString& text, int mode) {
    dialogs.setFormHandler([text, mode](QDialog& form) {
      auto* builder = qobject_cast<TfrmQueryBuilder*>(&form);
      if (!builder) return false;
      builder->memQuery->setPlainText(text);
      builder->radiogroupMode->button(mode)->setChecked(true);
      return true;
    });
  };
  answer("NAME = 'West' or name = 'East'", queryNewSelection);
  query->trigger();
  EXPECT_EQ(selectedNames(*plots), (QStringList{"West", "East"}));
  answer("NAME <> 'East'", querySelectFromSelection);
  query->trigger();
  EXPECT_EQ(selectedNames(*plots), QStringList{"West"});
  EXPECT_TRUE(window->MenuAction("mniClearSelectedFeatures")->isEnabled());

  answer("NAME = Middle", queryNewSelection);
  query->trigger();
  EXPECT_EQ(selectedNames(*plots), QStringList{"West"});
  EXPECT_EQ(messages("ERROR"),
            QStringList{"The query \"NAME = Middle\" cannot be used:\rThe theme has no field \"Middle\" (a text value "
                        "needs single quotes)."});
}

}  // namespace
