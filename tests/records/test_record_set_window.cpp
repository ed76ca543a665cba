// The record set window on real data: its rows against OGR's reading of the same shapefile, sorting,
// footers, the selection linked both ways with the map, in-place editing, export, and the layout
// surviving a save and reopen of the map.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTableView>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <set>

#include "../support/sqlite_file.h"
#include "common/textcodec.h"
#include "component/coordinate_system.h"
#include "component/map_layer.h"
#include "documentwindows/query_builder.h"
#include "record_set_fixture.h"
#include "records/record_set_field.h"
#include "records/record_set_model.h"
#include "records/record_set_window.h"

namespace {

// Rows are matched to OGR features by position, so with no sort applied each model row is expected
// to hold the feature whose FID equals the row number.
TEST_F(RecordSetWindowTest, RowsShowTheShapefileAsOgrReadsIt) {
  TLayer* layer = addTheme("vector/cycle_hire.shp");
  ASSERT_TRUE(layer);
  TRecordSetWindow* window = open(*layer);
  ASSERT_TRUE(window);
  // The title is the theme's name between "Attributes for " and "...", so a theme named Hire gives
  // "Attributes for Hire...", as the script test further down also checks.
  EXPECT_EQ(window->windowTitle(), layer->Name().prepend("Attributes for ") + "...");
  TRecordSetModel& model = *window->Model();

  // The same shapefile is opened a second time through GDAL itself, read-only, so the expected
  // values come from OGR and not from the model's own reading.
  GDALDatasetUniquePtr data(GDALDataset::Open(testData("vector/cycle_hire.shp").toUtf8().constData(), GDAL_OF_VECTOR));
  OGRLayer* ogr = data->GetLayer(0);
  // This is an assertion rather than an expectation: the sampled rows below index both the model
  // and the OGR layer, and they must not run past either one.
  ASSERT_EQ(model.rowCount(), ogr->GetFeatureCount());
  // Every attribute field shown, in order, then the point's coordinates.
  QStringList names;
  for (const TRecordSetField& field : model.Fields()) names << field.FieldName;
  QStringList expected;
  for (int i = 0; i < ogr->GetLayerDefn()->GetFieldCount(); ++i)
    expected << QString::fromUtf8(ogr->GetLayerDefn()->GetFieldDefn(i)->GetNameRef());
  // The two coordinate columns come after every attribute field, X before Y.
  expected << "SHAPE.X" << "SHAPE.Y";
  EXPECT_EQ(names, expected);

  const int name = column(model, "name"), bikes = column(model, "nbikes"), x = column(model, "SHAPE.X");
  // The decimals are set after the window has opened, and the X cells are then expected with
  // exactly four decimals.
  manager().Decimals = 4;
  // The loop samples the first two rows, one in the middle and the last. Row 400 exists because
  // the status check below counts 742 records.
  for (int row : {0, 1, 400, model.rowCount() - 1}) {
    // GetFeature takes the row as the FID. Shapefile FIDs start at 0, so unsorted row n is feature
    // n.
    std::unique_ptr<OGRFeature> feature(ogr->GetFeature(row));
    ASSERT_TRUE(feature);
    EXPECT_EQ(model.CellText(row, name), QString::fromUtf8(feature->GetFieldAsString("name"))) << row;
    // Integers are numbers shown without decimals (the field keeps none).
    EXPECT_EQ(model.CellText(row, bikes), QString::number(feature->GetFieldAsInteger("nbikes"))) << row;
    // toPoint is valid here only because the layer holds points. The X cell must equal OGR's X in
    // fixed notation with the four decimals set above.
    const auto* point = feature->GetGeometryRef()->toPoint();
    EXPECT_EQ(model.CellText(row, x), QString::number(point->getX(), 'f', 4)) << row;
  }
  // The first status text is the selection count (none yet). The third is the record count, the
  // one the refresh test recounts. The last names which records are shown.
  EXPECT_EQ(window->StatusTexts(), (QStringList{"0", "742", "742", "all records"}));
}

// A projected polygon layer, where area and perimeter are computed in the map's units. An area
// factor of 0.0001 turns square metres into hectares.
TEST_F(RecordSetWindowTest, PolygonsShowAreaAndPerimeterInTheMapsUnits) {
  TLayer* layer = addTheme("vector/NY8_utm18.shp");
  ASSERT_TRUE(layer);
  manager().AreaFactor = 0.0001;
  manager().DistanceDecimals = 2;
  TRecordSetWindow* window = open(*layer);
  ASSERT_TRUE(window);
  TRecordSetModel& model = *window->Model();
  const int area = column(model, "SHAPE.AREA");
  // Area and perimeter are appended as the last two columns. Their positions are asserted because
  // the cell below is read by index.
  ASSERT_EQ(area, model.columnCount() - 2);
  EXPECT_EQ(column(model, "SHAPE.PERIMETER"), model.columnCount() - 1);

  GDALDatasetUniquePtr data(GDALDataset::Open(testData("vector/NY8_utm18.shp").toUtf8().constData(), GDAL_OF_VECTOR));
  std::unique_ptr<OGRFeature> feature(data->GetLayer(0)->GetFeature(7));
  // The row and the FID are again the same, since nothing is sorted. The formatting follows
  // DistanceDecimals: for example, 2,500,000 m² times 0.0001 is shown as "250.00".
  const double hectares = feature->GetGeometryRef()->toPolygon()->get_Area() * 0.0001;
  EXPECT_EQ(model.CellText(7, area), QString::number(hectares, 'f', 2));
}

// On a geographic map the areas are square metres on the ellipsoid, times the map's factor: each
// country's as OGR gives it on an equal-area projection centred on the country.
TEST_F(RecordSetWindowTest, AGeographicMapsAreasAreOnTheEllipsoid) {
  // The map is made geographic (EPSG:4326) before the theme is added, so areas cannot be taken as
  // plain planar areas of degree coordinates.
  manager().MapCoordinateSystem = std::make_shared<cv::mc::CoordinateSystem>(cv::mc::CoordinateSystem::fromEpsg(4326));
  TLayer* layer = addTheme("vector/world.shp");
  ASSERT_TRUE(layer);
  // With 0 distance decimals the cells are whole square kilometres. They may carry thousands
  // separators, which the comparison below strips before parsing.
  manager().AreaFactor = 0.000001;  // square kilometres
  manager().DistanceDecimals = 0;
  TRecordSetWindow* window = open(*layer);
  ASSERT_TRUE(window);
  TRecordSetModel& model = *window->Model();
  const int area = column(model, "SHAPE.AREA");
  ASSERT_GE(area, 0);

  GDALDatasetUniquePtr data(GDALDataset::Open(testData("vector/world.shp").toUtf8().constData(), GDAL_OF_VECTOR));
  OGRLayer* countries = data->GetLayer(0);
  for (int row : {1, 5, 40, 100}) {
    // The feature is looked up by the row's id rather than the row number, so the check does not
    // depend on the row order.
    std::unique_ptr<OGRFeature> feature(countries->GetFeature(GIntBig(model.IdAt(row))));
    ASSERT_TRUE(feature) << row;
    // The geometry is cloned because transform() changes it in place, and the feature still owns
    // the original.
    std::unique_ptr<OGRGeometry> shape(feature->GetGeometryRef()->clone());
    OGREnvelope box;
    shape->getEnvelope(&box);
    // A narrow envelope keeps the projection centre inside the country. A country spanning the
    // antimeridian would have an envelope nearly 360 degrees wide and a misplaced centre.
    ASSERT_LT(box.MaxX - box.MinX, 60) << "a country far from the antimeridian";
    OGRSpatialReference geographic, equalArea;
    geographic.SetWellKnownGeogCS("WGS84");
    // Traditional GIS order makes the transformation read x as longitude and y as latitude, as the
    // shapefile stores them. WGS84's authority order is latitude first.
    geographic.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    equalArea.SetWellKnownGeogCS("WGS84");
    // Lambert azimuthal equal-area takes the centre latitude and longitude of the envelope and
    // zero false easting and northing. It preserves area, so the planar area after projecting is
    // the area on the ellipsoid.
    equalArea.SetLAEA((box.MinY + box.MaxY) / 2, (box.MinX + box.MaxX) / 2, 0, 0);
    std::unique_ptr<OGRCoordinateTransformation> project(OGRCreateCoordinateTransformation(&geographic, &equalArea));
    ASSERT_EQ(shape->transform(project.get()), OGRERR_NONE);
    // The projected area is in square metres; dividing by 1e6 gives square kilometres.
    const double squareKilometres = OGR_G_Area(OGRGeometry::ToHandle(shape.get())) / 1e6;
    // The tolerance is 1 km² plus 0.1 percent, covering the rounding to whole units. For 500,000
    // km², values within 501 pass.
    EXPECT_NEAR(model.CellText(row, area).remove(',').toDouble(), squareKilometres, 1 + squareKilometres * 1e-3)
        << feature->GetFieldAsString(0);
  }
}

// Each sort is checked for row order and also for losing no record.
TEST_F(RecordSetWindowTest, SortingOrdersRowsByTheColumnAndKeepsEveryRecord) {
  TLayer* layer = addTheme("vector/cycle_hire.shp");
  TRecordSetWindow* window = open(*layer);
  ASSERT_TRUE(window);
  TRecordSetModel& model = *window->Model();
  const int bikes = column(model, "nbikes"), name = column(model, "name");

  // The set of all ids is collected, so a sort that drops or replaces a record changes the set and
  // fails the comparison.
  auto ids = [&] {
    std::set<qint64> all;
    for (int row = 0; row < model.rowCount(); ++row) all.insert(model.IdAt(row));
    return all;
  };
  const std::set<qint64> before = ids();
  for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
    model.sort(bikes, order);
    for (int row = 1; row < model.rowCount(); ++row) {
      // The number column is compared as doubles, because a text comparison would place "10"
      // before "2".
      const double a = model.CellText(row - 1, bikes).toDouble(), b = model.CellText(row, bikes).toDouble();
      ASSERT_TRUE(order == Qt::AscendingOrder ? a <= b : a >= b) << row;
    }
    EXPECT_EQ(ids(), before);
  }
  // Text sorts as text: "10 ..." comes before "2 ..." whatever the numbers say.
  model.sort(name, Qt::AscendingOrder);
  // QString::compare is case-sensitive by default, so the model's text order is held to that
  // order.
  for (int row = 1; row < model.rowCount(); ++row)
    ASSERT_LE(model.CellText(row - 1, name).compare(model.CellText(row, name)), 0) << row;
  // A sorted row still finds its feature: the map's selection paints the right row.
  const qint64 id = model.IdAt(5);
  layer->SelectByExpression(QStringLiteral("FID = %1").arg(id), selectionAdd);
  EXPECT_TRUE(model.RowSelected(5));
  EXPECT_FALSE(model.RowSelected(4));
}

TEST_F(RecordSetWindowTest, SelectionIsLinkedBothWaysWithTheMap) {
  TLayer* layer = addTheme("vector/cycle_hire.shp");
  TRecordSetWindow* window = open(*layer);
  ASSERT_TRUE(window);
  TRecordSetModel& model = *window->Model();

  // The map selects: the rows of those features paint in the selection colour, others stay grey.
  layer->SelectByExpression("nbikes = 0", selectionAdd);
  // The number of map-selected features is kept as the reference count for every check that
  // follows.
  const int selected = layer->Selection.Count();
  ASSERT_GT(selected, 0);
  int painted = 0;
  for (int row = 0; row < model.rowCount(); ++row) {
    const bool isSelected = model.RowSelected(row);
    painted += isSelected;
    // Each row is checked against the layer's selection by that row's id, not by row number.
    EXPECT_EQ(isSelected, layer->Selection.Contains(model.IdAt(row)));
  }
  EXPECT_EQ(painted, selected);
  const int bikes = column(model, "nbikes");
  int firstSelected = 0;
  while (!model.RowSelected(firstSelected)) ++firstSelected;
  // Not editable: the yellow selection colour 9 darker; an unselected row light grey.
  EXPECT_EQ(model.data(model.index(firstSelected, bikes), Qt::BackgroundRole).value<QColor>(), QColor(246, 246, 0));
  EXPECT_EQ(model.data(model.index(firstSelected == 0 ? 1 : 0, bikes), Qt::BackgroundRole).value<QColor>(),
            QColor(246, 246, 246));
  // The first status text follows the map's selection count.
  EXPECT_EQ(window->StatusTexts().first(), QString::number(selected));

  // The table selects: toggling a row changes the map's selection.
  int unselected = 0;
  while (model.RowSelected(unselected)) ++unselected;
  // Toggling one unselected row adds exactly one feature to the map's selection. Toggling it again
  // restores the earlier count.
  window->ToggleRow(unselected);
  EXPECT_TRUE(layer->Selection.Contains(model.IdAt(unselected)));
  EXPECT_EQ(layer->Selection.Count(), selected + 1);
  window->ToggleRow(unselected);
  EXPECT_EQ(layer->Selection.Count(), selected);

  // Promoting puts the selected rows first.
  window->PromoteSelected();
  // After promotion, the selected rows fill rows 0 to selected-1 and no other row is selected.
  for (int row = 0; row < model.rowCount(); ++row) EXPECT_EQ(model.RowSelected(row), row < selected) << row;

  // Select Range needs exactly two selected features; then selects every row between them.
  window->SelectRange();
  EXPECT_EQ(layer->Selection.Count(), selected) << "more than two selected: nothing happens";
  // Clearing the selection on the layer updates the window's count to "0".
  layer->ClearSelection();
  EXPECT_EQ(window->StatusTexts().first(), "0");
  // With the rows sorted by bike count, the range is taken in displayed row order: rows 10 to 14
  // inclusive make 14 − 10 + 1 = 5 features.
  model.sort(bikes, Qt::AscendingOrder);
  window->ToggleRow(10);
  window->ToggleRow(14);
  window->SelectRange();
  EXPECT_EQ(layer->Selection.Count(), 5);
  for (int row = 10; row <= 14; ++row) EXPECT_TRUE(model.RowSelected(row)) << row;
}

// Clicks in the table select as in any list: a click selects the row's feature alone, Ctrl adds
// or takes out, Shift selects from the last clicked row; a double click still toggles the row's
// feature in the selection it found.
TEST_F(RecordSetWindowTest, ClicksCtrlAndShiftClicksSelectFeaturesOnTheMap) {
  TLayer* layer = addTheme("vector/cycle_hire.shp");
  TRecordSetWindow* window = open(*layer);
  ASSERT_TRUE(window);
  // The window is shown so that visualRect gives real geometry and the simulated clicks reach the
  // viewport.
  window->show();
  TRecordSetModel& model = *window->Model();
  auto* table = window->findChild<QTableView*>("gridRecordSet");
  ASSERT_TRUE(table);
  const int column = 1;
  // Each click goes to the centre of the row's cell in column 1, with the given modifier keys.
  auto click = [&](int row, Qt::KeyboardModifiers keys = {}) {
    QTest::mouseClick(table->viewport(), Qt::LeftButton, keys, table->visualRect(model.index(row, column)).center());
  };
  auto selectedRows = [&] {
    QList<int> rows;
    // Only the first 12 rows are checked, which covers every row clicked here (2 to 11).
    for (int row = 0; row < 12; ++row)
      if (layer->Selection.Contains(model.IdAt(row))) rows << row;
    return rows;
  };
  click(2);
  EXPECT_EQ(selectedRows(), QList<int>({2}));
  click(4);
  EXPECT_EQ(selectedRows(), QList<int>({4})) << "a plain click replaces the selection";
  click(6, Qt::ControlModifier);
  EXPECT_EQ(selectedRows(), QList<int>({4, 6}));
  click(4, Qt::ControlModifier);
  EXPECT_EQ(selectedRows(), QList<int>({6})) << "Ctrl on a selected row takes it out";
  // Shift-click anchors on row 4, the last row clicked, even though that Ctrl click took row 4
  // out. The range 4 to 9 becomes the selection.
  click(9, Qt::ShiftModifier);
  EXPECT_EQ(selectedRows(), QList<int>({4, 5, 6, 7, 8, 9})) << "from the row clicked last, 4, to 9";
  EXPECT_EQ(layer->Selection.Count(), 6) << "the map's selection is the table's";
  // The same point is used for the single click and the double click, so both land on row 11.
  const QPoint at = table->visualRect(model.index(11, column)).center();
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(selectedRows(), QList<int>({4, 5, 6, 7, 8, 9, 11})) << "the double click toggled row 11 into what it found";
}

TEST_F(RecordSetWindowTest, QueryBuilderSelectsAndCombinesWithTheSelection) {
  // Five point features whose V values are 1 to 5.
  TLayer* layer = addFile(smallShapefile({1, 2, 3, 4, 5}));
  TRecordSetWindow* table = open(*layer);
  ASSERT_TRUE(table);
  // Each run of the builder: the query typed and the combination chosen, then OK.
  auto query = [&](const QString& text, int mode) {
    dialogs.setFormHandler([&](QDialog& form) {
      auto* builder = dynamic_cast<TfrmQueryBuilder*>(&form);
      if (!builder) return false;
      builder->memQuery->setPlainText(text);
      builder->radiogroupMode->button(mode)->setChecked(true);
      builder->accept();
      return form.result() == QDialog::Accepted;
    });
    table->Command("actQueryBuilder")->trigger();
    dialogs.setFormHandler({});
  };
  layer->SelectByExpression("V = 1", selectionAdd);
  // Starting from {1}, a new selection of V >= 4 gives {4, 5}, so the count is 2.
  query("V >= 4", queryNewSelection);  // the old selection goes
  EXPECT_EQ(layer->Selection.Count(), 2);
  // Adding V = 2 gives {2, 4, 5}.
  query("V = 2", queryAddToSelection);
  EXPECT_EQ(layer->Selection.Count(), 3);
  query("V > 3", querySelectFromSelection);  // only 4 and 5 of 2, 4, 5
  EXPECT_EQ(layer->Selection.Count(), 2);
  // Removing V = 5 from {4, 5} leaves {4}.
  query("V = 5", queryRemoveFromSelection);
  EXPECT_EQ(layer->Selection.Count(), 1);
  EXPECT_EQ(table->StatusTexts().first(), "1") << "the window shows the new selection";
  // An unknown field makes the query unusable. The selection keeps its one feature, and exactly
  // one ERROR message is logged.
  query("V = NOTAFIELD", queryNewSelection);
  EXPECT_EQ(layer->Selection.Count(), 1) << "a query that cannot be used leaves the selection";
  EXPECT_EQ(messages("ERROR").size(), 1);
}

TEST_F(RecordSetWindowTest, ThemePropertiesIsOffWhileEditingAndCloseMakesTheThemeForgetTheWindow) {
  TLayer* layer = addFile(smallShapefile({1, 2}));
  // Editing is allowed before the window opens, so the window starts with the theme editable.
  layer->AllowEditing = true;
  TRecordSetWindow* table = open(*layer);
  ASSERT_TRUE(table);
  EXPECT_TRUE(table->Command("actThemeProperties")->isEnabled());
  table->SetEditing(true);
  EXPECT_FALSE(table->Command("actThemeProperties")->isEnabled());
  table->SetEditing(false);
  EXPECT_TRUE(table->Command("actThemeProperties")->isEnabled());
  table->Command("actClose")->trigger();
  // Closing through the command clears the theme's handle to its window.
  EXPECT_TRUE(layer->RecordSetWindow.isNull());
}

TEST_F(RecordSetWindowTest, RefreshStatusBarCountsTheRecordsAgain) {
  const QString file = smallShapefile({1, 2});
  TLayer* layer = addFile(file);
  TRecordSetWindow* table = open(*layer);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->StatusTexts()[2], "2");
  {  // another program adds a record to the data set
    GDALDatasetUniquePtr data(GDALDataset::Open(file.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
    ASSERT_TRUE(data);
    OGRLayer* points = data->GetLayer(0);
    OGRFeature feature(points->GetLayerDefn());
    // The new feature has only a geometry; its attributes stay unset.
    OGRPoint point{7, 7};
    feature.SetGeometry(&point);
    ASSERT_EQ(points->CreateFeature(&feature), OGRERR_NONE);
  }
  table->Command("actRefreshStatus")->trigger();
  EXPECT_EQ(table->StatusTexts()[2], "3");
}

TEST_F(RecordSetWindowTest, OnlySelectedShowsTheSelectionAndNothingWithoutOne) {
  TLayer* layer = addTheme("vector/cycle_hire.shp");
  // The second argument opens the window on selected records only, as the "selected records"
  // status text shows. With nothing selected there are no rows.
  TRecordSetWindow* window = open(*layer, true);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->Model()->rowCount(), 0);
  EXPECT_EQ(window->StatusTexts().last(), "selected records");
  layer->SelectByExpression("nbikes > 20", selectionAdd);
  // Selecting on the map alone is not relied on here: the only-selected mode is set again after
  // the selection to rebuild the rows.
  window->SetOnlySelected(true);
  EXPECT_EQ(window->Model()->rowCount(), layer->Selection.Count());
  EXPECT_GT(window->Model()->rowCount(), 0);
}

TEST_F(RecordSetWindowTest, FootersHoldAverageAndSumOfNumberColumns) {
  TLayer* layer = addFile(smallShapefile({1, 2, 3}));
  // The settings entry for V is added before the window opens. Its caption "Value" replaces the
  // field name in the header.
  layer->RecordSetSettings.Columns.push_back({"V", 100, true, -1, 1, "Value"});
  TRecordSetWindow* window = open(*layer);
  ASSERT_TRUE(window);
  TRecordSetModel& model = *window->Model();
  const int v = column(model, "V");
  EXPECT_EQ(model.headerData(v, Qt::Horizontal, Qt::DisplayRole).toString(), "Value");
  window->SetShowFooters(true);
  // Footers add two rows after the three data rows: the average (1 + 2 + 3) / 3 = 2.0 in row 3 and
  // the sum 6.0 in row 4.
  ASSERT_EQ(model.rowCount(), 5);
  EXPECT_EQ(model.CellText(3, v), "2.0");
  EXPECT_EQ(model.CellText(4, v), "6.0");
  // A text column gets an empty footer.
  EXPECT_EQ(model.CellText(3, column(model, "NAME")), "");
  // Turning footers on is also written into the theme's settings, which a saved map keeps.
  EXPECT_TRUE(layer->RecordSetSettings.ShowFooters);
}

TEST_F(RecordSetWindowTest, CellsAreEditedOnlyWhileEditingAndInvalidValuesAreRefused) {
  const QString file = smallShapefile({1, 2, 3});
  TLayer* layer = addFile(file);
  TRecordSetWindow* window = open(*layer);
  ASSERT_TRUE(window);
  TRecordSetModel& model = *window->Model();
  const int v = column(model, "V");
  const QModelIndex cell = model.index(1, v);
  // Before AllowEditing, no cell is editable and the start-editing command is disabled.
  EXPECT_FALSE(model.flags(cell) & Qt::ItemIsEditable) << "not while the theme is not edited";
  EXPECT_FALSE(window->Command("actStartEditing")->isEnabled());

  layer->AllowEditing = true;
  // The window is reloaded after AllowEditing changes, before editing starts.
  window->Reload(false);
  window->SetEditing(true);
  EXPECT_TRUE(model.flags(cell) & Qt::ItemIsEditable);
  // The coordinate columns stay read-only while editing.
  EXPECT_FALSE(model.flags(model.index(1, column(model, "SHAPE.X"))) & Qt::ItemIsEditable);
  // A non-number in a number field is refused, and the cell keeps its old value of 2.0.
  EXPECT_FALSE(model.setData(cell, "abc", Qt::EditRole));
  EXPECT_EQ(model.CellText(1, v), "2.0");
  EXPECT_TRUE(model.setData(cell, "7.5", Qt::EditRole));
  EXPECT_EQ(model.CellText(1, v), "7.5");

  // The value is in the file.
  GDALDatasetUniquePtr data(GDALDataset::Open(file.toUtf8().constData(), GDAL_OF_VECTOR));
  std::unique_ptr<OGRFeature> feature(data->GetLayer(0)->GetFeature(1));
  EXPECT_DOUBLE_EQ(feature->GetFieldAsDouble("V"), 7.5);
}

TEST_F(RecordSetWindowTest, RelatedFieldsAreExtraColumnsReadByEachRowsKey) {
  TLayer* layer = addFile(smallShapefile({1.0, 2.0, 3.0, 4.0}));
  ASSERT_TRUE(layer);
  const QString database = dir.filePath("related.sqlite");
  // The table has rows for n0, n1 and n3 only, so the theme's n2 has no match.
  makeSqliteFile(database, {"CREATE TABLE owners (NAME TEXT, OWNER TEXT, SCORE INTEGER)",
                            "INSERT INTO owners VALUES ('n0', 'Zoe', 5)", "INSERT INTO owners VALUES ('n1', 'Ada', 30)",
                            "INSERT INTO owners VALUES ('n3', 'Max', 7)"});
  // Each relate joins the table's NAME column to the given field of the theme.
  auto relate = [&](const QString& table, const QString& themeField) {
    auto r = std::make_unique<TRelate>();
    r->Database = database;
    r->Table = table;
    r->ThemeField = themeField;
    r->TableField = "NAME";
    layer->AddRelate(std::move(r));
  };
  // Only the first relate can work: the second names a table that does not exist, the third a
  // theme field that does not exist.
  relate("owners", "NAME");
  relate("missing", "NAME");
  relate("owners", "NOSUCHFIELD");

  // A model is built on its own, without a window, to inspect what Load produces.
  TRecordSetModel model(*layer, manager());
  QString error;
  ASSERT_TRUE(model.Load(false, false, error)) << error.toStdString();
  const int owner = column(model, "owners.OWNER"), score = column(model, "owners.SCORE");
  ASSERT_GE(owner, 0);
  ASSERT_EQ(score, owner + 1);
  // Only the working relate adds columns, and they are the last ones.
  EXPECT_EQ(model.columnCount(), score + 1) << "one set of related columns, after the theme's own";
  EXPECT_EQ(model.headerData(owner, Qt::Horizontal, Qt::DisplayRole).toString(), "owners.OWNER");
  EXPECT_FALSE(model.Fields()[owner].Editable);
  // The two broken relates are reported as errors instead of failing the load.
  EXPECT_EQ(model.RelateErrors().size(), 2);
  // The attribute window says why the failed relates show nothing.
  TRecordSetWindow* window = open(*layer);
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->RelateNotice().contains("missing")) << window->RelateNotice().toStdString();
  EXPECT_TRUE(window->RelateNotice().contains("NOSUCHFIELD")) << window->RelateNotice().toStdString();

  QStringList owners;
  for (int row = 0; row < model.DataRowCount(); ++row) owners << model.CellText(row, owner);
  // A key with no row in the table gives an empty cell.
  EXPECT_EQ(owners, (QStringList{"Zoe", "Ada", "", "Max"})) << "n2 has no row in the table";

  // A related number column sorts as numbers.
  model.sort(score, Qt::DescendingOrder);
  QStringList scores;
  for (int row = 0; row < model.DataRowCount(); ++row) scores << model.CellText(row, score);
  // Only the first three rows are compared, which leaves out n2's empty cell. Sorted as text the
  // order would be "7", "5", "30".
  EXPECT_EQ(scores.mid(0, 3), (QStringList{"30", "7", "5"}));

  // Without relates the table shows only the theme's fields.
  layer->RemoveRelates();
  // After the relates are removed the model reloads without related columns or errors. The window
  // needs its own Reload to clear its notice.
  ASSERT_TRUE(model.Load(false, false, error));
  EXPECT_EQ(column(model, "owners.OWNER"), -1);
  EXPECT_TRUE(model.RelateErrors().isEmpty());
  window->Reload(true);
  EXPECT_TRUE(window->RelateNotice().isEmpty());
}

// A plain test with no fixture: the value checks and formatting work on a bare field description.
TEST(RecordSetValues, NumbersAndBooleansAreCheckedBeforeTheyAreWritten) {
  TRecordSetField number, boolean, text;
  number.FieldType = fieldTypeNumber;
  boolean.FieldType = fieldTypeBoolean;
  text.FieldType = fieldTypeText;
  const struct {
    const TRecordSetField* field;
    const char* value;
    bool valid;
  } cases[] = {{&number, "abc", false}, {&number, "12.5", true}, {&number, "-3", true},
               {&boolean, "True", true}, {&boolean, "FALSE", true}, {&boolean, "yes", false},
               {&text, "anything", true}};
  // Case does not matter for booleans ("True", "FALSE"), but "yes" is refused. Text accepts
  // anything.
  for (const auto& c : cases) EXPECT_EQ(ValidRecordSetValue(*c.field, c.value), c.valid) << c.value;

  // Numbers take the factor and exactly the column's decimals; 0 decimals round to an integer.
  number.Factor = 0.0001;
  number.Decimals = 2;
  // 25000 × 0.0001 = 2.5, shown with exactly two decimals as "2.50".
  EXPECT_EQ(FormatRecordSetValue(number, 25000.0), "2.50");
  number.Factor = 1;
  number.Decimals = 0;
  // 2.5 with 0 decimals rounds to "3".
  EXPECT_EQ(FormatRecordSetValue(number, 2.5), "3");
  // A null value formats as an empty string.
  EXPECT_EQ(FormatRecordSetValue(number, QVariant()), "");
  EXPECT_EQ(FormatRecordSetValue(boolean, true), "true");
}

TEST_F(RecordSetWindowTest, ExportWritesTheVisibleColumnsInTheirOrder) {
  TLayer* layer = addFile(smallShapefile({1, 2, 3}));
  TRecordSetWindow* window = open(*layer);
  ASSERT_TRUE(window);
  QHeaderView& header = *window->Table()->horizontalHeader();
  const int v = column(*window->Model(), "V"), name = column(*window->Model(), "NAME");
  // moveSection changes only the visual order. NAME's logical index stays the same while it is
  // shown first.
  header.moveSection(header.visualIndex(name), 0);
  header.setSectionHidden(column(*window->Model(), "SHAPE.X"), true);
  header.setSectionHidden(column(*window->Model(), "SHAPE.Y"), true);
  window->Model()->sort(v, Qt::DescendingOrder);
  const QString csv = dir.filePath("out.csv");
  // The queued answer supplies the output file name when the export asks for one.
  dialogs.setAnswers({csv});
  window->Export(0);
  QStringList lines;
  ASSERT_TRUE(cv::readTextFile(csv, lines));
  // The export follows the view: NAME before V, the hidden coordinate columns left out, and rows
  // in descending V order (3, 2, 1).
  EXPECT_EQ(lines.mid(0, 4), (QStringList{"NAME,V", "n2,3.0", "n1,2.0", "n0,1.0"}));
}

TEST_F(RecordSetWindowTest, TheLayoutSurvivesSavingAndReopeningTheMap) {
  TLayer* layer = addTheme("vector/cycle_hire.shp");
  TRecordSetWindow* window = open(*layer);
  ASSERT_TRUE(window);
  QHeaderView& header = *window->Table()->horizontalHeader();
  const int bikes = column(*window->Model(), "nbikes"), id = column(*window->Model(), "id");
  header.moveSection(header.visualIndex(bikes), 0);
  // resizeSection takes the logical index, so the width goes to nbikes wherever it is shown.
  header.resizeSection(bikes, 57);
  // HideCurrentColumn hides the column of the current index, so the id column is made current
  // first.
  window->Table()->setCurrentIndex(window->Model()->index(0, id));
  window->HideCurrentColumn();
  window->SetShowFooters(true);

  // The window is asserted to be open when the map is saved.
  ASSERT_TRUE(window->isVisible());
  const std::unique_ptr<TfrmMap> other = savedAndReopened("layout.map");
  ASSERT_TRUE(other);
  TLayer* reopened = other->layermanagerMap->GetLayer(0);
  ASSERT_TRUE(reopened);
  const TRecordSetSettings& saved = reopened->RecordSetSettings;
  EXPECT_TRUE(saved.ShowFooters);
  ASSERT_FALSE(saved.Columns.empty());
  // The first saved column entry is nbikes with its width of 57.
  EXPECT_EQ(saved.Columns.front().FieldName, "nbikes");
  EXPECT_EQ(saved.Columns.front().Width, 57);
  EXPECT_EQ(saved.Columns.front().Position, 1);

  // The same logical indexes are valid after reopening because the reopened theme reads the same
  // file.
  reopened->OpenRecordSetWindow(*other->layermanagerMap, false);
  auto* again = qobject_cast<TRecordSetWindow*>(reopened->RecordSetWindow.data());
  ASSERT_TRUE(again);
  QHeaderView& header2 = *again->Table()->horizontalHeader();
  // logicalIndex(0) being nbikes shows the moved column is restored to the first visual place.
  EXPECT_EQ(header2.logicalIndex(0), bikes);
  EXPECT_EQ(header2.sectionSize(bikes), 57);
  EXPECT_TRUE(header2.isSectionHidden(id));
  EXPECT_TRUE(again->Model()->ShowFooters());
  again->close();
}

TEST_F(RecordSetWindowTest, ViewAttributesOpensTheWindowFromAScript) {
  TLayer* layer = addTheme("vector/cycle_hire.shp", "Hire");
  // The script's theme name is matched against the name given when the theme was added.
  run({"view_attributes Hire,false,false"});
  auto* window = qobject_cast<TRecordSetWindow*>(layer->RecordSetWindow.data());
  ASSERT_TRUE(window);
  EXPECT_EQ(window->windowTitle(), "Attributes for Hire...");
  EXPECT_EQ(window->Model()->rowCount(), 742);
  window->close();
  // Closing clears the theme's handle, as the command-driven close does in the editing test.
  EXPECT_FALSE(layer->RecordSetWindow) << "the theme forgets a closed window";
}

TEST_F(RecordSetWindowTest, TheMapWindowsViewCommandsOpenTheTable) {
  TLayer* layer = addTheme("vector/cycle_hire.shp", "Hire");
  toc().SetCurrentLayer(layer);
  // Command states are refreshed explicitly after the current layer changes, and again after the
  // selection changes.
  window->UpdateCommandStates();
  QAction* selected = window->MenuAction("mniViewSelectedFeatures");
  EXPECT_FALSE(selected->isEnabled()) << "nothing selected";
  layer->SelectByExpression("nbikes > 20", selectionAdd);
  window->UpdateCommandStates();
  ASSERT_TRUE(selected->isEnabled());
  selected->trigger();
  auto* table = qobject_cast<TRecordSetWindow*>(layer->RecordSetWindow.data());
  ASSERT_TRUE(table);
  EXPECT_EQ(table->Model()->rowCount(), layer->Selection.Count());
  // The open table switches to all records.
  ASSERT_TRUE(window->MenuAction("mniViewFeatures")->isEnabled());
  // The all-features command reuses the open window instead of opening a second one, and switches
  // it to all 742 records.
  window->MenuAction("mniViewFeatures")->trigger();
  EXPECT_EQ(layer->RecordSetWindow.data(), table);
  EXPECT_EQ(table->Model()->rowCount(), 742);
  EXPECT_EQ(table->StatusTexts().last(), "all records");
}

}  // namespace
