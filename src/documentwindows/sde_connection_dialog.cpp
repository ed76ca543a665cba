/*
 * Builds the SDE connection dialog: a profile chooser, an SDE version list, fields for server,
 * instance, database, user and password, and an editable database-version box filled on demand.
 * Activating a profile loads its stored fields, and the refresh button opens a temporary
 * connection from the current fields to list versions. OK optionally saves the fields as a profile
 * before closing. The getters trim what they return, except the password, and ServerText joins the
 * version prefix, server and instance into the text a connection is given.
 */
#include "documentwindows/sde_connection_dialog.h"

#include "common/dialogs.h"
#include "common/settings.h"
#include "component/data_connection.h"
#include "document/data_connection_list.h"
#include "document/sde_profiles.h"
#include "widgets/named_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <iterator>

namespace {

struct SDEVersion {
  const char* name;
  const char* prefix;
};
// Order matters: the SDE version combo's index, and the Version number a profile stores, both
// index this table.
const SDEVersion kSDEVersions[] = {{"SDE 3.x", "SDE30:"},    {"ArcSDE 8.0", "SDE80:"}, {"ArcSDE 8.1", "SDE81:"},
                                   {"ArcSDE 8.2", "SDE82:"}, {"ArcSDE 8.3", "SDE83:"}, {"ArcSDE 9.0", "SDE90:"}};

// The part of the version refresh messages the two failures share.
const QString kEnsurePopulated = QStringLiteral(
    " to the SDE database. Please\rensure that all information is populated before\r"
    "retrieving the list of available versions.\r\rSDE Error : ");

// Only whole numbers from 1 to 65535 count, so "5151" passes while "0", "70000" and "esri_sde" do
// not.
bool isPortNumber(const QString& text) {
  bool ok = false;
  const int port = text.toInt(&ok);
  return ok && port > 0 && port < 65536;
}

}  // namespace

TfrmSDEConnection::TfrmSDEConnection(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSDEConnection"));
  setWindowTitle(QStringLiteral("SDE Database Connection"));
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
  BuildLayout();
  cmbProfile->addItems(TSDEProfile::Names(ServerInitialize().userStore()));
  // No profile is selected at first, so the fields keep their defaults until one is activated.
  cmbProfile->setCurrentIndex(-1);
}

void TfrmSDEConnection::BuildLayout() {
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;

  cmbProfile = new QComboBox(this);
  cmbProfile->setObjectName(QStringLiteral("cmbProfile"));
  cmbProfile->setEditable(true);
  // Typed names are not added to the list. A new profile name exists only as edit text, which
  // accept reads.
  cmbProfile->setInsertPolicy(QComboBox::NoInsert);
  // activated fires on the user's choice, not on setCurrentIndex, so the constructor's reset to -1
  // loads nothing.
  connect(cmbProfile, &QComboBox::activated, this, [this](int index) { LoadProfile(cmbProfile->itemText(index)); });
  form->addRow(BuddyLabel(QStringLiteral("&Profile Name"), cmbProfile, this), cmbProfile);
  chkSaveProfile = NamedCheck(QStringLiteral("Save Profile"), QStringLiteral("chkSaveProfile"), this);
  form->addRow(QString(), chkSaveProfile);

  cmbSDEVersion = new QComboBox(this);
  cmbSDEVersion->setObjectName(QStringLiteral("cmbSDEVersion"));
  cmbSDEVersion->addItems(SDEVersionNames());
  // With no SDE version chosen, SDEVersionPrefix(-1) is empty and the server text gets no prefix.
  cmbSDEVersion->setCurrentIndex(-1);
  form->addRow(BuddyLabel(QStringLiteral("SD&E Version"), cmbSDEVersion, this), cmbSDEVersion);

  // The lambda captures form by reference, which is safe only because it is called within
  // BuildLayout.
  auto edit = [&](const char* caption, const char* name, const QString& initial) {
    QLineEdit* field = NamedEdit(QLatin1String(name), this);
    field->setText(initial);
    form->addRow(BuddyLabel(QLatin1String(caption), field, this), field);
    return field;
  };
  edtServer = edit("&Server", "edtServer", QString());
  edtInstance = edit("&Instance", "edtInstance", QStringLiteral("esri_sde"));
  edtDatabase = edit("&Database", "edtDatabase", QStringLiteral("SDE"));
  edtUser = edit("&User", "edtUser", QStringLiteral("sde"));
  edtPassword = edit("&Password", "edtPassword", QString());
  edtPassword->setEchoMode(QLineEdit::Password);
  edtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*"
  edtPassword->setPlaceholderText(QStringLiteral("from the password file"));

  cmbVersion = new QComboBox(this);
  cmbVersion->setObjectName(QStringLiteral("cmbVersion"));
  cmbVersion->setEditable(true);
  cmbVersion->setInsertPolicy(QComboBox::NoInsert);
  btnRefreshVersion = NamedButton(QStringLiteral("..."), QStringLiteral("btnRefreshVersion"), this);
  btnRefreshVersion->setToolTip(QStringLiteral("Refresh the version list."));
  btnRefreshVersion->setAutoDefault(false);
  // Wide enough for four dots plus 16 pixels of padding.
  btnRefreshVersion->setFixedWidth(btnRefreshVersion->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
  connect(btnRefreshVersion, &QPushButton::clicked, this, &TfrmSDEConnection::RefreshVersions);
  auto* versionRow = new QHBoxLayout;
  versionRow->addWidget(cmbVersion, 1);
  versionRow->addWidget(btnRefreshVersion);
  form->addRow(BuddyLabel(QStringLiteral("&Version"), cmbVersion, this), versionRow);
  for (QWidget* field : std::initializer_list<QWidget*>{cmbProfile, cmbSDEVersion, edtServer, edtInstance, edtDatabase,
                                                       edtUser, edtPassword})
    field->setMinimumWidth(240);
  layout->addLayout(form);

  btnOk = NamedButton(QStringLiteral("&Ok"), QStringLiteral("btnOk"), this);
  btnOk->setToolTip(QStringLiteral("Accept and continue."));
  // Enter triggers OK; the other buttons have autoDefault off so focusing them does not take Enter
  // over.
  btnOk->setDefault(true);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  btnCancel = NamedButton(QStringLiteral("&Cancel"), QStringLiteral("btnCancel"), this);
  btnCancel->setAutoDefault(false);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnOk);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
}

QStringList TfrmSDEConnection::SDEVersionNames() {
  QStringList names;
  for (const SDEVersion& version : kSDEVersions) names << QLatin1String(version.name);
  return names;
}

QString TfrmSDEConnection::SDEVersionPrefix(int index) {
  // An out-of-range index, including -1 for no choice, gives an empty prefix.
  if (index < 0 || index >= int(std::size(kSDEVersions))) return {};
  return QLatin1String(kSDEVersions[index].prefix);
}

QString TfrmSDEConnection::ServerText() const {
  // For server "db1", instance "5151" and the third version, the result is "SDE81:db1:5151". A
  // server of "db1:6000" keeps its own port and ignores the instance, and instance "esri_sde" adds
  // nothing.
  QString server = edtServer->text().trimmed();
  // A port given as the instance, unless the server names one already.
  QString host, port;
  // Only the port part is used, to see whether the server already names one.
  cv::mc::DataConnection::splitServer(server, host, port);
  const QString instance = edtInstance->text().trimmed();
  // An empty server never gets the instance appended as a port.
  if (!server.isEmpty() && port.isEmpty() && isPortNumber(instance)) server += u':' + instance;
  return SDEVersionPrefix(cmbSDEVersion->currentIndex()) + server;
}

QString TfrmSDEConnection::DatabaseText() const { return edtDatabase->text().trimmed(); }
QString TfrmSDEConnection::User() const { return edtUser->text().trimmed(); }
// Not trimmed: leading or trailing spaces are part of the password.
QString TfrmSDEConnection::Password() const { return edtPassword->text(); }
QString TfrmSDEConnection::Version() const { return cmbVersion->currentText().trimmed(); }

void TfrmSDEConnection::LoadProfile(const QString& name) {
  const TSDEProfile profile = TSDEProfile::Read(ServerInitialize().userStore(), name);
  cmbProfile->setEditText(name);
  // A stored Version outside the list's range leaves no SDE version selected.
  cmbSDEVersion->setCurrentIndex(profile.Version >= 0 && profile.Version < cmbSDEVersion->count() ? profile.Version : -1);
  edtServer->setText(profile.Server);
  edtInstance->setText(profile.Instance);
  edtDatabase->setText(profile.Database);
  edtUser->setText(profile.User);
  // Profiles carry no password, so the field is cleared rather than left with another profile's
  // password.
  edtPassword->clear();
  // The text is set even when the name is not in the version list, which is often empty until a
  // refresh.
  cmbVersion->setEditText(profile.DBVersion);
}

void TfrmSDEConnection::RefreshVersions() {
  cv::BusyCursor busy;
  // The typed version is kept so the choice can be put back after the list is rebuilt.
  const QString typed = cmbVersion->currentText();
  // Clearing first means a failed connection leaves the list empty.
  cmbVersion->clear();
  TDataConnection connection;
  bool listed = false;
  try {
    connection.SetDatabase(DatabaseText());
    connection.SetServer(ServerText());
    connection.SetUser(User());
    connection.SetPassword(Password());
    // This connection exists only to read the names; on success it is closed straight away.
    if (connection.TryConnect()) {
      cmbVersion->addItems(connection.GetVersionNames());
      connection.Disconnect();
      listed = true;
    } else {
      cv::dialogs().error(QStringLiteral("Unable to connect") + kEnsurePopulated +
                          QString::number(connection.ErrorCode()));
    }
  } catch (const std::exception&) {
    // Any std::exception from setup or connecting lands here. An error code of zero is reported as
    // -1.
    cv::dialogs().error(QStringLiteral("Error connecting") + kEnsurePopulated +
                        QString::number(connection.ErrorCode() ? connection.ErrorCode() : -1));
    // Disconnect is called only if the failure came after the connection was made.
    if (connection.Connected()) connection.Disconnect();
  }
  // If the typed text is among the listed names, it is selected. After a failure, the typed text
  // is put back. After a successful list that lacks it, no item is selected.
  const int again = cmbVersion->findText(typed);
  if (again >= 0)
    cmbVersion->setCurrentIndex(again);
  else if (!listed)
    cmbVersion->setEditText(typed);
  else
    cmbVersion->setCurrentIndex(-1);
}

void TfrmSDEConnection::accept() {
  // A profile is written only when Save Profile is checked, and never with the password. A failed
  // write shows an error, but the dialog still closes.
  if (chkSaveProfile->isChecked()) {
    const QString name = cmbProfile->currentText().trimmed();
    TSDEProfile profile;
    profile.Server = edtServer->text().trimmed();
    profile.Version = cmbSDEVersion->currentIndex();
    profile.Database = DatabaseText();
    profile.Instance = edtInstance->text().trimmed();
    profile.User = User();
    profile.DBVersion = Version();
    if (!profile.Write(ServerInitialize().userStore(), name))
      cv::dialogs().error(QStringLiteral("Unable to save the profile \"") + name + QStringLiteral("\"."));
  }
  QDialog::accept();
}
