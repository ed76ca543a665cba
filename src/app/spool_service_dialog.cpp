/*
 * Builds the spool service settings dialog and moves a TSpoolRequest into and out of its widgets.
 * SetValues fills the form and Values reads it back into a new request. The "..." button goes
 * through the process-wide dialogs seam, so a scripted implementation can answer the file prompt.
 */
#include "app/spool_service_dialog.h"

#include "common/dialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Each box gets an object name so it can be found with findChild. setRange makes later setValue
// calls clamp to minimum .. maximum.
QSpinBox* spinBox(QWidget* parent, const char* name, int minimum, int maximum) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(QLatin1String(name));
  box->setRange(minimum, maximum);
  return box;
}

}  // namespace

TfrmSpoolService::TfrmSpoolService(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSpoolService"));
  setWindowTitle(QStringLiteral("Cartoveris Spool Service"));
  auto* form = new QFormLayout(this);
  editSpoolFile = new QLineEdit(this);
  editSpoolFile->setObjectName(QStringLiteral("editSpoolFile"));
  auto* browse = new QPushButton(QStringLiteral("..."), this);
  browse->setObjectName(QStringLiteral("btnBrowse"));
  browse->setFixedWidth(28);
  // The dialog is the connection's context object, so the lambda is disconnected when the dialog
  // is destroyed.
  connect(browse, &QPushButton::clicked, this, [this] { BrowseSpoolFile(); });
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(editSpoolFile, 1);
  fileRow->addWidget(browse);
  form->addRow(QStringLiteral("Spool File"), fileRow);
  editScriptIndex = spinBox(this, "editScriptIndex", 0, 999);
  editUserIndex = spinBox(this, "editUserIndex", 0, 999);
  editDescriptionIndex = spinBox(this, "editDescriptionIndex", 0, 999);
  editInterval = spinBox(this, "editInterval", 1, 86400);
  editJobTimeLimit = spinBox(this, "editJobTimeLimit", 1, 7 * 86400);
  form->addRow(QStringLiteral("Script File Index"), editScriptIndex);
  form->addRow(QStringLiteral("User Name Index"), editUserIndex);
  form->addRow(QStringLiteral("Description Index"), editDescriptionIndex);
  form->addRow(QStringLiteral("Spool Polling Interval"), editInterval);
  form->addRow(QStringLiteral("Job Time Limit"), editJobTimeLimit);
  chkDeleteScripts = new QCheckBox(QStringLiteral("Delete Spool File Script"), this);
  chkDeleteScripts->setObjectName(QStringLiteral("chkDeleteScripts"));
  form->addRow(chkDeleteScripts);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);
}

void TfrmSpoolService::SetValues(const TSpoolRequest& values) {
  editSpoolFile->setText(values.listFile);
  editScriptIndex->setValue(values.column1);
  editUserIndex->setValue(values.column2);
  editDescriptionIndex->setValue(values.column3);
  // Integer division drops the remainder and the box clamps. For example, 2500 ms shows 2, and 500
  // ms gives 0, which is clamped to the minimum 1 and then comes back from Values as 1000.
  editInterval->setValue(values.interval / 1000);
  // The time limit passes through unchanged, clamped to 1 .. 604800 (7 * 86400).
  editJobTimeLimit->setValue(values.jobTimeLimit);
  chkDeleteScripts->setChecked(values.deleteProcessed);
}

TSpoolRequest TfrmSpoolService::Values() const {
  // Values starts from a default TSpoolRequest, so any member this form does not set keeps its
  // default rather than the value given to SetValues.
  TSpoolRequest values;
  values.listFile = editSpoolFile->text();
  values.column1 = editScriptIndex->value();
  values.column2 = editUserIndex->value();
  values.column3 = editDescriptionIndex->value();
  values.interval = editInterval->value() * 1000;
  values.jobTimeLimit = editJobTimeLimit->value();
  values.deleteProcessed = chkDeleteScripts->isChecked();
  return values;
}

void TfrmSpoolService::BrowseSpoolFile() {
  cv::FileDialogOptions options;
  options.title = QStringLiteral("Spool File...");
  // Filter pairs are separated by "|", as FileDialogOptions documents; the current text seeds the
  // prompt.
  options.filter = QStringLiteral("Spool Files (*.log;*.spl)|*.log;*.spl|All Files (*.*)|*.*");
  options.defaultExt = QStringLiteral("log");
  options.initialFile = editSpoolFile->text();
  QString file;
  // When openFile returns false, for instance when cancelled, the line edit keeps its text.
  if (cv::dialogs().openFile(options, file)) editSpoolFile->setText(file);
}
