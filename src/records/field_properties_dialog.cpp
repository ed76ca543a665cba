/*
 * Shows one attribute-table column in a dialog: name, type and source as read-only boxes, with the
 * display name and decimal places as the values the user can change. The constructor fills every
 * widget from the given field. Callers read the results back through DisplayName() and Decimals().
 * The overriding accept() is the only input check, and it keeps the dialog open while the display
 * name is empty.
 */
#include "records/field_properties_dialog.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "common/dialogs.h"
#include "widgets/named_widgets.h"

// Coordinate columns get their own word even though they hold numbers; any value not handled in
// the switch falls through to Unknown.
QString FieldTypeText(TRecordSetFieldType type) {
  switch (type) {
    case fieldTypeText: return QStringLiteral("Text");
    case fieldTypeNumber: return QStringLiteral("Number");
    case fieldTypeDate: return QStringLiteral("Date");
    case fieldTypeBoolean: return QStringLiteral("Boolean");
    case fieldTypeCoordinate: return QStringLiteral("Coordinate");
    case fieldTypeUnknown: break;
  }
  return QStringLiteral("Unknown");
}

// A value outside the four sources gives an empty string, so the box stays blank.
QString FieldSourceText(TRecordSetFieldSource source) {
  switch (source) {
    case sourceRecordSet: return QStringLiteral("Recordset Field");
    case sourceSystem: return QStringLiteral("System Field");
    case sourceSpatial: return QStringLiteral("Spatial Function");
    case sourceRelated: return QStringLiteral("Related Table Field");
  }
  return {};
}

TfrmFieldProperties::TfrmFieldProperties(const TRecordSetField& field, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmFieldProperties"));
  setWindowTitle(QStringLiteral("Field Properties"));
  // Builds a box that shows text but takes neither edits nor keyboard focus, so Tab moves only
  // between the controls that can change.
  auto readOnly = [this](const QString& name, const QString& text) {
    QLineEdit* edit = NamedEdit(name, this);
    edit->setText(text);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
  };
  editFieldName = readOnly(QStringLiteral("editFieldName"), field.FieldName);
  editFieldType = readOnly(QStringLiteral("editFieldType"), FieldTypeText(field.FieldType));
  editFieldSource = readOnly(QStringLiteral("editFieldSource"), FieldSourceText(field.Source));
  editDisplayName = NamedEdit(QStringLiteral("editDisplayName"), this);
  editDisplayName->setText(field.DisplayName);
  // The range is 0 to 15; for a field that is not editable the box still shows its decimals but is
  // disabled.
  editDecimals = NamedSpinBox(QStringLiteral("editDecimals"), 0, 15, this);
  editDecimals->setValue(field.Decimals);
  editDecimals->setEnabled(field.Editable);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Field Name"), editFieldName);
  form->addRow(QStringLiteral("Field Type"), editFieldType);
  form->addRow(QStringLiteral("Field Source"), editFieldSource);
  form->addRow(QStringLiteral("&Display Name"), editDisplayName);
  form->addRow(QStringLiteral("Decimal &Places"), editDecimals);
  // This call must set btnOk and btnCancel, since btnOk is used right below. The Ok click is
  // routed to the overriding accept() so that the empty-name check runs.
  LayOutWithOkCancel(this, form, btnOk, btnCancel);
  btnOk->setDefault(true);
  connect(btnOk, &QPushButton::clicked, this, &TfrmFieldProperties::accept);
  editDisplayName->setFocus();
}

QString TfrmFieldProperties::DisplayName() const { return editDisplayName->text(); }

int TfrmFieldProperties::Decimals() const { return editDecimals->value(); }

void TfrmFieldProperties::accept() {
  if (DisplayName().isEmpty()) {
    cv::dialogs().error(QStringLiteral("Please ensure that you have entered\r all information correctly!"));
    return;
  }
  QDialog::accept();
}
