// The map setup dialog from the window's "S&etup..." command: every field typed, accepted and
// kept through saving and reopening the map; unreadable numbers take their defaults; Cancel
// changes nothing; the internet service list, the colour swatches, the coordinate-system files
// and the timer.
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QCheckBox>
#include <QTimer>

#include <functional>

#include "component/colour.h"
#include "component/coordinate_system.h"
#include "document/map_writer.h"
#include "map_window_fixture.h"
#include "documentwindows/coordinate_system_chooser.h"
#include "mapwindow/map_setup_dialog.h"

namespace {

using Reader = std::function<QString(const TfrmMap&)>;

// The text overloads turn values into strings for the field table. 12 significant digits print
// 3.28084 as "3.28084", 0.4 as "0.4" and 2500 as "2500".
QString text(bool value) { return value ? "true" : "false"; }
QString text(int value) { return QString::number(value); }
QString text(double value) { return QString::number(value, 'g', 12); }

// Sets a control of the form by name: a check box from "true"/"false", a slider from a number,
// the description from lines, any other box from the text.
void setControl(QDialog& form, const QString& name, const QString& value) {
  // The widget kinds are tried in this order. A name found as none of the first three must be a
  // line edit, or the assertion fails and returns from this helper.
  if (auto* check = form.findChild<QCheckBox*>(name)) {
    check->setChecked(value == "true");
  } else if (auto* slider = form.findChild<QSlider*>(name)) {
    slider->setValue(value.toInt());
  } else if (auto* memo = form.findChild<QPlainTextEdit*>(name)) {
    memo->setPlainText(value);
  } else {
    auto* edit = form.findChild<QLineEdit*>(name);
    ASSERT_NE(edit, nullptr) << name.toStdString();
    edit->setText(value);
  }
}

// The result is Accepted only if the form accepted the click. A failed check, such as a missing
// internet name, leaves the form open and returns false.
bool pressOk(QDialog& form) {
  form.findChild<QPushButton*>("btnOK")->click();
  return form.result() == QDialog::Accepted;
}

class MapSetupTest : public MapWindowTest {
protected:
  // Settings that differ from every default the dialog falls back on.
  void startFromOtherValues() {
    // Each value differs from the default the dialog falls back on. A fallback case such as "abc"
    // → 1000 therefore cannot pass by leaving the old value, here 5000.
    TLayerManager& m = manager();
    m.DefaultScale = 5000;
    m.Decimals = 4;
    m.DistanceFactor = 2;
    m.DistanceDecimals = 1;
    m.AreaFactor = 4;
    m.AreaDecimals = 1;
    m.PanningOffset = 0.25;
    m.TimerCycle = 10;
    m.SetMaxFileBuffer(4 * 1048576);
  }

  // Opens the setup from the menu; the handler fills the form and answers it.
  void openSetup(const std::function<bool(QDialog&)>& handler) {
    // The commands must exist before MenuAction can find mniSetup.
    window->EnsureCommands();
    QAction* setup = window->MenuAction("mniSetup");
    ASSERT_NE(setup, nullptr);
    // Colour dialogs opened from the form take the next colour; the setup form goes to handler.
    dialogs.setFormHandler([this, handler](QDialog& form) {
      auto* colours = qobject_cast<QColorDialog*>(&form);
      if (!colours) return handler(form);
      if (colourAnswers.isEmpty()) return false;
      colours->setCurrentColor(colourAnswers.takeFirst());
      return true;
    });
    setup->trigger();
    // The handler is cleared after the command so that no later dialog reaches lambdas that
    // captured this test's locals.
    dialogs.setFormHandler({});
  }

  std::unique_ptr<TfrmMap> savedAndReopened() {
    const QString file = dir.filePath("setup.map");
    // EXPECT is used rather than ASSERT, so a window is returned even when saving or loading
    // fails, and the caller's check then shows the mismatch.
    EXPECT_TRUE(window->SaveMapAs(file));
    auto other = std::make_unique<TfrmMap>(nullptr, &connections);
    other->setAttribute(Qt::WA_DeleteOnClose, false);
    other->FixViewSize(QSize(400, 300));
    EXPECT_TRUE(other->LoadMapFile(file, QString()));
    return other;
  }

  QList<QColor> colourAnswers;

  // The map's lines are written in memory under the name x.map. Comparing them before and after
  // shows whether anything changed.
  QStringList savedLines() const { return WriteMap(*window->layermanagerMap, window->WindowSettings(), "x.map"); }
};

// One row of the table: the control's name, the text typed into it, how to read the result from a
// window, and the text expected.
struct FieldCase {
  const char* control;
  QString typed;
  Reader read;
  QString expected;
};

TEST_F(MapSetupTest, EveryFieldIsAppliedOnOkAndKeptThroughSaveAndReopen) {
  // m reads a data member or getter through std::invoke and formats it with text(). s returns a
  // QString member as it is.
  const auto m = [](auto member) { return [member](const TfrmMap& w) { return text(std::invoke(member, *w.layermanagerMap)); }; };
  const auto s = [](auto member) { return [member](const TfrmMap& w) { return std::invoke(member, *w.layermanagerMap); }; };
  // Each field gets a valid entry and, where it has one, an unreadable entry that falls back. For
  // example, "2.5" megabytes gives 2.5 × 1048576 = 2621440 bytes, a panning of "40" percent gives
  // 0.4, and "lots" falls back to 1048576.
  const std::vector<FieldCase> cases = {
      {"edtMapName", "Harbour plan", [](const TfrmMap& w) { return w.MapTitle(); }, "Harbour plan"},
      {"memMapDescription", "Quay walls\nDredged 2025", [](const TfrmMap& w) { return w.InfoLines.join('|'); },
       "Quay walls|Dredged 2025"},
      {"chkHighlightTOC", "true", m(&TLayerManager::HighlightTOC), "true"},
      {"tbRefresh", "3000", m(&TLayerManager::RefreshCount), "3000"},
      {"edtScale", "2500", m(&TLayerManager::DefaultScale), "2500"},
      {"edtScale", "abc", m(&TLayerManager::DefaultScale), "1000"},
      {"edtMaxFileBuffer", "2.5", m(&TLayerManager::MaxFileBuffer), "2621440"},
      {"edtMaxFileBuffer", "lots", m(&TLayerManager::MaxFileBuffer), "1048576"},
      {"edtPanningOffset", "40", m(&TLayerManager::PanningOffset), "0.4"},
      {"edtPanningOffset", "abc", m(&TLayerManager::PanningOffset), "0.5"},
      {"chkScrollBars", "false", m(&TLayerManager::ScrollBars), "false"},
      {"chkExchange", "true", m(&TLayerManager::SwapXY), "true"},
      {"chkNegateX", "true", m(&TLayerManager::NegateX), "true"},
      {"chkNegateY", "true", m(&TLayerManager::NegateY), "true"},
      {"edtDecimals", "5", m(&TLayerManager::Decimals), "5"},
      {"edtDecimals", "1.5", m(&TLayerManager::Decimals), "2"},
      {"edtDistanceUOM", "feet", s(&TLayerManager::DistanceUnitName), "feet"},
      {"edtDistanceAbrev", "ft", s(&TLayerManager::DistanceUnitAbbreviation), "ft"},
      {"edtDistanceFactor", "3.28084", m(&TLayerManager::DistanceFactor), "3.28084"},
      {"edtDistanceFactor", "x", m(&TLayerManager::DistanceFactor), "1"},
      {"edtDistanceDP", "2", m(&TLayerManager::DistanceDecimals), "2"},
      {"edtDistanceDP", "two", m(&TLayerManager::DistanceDecimals), "3"},
      {"edtAreaUOM", "acres", s(&TLayerManager::AreaUnitName), "acres"},
      {"edtAreaAbrev", "ac", s(&TLayerManager::AreaUnitAbbreviation), "ac"},
      {"edtAreaFactor", "0.000247", m(&TLayerManager::AreaFactor), "0.000247"},
      {"edtAreaFactor", "", m(&TLayerManager::AreaFactor), "1"},
      {"edtAreaDP", "0", m(&TLayerManager::AreaDecimals), "0"},
      {"edtAreaDP", "-", m(&TLayerManager::AreaDecimals), "3"},
      {"edtTimerScript", "/maps/tick.scr", s(&TLayerManager::TimerScript), "/maps/tick.scr"},
      {"edtTimerCycle", "45", m(&TLayerManager::TimerCycle), "45"},
      {"edtTimerCycle", "soon", m(&TLayerManager::TimerCycle), "60"},
      {"chkEnableTimer", "true", m(&TLayerManager::TimerEnabled), "true"},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(std::string(c.control) + " = " + c.typed.toStdString());
    // Each case starts from a new window with the other values, so no case sees what an earlier
    // one set.
    delete window.data();
    window = new TfrmMap(nullptr, &connections);
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->FixViewSize(QSize(400, 300));
    startFromOtherValues();
    bool accepted = false;
    // The handler's return value, whether Ok was accepted, is also stored for the assertion below.
    openSetup([&](QDialog& form) {
      setControl(form, c.control, c.typed);
      return accepted = pressOk(form);
    });
    ASSERT_TRUE(accepted);
    EXPECT_EQ(c.read(*window), c.expected);
    // The value must hold both in the open window and after the map is saved and read back.
    EXPECT_EQ(c.read(*savedAndReopened()), c.expected);
  }
}

TEST_F(MapSetupTest, TheDialogShowsTheSettingsItWillWriteBack) {
  manager().SetMaxFileBuffer(2621440);
  manager().PanningOffset = 0.125;
  manager().DefaultScale = 2500.5;
  window->SetMapTitle("Harbour");
  window->InfoLines = {"one", "two"};
  QString buffer, panning, scale, name, description, port, rotationEnabled;
  // The form shows the buffer in megabytes (2621440 → "2.5") and the panning offset in percent
  // (0.125 → "12.5"). Returning false leaves the form unaccepted, so nothing is written back.
  openSetup([&](QDialog& form) {
    buffer = form.findChild<QLineEdit*>("edtMaxFileBuffer")->text();
    panning = form.findChild<QLineEdit*>("edtPanningOffset")->text();
    scale = form.findChild<QLineEdit*>("edtScale")->text();
    name = form.findChild<QLineEdit*>("edtMapName")->text();
    description = form.findChild<QPlainTextEdit*>("memMapDescription")->toPlainText();
    port = form.findChild<QLineEdit*>("edtPort")->text();
    rotationEnabled = text(form.findChild<QLineEdit*>("edtRotation")->isEnabled());
    return false;
  });
  EXPECT_EQ(buffer, "2.5");
  EXPECT_EQ(panning, "12.5");
  EXPECT_EQ(scale, "2500.5");
  EXPECT_EQ(name, "Harbour");
  EXPECT_EQ(description, "one\ntwo");
  EXPECT_EQ(port, "5000");
  EXPECT_EQ(rotationEnabled, "false") << "a map without themes cannot turn";
}

TEST_F(MapSetupTest, CancelChangesNothing) {
  addTheme("vector/world.shp");
  const QStringList before = savedLines();
  const QString title = window->MapTitle();
  // The coordinate-system button gets a file to choose, so even that choice must be thrown away on
  // Cancel.
  dialogs.setAnswers({testData("vector/world.prj")});
  openSetup([&](QDialog& form) {
    for (const char* name : {"edtMapName", "edtScale", "edtMaxFileBuffer", "edtPanningOffset", "edtDecimals",
                             "edtDistanceUOM", "edtAreaFactor", "edtTimerCycle", "edtRotation"})
      setControl(form, name, "7");
    for (const char* name : {"chkHighlightTOC", "chkExchange", "chkNegateX", "chkEnableTimer"})
      setControl(form, name, "true");
    setControl(form, "memMapDescription", "changed");
    form.findChild<QPushButton*>("btnCoordinateSystem")->click();
    form.findChild<QPushButton*>("btnCancel")->click();
    return form.result() == QDialog::Accepted;
  });
  EXPECT_EQ(savedLines(), before);
  EXPECT_EQ(window->MapTitle(), title);
}

TEST_F(MapSetupTest, RotationAndColoursAreAppliedAndKept) {
  addTheme("vector/world.shp");
  colourAnswers = {QColor(0, 0, 255), QColor(0, 255, 0)};
  openSetup([&](QDialog& form) {
    setControl(form, "edtRotation", "12.5");
    // Each swatch opens a colour dialog: the first takes blue for the background, the second green
    // for the contents highlight.
    form.findChild<QPushButton*>("pnlBackground")->click();
    form.findChild<QPushButton*>("pnlHighlightTOCColour")->click();
    return pressOk(form);
  });
  EXPECT_EQ(manager().RotationAngle(), 12.5);
  EXPECT_EQ(manager().BackgroundColour(), cv::mc::colourValue(QColor(0, 0, 255)));
  EXPECT_EQ(manager().HighlightTOCColour, cv::mc::colourValue(QColor(0, 255, 0)));
  // The highlight colour also reaches the contents list at once.
  EXPECT_EQ(toc().HighlightColor, QColor(0, 255, 0));
  auto other = savedAndReopened();
  EXPECT_EQ(other->layermanagerMap->RotationAngle(), 12.5);
  EXPECT_EQ(other->layermanagerMap->BackgroundColour(), cv::mc::colourValue(QColor(0, 0, 255)));
  EXPECT_EQ(other->layermanagerMap->HighlightTOCColour, cv::mc::colourValue(QColor(0, 255, 0)));
}

TEST_F(MapSetupTest, InternetNamesComeFromTheServicesFileAndOkNeedsOne) {
  settings->setInternetDir(dir.path());
  QFile services(TfrmMapSetup::InternetServicesFile());
  ASSERT_TRUE(services.open(QIODevice::WriteOnly));
  // The services file is read as sections, each with a server line of an address, a comma and a
  // port. Only Harbour and Plain appear in the list. Plain has no port.
  services.write("[Cartoveris]\nserver=127.0.0.1,1\n[Harbour]\nserver=10.0.0.5,8080\n[Plain]\nserver=10.0.0.9\n");
  services.close();

  QStringList names;
  QString harbour, plain;
  bool firstOk = true;
  openSetup([&](QDialog& form) {
    auto* allow = form.findChild<QCheckBox*>("chkAllowInternet");
    auto* list = form.findChild<QComboBox*>("cmbInternetName");
    const auto address = [&] {
      return form.findChild<QLineEdit*>("edtIPAddress")->text() + " " + form.findChild<QLineEdit*>("edtPort")->text();
    };
    // Internet access is turned on before any name is chosen, so the first Ok fails with an error
    // message.
    allow->click();
    for (int i = 0; i < list->count(); ++i) names << list->itemText(i);
    firstOk = pressOk(form);  // checked without a name
    list->setCurrentIndex(list->findText("Harbour"));
    // Calling setCurrentIndex alone does not emit activated. The signal is emitted by hand, as a
    // user's choice would, so the address and port boxes are filled.
    emit list->activated(list->currentIndex());
    harbour = address();
    list->setCurrentIndex(list->findText("Plain"));
    emit list->activated(list->currentIndex());
    plain = address();
    return pressOk(form);
  });
  EXPECT_EQ(names, (QStringList{"Harbour", "Plain"}));
  EXPECT_FALSE(firstOk);
  EXPECT_EQ(messages("ERROR"), QStringList{"You must select a valid internet name!"});
  EXPECT_EQ(harbour, "10.0.0.5 8080");
  // With no port in the file, the port box is left empty.
  EXPECT_EQ(plain, "10.0.0.9 ");
  EXPECT_TRUE(window->AllowInternet);
  EXPECT_EQ(window->InternetName, "Plain");
  EXPECT_TRUE(savedAndReopened()->AllowInternet);

  openSetup([&](QDialog& form) {
    // The chosen name is shown again when the setup is reopened. Unchecking the box turns internet
    // access off, and the save keeps that.
    EXPECT_EQ(form.findChild<QComboBox*>("cmbInternetName")->currentText(), "Plain");
    form.findChild<QCheckBox*>("chkAllowInternet")->click();
    return pressOk(form);
  });
  EXPECT_FALSE(window->AllowInternet);
  EXPECT_FALSE(savedAndReopened()->AllowInternet);
}

TEST_F(MapSetupTest, TheViewSystemResetsTheExtentOnlyWhenItChanges) {
  addTheme("vector/world.shp");
  const QString prj = testData("vector/world.prj");
  // The two answers go to the map-system and view-system buttons, in that order.
  dialogs.setAnswers({prj, prj});
  const auto chooseBoth = [&](QDialog& form) {
    form.findChild<QPushButton*>("btnCoordinateSystem")->click();
    form.findChild<QPushButton*>("btnDisplayCoordinateSystem")->click();
    return pressOk(form);
  };
  openSetup(chooseBoth);
  EXPECT_EQ(manager().MapCoordinateSystemFile, prj);
  EXPECT_EQ(manager().DisplayCoordinateSystemFile, prj);
  EXPECT_TRUE(manager().MapCoordinateSystem);

  setExtent(0, 0, 40, 30);
  const cv::mc::Rect zoomed = view().extent();
  // Choosing the same file again must not reset the zoomed extent.
  dialogs.setAnswers({prj, prj});
  openSetup(chooseBoth);
  EXPECT_EQ(view().extent().left, zoomed.left) << "the same file again keeps the extent";
  EXPECT_EQ(view().extent().right, zoomed.right);

  auto other = savedAndReopened();
  EXPECT_EQ(other->layermanagerMap->MapCoordinateSystemFile, prj);
  EXPECT_EQ(other->layermanagerMap->DisplayCoordinateSystemFile, prj);

  // Removing both systems clears them and zooms out to the full extent.
  openSetup([&](QDialog& form) {
    form.findChild<QPushButton*>("btnRemoveCoordinateSystem")->click();
    form.findChild<QPushButton*>("btnRemoveDisplayCoordinateSystem")->click();
    return pressOk(form);
  });
  EXPECT_FALSE(manager().MapCoordinateSystem);
  EXPECT_TRUE(manager().MapCoordinateSystemFile.isEmpty());
  EXPECT_TRUE(manager().DisplayCoordinateSystemFile.isEmpty());
  EXPECT_GT(view().extent().width(), zoomed.width()) << "removing the system zooms to the full extent";
}

TEST_F(MapSetupTest, AnotherViewSystemGivesAFullExtentInItsOwnUnits) {
  addTheme("vector/world.shp");
  QAction* fullExtent = window->MenuAction("mniFullExtent");
  ASSERT_NE(fullExtent, nullptr);
  fullExtent->trigger();
  // Before a system is chosen, the full extent is in degrees and less than 1000 units wide.
  ASSERT_LT(view().extent().width(), 1000) << "the world in degrees";

  // Universal Transverse Mercator zone 18 north: the world's countries span thousands of
  // kilometres, not the 360 units of the degrees the full extent was in before.
  dialogs.setAnswers({testData("vector/NY8_utm18.prj")});
  openSetup([&](QDialog& form) {
    form.findChild<QPushButton*>("btnCoordinateSystem")->click();
    return pressOk(form);
  });
  EXPECT_GT(view().extent().width(), 1e6) << "Map Setup zooms to the full extent of the new system";
  // After a small zoom, Full Extent again gives the extent in the new system's metres.
  setExtent(500000, 4500000, 1000, 1000);
  fullExtent->trigger();
  EXPECT_GT(view().extent().width(), 1e6);
  EXPECT_GT(view().extent().height(), 1e6);
}

TEST_F(MapSetupTest, TheViewSystemIsFoundByCodeOrNameAndKeptAmongTheRecentChoices) {
  addTheme("vector/world.shp");
  // The chooser lists what is typed, or the recent choices while nothing is; Ok takes the first.
  QStringList listed;
  // typed is captured by value because the returned lambda runs after setupChoosing has returned.
  // listed is a local of the test and is captured by reference. The setup form's button opens the
  // chooser, which comes back through this same handler.
  const auto setupChoosing = [&](const QString& typed) {
    return [&, typed](QDialog& form) {
      if (auto* chooser = qobject_cast<TfrmCoordinateSystemChooser*>(&form)) {
        chooser->edtSearch->setText(typed);
        listed.clear();
        for (int row = 0; row < chooser->lstSystems->count(); ++row) listed << chooser->lstSystems->item(row)->text();
        chooser->btnOk->click();
        return chooser->result() == QDialog::Accepted;
      }
      form.findChild<QPushButton*>("btnChooseCoordinateSystem")->click();
      return pressOk(form);
    };
  };
  openSetup(setupChoosing("EPSG:2193"));
  ASSERT_FALSE(listed.isEmpty());
  EXPECT_EQ(listed.first(), "EPSG:2193  NZGD2000 / New Zealand Transverse Mercator 2000  (projected)");
  ASSERT_TRUE(manager().MapCoordinateSystem);
  EXPECT_EQ(manager().MapCoordinateSystem->name(), "NZGD2000 / New Zealand Transverse Mercator 2000");
  const QString written = manager().MapCoordinateSystemFile;
  // The chosen code is written out as a .prj file named after it in the coordinate-system folder.
  EXPECT_EQ(written, settings->coordinateSystemDir() + "/EPSG_2193.prj");
  EXPECT_TRUE(QFileInfo::exists(written));
  EXPECT_GT(view().extent().width(), 1e6) << "the full extent in metres";

  openSetup(setupChoosing("wgs 84 pseudo-mercator"));
  EXPECT_EQ(manager().MapCoordinateSystem->name(), "WGS 84 / Pseudo-Mercator");
  openSetup(setupChoosing(""));
  // With nothing typed, the chooser lists the recent choices, the latest first.
  EXPECT_EQ(listed, (QStringList{"EPSG:3857  WGS 84 / Pseudo-Mercator  (projected)",
                                 "EPSG:2193  NZGD2000 / New Zealand Transverse Mercator 2000  (projected)"}))
      << "the latest choice first";
  // The recent choices are read back from the settings files, which shows they were stored in the
  // user's settings.
  EXPECT_EQ(TServerInitialize(dir.filePath("machine.ini"), dir.filePath("user.ini")).recentCoordinateSystems(),
            (QStringList{"EPSG:3857", "EPSG:2193"}))
      << "kept in the user's settings";

  // Nothing found: Ok says so and the map keeps its system.
  openSetup(setupChoosing("no such system"));
  // No system matches, so Ok shows a message and the map keeps the system it had.
  EXPECT_TRUE(listed.isEmpty());
  EXPECT_EQ(dialogs.records().last().text, "Choose a coordinate system from the list.");
  EXPECT_EQ(manager().MapCoordinateSystem->name(), "WGS 84 / Pseudo-Mercator");
}

TEST_F(MapSetupTest, TheTimerWaitsWhileTheDialogIsOpenAndRestartsFromTheSettings) {
  manager().TimerEnabled = true;
  manager().TimerCycle = 30;
  window->RestartMapTimer();
  bool runningWhileOpen = true;
  openSetup([&](QDialog& form) {
    // The timer is checked from inside the handler, while the setup form is open.
    runningWhileOpen = window->timerMap->isActive();
    setControl(form, "edtTimerCycle", "45");
    return pressOk(form);
  });
  EXPECT_FALSE(runningWhileOpen);
  EXPECT_TRUE(window->timerMap->isActive());
  // After Ok, the timer restarts from the new cycle of 45 seconds, which is a 45000 ms interval.
  EXPECT_EQ(window->timerMap->interval(), 45000);

  openSetup([&](QDialog& form) {
    // Clearing Enable Timer and pressing Ok leaves the timer stopped.
    setControl(form, "chkEnableTimer", "false");
    return pressOk(form);
  });
  EXPECT_FALSE(window->timerMap->isActive());
}

}  // namespace
