/*
 * Builds the dialog for relating a theme to an ADO data source. The widgets are filled from the
 * values passed in and laid out through the shared relate helpers. The getters return the widgets'
 * contents as they stand, so callers read them after the dialog is accepted. Browse only replaces
 * the connection text.
 */
#include "records/ado_relate_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/dialogs.h"
#include "records/relate_dialog.h"
#include "widgets/named_widgets.h"

TfrmADORelate::TfrmADORelate(const QString& themeName, int commandType, const QString& connection,
                             const QString& command, const QString& themeField, const QString& tableField,
                             bool checkFields, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("frmADORelate"));
  setWindowTitle(QStringLiteral("Add Related ADO Database Table..."));
  panelTheme = RelateThemePanel(themeName, this);
  edtConnection = NamedEdit(QStringLiteral("edtConnection"), this);
  edtConnection->setText(connection);
  btnBrowse = NamedButton(QStringLiteral("..."), QStringLiteral("btnBrowse"), this);
  btnBrowse->setToolTip(QStringLiteral("Browse for a Data Link file."));
  cmbCommandType = new QComboBox(this);
  cmbCommandType->setObjectName(QStringLiteral("cmbCommandType"));
  // In the order of the command type codes 0 to 5.
  cmbCommandType->addItems({QStringLiteral("Unknown"), QStringLiteral("Text"), QStringLiteral("Table / Query"),
                            QStringLiteral("Table Direct"), QStringLiteral("Stored Procedure"), QStringLiteral("File")});
  // The combo index doubles as the command type code, so a code outside 0 to 5 falls back to 0.
  // For example, 7 or -1 shows "Unknown".
  cmbCommandType->setCurrentIndex(commandType >= 0 && commandType < cmbCommandType->count() ? commandType : 0);
  edtCommand = NamedEdit(QStringLiteral("edtCommand"), this);
  edtCommand->setText(command);
  edtThemeField = NamedEdit(QStringLiteral("edtThemeField"), this);
  edtThemeField->setText(themeField);
  edtTableField = NamedEdit(QStringLiteral("edtTableField"), this);
  edtTableField->setText(tableField);
  chkCheckFields = CheckFieldsSwitch(checkFields, this);

  auto* form = new QFormLayout;
  // The ampersand in each label sets a keyboard mnemonic that moves focus to the label's buddy
  // widget. BrowseRow puts the edit and the "..." button on one row.
  form->addRow(BuddyLabel(QStringLiteral("&Data Link File  or Connection String"), edtConnection, this),
               BrowseRow(edtConnection, btnBrowse));
  form->addRow(BuddyLabel(QStringLiteral("Command &Type"), cmbCommandType, this), cmbCommandType);
  form->addRow(BuddyLabel(QStringLiteral("Command &Text, Table or Query Name"), edtCommand, this), edtCommand);
  // LayOutRelateDialog places the theme panel and this form, and also receives the key-field edits
  // and the check box.
  LayOutRelateDialog(*this, panelTheme, form, edtThemeField, edtTableField, chkCheckFields);
  connect(btnBrowse, &QPushButton::clicked, this, &TfrmADORelate::Browse);
}

// The index is the code only because the items were added in code order; reordering them would
// change the codes returned.
int TfrmADORelate::CommandType() const { return cmbCommandType->currentIndex(); }
QString TfrmADORelate::Connection() const { return edtConnection->text(); }
QString TfrmADORelate::Command() const { return edtCommand->text(); }
QString TfrmADORelate::ThemeField() const { return edtThemeField->text(); }
QString TfrmADORelate::TableField() const { return edtTableField->text(); }
bool TfrmADORelate::CheckFields() const { return chkCheckFields->isChecked(); }

// When ChooseRelateFile returns false, the connection text stays as it was. Otherwise the whole
// text is replaced; for example, "link.udl" gives "FILE NAME=link.udl".
void TfrmADORelate::Browse() {
  QString file;
  if (ChooseRelateFile(QStringLiteral("Data Link File..."), QStringLiteral("Data Link Files (*.udl)|*.udl"), file))
    edtConnection->setText(QStringLiteral("FILE NAME=") + file);
}
