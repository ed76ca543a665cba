/*
 * Builds and runs the "Add Related Database Table..." dialog. The constructor lays out the type,
 * database, table, user and password rows, then the two key lists, which stay disabled until
 * Connect succeeds. Browse fills the database and table boxes from a file or connection dialog,
 * depending on the database type. Connect reads the table's fields through
 * TRelateTable::ReadFields and lists the usable ones as table keys. After the dialog is accepted,
 * callers read its answers through the accessors, which convert the raw entries into the database
 * string and table name the relate needs. The free helpers here are shared with the ADO relate
 * dialog.
 */
#include "records/relate_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/dialogs.h"
#include "common/paths.h"
#include "common/secrets.h"
#include "document/relate_database.h"
#include "document/relate_table.h"
#include "document/theme_parts.h"
#include "documentwindows/sde_connection_dialog.h"
#include "stylingwindows/form_buttons.h"
#include "widgets/named_widgets.h"
#include "widgets/run_form.h"

namespace {

// The table's fields offered as its key: integers, reals, texts and booleans.
bool offeredAsKey(cv::mc::FieldType type) {
  // Key fields are limited to integer, double, string and boolean fields; any other field type is
  // not offered as a key.
  return type == cv::mc::fieldInteger || type == cv::mc::fieldDouble || type == cv::mc::fieldString ||
         type == cv::mc::fieldBoolean;
}

QComboBox* namedList(const QString& name, QWidget* parent) {
  auto* list = new QComboBox(parent);
  list->setObjectName(name);
  return list;
}

}  // namespace

// A fixed eight stars hides both the text and the length of a password. An empty password stays
// empty, so the message still shows that none was given.
QString MaskedPassword(const QString& password) { return password.isEmpty() ? QString() : QStringLiteral("********"); }

QString MaskedConnection(const QString& connection) { return cv::withoutPasswords(connection); }

QLabel* RelateThemePanel(const QString& themeName, QWidget* parent) {
  auto* panel = new QLabel(themeName, parent);
  panel->setObjectName(QStringLiteral("panelTheme"));
  panel->setAlignment(Qt::AlignCenter);
  panel->setFrameShape(QFrame::StyledPanel);
  return panel;
}

bool ChooseRelateFile(const QString& title, const QString& filter, QString& file) {
  cv::FileDialogOptions options;
  options.title = title;
  options.filter = filter;
  // Only an existing file can be chosen. The result is whatever the application's open dialog
  // returns: false on cancel, with file set on success.
  options.fileMustExist = true;
  return cv::dialogs().openFile(options, file);
}

QCheckBox* CheckFieldsSwitch(bool checked, QWidget* parent) {
  QCheckBox* check = NamedCheck(QStringLiteral("C&heck Fields"), QStringLiteral("chkCheckFields"), parent);
  check->setChecked(checked);
  return check;
}

QHBoxLayout* BrowseRow(QLineEdit* box, QPushButton* browse) {
  box->setMinimumWidth(260);
  browse->setFixedWidth(32);
  auto* row = new QHBoxLayout;
  // The box gets stretch 1, so it takes all the extra width and the button keeps its fixed 32
  // pixels.
  row->addWidget(box, 1);
  row->addWidget(browse);
  return row;
}

void LayOutRelateDialog(QDialog& dialog, QLabel* panel, QFormLayout* form, QWidget* themeField, QWidget* tableField,
                        QCheckBox* check) {
  // The key rows and the check switch are appended after the rows the caller already put in form.
  form->addRow(BuddyLabel(QStringLiteral("Theme &Field"), themeField, &dialog), themeField);
  form->addRow(BuddyLabel(QStringLiteral("Ta&ble Field"), tableField, &dialog), tableField);
  form->addRow(QString(), check);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(panel);
  layout->addLayout(form);
  layout->addLayout(OkCancelRow(dialog));
  // A fixed size constraint keeps the dialog at its layout's size hint, so it cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

TfrmLayerRelate::TfrmLayerRelate(const QString& themeName, const QStringList& themeFields, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("frmLayerRelate"));
  setWindowTitle(QStringLiteral("Add Related Database Table..."));
  panelTheme = RelateThemePanel(themeName, this);
  cmbDataSource = namedList(QStringLiteral("cmbDataSource"), this);
  cmbDataSource->addItems(RelateDatabaseTypeNames());
  edtDatabase = NamedEdit(QStringLiteral("edtDatabase"), this);
  edtDatabase->setToolTip(QStringLiteral("The name of the database that contains the related table."));
  btnBrowse = NamedButton(QStringLiteral("..."), QStringLiteral("btnBrowse"), this);
  btnBrowse->setToolTip(QStringLiteral("Browse for the related database."));
  edtTable = NamedEdit(QStringLiteral("edtTable"), this);
  edtUser = NamedEdit(QStringLiteral("edtUser"), this);
  edtPassword = NamedEdit(QStringLiteral("edtPassword"), this);
  edtPassword->setEchoMode(QLineEdit::Password);
  btnConnect = NamedButton(QStringLiteral("<< Connect >>"), QStringLiteral("btnConnect"), this);
  btnConnect->setToolTip(QStringLiteral("Connect to the database and table."));
  cmbThemeField = namedList(QStringLiteral("cmbThemeField"), this);
  cmbThemeField->addItems(themeFields);
  // Both key lists start disabled, so no key can be chosen before Connect has opened the table.
  // The theme list is filled now, while the table list is filled by Connect.
  cmbThemeField->setEnabled(false);
  cmbTableField = namedList(QStringLiteral("cmbTableField"), this);
  cmbTableField->setEnabled(false);
  chkCheckFields = CheckFieldsSwitch(true, this);

  auto* form = new QFormLayout;
  form->addRow(BuddyLabel(QStringLiteral("Type of &Database"), cmbDataSource, this), cmbDataSource);
  form->addRow(BuddyLabel(QStringLiteral("Database &Name"), edtDatabase, this), BrowseRow(edtDatabase, btnBrowse));
  form->addRow(BuddyLabel(QStringLiteral("&Table Name"), edtTable, this), edtTable);
  form->addRow(BuddyLabel(QStringLiteral("&User"), edtUser, this), edtUser);
  form->addRow(BuddyLabel(QStringLiteral("&Password"), edtPassword, this), edtPassword);
  form->addRow(QString(), btnConnect);
  LayOutRelateDialog(*this, panelTheme, form, cmbThemeField, cmbTableField, chkCheckFields);

  // ODBC sources are named, not browsed for.
  auto followType = [this] { btnBrowse->setEnabled(cmbDataSource->currentIndex() != relateODBC); };
  connect(cmbDataSource, &QComboBox::currentIndexChanged, this, followType);
  // Called once here so the button's state matches the type shown first, before any change signal
  // fires.
  followType();
  connect(btnBrowse, &QPushButton::clicked, this, &TfrmLayerRelate::Browse);
  connect(btnConnect, &QPushButton::clicked, this, &TfrmLayerRelate::Connect);
}

// server_ is only set by browsing a spatial database connection. It is returned only while that
// type is still selected, so a stale value is dropped if the type changed afterwards.
QString TfrmLayerRelate::Server() const { return IsSDE() ? server_ : QString(); }
bool TfrmLayerRelate::IsSDE() const { return cmbDataSource->currentIndex() == relateSDE; }
bool TfrmLayerRelate::CheckFields() const { return chkCheckFields->isChecked(); }
QString TfrmLayerRelate::Password() const { return edtPassword->text(); }
QString TfrmLayerRelate::User() const { return edtUser->text(); }
QString TfrmLayerRelate::TableField() const { return cmbTableField->currentText(); }
QString TfrmLayerRelate::ThemeField() const { return cmbThemeField->currentText(); }
QString TfrmLayerRelate::Table() const { return RelateTableName(cmbDataSource->currentIndex(), edtTable->text()); }

QString TfrmLayerRelate::Database() const {
  return RelateDatabaseString(cmbDataSource->currentIndex(), edtDatabase->text());
}

void TfrmLayerRelate::SetBrowsed(QLineEdit* box, const QString& text) {
  box->setText(text);
  // A browsed value is made read-only so it is not edited by hand. Browse makes both boxes
  // editable again before asking, so they stay editable if the new choice is cancelled.
  box->setReadOnly(true);
}

void TfrmLayerRelate::Browse() {
  edtDatabase->setReadOnly(false);
  edtTable->setReadOnly(false);
  const int type = cmbDataSource->currentIndex();
  QString file;
  switch (type) {
    case relateSDE: {
      TfrmSDEConnection connection(this);
      if (!cv::runForm(connection)) return;
      // The spatial database connection fills the database, user and password boxes but leaves
      // them editable, and it keeps the server text aside for Server().
      server_ = connection.ServerText();
      edtDatabase->setText(connection.DatabaseText());
      edtUser->setText(connection.User());
      edtPassword->setText(connection.Password());
      return;
    }
    case relateAccess:
      if (!ChooseRelateFile(QStringLiteral("Access Database..."), QStringLiteral("Access Databases (*.mdb)|*.mdb"), file)) return;
      SetBrowsed(edtDatabase, file);
      edtTable->setFocus();
      return;
    case relateADO:
      if (!ChooseRelateFile(QStringLiteral("Data Link File..."), QStringLiteral("Data Link Files (*.udl)|*.udl"), file)) return;
      // The data link file is passed as a "FILE NAME=" item, and the table box is left for the
      // user to fill.
      SetBrowsed(edtDatabase, QStringLiteral("FILE NAME=") + file);
      return;
    case relateBlank:
      cv::dialogs().error(QStringLiteral("No browse available for the selected\rdatabase type."));
      return;
    default: break;
  }
  // INFO, Paradox and dBASE: a table file, whose folder is the database and whose name the table.
  bool chosen = false;
  // Paradox types are the file table types below relateDBase3, and the remaining file table types
  // are dBASE. Any other type, such as ODBC, leaves chosen false and returns without asking.
  if (type == relateINFO)
    chosen = ChooseRelateFile(QStringLiteral("INFO Database..."), QStringLiteral("INFO Databases (*.*)|*.*"), file);
  else if (IsFileTableType(type) && type < relateDBase3)
    chosen = ChooseRelateFile(QStringLiteral("Paradox File..."), QStringLiteral("Paradox Files (*.db)|*.db"), file);
  else if (IsFileTableType(type))
    chosen = ChooseRelateFile(QStringLiteral("dBASE File..."), QStringLiteral("dBASE Files (*.dbf)|*.dbf"), file);
  if (!chosen) return;
  // For example, ".../data/parcels.dbf" becomes database ".../data" and table "parcels.dbf", and
  // focus moves on to the theme key.
  const QFileInfo info(cv::normalizeSeparators(file));
  SetBrowsed(edtDatabase, info.path());
  SetBrowsed(edtTable, info.fileName());
  cmbThemeField->setFocus();
}

bool TfrmLayerRelate::Connect() {
  // The relate is built from the current entries through the same accessors the caller uses, so
  // Connect tests exactly what will be added.
  TRelate relate;
  relate.Server = Server();
  relate.Database = Database();
  relate.Table = Table();
  relate.User = User();
  relate.Password = Password();
  QList<cv::mc::FieldInfo> fields;
  bool empty = false;
  QString reason, messages;
  {
    cv::BusyCursor busy;
    // There are two failure cases: a table that cannot be opened (with the reader's reason, when
    // it gives one appended) and a table that opens but is empty. Either shows the error, and the
    // key lists stay as they were.
    if (!TRelateTable::ReadFields(relate, fields, empty, reason))
      messages = RelateTableNotOpenedMessage() + (reason.isEmpty() ? QString() : QStringLiteral("\r\r") + reason);
    else if (empty)
      messages = RelateTableEmptyMessage();
  }
  // The busy cursor's scope has already ended here, so the error box shows the normal cursor.
  if (!messages.isEmpty()) {
    cv::dialogs().error(QStringLiteral("Unable to connect to related database table.\r\rServer : ") + relate.Server +
                        QStringLiteral("\rDatabase : ") + MaskedConnection(relate.Database) + QStringLiteral("\rTable : ") + relate.Table +
                        QStringLiteral("\rUser Name : ") + relate.User + QStringLiteral("\rPassword : ") +
                        MaskedPassword(relate.Password) + QStringLiteral("\r\rReturned Error:\r") + messages);
    return false;
  }
  cmbThemeField->setEnabled(true);
  cmbTableField->setEnabled(true);
  // Clearing first means connecting again replaces the table key list rather than extending it.
  // The theme key list is left as the constructor filled it.
  cmbTableField->clear();
  for (const cv::mc::FieldInfo& field : fields)
    if (offeredAsKey(field.type)) cmbTableField->addItem(field.name);
  return true;
}
