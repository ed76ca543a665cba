/*
 * Builds a right-aligned Ok and Cancel row. Both buttons are parented to the form, which owns
 * them; the row is returned unparented for the caller to place.
 */
#include "stylingwindows/form_buttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout* OkCancelRow(QDialog& form) {
  auto* row = new QHBoxLayout;
  // The stretch before the buttons pushes them to the right end of the row.
  row->addStretch();
  auto* ok = new QPushButton(QStringLiteral("&Ok"), &form);
  ok->setObjectName(QStringLiteral("btnOk"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("&Cancel"), &form);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  QObject::connect(ok, &QPushButton::clicked, &form, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &form, &QDialog::reject);
  row->addWidget(ok);
  row->addWidget(cancel);
  return row;
}
