/*
 * Builds and runs the setup dialog: four tabbed pages of directory, mail, printing and script
 * settings. The widgets are filled from the settings store when the dialog is constructed and
 * written back only when Ok is pressed. The settings object and the printer query can be supplied
 * by the caller; otherwise the program's shared settings and a new printer query are used.
 * Choosing a row in the printer list makes that printer the printer query's current printer at
 * once, before Ok. All directory rows share one browse handler, which reads its dialog title from
 * a property stored on each edit.
 */
#include "app/setup_dialog.h"

#include "common/dialogs.h"
#include "common/fields.h"
#include "common/numberformat.h"
#include "common/paths.h"
#include "common/settings.h"
#include "widgets/named_widgets.h"
#include "widgets/printers.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Name of the dynamic property that carries each directory edit's browse title from
// AddDirectoryRow to BrowseClick.
const char* const kBrowseTitle = "browseTitle";

const QString kSheetMakerWarning = QStringLiteral(
    "The selected folder does not seem to hold the print layout\rprogram. Please make sure that it has been "
    "installed\rto the selected folder. The program: \r\rcartoprn\r\rshould be present in the selected folder.");
const QString kInvalidPrinter = QStringLiteral(
    "The selected printer is not valid as a\rreference printer. Please select another\rprinter as "
    "your reference printer.");
// Shown in the read-only resolution field whenever no resolution has been read, including when no
// printer is installed.
const QString kUnknownDpi = QStringLiteral("unknown");

// A note of several lines in a small, muted font.
QLabel* noteLabel(const QStringList& lines, QWidget* parent) {
  QStringList tidy;
  // simplified() trims each line and collapses runs of blanks, so the padded spaces in the
  // printing note show as single spaces.
  for (const QString& line : lines) tidy.append(line.simplified());
  return NoteLabel(tidy, parent);
}

// A grid row of a label (its mnemonic focuses the edit) and the edit.
void addEditRow(QGridLayout* grid, int row, const QString& label, QLineEdit* edit, QWidget* parent) {
  grid->addWidget(BuddyLabel(label, edit, parent), row, 0);
  grid->addWidget(edit, row, 1);
}

QString scaleText(double value) { return cv::formatFloat(QStringLiteral("0.00"), value); }

}  // namespace

// A null settings pointer falls back to ServerInitialize() and a null printer query to a new
// TPrinterQuery.
TfrmCartoverisSetup::TfrmCartoverisSetup(QWidget* parent, TServerInitialize* settings,
                                         std::unique_ptr<TPrinterQuery> printers)
    : QDialog(parent),
      m_settings(settings ? *settings : ServerInitialize()),
      m_printers(printers ? std::move(printers) : std::make_unique<TPrinterQuery>()) {
  setObjectName(QStringLiteral("frmCartoverisSetup"));
  setWindowTitle(QStringLiteral("Cartoveris Setup"));
  // No minimise or maximise buttons; together with the layout's fixed size constraint below, the
  // dialog cannot be resized.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  pgcSetup = new QTabWidget(this);
  pgcSetup->setObjectName(QStringLiteral("pgcSetup"));
  pgcSetup->addTab(CreateGeneralPage(), QStringLiteral("General"));
  pgcSetup->addTab(CreateInternetPage(), QStringLiteral("Internet"));
  pgcSetup->addTab(CreatePrintingPage(), QStringLiteral("Printing"));
  // The doubled ampersand shows one literal "&" in the tab label instead of marking a mnemonic.
  pgcSetup->addTab(CreateScriptsPage(), QStringLiteral("Scripts && Maps"));

  btnOk = new QPushButton(QStringLiteral("&Ok"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  // Ok goes through OkClick, which accepts only when every setting was written; Cancel rejects at
  // once and writes nothing.
  connect(btnOk, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pgcSetup);
  layout->addLayout(buttons);
  // SetFixedSize pins the dialog to its layout's size hint, so each page keeps its natural size.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Runs last because it fills widgets from all four page builders, and the printer selection it
  // ends with needs lstPrinters and editPrinterDPI to exist.
  LoadSettings();
}

TfrmCartoverisSetup::~TfrmCartoverisSetup() = default;

QLineEdit* TfrmCartoverisSetup::AddDirectoryRow(QGridLayout* grid, int row, const QString& label,
                                                const QString& name, const QString& browseTitle) {
  // The widgets are parented to grid->parentWidget(), so the grid must already be installed on its
  // page, as every page builder does by constructing it with the page.
  QWidget* page = grid->parentWidget();
  QLineEdit* edit = NamedEdit(QStringLiteral("edit") + name, page);
  // The title is kept on the edit itself, so that the one BrowseClick handler can read it back for
  // whichever row was clicked.
  edit->setProperty(kBrowseTitle, browseTitle);
  edit->setMinimumWidth(320);
  auto* browse = new QPushButton(QStringLiteral("..."), page);
  // For name "InstallDir" this gives the edit "editInstallDir" and the button "btnInstallDir".
  browse->setObjectName(QStringLiteral("btn") + name);
  browse->setToolTip(browseTitle);
  browse->setFixedWidth(32);
  // The edit pointer is captured; the edit is a child of a page inside the dialog, so it lives as
  // long as the connection.
  connect(browse, &QPushButton::clicked, this, [this, edit] { BrowseClick(edit); });
  addEditRow(grid, row, label, edit, page);
  grid->addWidget(browse, row, 2);
  return edit;
}

QWidget* TfrmCartoverisSetup::CreateGeneralPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("tsGeneral"));
  auto* grid = new QGridLayout(page);
  auto* heading = new QLabel(QStringLiteral("Cartoveris Directories"), page);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  // The heading spans all three columns: label, edit and browse button.
  grid->addWidget(heading, 0, 0, 1, 3);
  editInstallDir = AddDirectoryRow(grid, 1, QStringLiteral("&Install"), QStringLiteral("InstallDir"),
                                   QStringLiteral("Cartoveris Install Directory"));
  editScriptDir = AddDirectoryRow(grid, 2, QStringLiteral("&Script"), QStringLiteral("ScriptDir"),
                                  QStringLiteral("Cartoveris Script Directory"));
  editResourceDir = AddDirectoryRow(grid, 3, QStringLiteral("&Resource"), QStringLiteral("ResourceDir"),
                                    QStringLiteral("Cartoveris Resource Directory"));
  editStartupDir = AddDirectoryRow(grid, 4, QStringLiteral("Startu&p"), QStringLiteral("StartupDir"),
                                   QStringLiteral("Cartoveris Startup Directory"));
  editInternetDir = AddDirectoryRow(grid, 5, QStringLiteral("Int&ernet"), QStringLiteral("InternetDir"),
                                    QStringLiteral("Cartoveris Internet Directory"));
  // Print files are zipped in process, so the folder of an external zip program ("WinZipDir") has
  // no row here; its stored value is left as it is.
  editSheetMakerDir = AddDirectoryRow(grid, 6, QStringLiteral("Print &Layout"), QStringLiteral("SheetMakerDir"),
                                      QStringLiteral("Print Layout Program Folder"));
  editSheetMakerDir->setToolTip(QStringLiteral("The folder of the print layout program that opens print files."));
  // Placed in columns 1–2 of row 7, under the edits, so it separates the shared folders above from
  // the per-user folders below.
  grid->addWidget(noteLabel({QStringLiteral("( The folders above are shared by every user of this computer:"),
                             QStringLiteral("changing them needs write access to its shared settings."),
                             QStringLiteral("The folders below are your own. )")},
                            page),
                  7, 1, 1, 2);
  editMapDir = AddDirectoryRow(grid, 8, QStringLiteral("&Map"), QStringLiteral("MapDir"),
                               QStringLiteral("Cartoveris Maps Directory"));
  editWorkDir = AddDirectoryRow(grid, 9, QStringLiteral("&Work"), QStringLiteral("WorkDir"),
                                QStringLiteral("Cartoveris Work Directory"));
  editTempDir = AddDirectoryRow(grid, 10, QStringLiteral("&Temp"), QStringLiteral("TempDir"),
                                QStringLiteral("Cartoveris Temporary Directory"));
  // Row 11 takes all the spare height, so the rows above stay packed at the top of the page.
  grid->setRowStretch(11, 1);
  return page;
}

QWidget* TfrmCartoverisSetup::CreateInternetPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("tsInternet"));

  auto* server = new QGroupBox(QStringLiteral("Mail Server Setup"), page);
  server->setObjectName(QStringLiteral("panelMailServer"));
  editHost = NamedEdit(QStringLiteral("editHost"), server);
  editUserID = NamedEdit(QStringLiteral("editUserID"), server);
  editPort = NamedEdit(QStringLiteral("editPort"), server);
  editPort->setMaximumWidth(80);
  auto* serverGrid = new QGridLayout(server);
  addEditRow(serverGrid, 0, QStringLiteral("&Host (SMTP)"), editHost, server);
  addEditRow(serverGrid, 1, QStringLiteral("&User ID"), editUserID, server);
  // Built by hand rather than with addEditRow so that the narrowed port edit is left-aligned
  // instead of centred in the wide column.
  serverGrid->addWidget(BuddyLabel(QStringLiteral("Port"), editPort, server), 2, 0);
  serverGrid->addWidget(editPort, 2, 1, Qt::AlignLeft);

  auto* info = new QGroupBox(QStringLiteral("Cartoveris EMail Info"), page);
  info->setObjectName(QStringLiteral("panelEMailInfo"));
  editSubject = NamedEdit(QStringLiteral("editSubject"), info);
  editAddress = NamedEdit(QStringLiteral("editAddress"), info);
  editCCAddress = NamedEdit(QStringLiteral("editCCAddress"), info);
  editName = NamedEdit(QStringLiteral("editName"), info);
  editMessage = NamedEdit(QStringLiteral("editMessage"), info);
  btnMessage = new QPushButton(QStringLiteral("..."), info);
  btnMessage->setObjectName(QStringLiteral("btnMessage"));
  btnMessage->setFixedWidth(32);
  btnMessage->setToolTip(QStringLiteral("Select Message File..."));
  connect(btnMessage, &QPushButton::clicked, this, [this] { MessageFileClick(); });
  auto* infoGrid = new QGridLayout(info);
  // Label texts keep their "&" markers; BuddyLabel ties each mnemonic to the edit of its pair.
  const std::pair<const char*, QLineEdit*> rows[] = {
      {"Sub&ject", editSubject}, {"&Address", editAddress}, {"CC Addr", editCCAddress},
      {"&Name", editName},       {"Messa&ge", editMessage}};
  int row = 0;
  for (const auto& [label, edit] : rows) {
    addEditRow(infoGrid, row++, QString::fromLatin1(label), edit, info);
  }
  // row has already been incremented past the last pair, so row - 1 is the Message row and the
  // button sits beside that edit in column 2.
  infoGrid->addWidget(btnMessage, row - 1, 2);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(server);
  layout->addWidget(info);
  layout->addStretch();
  return page;
}

QWidget* TfrmCartoverisSetup::CreatePrintingPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("tsPrinting"));
  chkUseReferencePrinter = NamedCheck(QStringLiteral("Use a Reference Printer"), QStringLiteral("chkUseReferencePrinter"), page);
  lstPrinters = new QListWidget(page);
  lstPrinters->setObjectName(QStringLiteral("lstPrinters"));
  lstPrinters->setMinimumHeight(90);
  connect(lstPrinters, &QListWidget::itemClicked, this, [this] { PrinterSelected(); });
  // A child of the list's viewport, drawn over the empty list at (8, 8); LoadSettings shows it
  // only when the list has no items.
  lblNoPrinters = new QLabel(QStringLiteral("No printers are installed."), lstPrinters->viewport());
  lblNoPrinters->setObjectName(QStringLiteral("lblNoPrinters"));
  lblNoPrinters->setForegroundRole(QPalette::PlaceholderText);
  lblNoPrinters->move(8, 8);
  lblNoPrinters->adjustSize();

  editPrinterDPI = NamedEdit(QStringLiteral("editPrinterDPI"), page);
  // Filled only by PrinterSelected with the chosen printer's resolution; OkClick does not store
  // it.
  editPrinterDPI->setReadOnly(true);
  editPrintingDPI = NamedEdit(QStringLiteral("editPrintingDPI"), page);
  editFontScale = NamedEdit(QStringLiteral("editFontScale"), page);
  editPrintingScale = NamedEdit(QStringLiteral("editPrintingScale"), page);
  // The stored names ("Windows95", "ZipMaps") stay; the boxes say what the settings do here.
  chkWindows95 = NamedCheck(QStringLiteral("Limit the View Metafile to 16384 Pixels a Side"), QStringLiteral("chkWindows95"), page);
  chkWindows95->setToolTip(QStringLiteral("For print layout programs that cannot read larger metafiles."));
  chkZipMaps = NamedCheck(QStringLiteral("Zip Cartoveris Print Files"), QStringLiteral("chkZipMaps"), page);
  chkZipMaps->setToolTip(QStringLiteral("Pack the files of a print into one zip archive."));
  chkOpenMaps = NamedCheck(QStringLiteral("Automatically Open Print Files in the Print Layout Program"), QStringLiteral("chkOpenMaps"), page);

  auto* values = new QGridLayout;
  const std::pair<const char*, QLineEdit*> rows[] = {
      {"Reference Printer DPI", editPrinterDPI}, {"Cartoveris Printing DPI", editPrintingDPI},
      {"Reference Printer Font Scale", editFontScale}, {"Current Printing Scale", editPrintingScale}};
  int row = 0;
  for (const auto& [label, edit] : rows) {
    edit->setMaximumWidth(100);
    addEditRow(values, row++, QString::fromLatin1(label), edit, page);
  }
  // The empty column 2 takes the spare width, so the labels and the 100-pixel edits stay to the
  // left.
  values->setColumnStretch(2, 1);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(chkUseReferencePrinter);
  layout->addWidget(lstPrinters);
  layout->addWidget(noteLabel({QStringLiteral("( If the printout  quality is not suitable  then selecting"),
                               QStringLiteral("a  reference   printer  and   an  appropriate   scaling"),
                               QStringLiteral("factor can improve the quality of the output.)")},
                              page));
  layout->addLayout(values);
  layout->addWidget(chkWindows95);
  layout->addWidget(chkZipMaps);
  layout->addWidget(chkOpenMaps);
  layout->addStretch();
  return page;
}

QWidget* TfrmCartoverisSetup::CreateScriptsPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("tsScripts"));
  chkPromptWhenNoFile = NamedCheck(QStringLiteral("&Prompt if Dataset or File not Found"), QStringLiteral("chkPromptWhenNoFile"), page);
  chkImportScripts = NamedCheck(QStringLiteral("Import Script Commands Before Execution"), QStringLiteral("chkImportScripts"), page);
  chkKeepConnections = NamedCheck(QStringLiteral("Keep Data Connections Open"), QStringLiteral("chkKeepConnections"), page);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(chkPromptWhenNoFile);
  layout->addWidget(chkImportScripts);
  layout->addWidget(chkKeepConnections);
  auto* note = noteLabel({QStringLiteral("( Keeps connections to spatial databases open"),
                          QStringLiteral("even after maps have been closed.)")},
                         page);
  // The left margin of 24 pixels indents the note under the Keep Connections box that it explains.
  note->setContentsMargins(24, 0, 0, 0);
  layout->addWidget(note);
  layout->addStretch();
  return page;
}

void TfrmCartoverisSetup::LoadSettings() {
  const TServerInitialize& s = m_settings;
  // Clearing first keeps a repeated call from listing the printers twice.
  lstPrinters->clear();
  lstPrinters->addItems(m_printers->PrinterNames());
  lblNoPrinters->setVisible(lstPrinters->count() == 0);

  editInstallDir->setText(s.installDir());
  editScriptDir->setText(s.scriptDir());
  editResourceDir->setText(s.resourceDir());
  editStartupDir->setText(s.startupDir());
  editInternetDir->setText(s.internetDir());
  editSheetMakerDir->setText(s.sheetMakerDir());
  editMapDir->setText(s.mapDir());
  editWorkDir->setText(s.workDir());
  editTempDir->setText(s.tempDir());

  editHost->setText(s.msHost());
  editUserID->setText(s.msUserId());
  // The port is shown as text; OkClick reads it back with 25 as the fallback value passed to
  // cv::toInteger.
  editPort->setText(QString::number(s.msPort()));
  editSubject->setText(s.emSubject());
  editAddress->setText(s.emAddress());
  editCCAddress->setText(s.emCcAddress());
  editName->setText(s.emFromName());
  editMessage->setText(s.emMessage());

  chkUseReferencePrinter->setChecked(s.useReferencePrinter());
  editPrintingDPI->setText(QString::number(s.printingDpi()));
  editFontScale->setText(scaleText(s.printingFontScale()));
  editPrintingScale->setText(scaleText(s.printingScale()));
  chkWindows95->setChecked(s.windows95());
  chkZipMaps->setChecked(s.zipMaps());
  chkOpenMaps->setChecked(s.openMaps());

  chkPromptWhenNoFile->setChecked(s.promptWhenNoFile());
  chkImportScripts->setChecked(s.importScripts());
  chkKeepConnections->setChecked(s.keepConnections());

  // The stored reference printer is selected before PrinterSelected runs, so it becomes current
  // and its resolution shows; when it is not listed, nothing is selected and the default printer
  // is used.
  SelectPrinterRow(s.referencePrinter());
  PrinterSelected();
}

void TfrmCartoverisSetup::SelectPrinterRow(const QString& name) {
  // Starting with no current row and no selection means a name missing from the list leaves
  // nothing chosen, which OkClick then stores as an empty reference printer.
  lstPrinters->setCurrentRow(-1);
  lstPrinters->clearSelection();
  for (int i = 0; i < lstPrinters->count(); ++i) {
    // The comparison is exact and case-sensitive, and the first matching row wins.
    if (lstPrinters->item(i)->text() == name) {
      lstPrinters->setCurrentRow(i);
      return;
    }
  }
}

// The chosen printer (the system's default when none is chosen) becomes the application's
// current printer and its resolution is shown. A printer whose resolution cannot be read is
// refused: the previous current printer comes back. With no printer installed at all there is
// nothing to refuse and the resolution stays unknown.
void TfrmCartoverisSetup::PrinterSelected() {
  cv::BusyCursor busy;
  QListWidgetItem* item = lstPrinters->currentItem();
  // A current item can exist without being selected (after SelectPrinterRow clears the selection),
  // so both are checked; OkClick uses the same test.
  const bool chosen = item && item->isSelected();
  const QString name = chosen ? item->text() : m_printers->DefaultPrinter();
  // Reset first, so that each early return below leaves "unknown" in the field.
  editPrinterDPI->setText(kUnknownDpi);
  // An empty name comes up when no row is chosen and the printer query reports no default printer.
  if (name.isEmpty()) return;
  const QString previous = m_printers->CurrentPrinter();
  m_printers->SetCurrentPrinter(name);
  // The resolution is read after the switch; 0 or a negative value counts as unreadable.
  const int dpi = m_printers->HorizontalDpi(name);
  if (dpi > 0) {
    editPrinterDPI->setText(QString::number(dpi));
    return;
  }
  // The previous printer is restored only if the switch took effect. The list then re-selects the
  // row of whichever printer is now current, or none if that printer is not listed.
  if (m_printers->CurrentPrinter() != previous) m_printers->SetCurrentPrinter(previous);
  cv::dialogs().error(kInvalidPrinter);
  SelectPrinterRow(m_printers->CurrentPrinter());
}

void TfrmCartoverisSetup::BrowseClick(QLineEdit* edit) {
  QString folder = edit->text();
  // folder is in and out: the browse dialog starts at the edit's text, and the edit changes only
  // when browseFolder reports a choice.
  if (!cv::dialogs().browseFolder(edit->property(kBrowseTitle).toString(), folder)) return;
  edit->setText(folder);
  const QString dir = cv::withTrailingSeparator(folder);
  // Only the print-layout row is checked. The folder stays in the edit even when the warning
  // shows, because the text was set before the check.
  if (edit == editSheetMakerDir && PrintLayoutProgram(folder).isEmpty())
    cv::dialogs().warning(kSheetMakerWarning);
}

void TfrmCartoverisSetup::MessageFileClick() {
  cv::FileDialogOptions options;
  options.title = QStringLiteral("Select Message File...");
  options.defaultExt = QStringLiteral("TXT");
  options.filter = QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*");
  options.initialFile = editMessage->text();
  // file starts as the edit's current text and replaces it only when openFile reports a choice.
  QString file = editMessage->text();
  if (cv::dialogs().openFile(options, file)) editMessage->setText(file);
}

// Every setting is written, in the order of the pages, even when an earlier one fails; the
// failures are then named together.
void TfrmCartoverisSetup::OkClick() {
  TServerInitialize& s = m_settings;
  // Cleared so that a second Ok after a failure lists only that attempt's failures; on failure the
  // dialog stays open.
  m_failed.clear();
  // Records the name shown to the user for each setter that reports false; these names are the
  // labels below, not the setter names.
  auto write = [this](bool written, const char* name) {
    if (!written) m_failed.append(QString::fromLatin1(name));
  };
  write(s.setInstallDir(editInstallDir->text()), "InstallDir");
  write(s.setScriptDir(editScriptDir->text()), "ScriptDir");
  write(s.setResourceDir(editResourceDir->text()), "ResourceDir");
  write(s.setStartupDir(editStartupDir->text()), "StartUpDir");
  write(s.setInternetDir(editInternetDir->text()), "InternetDir");
  write(s.setSheetMakerDir(editSheetMakerDir->text()), "SheetMakerDir");
  write(s.setMapDir(editMapDir->text()), "MapDir");
  write(s.setWorkDir(editWorkDir->text()), "WorkDir");
  write(s.setTempDir(editTempDir->text()), "TempDir");

  write(s.setMsHost(editHost->text()), "MSHost");
  write(s.setMsUserId(editUserID->text()), "MSUserID");
  // Text that cv::toInteger or cv::toNumber cannot use is passed the fallback given here: 25 for
  // the port, 120 and 1 for the scales, 600 for the printing DPI.
  write(s.setMsPort(cv::toInteger(editPort->text(), 25)), "MSPort");
  write(s.setEmSubject(editSubject->text()), "EMSubject");
  write(s.setEmAddress(editAddress->text()), "EMAddress");
  write(s.setEmCcAddress(editCCAddress->text()), "EMCCAddress");
  write(s.setEmFromName(editName->text()), "EMFromName");
  write(s.setEmMessage(editMessage->text()), "EMMessage");

  write(s.setPromptWhenNoFile(chkPromptWhenNoFile->isChecked()), "PromptWhenNoFile");
  write(s.setImportScripts(chkImportScripts->isChecked()), "ImportScripts");
  write(s.setKeepConnections(chkKeepConnections->isChecked()), "Keep Connections");

  write(s.setPrintingScale(cv::toNumber(editPrintingScale->text(), 120)), "PrintingScale");
  write(s.setPrintingFontScale(cv::toNumber(editFontScale->text(), 1)), "PrintingFontScale");
  QListWidgetItem* printer = lstPrinters->currentItem();
  // Uses the same selected-row test as PrinterSelected, so with no row selected an empty reference
  // printer is stored.
  write(s.setReferencePrinter(printer && printer->isSelected() ? printer->text() : QString()), "Reference Printer");
  write(s.setUseReferencePrinter(chkUseReferencePrinter->isChecked()), "UseReferencePrinter");
  write(s.setPrintingDpi(cv::toInteger(editPrintingDPI->text(), 600)), "Printing DPI");
  write(s.setWindows95(chkWindows95->isChecked()), "Windows95");
  write(s.setZipMaps(chkZipMaps->isChecked()), "ZipMaps");
  write(s.setOpenMaps(chkOpenMaps->isChecked()), "OpenMaps");

  if (m_failed.isEmpty()) {
    accept();
    return;
  }
  // Only one store's error detail is shown: the machine store's when it has one, otherwise the
  // user store's.
  QString detail = s.machineStore().lastError();
  if (detail.isEmpty()) detail = s.userStore().lastError();
  // If MapDir and TempDir failed, the text is the heading, a blank line, then "MapDir" and
  // "TempDir" on separate lines, followed by the store's error detail when there is one.
  QString text = QStringLiteral("These settings could not be saved:\r\r") + m_failed.join(u'\r');
  if (!detail.isEmpty()) text += QStringLiteral("\r\r") + detail;
  cv::dialogs().error(text);
}
