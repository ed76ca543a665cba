/*
 * Drives the setup dialog through its widgets and checks what it shows and what it writes to two
 * ini files, one for the machine and one for the user, both kept in a temporary folder. Each test
 * builds the settings store with settings() before it builds the dialog with dialog(), because
 * dialog() passes the store's raw pointer. Scripted dialogs are installed for the whole fixture:
 * they record each prompt and give the queued answers. A fake printer query shares its state with
 * the fixture, so a test can set the printers beforehand and read back afterwards which printer
 * was made current.
 */
#include "app/setup_dialog.h"

#include "../support/test_session.h"
#include "common/dialogs.h"
#include "common/inifile.h"
#include "common/scripteddialogs.h"
#include "common/settings.h"
#include "common/textcodec.h"
#include "widgets/printers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Printers with fixed names and resolutions (0: the resolution cannot be read).
class FakePrinters : public TPrinterQuery {
public:
  // Owned by the fixture and only referred to by FakePrinters, so a test fills it before the
  // dialog exists and reads current afterwards; dpi runs parallel to names by index.
  struct State {
    QStringList names;
    QList<int> dpi;
    QString defaultPrinter;
    QString current;
  };
  // Holds a reference, so the State must outlive this object.
  explicit FakePrinters(State& state) : m_state(state) {}
  QStringList PrinterNames() const override { return m_state.names; }
  QString DefaultPrinter() const override { return m_state.defaultPrinter; }
  QString CurrentPrinter() const override { return m_state.current; }
  // An unknown name is refused and current stays as it was, so a test can tell whether a switch
  // really happened.
  bool SetCurrentPrinter(const QString& name) override {
    if (!m_state.names.contains(name)) return false;
    m_state.current = name;
    return true;
  }
  // The resolution is found by the name's position in names. An unknown name gives index -1 and so
  // 0, and QList::value gives 0 when dpi is shorter than names. For example, with names {Plotter,
  // Laser, Broken} and dpi {300, 1200, 0}, Laser gives 1200 and Broken gives 0.
  int HorizontalDpi(const QString& name) const override {
    const int i = static_cast<int>(m_state.names.indexOf(name));
    return i < 0 ? 0 : m_state.dpi.value(i);
  }

private:
  State& m_state;
};

class SetupDialogTest : public ::testing::Test {
protected:
  // The ASSERT stops the test if the temporary folder could not be made. The scripted dialogs are
  // installed globally so the dialog's prompts are recorded and answered instead of shown, and
  // TearDown removes them so nothing later reaches an object that is gone.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    cv::setDialogs(&dialogs);
  }
  void TearDown() override { cv::setDialogs(nullptr); }

  // Replaces any earlier store. An empty machine path means machine.ini in the temporary folder,
  // while the user file is always user.ini there; a test passes its own machine path to get a
  // store that cannot be written.
  TServerInitialize& settings(const QString& machine = QString()) {
    store = std::make_unique<TServerInitialize>(machine.isEmpty() ? dir.filePath("machine.ini") : machine,
                                                dir.filePath("user.ini"));
    return *store;
  }

  // Must come after settings(), since store.get() is null until then. The dialog gets a
  // FakePrinters bound to the fixture's printers state.
  std::unique_ptr<TfrmCartoverisSetup> dialog() {
    return std::make_unique<TfrmCartoverisSetup>(nullptr, store.get(), std::make_unique<FakePrinters>(printers));
  }

  // Opens the file anew and reads the key from the Cartoveris section, so it shows what reached
  // the file. The "<absent>" default tells a missing key from an empty value, as the reference
  // printer check relies on.
  QString stored(const QString& file, const QString& name) {
    cv::IniFile ini(dir.filePath(file));
    return ini.readString(QStringLiteral("Cartoveris"), name, QStringLiteral("<absent>"));
  }

  // Each record comes back as its kind, a colon and its text, as the expected lists below show.
  QStringList messages() const { return recordedMessages(dialogs); }

  QTemporaryDir dir;
  cv::ScriptedDialogs dialogs;
  FakePrinters::State printers;
  std::unique_ptr<TServerInitialize> store;
};


// "&&" in a tab caption shows as one ampersand, and "&" in a button text marks the shortcut
// letter.
TEST_F(SetupDialogTest, FourPagesInOrder) {
  settings();
  auto d = dialog();
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Cartoveris Setup"));
  ASSERT_EQ(d->pgcSetup->count(), 4);
  EXPECT_EQ(d->pgcSetup->tabText(0), QStringLiteral("General"));
  EXPECT_EQ(d->pgcSetup->tabText(1), QStringLiteral("Internet"));
  EXPECT_EQ(d->pgcSetup->tabText(2), QStringLiteral("Printing"));
  EXPECT_EQ(d->pgcSetup->tabText(3), QStringLiteral("Scripts && Maps"));
  EXPECT_EQ(d->btnOk->text(), QStringLiteral("&Ok"));
  EXPECT_EQ(d->btnCancel->text(), QStringLiteral("&Cancel"));
}

// The settings keep their stored names, but the dialog speaks of what they do on this system and
// shows nothing of another one.
TEST_F(SetupDialogTest, SaysWhatTheSettingsDoHereAndNothingOfAnotherSystem) {
  // A zip folder is stored before the dialog opens, so the test can check that it is neither shown
  // nor overwritten on Ok.
  settings().setWinZipDir(QStringLiteral("C:\\Program Files\\Winzip"));
  auto d = dialog();
  EXPECT_EQ(d->chkWindows95->text(), QStringLiteral("Limit the View Metafile to 16384 Pixels a Side"));
  EXPECT_EQ(d->chkZipMaps->text(), QStringLiteral("Zip Cartoveris Print Files"));
  QStringList shown;
  // Gathers every text a user could read, from labels, button texts, tool tips and line edits, and
  // fails on any that holds one of the listed words.
  for (const QLabel* label : d->findChildren<QLabel*>()) shown << label->text();
  for (const QAbstractButton* button : d->findChildren<QAbstractButton*>()) shown << button->text() << button->toolTip();
  for (const QLineEdit* edit : d->findChildren<QLineEdit*>()) shown << edit->text();
  for (const QString& text : shown)
    for (const char* foreign : {"Windows", "WinZip", "Winzip", "C:\\", ".exe", "SDE"})
      EXPECT_FALSE(text.contains(QLatin1String(foreign))) << text.toStdString();
  EXPECT_EQ(d->findChild<QPushButton*>("btnWinZipDir"), nullptr);

  // The two boxes still map to their stored keys: ZipMaps in the user file and Windows95 in the
  // machine file, written as "0" or "1".
  d->chkZipMaps->setChecked(false);
  d->chkWindows95->setChecked(true);
  d->btnOk->click();
  EXPECT_EQ(stored("user.ini", "ZipMaps"), QStringLiteral("0"));
  EXPECT_EQ(stored("machine.ini", "Windows95"), QStringLiteral("1"));
  EXPECT_EQ(stored("machine.ini", "WinzipDir"), QStringLiteral("C:\\Program Files\\Winzip")) << "left as it was";
}

TEST_F(SetupDialogTest, ControlsShowTheSettings) {
  TServerInitialize& s = settings();
  s.setInstallDir(dir.filePath("inst"));
  s.setMsPort(2525);
  s.setPrintingScale(87.5);
  s.setEmCcAddress(QStringLiteral("copy@example.org"));
  s.setImportScripts(true);
  s.setPromptWhenNoFile(false);
  auto d = dialog();
  EXPECT_EQ(d->editInstallDir->text(), dir.filePath("inst"));
  EXPECT_EQ(d->editWorkDir->text(), s.workDir());  // the default in the user's data folder
  EXPECT_EQ(d->editTempDir->text(), s.tempDir());
  EXPECT_EQ(d->editPort->text(), QStringLiteral("2525"));
  EXPECT_EQ(d->editCCAddress->text(), QStringLiteral("copy@example.org"));
  // Scales are shown with two decimals: 87.5 shows as "87.50", and the untouched font scale shows
  // as "1.00".
  EXPECT_EQ(d->editPrintingScale->text(), QStringLiteral("87.50"));
  EXPECT_EQ(d->editFontScale->text(), QStringLiteral("1.00"));
  EXPECT_EQ(d->editPrintingDPI->text(), QStringLiteral("600"));
  EXPECT_EQ(d->editSubject->text(), QStringLiteral("Requested Cartoveris Information"));
  EXPECT_EQ(d->editName->text(), QStringLiteral("Cartoveris"));
  EXPECT_TRUE(d->chkImportScripts->isChecked());
  EXPECT_FALSE(d->chkPromptWhenNoFile->isChecked());
  EXPECT_TRUE(d->chkKeepConnections->isChecked());
  EXPECT_TRUE(d->chkZipMaps->isChecked());
  EXPECT_FALSE(d->chkOpenMaps->isChecked());
  // Read only, because it is filled from the chosen printer.
  EXPECT_TRUE(d->editPrinterDPI->isReadOnly());
}

// Unreadable numbers are written as fixed values rather than refused: "not a port" is stored as
// 25, "1,5" as a printing scale of 120 (a comma is not read as a decimal point) and an empty DPI
// as 600. "1.25" is read as it stands.
TEST_F(SetupDialogTest, OkWritesEverySettingAndFallsBackOnBadNumbers) {
  settings();
  auto d = dialog();
  d->editInstallDir->setText(QStringLiteral("/opt/carto"));
  d->editStartupDir->setText(QStringLiteral("/opt/carto/startup"));
  d->editTempDir->setText(QStringLiteral("/var/tmp/carto"));
  d->editHost->setText(QStringLiteral("smtp.example.org"));
  d->editPort->setText(QStringLiteral("not a port"));
  d->editCCAddress->setText(QStringLiteral("cc@example.org"));
  d->editPrintingScale->setText(QStringLiteral("1,5"));
  d->editFontScale->setText(QStringLiteral("1.25"));
  d->editPrintingDPI->setText(QString());
  d->chkKeepConnections->setChecked(false);
  d->chkWindows95->setChecked(true);
  d->chkUseReferencePrinter->setChecked(true);
  d->btnOk->click();

  // Accepted with no message, so bad numbers are replaced without telling the user.
  EXPECT_EQ(d->result(), QDialog::Accepted);
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(stored("machine.ini", "InstallDir"), QStringLiteral("/opt/carto"));
  EXPECT_EQ(stored("machine.ini", "StartUpDir"), QStringLiteral("/opt/carto/startup"));
  // The key stays absent, so the dialog never writes it.
  EXPECT_EQ(stored("machine.ini", "WinzipDir"), QStringLiteral("<absent>")) << "no zip program folder is written";
  EXPECT_EQ(stored("user.ini", "TempDir"), QStringLiteral("/var/tmp/carto"));
  EXPECT_EQ(stored("user.ini", "MSHost"), QStringLiteral("smtp.example.org"));
  EXPECT_EQ(stored("user.ini", "MSPort"), QStringLiteral("25"));
  EXPECT_EQ(stored("user.ini", "EMCCAddress"), QStringLiteral("cc@example.org"));
  EXPECT_EQ(store->printingScale(), 120);
  EXPECT_EQ(store->printingFontScale(), 1.25);
  EXPECT_EQ(store->printingDpi(), 600);
  EXPECT_FALSE(store->keepConnections());
  EXPECT_TRUE(store->windows95());
  EXPECT_TRUE(store->useReferencePrinter());
  // The key is written with an empty value, not left absent, because the fake query lists no
  // printers.
  EXPECT_EQ(stored("machine.ini", "Reference Printer"), QString());   // no printer chosen

  // A new store reads back what the dialog wrote.
  TServerInitialize again(dir.filePath("machine.ini"), dir.filePath("user.ini"));
  // A second store built on the same two files gives the same values, so they reached the files
  // and not only the first store.
  EXPECT_EQ(again.installDir(), QStringLiteral("/opt/carto"));
  EXPECT_EQ(again.msPort(), 25);
  EXPECT_FALSE(again.keepConnections());
}

// Cancel rejects the dialog and leaves both the file and the store untouched.
TEST_F(SetupDialogTest, CancelWritesNothing) {
  settings();
  auto d = dialog();
  d->editInstallDir->setText(QStringLiteral("/elsewhere"));
  d->btnCancel->click();
  EXPECT_EQ(d->result(), QDialog::Rejected);
  EXPECT_EQ(stored("machine.ini", "InstallDir"), QStringLiteral("<absent>"));
  EXPECT_NE(store->installDir(), QStringLiteral("/elsewhere"));
}

// A plain file named blocker makes blocker/machine.ini a path whose parent is not a folder, so
// every machine setting fails to write.
TEST_F(SetupDialogTest, SettingsThatCannotBeWrittenAreNamedAndTheOthersStillWritten) {
  QFile blocker(dir.filePath("blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  settings(dir.filePath("blocker/machine.ini"));   // the machine store cannot be written
  auto d = dialog();
  // Shown so that isVisible at the end tells whether the dialog stayed open.
  d->show();
  d->editInstallDir->setText(QStringLiteral("/opt/carto"));
  d->editMapDir->setText(QStringLiteral("/home/maps"));
  d->editHost->setText(QStringLiteral("mail.example.org"));
  d->chkZipMaps->setChecked(false);
  d->btnOk->click();

  // FailedSettings holds exactly the machine file's keys in this order, and the user file's keys
  // are still written.
  const QStringList machineNames = {"InstallDir", "ScriptDir", "ResourceDir", "StartUpDir", "InternetDir",
                                    "SheetMakerDir", "PromptWhenNoFile", "ImportScripts",
                                    "Keep Connections", "PrintingScale", "PrintingFontScale", "Reference Printer",
                                    "UseReferencePrinter", "Printing DPI", "Windows95"};
  EXPECT_EQ(d->FailedSettings(), machineNames);
  ASSERT_EQ(dialogs.records().size(), 1);
  EXPECT_EQ(dialogs.records()[0].kind, QStringLiteral("ERROR"));
  // A single ERROR message names the failed keys after a heading, joined by carriage returns.
  EXPECT_TRUE(dialogs.records()[0].text.startsWith(
      QStringLiteral("These settings could not be saved:\r\r") + machineNames.join(u'\r')));
  EXPECT_EQ(stored("user.ini", "MapDir"), QStringLiteral("/home/maps"));
  EXPECT_EQ(stored("user.ini", "MSHost"), QStringLiteral("mail.example.org"));
  EXPECT_EQ(stored("user.ini", "ZipMaps"), QStringLiteral("0"));
  // After a failed save the dialog stays open and is not accepted.
  EXPECT_TRUE(d->isVisible());
  EXPECT_NE(d->result(), QDialog::Accepted);
}

// Answers are used in prompt order: the first goes to the sheet maker folder, "!cancel" cancels
// the install folder picker and the third goes to the maps folder. The sheets folder exists but
// holds no cartoprn, so a warning follows the first choice; the maps folder is never created, yet
// it is still taken.
TEST_F(SetupDialogTest, BrowsingForFoldersWarnsAboutMissingPrograms) {
  settings();
  QDir(dir.path()).mkpath("sheets");
  auto d = dialog();
  const QString install = d->editInstallDir->text();
  dialogs.setAnswers({dir.filePath("sheets"), "!cancel", dir.filePath("maps")});
  d->findChild<QPushButton*>("btnSheetMakerDir")->click();
  d->findChild<QPushButton*>("btnInstallDir")->click();
  d->findChild<QPushButton*>("btnMapDir")->click();

  EXPECT_EQ(d->editSheetMakerDir->text(), dir.filePath("sheets"));
  EXPECT_EQ(d->editInstallDir->text(), install);   // cancelled
  EXPECT_EQ(d->editMapDir->text(), dir.filePath("maps"));
  const QStringList expected = {
      "INPUT: Print Layout Program Folder",
      "WARNING: The selected folder does not seem to hold the print layout\rprogram. Please make sure that it "
      "has been installed\rto the selected folder. The program: \r\rcartoprn\r\rshould be present in the "
      "selected folder.",
      "INPUT: Cartoveris Install Directory",
      "INPUT: Cartoveris Maps Directory",
  };
  // Each picker is recorded as INPUT with its title, and the warning falls between the first and
  // second picker.
  EXPECT_EQ(messages(), expected);
}

TEST_F(SetupDialogTest, BrowseTitlesOfEveryDirectory) {
  settings();
  auto d = dialog();
  const std::pair<const char*, const char*> buttons[] = {
      {"btnInstallDir", "Cartoveris Install Directory"},   {"btnScriptDir", "Cartoveris Script Directory"},
      {"btnWorkDir", "Cartoveris Work Directory"},         {"btnTempDir", "Cartoveris Temporary Directory"},
      {"btnResourceDir", "Cartoveris Resource Directory"}, {"btnMapDir", "Cartoveris Maps Directory"},
      {"btnStartupDir", "Cartoveris Startup Directory"},   {"btnInternetDir", "Cartoveris Internet Directory"},
  };
  // clear() before each click resets the record, so each button is checked on its own prompt only.
  for (const auto& [name, title] : buttons) {
    dialogs.clear();
    auto* button = d->findChild<QPushButton*>(QString::fromLatin1(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
    EXPECT_EQ(messages(), QStringList({QStringLiteral("INPUT: ") + QString::fromLatin1(title)}));
  }
}

// The chosen file need not exist, as note.txt is never created; on Ok its path becomes the store's
// message file.
TEST_F(SetupDialogTest, MessageFileIsChosenFromTextFiles) {
  settings();
  auto d = dialog();
  dialogs.setAnswers({dir.filePath("note.txt")});
  d->btnMessage->click();
  EXPECT_EQ(messages(), QStringList({"INPUT: Select Message File..."}));
  EXPECT_EQ(d->editMessage->text(), dir.filePath("note.txt"));
  d->btnOk->click();
  EXPECT_EQ(store->emMessage(), dir.filePath("note.txt"));
}

// With no printers the list is empty, the notice is shown and DPI reads "unknown". The stored
// "Gone" is not found but raises no message, and Ok clears the reference printer.
TEST_F(SetupDialogTest, WithoutPrintersTheResolutionIsUnknown) {
  settings().setReferencePrinter(QStringLiteral("Gone"));
  auto d = dialog();
  EXPECT_EQ(d->lstPrinters->count(), 0);
  EXPECT_FALSE(d->lblNoPrinters->isHidden());
  EXPECT_EQ(d->editPrinterDPI->text(), QStringLiteral("unknown"));
  EXPECT_TRUE(messages().isEmpty());
  d->btnOk->click();
  EXPECT_EQ(store->referencePrinter(), QString());
}

// When the dialog is built, the stored reference Laser is selected and made current although
// Plotter was current. After Plotter is picked, Cancel makes Plotter current again and keeps Laser
// stored.
TEST_F(SetupDialogTest, TheReferencePrinterIsSelectedAndBecomesCurrentEvenWhenCancelled) {
  printers.names = {"Plotter", "Laser", "Broken"};
  printers.dpi = {300, 1200, 0};
  printers.defaultPrinter = "Plotter";
  printers.current = "Plotter";
  settings().setReferencePrinter(QStringLiteral("Laser"));
  auto d = dialog();
  ASSERT_EQ(d->lstPrinters->count(), 3);
  EXPECT_TRUE(d->lblNoPrinters->isHidden());
  ASSERT_NE(d->lstPrinters->currentItem(), nullptr);
  EXPECT_EQ(d->lstPrinters->currentItem()->text(), QStringLiteral("Laser"));
  EXPECT_EQ(d->editPrinterDPI->text(), QStringLiteral("1200"));
  EXPECT_EQ(printers.current, QStringLiteral("Laser"));

  // setCurrentRow does not emit itemClicked, so the test emits it to stand for a mouse click.
  d->lstPrinters->setCurrentRow(0);
  emit d->lstPrinters->itemClicked(d->lstPrinters->item(0));
  EXPECT_EQ(d->editPrinterDPI->text(), QStringLiteral("300"));
  d->btnCancel->click();
  EXPECT_EQ(printers.current, QStringLiteral("Plotter"));
  EXPECT_EQ(store->referencePrinter(), QStringLiteral("Laser"));
}

// Broken reports 0 dpi. Picking it raises one error, DPI shows "unknown", the selection returns to
// Laser, the current printer does not change and Ok keeps Laser.
TEST_F(SetupDialogTest, APrinterWithoutResolutionIsRefused) {
  printers.names = {"Plotter", "Laser", "Broken"};
  printers.dpi = {300, 1200, 0};
  printers.current = "Laser";
  settings().setReferencePrinter(QStringLiteral("Laser"));
  auto d = dialog();
  d->lstPrinters->setCurrentRow(2);
  emit d->lstPrinters->itemClicked(d->lstPrinters->item(2));
  EXPECT_EQ(messages(), QStringList({"ERROR: The selected printer is not valid as a\rreference printer. Please "
                                     "select another\rprinter as your reference printer."}));
  EXPECT_EQ(d->editPrinterDPI->text(), QStringLiteral("unknown"));
  EXPECT_EQ(printers.current, QStringLiteral("Laser"));
  ASSERT_NE(d->lstPrinters->currentItem(), nullptr);
  EXPECT_EQ(d->lstPrinters->currentItem()->text(), QStringLiteral("Laser"));
  d->btnOk->click();
  EXPECT_EQ(store->referencePrinter(), QStringLiteral("Laser"));
}

}  // namespace
