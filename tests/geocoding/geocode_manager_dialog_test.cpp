// The "Geocode Index Manager" dialog: choosing, renaming, saving and unloading indices.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "common/dialogs.h"
#include "common/inifile.h"
#include "common/scripteddialogs.h"
#include "geocode_fixture.h"
#include "geocoding/geo_index_manager.h"
#include "geocoding/geo_index_options.h"
#include "geocodingwindows/geocode_check_list_box.h"
#include "geocodingwindows/geocode_manager_dialog.h"

namespace {

class GeocodeManagerDialogTest : public ::testing::Test {
protected:
  // Routing dialogs to the scripted set records every message and form instead of showing it.
  void SetUp() override {
    cv::setDialogs(&dialogs);
    // Each header file gets its own table and its own index name.
    streets = geofixture::streetHeader(dir, "streets", "Streets");
    roads = geofixture::streetHeader(dir, "roads", "Roads");
    // Two option sets, one per map window, share a single manager.
    options.SetManager(&manager);
    other.SetManager(&manager);
    ASSERT_TRUE(options.AddIndexFile(streets, true));
    ASSERT_TRUE(options.AddIndexFile(roads, true));
    // other adds the streets file as well. The manager still holds two indices, as the list in the
    // first test shows, so the second add shares the loaded index.
    ASSERT_TRUE(other.AddIndexFile(streets, true));
    options.RemoveName("Streets");  // this map searches Roads only
  }
  // The scripted dialogs are detached before the fixture that owns them is destroyed.
  void TearDown() override { cv::setDialogs(nullptr); }

  // Only messages are collected; records of kind "FORM" are forms shown, not errors.
  QStringList errors() const {
    QStringList texts;
    for (const auto& record : dialogs.records())
      if (record.kind != "FORM") texts << record.text;
    return texts;
  }

  QTemporaryDir dir;
  QString streets, roads;
  cv::ScriptedDialogs dialogs;
  TGeoIndexManager manager;
  TGeoIndexOptions options, other;  // two map windows
};

TEST_F(GeocodeManagerDialogTest, ListsTheLoadedIndicesCheckedWhenChosenWithTheFieldsEmptyUntilOneIsSelected) {
  TfrmGeocodeManager dialog(manager, options);
  TGeocodeCheckListBox& list = *dialog.checklistIndices;
  // The list shows every index the manager holds, not only those this map searches.
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.item(0)->text(), "Streets");
  // Streets was removed from this map's choice, so it starts unchecked; Roads starts checked.
  EXPECT_EQ(list.item(0)->checkState(), Qt::Unchecked);
  EXPECT_EQ(list.item(1)->checkState(), Qt::Checked);
  EXPECT_EQ(list.item(0)->sizeHint().height(), 20);
  // With no selection the edit fields stay empty and disabled, and the radio and check box show
  // their defaults.
  EXPECT_TRUE(dialog.editName->text().isEmpty());
  EXPECT_FALSE(dialog.editName->isEnabled());
  EXPECT_TRUE(dialog.radioZoomToScale->isChecked());
  EXPECT_FALSE(dialog.checkCaseSensitive->isChecked());

  // The settings are changed on the index itself before Select. Select then reads them into the
  // fields, and 2500.4 is shown as "2500".
  manager.Index(1)->ZoomMode = geoToShape;
  manager.Index(1)->ZoomScale = 2500.4;
  manager.Index(1)->CaseSensitive = true;
  dialog.Select(1);
  EXPECT_TRUE(dialog.editName->isEnabled());
  EXPECT_EQ(dialog.editName->text(), "Roads");
  EXPECT_EQ(dialog.editScale->text(), "2500");
  EXPECT_TRUE(dialog.radioZoomToShape->isChecked());
  EXPECT_TRUE(dialog.checkCaseSensitive->isChecked());
}

TEST_F(GeocodeManagerDialogTest, OkMakesTheCheckedIndicesTheChoiceInListOrder) {
  // The handler runs in place of showing the dialog modally. It checks Streets and presses OK.
  dialogs.setFormHandler([](QDialog& shown) {
    auto& dialog = dynamic_cast<TfrmGeocodeManager&>(shown);
    dialog.checklistIndices->item(0)->setCheckState(Qt::Checked);
    dialog.buttonOk->click();
    return shown.result() == QDialog::Accepted;
  });
  ASSERT_TRUE(ShowGeocodeOptions(options, nullptr));
  // Streets was checked last but comes first, since the choice follows the order of the list.
  EXPECT_EQ(options.Names(), (QStringList{"Streets", "Roads"}));
  // The chosen entries point to the manager's own index objects.
  EXPECT_EQ(options.Indices()[0].Index, manager.Index(0));

  dialogs.setFormHandler([](QDialog& shown) {  // Cancel keeps the choice
    dynamic_cast<TfrmGeocodeManager&>(shown).checklistIndices->item(0)->setCheckState(Qt::Unchecked);
    return false;
  });
  EXPECT_FALSE(ShowGeocodeOptions(options, nullptr));
  EXPECT_EQ(options.Names(), (QStringList{"Streets", "Roads"}));
}

// Options with no manager cannot open the dialog, so only an error message appears.
TEST_F(GeocodeManagerDialogTest, WithoutAManagerTheOptionsSaySo) {
  TGeoIndexOptions alone;
  EXPECT_FALSE(ShowGeocodeOptions(alone, nullptr));
  EXPECT_EQ(errors(), QStringList{"No manager assigned to options!"});
}

TEST_F(GeocodeManagerDialogTest, UpdateRenamesTheIndexForEveryMapAndStoresItsSettings) {
  TfrmGeocodeManager dialog(manager, options);
  dialog.Select(0);
  dialog.editName->setText("Town streets");
  dialog.editScale->clear();  // no number: 1000
  dialog.radioZoomToShape->setChecked(true);
  dialog.checkCaseSensitive->setChecked(true);
  // Setting 5000 beforehand shows that an empty scale box overwrites the value with 1000 rather
  // than keeping the old one.
  manager.Index(0)->ZoomScale = 5000;
  dialog.buttonUpdate->click();

  TGeoIndex* index = manager.Index(0);
  EXPECT_EQ(index->IndexName(), "Town streets");
  // Renaming also renames the root node of the index tree.
  EXPECT_EQ(QByteArray(index->Root()->Text()), "Town streets");
  EXPECT_EQ(index->ZoomScale, 1000);
  EXPECT_EQ(index->ZoomMode, geoToShape);
  EXPECT_TRUE(index->CaseSensitive);
  // The manager now finds the index by its new name.
  EXPECT_EQ(manager.FindByName("Town streets"), index);
  EXPECT_EQ(other.Names(), QStringList{"Town streets"});  // the other map still searches it
  EXPECT_EQ(dialog.checklistIndices->item(0)->text(), "Town streets");
  EXPECT_EQ(dialog.checklistIndices->currentRow(), 0);  // the selection stays

  // A second Update with a number stores that number.
  dialog.editScale->setText("2500");
  dialog.buttonUpdate->click();
  EXPECT_EQ(index->ZoomScale, 2500);
}

TEST_F(GeocodeManagerDialogTest, SaveWritesTheSettingsBackToTheHeaderFile) {
  TfrmGeocodeManager dialog(manager, options);
  dialog.Select(1);
  // Update is clicked before Save, so the index holds the edits when Save writes the header.
  dialog.editName->setText("Main roads");
  dialog.editScale->setText("7500");
  dialog.buttonUpdate->click();
  dialog.buttonSave->click();
  TGeoIndex reread;
  ASSERT_TRUE(reread.LoadFromFile(roads, false));
  EXPECT_EQ(reread.IndexName(), "Main roads");
  EXPECT_EQ(reread.ZoomScale, 7500);
  // The reread parameters must match those of the loaded index, so Save keeps them.
  EXPECT_EQ(reread.Parameters(), manager.Index(1)->Parameters());
  EXPECT_TRUE(errors().isEmpty()) << errors().join('\n').toStdString();
}

TEST_F(GeocodeManagerDialogTest, DeleteUnloadsTheSelectedIndexFromEveryMap) {
  TfrmGeocodeManager dialog(manager, options);
  // With no row selected, Delete shows a message and removes nothing.
  dialog.buttonDelete->click();
  EXPECT_EQ(errors(), QStringList{"You must select the index that you want to delete!"});
  EXPECT_EQ(manager.Count(), 2);

  // Streets is checked before it is deleted, to show that the deleted row's check goes with it.
  dialog.checklistIndices->item(0)->setCheckState(Qt::Checked);
  dialog.Select(0);
  dialog.buttonDelete->click();
  EXPECT_EQ(manager.Count(), 1);
  ASSERT_EQ(dialog.checklistIndices->count(), 1);
  EXPECT_EQ(dialog.checklistIndices->item(0)->text(), "Roads");
  EXPECT_EQ(dialog.checklistIndices->item(0)->checkState(), Qt::Checked);  // checks made so far stay
  // After the delete nothing is selected and the fields are cleared.
  EXPECT_EQ(dialog.Selected(), nullptr);
  EXPECT_TRUE(dialog.editName->text().isEmpty());
  // The other map's choice loses the index too, since it shared the same one.
  EXPECT_TRUE(other.Names().isEmpty());
  // Accept applies the checks as they now stand, so only Roads remains.
  dialog.Accept();
  EXPECT_EQ(options.Names(), QStringList{"Roads"});
  // With Streets gone, Roads is now at position 0 in the manager.
  EXPECT_EQ(options.Indices()[0].Index, manager.Index(0));
}

}  // namespace
