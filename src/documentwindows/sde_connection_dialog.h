#pragma once
// The "SDE Database Connection" dialog: where a spatial database is, who connects and which
// version of its data to use, with named profiles kept in the user's settings.
//
// On PostgreSQL the server is "host" or "host:port"; an Instance that is a port number joins the
// server text as its port (the default "esri_sde" keeps the server's standard port), and the
// chosen SDE version puts its prefix before the server. The password is never stored: left empty,
// it comes from the PostgreSQL password file (~/.pgpass or PGPASSFILE).

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class TfrmSDEConnection : public QDialog {
  Q_OBJECT
public:
  explicit TfrmSDEConnection(QWidget* parent = nullptr);

  // The SDE versions offered and the prefix each puts before the server name.
  static QStringList SDEVersionNames();
  static QString SDEVersionPrefix(int index);

  // The connection's values as the fields give them.
  QString ServerText() const;
  QString DatabaseText() const;
  QString User() const;
  QString Password() const;
  QString Version() const;

  // Fills the fields from the stored profile of that name (defaults for what it lacks).
  void LoadProfile(const QString& name);
  // Lists the versions of the database the fields name; a connection that fails says so.
  void RefreshVersions();

  void accept() override;

private:
  void BuildLayout();

  QComboBox* cmbProfile = nullptr;
  QCheckBox* chkSaveProfile = nullptr;
  QComboBox* cmbSDEVersion = nullptr;
  QLineEdit* edtServer = nullptr;
  QLineEdit* edtInstance = nullptr;
  QLineEdit* edtDatabase = nullptr;
  QLineEdit* edtUser = nullptr;
  QLineEdit* edtPassword = nullptr;
  QComboBox* cmbVersion = nullptr;
  QPushButton* btnRefreshVersion = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;
};
