// The map window's Related Tables commands: refusals for themes without features, the relate
// dialog's browse and Connect through the dialog seam (passwords masked in every message), the
// data source relate dialog, the keys of spatial database relates, command states, and labels of
// related fields drawn by the view's worker as in place.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "../support/sqlite_file.h"
#include "component/label_renderer.h"
#include "component/map_layer.h"
#include "map_window_fixture.h"
#include "mapwindow/hot_links.h"
#include "mapwindow/map_tips.h"
#include "mapwindow/theme_search_window.h"
#include "records/ado_relate_dialog.h"
#include "records/relate_commands.h"
#include "records/relate_dialog.h"

namespace {

// Each test gets a SQLite file holding the owners table, with rows for FR and DE, and an empty
// nobody table, and World as the current theme.
class RelateCommandsTest : public MapWindowTest {
protected:
  void SetUp() override {
    MapWindowTest::SetUp();
    database = dir.filePath("owners.sqlite");
    makeSqliteFile(database, {"CREATE TABLE owners (ISO TEXT, OWNER TEXT, SEATS INTEGER)",
                              "INSERT INTO owners VALUES ('FR', 'Marianne', 577)",
                              "INSERT INTO owners VALUES ('DE', 'Michel', 736)",
                              "CREATE TABLE nobody (ISO TEXT, OWNER TEXT)"});
    world = addCurrentTheme(testData("vector/world.shp"), "World");
    ASSERT_TRUE(world);
  }

  bool enabled(const char* item) const { return window->MenuAction(QLatin1String(item))->isEnabled(); }

  // Fills the relate dialog's boxes as typed by the user, for a database named by its connection.
  void fill(TfrmLayerRelate& form, const QString& table, const QString& password) const {
    form.cmbDataSource->setCurrentText("ADO Database");
    form.edtDatabase->setText(database);
    form.edtTable->setText(table);
    form.edtUser->setText("ann");
    form.edtPassword->setText(password);
  }

  QString database;
  TLayer* world = nullptr;
};

// Checks that the three items are enabled for a vector theme and disabled for a raster one, and
// that the commands refuse the raster theme and a null theme.
TEST_F(RelateCommandsTest, ThemesWithoutFeaturesAreRefusedAndTheItemsFollowTheTheme) {
  EXPECT_TRUE(enabled("mniAddRelatedTable"));
  EXPECT_TRUE(enabled("mniAddADORelatedTable"));
  EXPECT_FALSE(enabled("mniRemoveRelatedTables")) << "no relate yet";
  TLayer* image = addCurrentTheme(testData("raster/l7_rgb.ras"), "Image");
  ASSERT_TRUE(image);
  for (const char* item : {"mniAddRelatedTable", "mniAddADORelatedTable", "mniRemoveRelatedTables"})
    EXPECT_FALSE(enabled(item)) << item;

  const struct {
    bool (*command)(TLayer*, QWidget*);
    const char* message;
  } cases[] = {
      {&AddRelatedTableCommand, "You cannot add a related table to this theme."},
      {&AddADORelatedTableCommand, "You cannot add a related table to this theme."},
      {[](TLayer* theme, QWidget*) { return RemoveRelatedTablesCommand(theme); },
       "You cannot clear the related tables on this theme."},
  };
  for (const auto& c : cases) {
    // Cleared so that each case's message list holds only that command's error.
    dialogs.clear();
    EXPECT_FALSE(c.command(image, window));
    EXPECT_EQ(messages("ERROR"), QStringList{c.message});
    EXPECT_FALSE(c.command(nullptr, window));
  }
}

// Theme Search, map tips and hot links take related fields like the theme's own.
TEST_F(RelateCommandsTest, ThemeSearchMapTipsAndHotLinksReadRelatedFields) {
  QString error;
  // Relates the table's ISO field to the theme's iso_a2 field in the owners table.
  ASSERT_TRUE(world->AddRelate({}, database, error, true, {}, {}, "ISO", "iso_a2", {}, "owners")) << error.toStdString();
  window->ToolButton("buttonSearchTheme")->click();
  TformLayerSearch& search = window->ThemeSearch();
  ASSERT_NE(search.comboboxField->findText("owners.OWNER"), -1);
  search.comboboxField->setCurrentText("owners.OWNER");
  search.cmbValue->setEditText("Michel");
  search.btnFindFirst->click();
  EXPECT_TRUE(messages("ERROR").isEmpty()) << messages("ERROR").join('\n').toStdString();
  const cv::mc::Rect shown = window->mapView->extent();
  EXPECT_TRUE(shown.contains({13.4, 52.5})) << "Berlin";
  EXPECT_FALSE(shown.contains({-3.7, 40.4})) << "Madrid";
  search.cmbValue->setEditText("Nobody");
  search.btnFindFirst->click();
  EXPECT_EQ(messages("ERROR"), QStringList{"No occurance of \"Nobody\" found in World."});

  TMapTips& tips = window->MapTips();
  // Related field names match regardless of case: "OWNERS.owner" finds the OWNER column.
  tips.SetFields(world, {"name_long", "OWNERS.owner", "owners.SEATS"});
  auto tipAt = [this, &tips](double x, double y) {
    const QPointF pixel = window->mapView->fromMapPoint({x, y});
    return tips.TipLines(int(pixel.x()), int(pixel.y()));
  };
  EXPECT_EQ(tipAt(13.4, 52.5), (QStringList{"Germany", "Michel", "736"}));
  // Austria has no row in owners, so only the theme's own field yields a line.
  EXPECT_EQ(tipAt(16.4, 48.2), QStringList{"Austria"}) << "no owner's row, no line";

  // The global starter is saved and replaced so that no URL is really opened; it is restored
  // before the checks, so a failed check cannot leave it changed for later tests.
  const THotLinkStarter saved = HotLinkStarter();
  QStringList opened;
  HotLinkStarter().openUrl = [&opened](const QUrl& url) {
    opened << url.toString();
    return true;
  };
  world->HotLinkField = "owners.OWNER";
  world->HotLinkBasePath = "/docs";
  cv::mc::Shape shape;
  EXPECT_TRUE(ExecuteHotLink(manager(), *world, {13.4, 52.5}, 0, shape));
  EXPECT_FALSE(ExecuteHotLink(manager(), *world, {16.4, 48.2}, 0, shape)) << "no owner's row, no document";
  HotLinkStarter() = saved;
  // The base path and the related value together form the file URL.
  EXPECT_EQ(opened, QStringList{"file:///docs/Michel"});
}

// Prefixing applies only to spatial themes. When the relate is spatial too, the table and its
// field get the "gis" schema. Keys that already contain a dot are kept as chosen.
TEST_F(RelateCommandsTest, SpatialDatabaseRelatesPrefixTheirKeys) {
  const struct {
    TRelateKeys chosen;
    const char* dataSet;
    bool spatialTheme, spatialRelate;
    TRelateKeys expected;
  } cases[] = {
      {{"PIN", "TAXROLL", "PIN"}, "SDE.OWNER.PARCELS.SHAPE.polygons", true, true,
       {"OWNER.PARCELS.PIN", "gis.TAXROLL", "gis.TAXROLL.PIN"}},
      {{"PIN", "TAXROLL", "PIN"}, "OWNER.PARCELS.SHAPE.polygons", true, false, {"OWNER.PARCELS.PIN", "TAXROLL", "PIN"}},
      {{"A.PIN", "tax.ROLL", "R.PIN"}, "SDE.OWNER.PARCELS.SHAPE.polygons", true, true, {"A.PIN", "tax.ROLL", "R.PIN"}},
      {{"PIN", "TAXROLL", "PIN"}, "parcels", false, false, {"PIN", "TAXROLL", "PIN"}},
  };
  for (const auto& c : cases) {
    const TRelateKeys keys = SpatialRelateKeys(c.chosen, c.dataSet, c.spatialTheme, c.spatialRelate, "gis");
    EXPECT_EQ(keys.themeField, c.expected.themeField) << c.dataSet;
    EXPECT_EQ(keys.table, c.expected.table) << c.dataSet;
    EXPECT_EQ(keys.tableField, c.expected.tableField) << c.dataSet;
  }
}

// Before Connect the field boxes are disabled; Connect fills the table field box with the table's
// columns in order, and the added relate's fields are then listed as "owners.<field>".
TEST_F(RelateCommandsTest, ConnectListsTheTableFieldsAndTheRelateIsAdded) {
  dialogs.setFormHandler([&](QDialog& dialog) {
    auto& form = dynamic_cast<TfrmLayerRelate&>(dialog);
    EXPECT_EQ(form.windowTitle(), "Add Related Database Table...");
    EXPECT_EQ(form.panelTheme->text(), "World");
    EXPECT_EQ(form.cmbDataSource->currentText(), "SDE/ArcSDE Database");
    EXPECT_TRUE(form.chkCheckFields->isChecked());
    EXPECT_FALSE(form.cmbThemeField->isEnabled());
    EXPECT_FALSE(form.cmbTableField->isEnabled());
    EXPECT_NE(form.cmbThemeField->findText("iso_a2"), -1);
    fill(form, "owners", "s3cret");
    form.btnConnect->click();
    EXPECT_TRUE(form.cmbThemeField->isEnabled());
    EXPECT_TRUE(form.cmbTableField->isEnabled());
    QStringList offered;
    for (int i = 0; i < form.cmbTableField->count(); ++i) offered << form.cmbTableField->itemText(i);
    EXPECT_EQ(offered, (QStringList{"ISO", "OWNER", "SEATS"}));
    form.cmbThemeField->setCurrentText("iso_a2");
    form.cmbTableField->setCurrentText("ISO");
    return true;
  });
  window->MenuAction("mniAddRelatedTable")->trigger();
  EXPECT_TRUE(messages("ERROR").isEmpty()) << messages().join('\n').toStdString();
  ASSERT_EQ(world->RelateCount(), 1);
  // The password stays on the relate object for use in the session.
  EXPECT_EQ(world->Relate(0)->Password, "s3cret") << "kept for the session, never shown";
  QStringList fields;
  world->GetFieldNames(0, &fields, false, false);
  EXPECT_TRUE(fields.contains("owners.SEATS"));
  EXPECT_TRUE(enabled("mniRemoveRelatedTables"));

  window->MenuAction("mniRemoveRelatedTables")->trigger();
  EXPECT_EQ(world->RelateCount(), 0);
  EXPECT_FALSE(enabled("mniRemoveRelatedTables"));
  // After removal the related fields are gone from the theme's field list.
  world->GetFieldNames(0, &fields, false, false);
  EXPECT_FALSE(fields.contains("owners.SEATS"));
}

// Runs once with a password and once without: a password shows as eight asterisks and an empty one
// as nothing. A failed Connect and the Ok that follows give two errors.
TEST_F(RelateCommandsTest, AFailedConnectAndAFailedRelateShowThePasswordMasked) {
  const QString failedConnect = "Unable to connect to related database table.\r\rServer : \rDatabase : " + database +
                                "\rTable : missing\rUser Name : ann\rPassword : %1\r\rReturned Error:\r"
                                "Unable to connect to the specified\rdatabase table.";
  for (const QString& password : {QStringLiteral("s3cret"), QString()}) {
    dialogs.clear();
    dialogs.setFormHandler([&](QDialog& dialog) {
      auto& form = dynamic_cast<TfrmLayerRelate&>(dialog);
      fill(form, "missing", password);
      EXPECT_FALSE(form.Connect());
      EXPECT_FALSE(form.cmbTableField->isEnabled());
      return true;  // Ok all the same: the relate fails
    });
    window->MenuAction("mniAddRelatedTable")->trigger();
    const QStringList errors = messages("ERROR");
    ASSERT_EQ(errors.size(), 2);
    const QString mask = password.isEmpty() ? QString() : QStringLiteral("********");
    EXPECT_TRUE(errors[0].startsWith(failedConnect.arg(mask))) << errors[0].toStdString();
    // The table field is blank because the failed Connect never filled its box.
    EXPECT_TRUE(errors[1].startsWith("Unable to add related database table.\r\rServer : \rDatabase : " + database +
                                     "\rTable : missing\rTheme Field : iso_a2\rTable Field : \rUser Name : ann\r"
                                     "Password : " + mask + "\r\rUnable to connect to the specified\rdatabase table."))
        << errors[1].toStdString();
    // The plain password must not appear in any message.
    for (const QString& error : errors) EXPECT_FALSE(!password.isEmpty() && error.contains(password));
    EXPECT_EQ(world->RelateCount(), 0);
  }
}

// Browsing depends on the database type: each prompt's caption is checked afterwards from the
// INPUT records, and returning false cancels the dialog, so no relate is added.
TEST_F(RelateCommandsTest, BrowsingFollowsTheTypeOfDatabase) {
  dialogs.setFormHandler([&](QDialog& dialog) {
    auto& form = dynamic_cast<TfrmLayerRelate&>(dialog);
    // dBASE: the file's folder is the database, its name the table, both read-only.
    form.cmbDataSource->setCurrentText("dBASE IV");
    dialogs.setAnswers({"/data/owners.dbf"});
    form.btnBrowse->click();
    EXPECT_EQ(form.edtDatabase->text(), "/data");
    EXPECT_EQ(form.edtTable->text(), "owners.dbf");
    EXPECT_TRUE(form.edtDatabase->isReadOnly() && form.edtTable->isReadOnly());
    EXPECT_EQ(form.Database(), "dBASE IV;DATABASE=/data");
    // The table name is the file name upper-cased, without its extension.
    EXPECT_EQ(form.Table(), "OWNERS");
    // A data link file is named as the connection string names it; the table box is editable again.
    form.cmbDataSource->setCurrentText("ADO Database");
    dialogs.setAnswers({"/data/gis.udl"});
    form.btnBrowse->click();
    EXPECT_EQ(form.edtDatabase->text(), "FILE NAME=/data/gis.udl");
    EXPECT_FALSE(form.edtTable->isReadOnly());
    // ODBC sources are named, not browsed; the blank type has no browse.
    form.cmbDataSource->setCurrentText("ODBC Database");
    EXPECT_FALSE(form.btnBrowse->isEnabled());
    // The last entry in the list is the blank type, which has no browse.
    form.cmbDataSource->setCurrentIndex(form.cmbDataSource->count() - 1);
    form.btnBrowse->click();
    return false;
  });
  window->MenuAction("mniAddRelatedTable")->trigger();
  QStringList titles;
  for (const auto& record : dialogs.records())
    if (record.kind == "INPUT") titles << record.caption;
  EXPECT_EQ(titles, (QStringList{"dBASE File...", "Data Link File..."}));
  EXPECT_EQ(messages("ERROR"), QStringList{"No browse available for the selected\rdatabase type."});
  EXPECT_EQ(world->RelateCount(), 0);
}

// An empty table is reported as an invalid recordset, but the relate is still added, with Kind 1.
TEST_F(RelateCommandsTest, AnEmptyDataSourceTableIsReportedAndStaysRelated) {
  dialogs.setFormHandler([&](QDialog& dialog) {
    auto& form = dynamic_cast<TfrmADORelate&>(dialog);
    EXPECT_EQ(form.windowTitle(), "Add Related ADO Database Table...");
    EXPECT_EQ(form.cmbCommandType->currentText(), "Table / Query");
    EXPECT_TRUE(form.edtConnection->text().isEmpty() && form.edtCommand->text().isEmpty());
    EXPECT_FALSE(form.chkCheckFields->isChecked());
    form.edtConnection->setText(database);
    form.edtCommand->setText("nobody");
    form.edtThemeField->setText("iso_a2");
    form.edtTableField->setText("ISO");
    return true;
  });
  window->MenuAction("mniAddADORelatedTable")->trigger();
  EXPECT_EQ(messages("ERROR"), QStringList{"Unable to add related ADO database table.\r\rConnection : " + database +
                                           "\rCommand : nobody\rTheme Field : iso_a2\rTable Field : ISO\r\r"
                                           "The recordset returned from the\rdatabase table is not valid."});
  ASSERT_EQ(world->RelateCount(), 1);
  EXPECT_EQ(world->Relate(0)->Kind, 1);
  EXPECT_TRUE(enabled("mniRemoveRelatedTables"));
}

TEST(RelateMessages, PasswordsInConnectionStringsAreMasked) {
  const struct {
    const char* connection;
    const char* shown;
  } cases[] = {{"Provider=MSDASQL;Password=abc;User ID=x", "Provider=MSDASQL;Password=********;User ID=x"},
               {"PG:dbname=gis password='a b' host=h", "PG:dbname=gis password=******** host=h"},
               {"DSN=gis;PWD=\"x;y\"", "DSN=gis;PWD=********"},
               {"/data/owners.sqlite", "/data/owners.sqlite"}};
  // The value after a password key is replaced, including quoted values that contain spaces or
  // semicolons; text without a password key is left as it is.
  for (const auto& c : cases) EXPECT_EQ(MaskedConnection(c.connection), QString::fromUtf8(c.shown)) << c.connection;
  EXPECT_EQ(MaskedPassword("x"), "********");
  EXPECT_EQ(MaskedPassword(""), "");
}

// The view's worker draws the labels of a related field: the two owners' names and nothing else (a
// worker that could not read the field would draw the countries plainly).
TEST_F(RelateCommandsTest, LabelsOfARelatedFieldAreOnTheWorkersPicture) {
  QString error;
  ASSERT_TRUE(world->AddRelate({}, database, error, true, {}, {}, "ISO", "iso_a2", {}, "owners")) << error.toStdString();
  auto label = std::make_shared<cv::mc::LabelRenderer>();
  label->setField("owners.OWNER");
  world->SetRenderer(label, rendererLabel);
  window->show();
  setExtent(-10, 40, 30, 22.5);  // France and Germany
  window->RefreshMap();
  // Ensures the worker drew the picture; WaitForPicture waits up to 5000 ms for it.
  ASSERT_TRUE(window->mapView->DrawsInBackground());
  ASSERT_TRUE(window->mapView->WaitForPicture(5000));
  const QImage picture = window->mapViewWidget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Pixels darker than gray 100 count as label text; anything not white counts as drawn.
  int dark = 0, coloured = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      dark += qGray(picture.pixel(x, y)) < 100;
      coloured += picture.pixel(x, y) != qRgb(255, 255, 255);
    }
  EXPECT_GT(dark, 100) << "the two owners are written";
  // Less than one pixel in fifty is drawn at all.
  EXPECT_LT(coloured, picture.width() * picture.height() / 50) << "and no country is drawn";
}

}  // namespace
