// Identification and finding driven through the map window: the Identity tool and the rows of
// the Feature Identity window, its Keep button, hot links (through the starter seam, never a real
// program), map tips and the Theme Search window.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QListWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <cmath>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "../support/sqlite_file.h"
#include "document/field_index.h"
#include "document/field_index_manager.h"
#include "map_window_fixture.h"
#include "mapwindow/hot_links.h"
#include "mapwindow/identity_window.h"
#include "mapwindow/theme_search_window.h"
#include "records/record_set_window.h"
#include "stylingwindows/theme_map_tips_dialog.h"
#include "stylingwindows/theme_properties_dialog.h"

namespace {

struct TestFeature {
  const char* name;
  int pop;
  const char* wkt;
};

class IdentifyTest : public MapWindowTest {
protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    window->show();
    // A zero flash interval is set before any identify or search runs, so the flashing of a found
    // shape is not spread over timed steps while a test waits on the result.
    view().setFlashInterval(0);
    // HotLinkStarter() is assigned to in TearDown, so it hands back the shared starter itself;
    // copying it here, before its two callbacks are replaced, lets TearDown put it back so later
    // tests do not keep callbacks that capture this fixture's `this`.
    saved = HotLinkStarter();
    HotLinkStarter().openUrl = [this](const QUrl& url) {
      opened << url.toString();
      return true;
    };
    // The program and each argument are joined with '|', so {"viewer", {"-p", "a b",
    // "/docs/West"}} is recorded as "viewer|-p|a b|/docs/West", and an argument holding a space
    // stays recognisable.
    HotLinkStarter().startProgram = [this](const QString& program, const QStringList& arguments) {
      opened << program + u'|' + arguments.join(u'|');
      return true;
    };
  }
  void TearDown() override {
    // The starter is restored before the base fixture tears the window down.
    HotLinkStarter() = saved;
    MapWindowTest::TearDown();
  }

  // A shapefile of the test's own with the fields NAME, POP and (when asked) FEATUREID = 100 + n,
  // made the current theme in a view where one pixel is one map unit.
  TLayer* addShapes(const QString& name, OGRwkbGeometryType type, const std::vector<TestFeature>& features,
                    bool featureIds = false) {
    // Registers GDAL's drivers so that the shapefile driver can be looked up by name below.
    GDALAllRegister();
    const QString file = dir.filePath(name + ".shp");
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    {
      // Zero raster size and GDT_Unknown make a vector-only dataset; the enclosing block closes
      // the dataset at its end, writing the shapefile out before addCurrentTheme opens the file.
      GDALDatasetUniquePtr data(driver->Create(file.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
      OGRLayer* layer = data->CreateLayer(name.toUtf8().constData(), nullptr, type, nullptr);
      OGRFieldDefn nameField("NAME", OFTString);
      OGRFieldDefn popField("POP", OFTInteger);
      OGRFieldDefn idField("FEATUREID", OFTInteger);
      layer->CreateField(&nameField);
      layer->CreateField(&popField);
      if (featureIds) layer->CreateField(&idField);
      // n only advances when FEATUREID is written, so the features get 100, 101, … in the order
      // given.
      int n = 0;
      for (const TestFeature& f : features) {
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetField("NAME", f.name);
        feature.SetField("POP", f.pop);
        if (featureIds) feature.SetField("FEATUREID", 100 + n++);
        OGRGeometry* geometry = nullptr;
        OGRGeometryFactory::createFromWkt(f.wkt, nullptr, &geometry);
        // SetGeometryDirectly hands the geometry made by createFromWkt to the feature, which then
        // owns it.
        feature.SetGeometryDirectly(geometry);
        EXPECT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
      }
    }
    // setExtent(0, 0, 400, 300) gives the one-pixel-per-map-unit view that clickAt's coordinate
    // conversion relies on.
    TLayer* theme = addCurrentTheme(file, name);
    setExtent(0, 0, 400, 300);
    return theme;
  }

  TLayer* addPlots(bool featureIds = false) {
    return addShapes("Plots", wkbPolygon,
                     {{"West", 10, "POLYGON((0 0,0 100,100 100,100 0,0 0))"},
                      {"East", 20, "POLYGON((100 0,100 100,300 100,300 0,100 0))"}},
                     featureIds);
  }

  // Map y grows upwards and widget y downwards, so the map point (200, 50) becomes pixel (200,
  // 250); coordinates are truncated to whole pixels.
  void clickAt(double x, double y) { QTest::mouseClick(window->mapViewWidget, Qt::LeftButton, {}, QPoint(int(x), int(300 - y))); }
  void identifyAt(double x, double y) {
    QToolButton* tool = window->ToolButton("buttonIdentity");
    // The tool is only clicked when it is up, because clicking a checked tool would put it up
    // again and the map click would then do something else.
    if (!tool->isChecked()) tool->click();
    clickAt(x, y);
  }

  // The rows the window's grid shows, "name=value" each.
  QStringList rows() {
    QStringList shown;
    QTableWidget* grid = window->FeatureIdentity().grdMain;
    // Each row is read from columns 0 and 1, so every row must have items in both.
    for (int row = 0; row < grid->rowCount(); ++row)
      shown << grid->item(row, 0)->text() + u'=' + grid->item(row, 1)->text();
    return shown;
  }
  QStringList listLines() {
    QStringList lines;
    QListWidget* list = window->FeatureIdentity().lstMain;
    // Each list line is an entry's label, "theme : label", for example "Plots : polygon" when no
    // identifying field is set.
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
  }

  // The starter as it was before SetUp, put back by TearDown.
  THotLinkStarter saved;
  // Every URL or program line the recording callbacks were asked to open, in order.
  QStringList opened;
};

TEST_F(IdentifyTest, IdentityShowsMeasuresThenEveryAttributeOfTheFeatureUnderTheClick) {
  TLayer* plots = addPlots();
  ASSERT_NE(plots, nullptr);
  ASSERT_TRUE(window->ToolButton("buttonIdentity")->isEnabled());
  // (200, 50) lies inside East, which spans x 100–300 and y 0–100.
  identifyAt(200, 50);
  TfrmFeatureIdentity& identity = window->FeatureIdentity();
  EXPECT_TRUE(identity.isVisible());
  EXPECT_EQ(identity.windowTitle(), "Feature Identity");
  // The measures of East: area 200 × 100 = 20,000, perimeter 2 × (200 + 100) = 600, and 5 vertices
  // because the ring repeats its first point to close.
  EXPECT_EQ(rows(), (QStringList{"FEATURE ID=n/a", "AREA=20,000.0000 square map units",
                                 "PERIMETER=600.0000 map units", "PARTS/VERTICES=1 / 5", "NAME=East", "POP=20"}));
  EXPECT_EQ(listLines(), QStringList{"Plots : polygon"});
  EXPECT_EQ(identity.panelThemeType->text(), "shapefile");
  EXPECT_EQ(identity.panelThemeName->text(), "Plots");
  // Rows 0–3 are the measures, so row 4 (NAME) is the first attribute row.
  EXPECT_EQ(identity.grdMain->currentRow(), 4) << "the first row after the measures";
  EXPECT_EQ(identity.grdMain->currentColumn(), 1);
  // Measures are grey and right-aligned; text values left-aligned, numbers right-aligned.
  EXPECT_EQ(identity.grdMain->item(1, 1)->background().color(), QColor(224, 224, 224));
  EXPECT_TRUE(identity.grdMain->item(4, 1)->textAlignment() & Qt::AlignLeft);
  EXPECT_TRUE(identity.grdMain->item(5, 1)->textAlignment() & Qt::AlignRight);

  // The theme's identifying field labels the entry; factors and decimals come from the map.
  plots->IDField = "NAME";
  // West's area is 100 × 100 = 10,000; the factor 0.5 with no decimals makes it "5,000".
  manager().AreaFactor = 0.5;
  manager().AreaDecimals = 0;
  identifyAt(50, 50);
  EXPECT_EQ(listLines(), QStringList{"Plots : West"});
  EXPECT_EQ(rows().at(1), "AREA=5,000 square map units");

  // Nothing under the click: the window keeps what it shows.
  identifyAt(350, 250);
  EXPECT_EQ(listLines(), QStringList{"Plots : West"});
}

TEST_F(IdentifyTest, IdentityAddsTheRowOfEachRelatedTableAfterTheThemesFields) {
  TLayer* plots = addPlots();
  ASSERT_NE(plots, nullptr);
  const QString database = dir.filePath("owners.sqlite");
  makeSqliteFile(database, {"CREATE TABLE owners (PLOT TEXT, OWNER TEXT, TAX REAL)",
                            "INSERT INTO owners VALUES ('East', 'Ada', 12.5)"});
  // The table "absent" does not exist in the database; the expected rows show that it adds
  // nothing, while its relate still sits beside the working one.
  for (const char* table : {"owners", "absent"}) {
    auto relate = std::make_unique<TRelate>();
    relate->Database = database;
    relate->Table = QString::fromLatin1(table);
    relate->ThemeField = "NAME";
    relate->TableField = "PLOT";
    plots->AddRelate(std::move(relate));
  }
  identifyAt(200, 50);
  // Rows from index 4 on are the attributes; the join field PLOT is not listed, only the related
  // table's other fields, each tagged "(rel)".
  EXPECT_EQ(rows().mid(4), (QStringList{"NAME=East", "POP=20", "OWNER (rel)=Ada", "TAX (rel)=12.5"}));
  // Row 7 is TAX, a REAL column, and so is right-aligned like the theme's numbers.
  EXPECT_TRUE(window->FeatureIdentity().grdMain->item(7, 1)->textAlignment() & Qt::AlignRight);

  // A related field can label the entry; a feature without a row shows empty related values.
  plots->IDField = "owners.OWNER";
  identifyAt(200, 50);
  EXPECT_EQ(listLines(), QStringList{"Plots : Ada"});
  identifyAt(50, 50);
  // West has no row in owners, so its related fields stay listed but empty.
  EXPECT_EQ(rows().mid(4), (QStringList{"NAME=West", "POP=10", "OWNER (rel)=", "TAX (rel)="}));
}

TEST_F(IdentifyTest, KeepReplacesTheSameFeatureInPlaceAndOtherwiseOnlyTheLastIsListed) {
  // With FEATUREID written, West is 100 and East is 101, and that value becomes the entry's first
  // value.
  ASSERT_NE(addPlots(true), nullptr);
  TfrmFeatureIdentity& identity = window->FeatureIdentity();
  identity.btnKeepSelection->setChecked(true);
  identifyAt(50, 50);
  identifyAt(200, 50);
  identifyAt(60, 60);  // West again
  // The labels read "polygon" because no identifying field is set; the third click found West
  // again, so there are two entries, not three.
  EXPECT_EQ(listLines(), (QStringList{"Plots : polygon", "Plots : polygon"}));
  ASSERT_EQ(identity.Entries().Count(), 2);
  EXPECT_EQ(identity.Entries()[0].Values.at(0), "100") << "West stays first, with its FEATUREID";
  EXPECT_EQ(identity.Entries()[1].Values.at(0), "101");
  // The entry replaced in place, West, becomes the current one.
  EXPECT_EQ(identity.lstMain->currentRow(), 0);

  identity.btnKeepSelection->setChecked(false);
  // With Keep off, each identify replaces the whole list with the one entry found.
  identifyAt(200, 50);
  ASSERT_EQ(identity.Entries().Count(), 1);
  EXPECT_EQ(identity.Entries()[0].Values.at(0), "101");

  identity.btnClear->click();
  EXPECT_EQ(identity.lstMain->count(), 0);
  EXPECT_FALSE(identity.grdMain->isVisible());
  // Flash needs a list entry to act on; after Clear it only reports the error.
  identity.btnFlash->click();
  EXPECT_EQ(messages("ERROR"), QStringList{"Please select a valid item in the list\rof features!"});
}

TEST_F(IdentifyTest, IdentityShowsTheFeatureInTheThemesOpenAttributeWindowWhenItHasARowForIt) {
  TLayer* plots = addPlots();
  ASSERT_NE(plots, nullptr);
  // With the theme's attribute window open, identifying makes the feature's row current there
  // instead of opening Feature Identity.
  plots->OpenRecordSetWindow(manager(), false);
  auto* records = qobject_cast<TRecordSetWindow*>(plots->RecordSetWindow.data());
  ASSERT_NE(records, nullptr);
  // The NAME column is looked up by its header on each call rather than by a fixed column number.
  const auto currentName = [records]() -> QString {
    const QModelIndex current = records->Table()->currentIndex();
    QAbstractItemModel* model = records->Table()->model();
    for (int column = 0; column < model->columnCount(); ++column)
      if (model->headerData(column, Qt::Horizontal).toString() == "NAME")
        return model->index(current.row(), column).data().toString();
    return "no NAME column";
  };

  identifyAt(250, 50);
  EXPECT_EQ(currentName(), "East");
  EXPECT_FALSE(window->FeatureIdentity().isVisible());
  EXPECT_TRUE(listLines().isEmpty());

  // Showing only the selected West, the window has no row for East, which goes to Feature Identity.
  records->ToggleRow(0);
  records->SetOnlySelected(true);
  ASSERT_EQ(records->Table()->model()->rowCount(), 1);
  identifyAt(250, 50);
  EXPECT_TRUE(window->FeatureIdentity().isVisible());
  EXPECT_EQ(listLines(), QStringList{"Plots : polygon"});
  // Clear empties the Identity list, so the empty list after the next click shows that West went
  // to the attribute window.
  window->FeatureIdentity().btnClear->click();
  identifyAt(50, 50);
  EXPECT_EQ(currentName(), "West");
  EXPECT_TRUE(listLines().isEmpty());
}

TEST_F(IdentifyTest, PointsAndLinesAreFoundWithinTheToleranceWithTheirOwnMeasures) {
  TLayer* wells = addShapes("Wells", wkbPoint, {{"Near", 1, "POINT(105 100)"}, {"Nearer", 2, "POINT(102 100)"}});
  ASSERT_NE(wells, nullptr);
  // Both wells lie within 10 units of (100, 100), Near at 5 and Nearer at 2; the nearer one is
  // reported.
  wells->IDTolerance = 10;
  identifyAt(100, 100);
  // A point's measures are its X and Y with two decimals, in place of area and perimeter.
  EXPECT_EQ(rows(), (QStringList{"FEATURE ID=n/a", "X=102.00", "Y=100.00", "NAME=Nearer", "POP=2"}));

  // Adding Roads makes it the current theme, so the following identifies search Roads only.
  TLayer* roads = addShapes("Roads", wkbLineString, {{"Main", 0, "LINESTRING(0 50,300 50)"}});
  ASSERT_NE(roads, nullptr);
  roads->IDTolerance = 5;
  // (150, 53) is 3 units from the line at y = 50, inside the tolerance of 5.
  identifyAt(150, 53);
  EXPECT_EQ(rows(), (QStringList{"FEATURE ID=n/a", "LENGTH=300.0000 map units", "PARTS/VERTICES=1 / 2", "NAME=Main",
                                 "POP=0"}));
  EXPECT_EQ(listLines(), QStringList{"Roads : line"});
  identifyAt(150, 60);
  // Nothing is found at (150, 60), so the list still holds the previous entry.
  EXPECT_EQ(listLines(), QStringList{"Roads : line"}) << "10 units away is outside the tolerance";
}

TEST_F(IdentifyTest, ZoomGoesToTheEntrysShape) {
  ASSERT_NE(addPlots(), nullptr);
  identifyAt(200, 50);
  window->FeatureIdentity().btnZoom->click();
  // East spans x 100–300; the new extent has to cover it yet be narrower than the starting 400.
  const cv::mc::Rect extent = window->Navigator().Extent();
  EXPECT_LE(extent.left, 100.0);
  EXPECT_GE(extent.right, 300.0);
  EXPECT_LT(extent.width(), 400.0) << "zoomed in on East, not left where it was";
  // The zoom was recorded in the extent history, so Previous Extent becomes available.
  EXPECT_TRUE(window->ToolButton("buttonPreviousExtent")->isEnabled());
}

TEST_F(IdentifyTest, HotLinksOpenTheFieldsDocumentThroughTheDesktopOrTheThemesProgram) {
  TLayer* plots = addPlots();
  ASSERT_NE(plots, nullptr);
  plots->HotLinkField = "NAME";
  // Command states are refreshed so that the Hot Link tool reflects the newly set field.
  window->UpdateCommandStates();
  ASSERT_TRUE(window->ToolButton("buttonHotLink")->isEnabled());
  window->ToolButton("buttonHotLink")->click();
  // Each case gives the theme's base path, how the link opens and its command line, together with
  // the line the recording callbacks should receive. The default application gets a file URL. The
  // user-defined program's arguments behave as if the path were appended to the command line text
  // and then split at spaces outside quotes: a trailing space makes the path a separate argument,
  // while "--file=" joins it to the last one.
  const struct {
    QString basePath;
    THotlinkType type;
    QString commandLine;
    QString opened;
  } cases[] = {
      {"/docs", hlDefaultApplication, "", "file:///docs/West"},
      {"/docs/", hlDefaultApplication, "", "file:///docs/West"},
      {"", hlUserDefinedApplication, "", "viewer|West"},
      {"/docs", hlUserDefinedApplication, "-p \"a b\" ", "viewer|-p|a b|/docs/West"},
      {"/docs", hlUserDefinedApplication, "--file=", "viewer|--file=/docs/West"},
  };
  for (const auto& c : cases) {
    opened.clear();
    plots->HotLinkBasePath = c.basePath;
    plots->HotLinkType = c.type;
    plots->HotLinkApplication = "viewer";
    plots->HotLinkCommandLine = c.commandLine;
    // (50, 50) lies inside West, whose NAME value "West" is the document name.
    clickAt(50, 50);
    EXPECT_EQ(opened, QStringList{c.opened}) << c.basePath.toStdString() << " " << c.commandLine.toStdString();
  }
  opened.clear();
  clickAt(350, 250);
  EXPECT_TRUE(opened.isEmpty()) << "no feature: nothing opened";
  // A field of "<NONE>" switches hot links off, so ExecuteHotLink declines and opens nothing.
  plots->HotLinkField = "<NONE>";
  cv::mc::Shape shape;
  EXPECT_FALSE(ExecuteHotLink(manager(), *plots, {50, 50}, 0, shape));
  EXPECT_TRUE(opened.isEmpty());
}

// A separator is added only when the base path does not already end in one, and a backslash counts
// as a separator; an empty base path leaves the name alone.
TEST(HotLinkPathTest, OneSeparatorBetweenBasePathAndName) {
  EXPECT_EQ(HotLinkPath("/a", "b.pdf"), "/a/b.pdf");
  EXPECT_EQ(HotLinkPath("/a/", "b.pdf"), "/a/b.pdf");
  EXPECT_EQ(HotLinkPath("C:\\docs\\", "b.pdf"), "C:\\docs\\b.pdf");
  EXPECT_EQ(HotLinkPath("", "b.pdf"), "b.pdf");
}

TEST_F(IdentifyTest, MapTipsShowTheHintFieldsOnceTheMouseRests) {
  TLayer* plots = addPlots();
  ASSERT_NE(plots, nullptr);
  // NOSUCHFIELD is not a field of Plots; the tip skips it and keeps the order of the other two.
  plots->Hints = QStringList{"NAME", "NOSUCHFIELD", "POP"};
  QToolButton* tips = window->ToolButton("buttonMapTips");
  ASSERT_TRUE(tips->isEnabled());
  tips->click();
  ASSERT_TRUE(tips->isChecked());
  TMapTips& mapTips = window->MapTips();

  // Moving on between every two ticks never shows a tip.
  moveMouse(window->mapViewWidget, QPoint(5, 250));
  // Every tick follows a move, so the mouse never rests for a whole tick.
  for (int x = 10; x < 90; x += 10) {
    moveMouse(window->mapViewWidget, QPoint(x, 250));
    mapTips.TimerTick();
  }
  EXPECT_FALSE(window->memTip->isVisible());
  // Resting for a tick asks for it: the readable fields, in their order.
  mapTips.TimerTick();
  ASSERT_TRUE(window->memTip->isVisible());
  // Pixel (80, 250) is map point (80, 50), inside West.
  EXPECT_EQ(window->memTip->toPlainText(), "West\n10");
  // The tip's top-left corner is 20 pixels below the cursor at (80, 250).
  EXPECT_EQ(window->memTip->geometry().topLeft(), QPoint(80, 270));
  // The timer stops once a tip is showing.
  EXPECT_FALSE(window->timerTip->isActive());

  // The tip goes at the second move after it showed; over nothing none shows.
  moveMouse(window->mapViewWidget, QPoint(389, 10));
  EXPECT_TRUE(window->memTip->isVisible());
  moveMouse(window->mapViewWidget, QPoint(390, 10));
  EXPECT_FALSE(window->memTip->isVisible());
  mapTips.TimerTick();
  EXPECT_FALSE(window->memTip->isVisible());

  // Up again: the timer stays off.
  tips->click();
  // Once the tool is up again, moving the mouse does not start the timer.
  moveMouse(window->mapViewWidget, QPoint(50, 250));
  EXPECT_FALSE(window->timerTip->isActive());
}

// Numbers in tips are rounded to four decimals, without trailing zeros; texts stay as they are.
TEST(MapTipText, NumbersAreRoundedAndTextsKept) {
  const struct {
    const char* value;
    const char* shown;
  } cases[] = {{"81.721951219512", "81.722"}, {"885806.000000000000000", "885806"}, {"10", "10"},
               {"-0.00004", "0"}, {"West", "West"}, {"1.5 km", "1.5 km"}};
  for (const auto& c : cases) EXPECT_EQ(TMapTips::ShownText(QString::fromLatin1(c.value)), c.shown) << c.value;
}

// Map tips of a theme without chosen fields say so, instead of showing nothing unexplained.
TEST_F(IdentifyTest, MapTipsWithoutFieldsSayWhereToChooseThem) {
  TLayer* plots = addPlots();
  ASSERT_NE(plots, nullptr);
  plots->Hints.clear();
  window->ToolButton("buttonMapTips")->click();
  EXPECT_EQ(window->panelGeneralInformation->text(),
            " Map tips of " + plots->Name() + " show no fields yet: choose them under Theme Properties, Map Tips.");
}

// The Map Tips button of the theme's properties chooses the tip fields; the running tips follow them.
TEST_F(IdentifyTest, TheThemesPropertiesChooseItsTipFieldsAndTheRunningMapTipsFollowThem) {
  TLayer* plots = addPlots();
  ASSERT_NE(plots, nullptr);
  plots->Hints = QStringList{"NAME"};
  window->ToolButton("buttonMapTips")->click();
  // Two ticks after the move make sure one tick passes with the mouse at rest, which is what shows
  // a tip.
  const auto tipAt = [this](QPoint pixel) {
    moveMouse(window->mapViewWidget, pixel);
    window->MapTips().TimerTick();
    window->MapTips().TimerTick();
    return window->memTip->isVisible() ? window->memTip->toPlainText() : QStringLiteral("no tip");
  };
  EXPECT_EQ(tipAt(QPoint(50, 250)), "West");

  for (const bool accept : {false, true}) {
    SCOPED_TRACE(accept ? "Ok" : "Cancel");
    // The handler answers both forms: the properties dialog and the Map Tips dialog that its
    // button opens from within it.
    dialogs.setFormHandler([accept](QDialog& form) {
      const auto press = [&form](const char* name) { form.findChild<QPushButton*>(name)->click(); };
      if (auto* properties = dynamic_cast<TformLayerProperties*>(&form)) {
        properties->btnMapTips->click();
        // On Cancel the properties dialog discards the fields that the inner dialog accepted with
        // Ok.
        accept ? press("btnOk") : properties->btnCancel->click();
      } else if (auto* tips = dynamic_cast<TformThemeMapTips*>(&form)) {
        // POP is moved into the used fields; NAME, still at row 0 of the used list, is then
        // removed, leaving POP alone.
        tips->lstThemeFields->setCurrentRow(tips->lstThemeFields->row(
            tips->lstThemeFields->findItems("POP", Qt::MatchExactly).value(0)));
        tips->btnAdd->click();
        tips->lstUsedFields->setCurrentRow(0);
        tips->btnRemove->click();
        press("btnOk");
      }
      return form.result() == QDialog::Accepted;
    });
    window->ToolButton("buttonThemeProperties")->click();
    // The handler is cleared so that it does not answer dialogs opened later in the test.
    dialogs.setFormHandler({});
    EXPECT_EQ(plots->Hints, accept ? QStringList{"POP"} : QStringList{"NAME"});
    // Pixel (60, 240) is map point (60, 60) in West, whose POP is 10.
    EXPECT_EQ(tipAt(QPoint(60, 240)), accept ? "10" : "West");
  }
}

TEST_F(IdentifyTest, ThemeSearchFindsEachOccurrenceInTurnThenStartsAgain) {
  // POP is 5 for A, C and D, so three occurrences are found in feature order, with B skipped.
  TLayer* wells = addShapes("Wells", wkbPoint,
                            {{"A", 5, "POINT(10 10)"}, {"B", 7, "POINT(20 20)"}, {"C", 5, "POINT(30 30)"},
                             {"D", 5, "POINT(40 40)"}});
  ASSERT_NE(wells, nullptr);
  ASSERT_TRUE(window->ToolButton("buttonSearchTheme")->isEnabled());
  window->ToolButton("buttonSearchTheme")->click();
  TformLayerSearch& search = window->ThemeSearch();
  ASSERT_TRUE(search.isVisible());
  EXPECT_EQ(search.windowTitle(), "Theme Search");
  EXPECT_EQ(search.panelTheme->text(), "Wells");
  search.comboboxField->setCurrentText("POP");
  search.cmbValue->setEditText("5");
  search.cmbScale->setCurrentText("500");

  // A point is zoomed to at the scale in the box, centred on it, whatever the zoom choice.
  auto centredOn = [this](double x, double y) {
    const cv::mc::Point c = window->Navigator().ExtentCentre();
    return std::abs(c.x - x) < 1e-6 && std::abs(c.y - y) < 1e-6;
  };
  search.btnFindFirst->click();
  EXPECT_TRUE(centredOn(10, 10));
  // Points have no size to zoom to, so the scale in the box is used, and the view is centred on
  // the point.
  EXPECT_NEAR(window->Navigator().CurrentScale(), 500, 1);
  search.btnFindNext->click();
  EXPECT_TRUE(centredOn(30, 30));
  search.btnFindNext->click();
  EXPECT_TRUE(centredOn(40, 40));
  EXPECT_TRUE(messages("ERROR").isEmpty());
  // After D, the next search finds nothing and reports it; the one after that starts again from
  // the first feature.
  search.btnFindNext->click();
  EXPECT_EQ(messages("ERROR"), QStringList{"No more occurances of \"5\" found in Wells."});
  search.btnFindNext->click();
  EXPECT_TRUE(centredOn(10, 10)) << "the count starts again";
  EXPECT_TRUE(search.isVisible());

  search.cmbValue->setEditText("6");
  search.btnFindFirst->click();
  EXPECT_EQ(messages("ERROR").last(), "No occurance of \"6\" found in Wells.");
  QStringList values;
  for (int i = 0; i < search.cmbValue->count(); ++i) values << search.cmbValue->itemText(i);
  // The value combo keeps each searched value once, with the newest first.
  EXPECT_EQ(values, (QStringList{"6", "5"})) << "each value once, the newest on top";
}

TEST_F(IdentifyTest, ThemeSearchFindsTheSameFeaturesInOrderWithOrWithoutAnAttributeIndex) {
  // The second 5 lies inside the first one's box, so a box alone would name the wrong feature.
  const std::vector<TestFeature> parcels{{"A", 5, "POLYGON((0 0,0 100,100 100,100 0,0 0))"},
                                         {"B", 7, "POLYGON((120 0,120 40,160 40,160 0,120 0))"},
                                         {"C", 5, "POLYGON((10 10,10 30,30 30,30 10,10 10))"},
                                         {"D", 5, "POLYGON((200 0,200 50,250 50,250 0,200 0))"}};
  // The expected centres are those of A, C and D, then "none" for the failed search, then A again;
  // A's box centre is (50, 50), and C's box (10–30) lies inside it.
  const QStringList expected{"50,50", "20,20", "225,25", "none", "50,50"};
  for (const bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "indexed" : "attribute filter");
    // Each pass gets a shapefile under a different name, so the indexed pass does not reuse the
    // first pass's theme.
    TLayer* theme = addShapes(indexed ? "IndexedParcels" : "Parcels", wkbPolygon, parcels);
    ASSERT_NE(theme, nullptr);
    if (indexed) {
      QString error;
      const QString file = dir.filePath("pop.idx");
      // The index is built on POP and attached to the theme before the search opens, so the second
      // pass searches through it.
      ASSERT_TRUE(BuildFieldIndex(file, *theme->MapLayer(), "POP", false, 0, error)) << error.toStdString();
      ASSERT_TRUE(AddLayerAttributeIndex(*theme, file, error)) << error.toStdString();
    }
    window->MenuAction("mniSearchTheme")->trigger();
    TformLayerSearch& search = window->ThemeSearch();
    search.comboboxField->setCurrentText("POP");
    search.cmbValue->setEditText("5");
    // The messages are cleared so that the check below sees only this pass's error.
    dialogs.clear();
    QStringList centres;
    for (int i = 0; i < expected.size(); ++i) {
      // The extent is reset before every search, so an unchanged extent shows that nothing was
      // found.
      setExtent(0, 0, 400, 300);
      (i == 0 ? search.btnFindFirst : search.btnFindNext)->click();
      const cv::mc::Point c = window->Navigator().ExtentCentre();
      centres << (window->Navigator().Extent() == cv::mc::Rect{0, 300, 400, 0}
                      ? QStringLiteral("none")
                      : QString::number(qRound(c.x)) + u',' + QString::number(qRound(c.y)));
    }
    EXPECT_EQ(centres, expected);
    EXPECT_EQ(messages("ERROR"), QStringList{"No more occurances of \"5\" found in " + theme->Name() + "."});
    // A number is found however it is typed.
    setExtent(0, 0, 400, 300);
    search.cmbValue->setEditText("5.0");
    search.btnFindFirst->click();
    // "5.0" is compared as a number and finds A again; the message count stays at 1, so no new
    // error was raised.
    EXPECT_EQ(window->Navigator().ExtentCentre(), (cv::mc::Point{50, 50}));
    EXPECT_EQ(messages("ERROR").size(), 1);
  }
}

TEST_F(IdentifyTest, ThemeSearchZoomsToTwiceTheShapeOrLeavesTheViewAlone) {
  ASSERT_NE(addPlots(), nullptr);
  window->MenuAction("mniSearchTheme")->trigger();
  TformLayerSearch& search = window->ThemeSearch();
  search.comboboxField->setCurrentText("NAME");
  search.cmbValue->setEditText("East");
  search.btnFindFirst->click();
  const cv::mc::Rect extent = window->Navigator().Extent();
  EXPECT_NEAR(extent.center().x, 200, 1e-6);
  EXPECT_NEAR(extent.center().y, 50, 1e-6);
  // East is 200 × 100, so twice its size is at least 400 × 200, centred on (200, 50).
  EXPECT_GE(extent.width(), 400 - 1e-6) << "twice the width of East (200)";
  EXPECT_GE(extent.height(), 200 - 1e-6);

  // With zooming to features off, a polygon that is found leaves the view as it was and raises no
  // error, unlike the point search, which zooms whatever this choice is.
  search.chkZoomToFeatures->setChecked(false);
  setExtent(0, 0, 400, 300);
  search.cmbValue->setEditText("West");
  search.btnFindFirst->click();
  EXPECT_EQ(window->Navigator().Extent(), (cv::mc::Rect{0, 300, 400, 0}));
  EXPECT_TRUE(messages("ERROR").isEmpty());
}

}  // namespace
