#pragma once
// "Add Related ADO Database Table...": relates a theme to the rows of a data source's command: a
// data link file or connection string, the kind of command and its text (a statement, a table or
// a query name), and the two key fields, typed.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmADORelate : public QDialog {
  Q_OBJECT
public:
  // commandType: 0 unknown, 1 text, 2 table or query, 3 table direct, 4 stored procedure, 5 file.
  TfrmADORelate(const QString& themeName, int commandType, const QString& connection, const QString& command,
                const QString& themeField, const QString& tableField, bool checkFields, QWidget* parent = nullptr);

  int CommandType() const;
  QString Connection() const;
  QString Command() const;
  QString ThemeField() const;
  QString TableField() const;
  bool CheckFields() const;

  // "...": a data link file becomes "FILE NAME=" + the file.
  void Browse();

  QLabel* panelTheme = nullptr;
  QLineEdit* edtConnection = nullptr;
  QPushButton* btnBrowse = nullptr;
  QComboBox* cmbCommandType = nullptr;
  QLineEdit* edtCommand = nullptr;
  QLineEdit* edtThemeField = nullptr;
  QLineEdit* edtTableField = nullptr;
  QCheckBox* chkCheckFields = nullptr;
};
