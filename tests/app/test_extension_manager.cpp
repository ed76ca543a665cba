// The extension manager dialog behind the frame's "Default Extensions..." and a map's "Map
// Extensions...": what it lists, what checking and importing change, and what is stored.

#include "frame_test_support.h"
#include "widgets/extension_manager_dialog.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>

namespace {

class ExtensionManagerTest : public FrameTest {
protected:
  void SetUp() override {
    FrameTest::SetUp();
    // Seeds four installed extensions; each entry is a check flag, a comma and a description, as
    // stored() shows. bare.scr gets an empty entry, which the tests below see shown under its file
    // name and checked.
    ASSERT_TRUE(settings->WriteExtensions({"roads.scr", "sheets.scr", "bare.scr", "parcels.scr"},
                                          {"1,Road tools", "0,Sheets", "", "0,Parcels"}));
  }

  // Runs the dialog through the seam: act on it, then press OK (or Cancel).
  void onDialog(std::function<void(TfrmExtensionManager&)> act, bool accept = true) {
    // The handler takes the place of the modal run. It copies the list into `shown` before `act`
    // runs, so `shown` always holds the state the dialog opened with, never the toggled one. A
    // form that is not the manager fails the test and returns false.
    dialogs.setFormHandler([this, act, accept](QDialog& form) {
      auto* manager = dynamic_cast<TfrmExtensionManager*>(&form);
      EXPECT_NE(manager, nullptr);
      if (!manager) return false;
      shown.clear();
      for (int i = 0; i < manager->lstExtensions->count(); ++i) {
        const QListWidgetItem* item = manager->lstExtensions->item(i);
        shown.append((item->checkState() == Qt::Checked ? "[x] " : "[ ] ") + item->text());
      }
      act(*manager);
      (accept ? manager->btnOk : manager->btnCancel)->click();
      // The result is read from the dialog after the click, so the handler reports true only when
      // OK closed it as accepted.
      return manager->result() == QDialog::Accepted;
    });
  }

  // Flips one row's check box in place; the row index follows the order the dialog listed.
  static void toggle(TfrmExtensionManager& manager, int row) {
    QListWidgetItem* item = manager.lstExtensions->item(row);
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  }

  // Pairs each stored name with its entry as "name=entry", in the order the settings return them,
  // so a whole store compares as one list.
  QStringList stored() {
    QStringList names, entries;
    settings->ReadExtensions(names, &entries, false);
    QStringList result;
    for (qsizetype i = 0; i < names.size(); ++i) result.append(names[i] + "=" + entries[i]);
    return result;
  }

  QStringList shown;
};

// Rows 0 and 1 are flipped, so roads.scr goes from 1 to 0 and sheets.scr from 0 to 1. Import then
// takes the two queued answers in order: the script file, then its description.
TEST_F(ExtensionManagerTest, DefaultExtensionsShowsEveryInstalledOneAndStoresTheChecks) {
  TfrmCartoveris& f = createFrame();
  ASSERT_TRUE(f.mniExtensions->isEnabled());
  const QString script = write("startup/new.scr", {"rem new"});
  dialogs.setAnswers({script, "New, improved"});
  onDialog([](TfrmExtensionManager& manager) {
    toggle(manager, 0);
    toggle(manager, 1);
    manager.btnImport->click();
  });
  f.mniExtensions->trigger();
  // These are the seeded checks, taken before the toggles ran.
  EXPECT_EQ(shown, (QStringList{"[x] Road tools", "[ ] Sheets", "[x] bare.scr", "[ ] Parcels"}));
  // A description is stored up to its first comma.
  EXPECT_EQ(stored(), (QStringList{"roads.scr=0,Road tools", "sheets.scr=1,Sheets", "bare.scr=1,",
                                   "parcels.scr=0,Parcels", "new.scr=1,New"}));
  EXPECT_EQ(messages(), (QStringList{"FORM: Cartoveris Extension Manager", "INPUT: Cartoveris Extension...",
                                     "INPUT: Description"}));
}

// The first import names a script outside the startup folder and is refused with an error. The
// second names ROADS.SCR, which matches the existing roads.scr whatever its case, so it adds
// nothing and brings no message. Either way the list stays at four.
TEST_F(ExtensionManagerTest, ImportTakesOnlyNewScriptsOfTheStartupFolder) {
  const QString elsewhere = write("scripts/tools.scr", {"rem elsewhere"});
  const QString known = write("startup/ROADS.SCR", {"rem known"});
  dialogs.setAnswers({elsewhere, known});
  onDialog([](TfrmExtensionManager& manager) {
    manager.btnImport->click();
    manager.btnImport->click();
    EXPECT_EQ(manager.Names().size(), 4);
  });
  EXPECT_TRUE(EditDefaultExtensions());
  EXPECT_EQ(messages(), (QStringList{"FORM: Cartoveris Extension Manager", "INPUT: Cartoveris Extension...",
                                     "ERROR: You can only specify the script\rfiles in the Cartoveris startup "
                                     "folder\ras valid extensions",
                                     "INPUT: Cartoveris Extension..."}));
}

// The toggle on row 1 is made but Cancel drops it: EditDefaultExtensions reports false and the
// store is unchanged.
TEST_F(ExtensionManagerTest, CancelStoresNothing) {
  const QStringList before = stored();
  onDialog([](TfrmExtensionManager& manager) { toggle(manager, 1); }, false);
  EXPECT_FALSE(EditDefaultExtensions());
  EXPECT_EQ(stored(), before);
}

// Only the non-default extensions are listed, so roads.scr (flag 1) is left out. The map already
// holds PARCELS.SCR in capitals, yet parcels.scr starts checked, so names match without regard to
// case. After sheets is turned on and parcels off, the result is every checked row.
TEST_F(ExtensionManagerTest, MapExtensionsListsOnlyTheNonDefaultOnesAndReturnsTheNewlyChosen) {
  QStringList mapExtensions{"PARCELS.SCR"};
  onDialog([](TfrmExtensionManager& manager) {
    EXPECT_EQ(manager.Names(), (QStringList{"sheets.scr", "bare.scr", "parcels.scr"}));
    toggle(manager, 0);   // sheets on
    toggle(manager, 2);   // parcels off
  });
  // bare.scr has no description, so it is shown and taken as checked.
  EXPECT_EQ(EditMapExtensions(mapExtensions), (QStringList{"sheets.scr", "bare.scr"}));
  EXPECT_EQ(shown, (QStringList{"[ ] Sheets", "[x] bare.scr", "[x] Parcels"}));
  EXPECT_EQ(mapExtensions, (QStringList{"sheets.scr", "bare.scr"}));

  // With Cancel the result is empty and mapExtensions keeps what the accepted run left in it.
  onDialog([](TfrmExtensionManager& manager) { toggle(manager, 0); }, false);
  EXPECT_TRUE(EditMapExtensions(mapExtensions).isEmpty());
  EXPECT_EQ(mapExtensions, (QStringList{"sheets.scr", "bare.scr"}));
}

}  // namespace
