#pragma once
// The "Field Properties" dialog of an attribute table's column: its field name, type and source
// for reading, its display name and (for editable fields) its decimal places for changing. Ok
// refuses an empty display name.

#include <QDialog>

#include "records/record_set_field.h"

class QLineEdit;
class QPushButton;
class QSpinBox;

class TfrmFieldProperties : public QDialog {
  Q_OBJECT
public:
  explicit TfrmFieldProperties(const TRecordSetField& field, QWidget* parent = nullptr);

  QString DisplayName() const;
  int Decimals() const;

  QLineEdit* editFieldName = nullptr;
  QLineEdit* editFieldType = nullptr;
  QLineEdit* editFieldSource = nullptr;
  QLineEdit* editDisplayName = nullptr;
  QSpinBox* editDecimals = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;

  void accept() override;
};

// The words the dialog shows for a field's type and source.
QString FieldTypeText(TRecordSetFieldType type);
QString FieldSourceText(TRecordSetFieldSource source);
