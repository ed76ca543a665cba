#pragma once
// "Add Related Database Table...": describes the table a theme is related to: the type of
// database, the database and table (typed, or browsed for by type), the user and password; Connect
// opens the table and lists its fields, and the theme's key field and the table's are chosen.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// What a password looks like in a message: never itself; an empty one stays empty.
QString MaskedPassword(const QString& password);
// A connection string with the values of its password items ("Password=", "Pwd=") masked.
QString MaskedConnection(const QString& connection);

// Parts of both relate dialogs: the theme's name at the top; a file chosen in the open dialog of
// that title and filter (false when cancelled); the "C&heck Fields" switch.
QLabel* RelateThemePanel(const QString& themeName, QWidget* parent);
bool ChooseRelateFile(const QString& title, const QString& filter, QString& file);
QCheckBox* CheckFieldsSwitch(bool checked, QWidget* parent);
// A wide text box with its narrow "..." button beside it.
QHBoxLayout* BrowseRow(QLineEdit* box, QPushButton* browse);
// Lays a relate dialog out: the theme panel, the rows of form followed by the two key fields and
// the check switch, then Ok and Cancel.
void LayOutRelateDialog(QDialog& dialog, QLabel* panel, QFormLayout* form, QWidget* themeField, QWidget* tableField,
                        QCheckBox* check);

class TfrmLayerRelate : public QDialog {
  Q_OBJECT
public:
  // themeFields: the theme's candidate key fields.
  TfrmLayerRelate(const QString& themeName, const QStringList& themeFields, QWidget* parent = nullptr);

  // The results.
  QString Server() const;  // the server text of a spatial database relate; empty for the others
  bool IsSDE() const;      // the database type is the spatial database's
  bool CheckFields() const;
  QString Password() const;
  QString User() const;
  QString TableField() const;
  QString ThemeField() const;
  QString Table() const;     // the table name given to the table object
  QString Database() const;  // the database string given to the table object

  // "..." and "<< Connect >>".
  void Browse();
  bool Connect();

  QLabel* panelTheme = nullptr;
  QComboBox* cmbDataSource = nullptr;
  QLineEdit* edtDatabase = nullptr;
  QPushButton* btnBrowse = nullptr;
  QLineEdit* edtTable = nullptr;
  QLineEdit* edtUser = nullptr;
  QLineEdit* edtPassword = nullptr;
  QPushButton* btnConnect = nullptr;
  QComboBox* cmbThemeField = nullptr;
  QComboBox* cmbTableField = nullptr;
  QCheckBox* chkCheckFields = nullptr;

private:
  void SetBrowsed(QLineEdit* box, const QString& text);

  QString server_;  // kept from the spatial database connection dialog
};
