#pragma once

#include "widgets/printers.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

class TServerInitialize;

// The setup dialog: directories, mail, printing and script settings on four pages. "&Ok" writes
// every setting through its setter; a setting that cannot be written is named in one error
// message after all the others were written, and the dialog stays open.
class TfrmCartoverisSetup : public QDialog {
  Q_OBJECT

public:
  // settings: not owned (the process's own by default); printers: the installed printers.
  explicit TfrmCartoverisSetup(QWidget* parent = nullptr, TServerInitialize* settings = nullptr,
                               std::unique_ptr<TPrinterQuery> printers = nullptr);
  ~TfrmCartoverisSetup() override;

  // The handlers of the dialog's buttons and of the printer list.
  void OkClick();
  void BrowseClick(QLineEdit* edit);
  void MessageFileClick();
  void PrinterSelected();

  // The settings that the last "&Ok" could not write, by their stored names.
  const QStringList& FailedSettings() const { return m_failed; }

  QTabWidget* pgcSetup = nullptr;
  // "General"
  QLineEdit* editInstallDir = nullptr;
  QLineEdit* editScriptDir = nullptr;
  QLineEdit* editResourceDir = nullptr;
  QLineEdit* editStartupDir = nullptr;
  QLineEdit* editInternetDir = nullptr;
  QLineEdit* editSheetMakerDir = nullptr;
  QLineEdit* editMapDir = nullptr;
  QLineEdit* editWorkDir = nullptr;
  QLineEdit* editTempDir = nullptr;
  // "Internet"
  QLineEdit* editHost = nullptr;
  QLineEdit* editUserID = nullptr;
  QLineEdit* editPort = nullptr;
  QLineEdit* editSubject = nullptr;
  QLineEdit* editAddress = nullptr;
  QLineEdit* editCCAddress = nullptr;
  QLineEdit* editName = nullptr;
  QLineEdit* editMessage = nullptr;
  QPushButton* btnMessage = nullptr;
  // "Printing"
  QCheckBox* chkUseReferencePrinter = nullptr;
  QListWidget* lstPrinters = nullptr;
  QLabel* lblNoPrinters = nullptr;   // over the empty list
  QLineEdit* editPrinterDPI = nullptr;
  QLineEdit* editPrintingDPI = nullptr;
  QLineEdit* editFontScale = nullptr;
  QLineEdit* editPrintingScale = nullptr;
  QCheckBox* chkWindows95 = nullptr;
  QCheckBox* chkZipMaps = nullptr;
  QCheckBox* chkOpenMaps = nullptr;
  // "Scripts & Maps"
  QCheckBox* chkPromptWhenNoFile = nullptr;
  QCheckBox* chkImportScripts = nullptr;
  QCheckBox* chkKeepConnections = nullptr;

  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;

private:
  QWidget* CreateGeneralPage();
  QWidget* CreateInternetPage();
  QWidget* CreatePrintingPage();
  QWidget* CreateScriptsPage();
  QLineEdit* AddDirectoryRow(class QGridLayout* grid, int row, const QString& label, const QString& name,
                             const QString& browseTitle);
  void LoadSettings();
  void SelectPrinterRow(const QString& name);

  TServerInitialize& m_settings;
  std::unique_ptr<TPrinterQuery> m_printers;
  QStringList m_failed;
};
