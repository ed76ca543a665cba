/*
 * Small factories that create a control owned by parent, give it an object name (and text, range,
 * buddy or muted colour where asked) and return it. LayOutWithOkCancel gives a dialog its standard
 * Ok/Cancel row below a body layout.
 */
#include "widgets/named_widgets.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

QLineEdit* NamedEdit(const QString& name, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  return edit;
}

QCheckBox* NamedCheck(const QString& text, const QString& name, QWidget* parent) {
  auto* check = new QCheckBox(text, parent);
  check->setObjectName(name);
  return check;
}

QPushButton* NamedButton(const QString& text, const QString& name, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  return button;
}

QRadioButton* NamedRadio(const QString& text, const QString& name, QWidget* parent) {
  auto* radio = new QRadioButton(text, parent);
  radio->setObjectName(name);
  return radio;
}

QSpinBox* NamedSpinBox(const QString& name, int minimum, int maximum, QWidget* parent) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(name);
  // If maximum is below minimum, Qt makes minimum the only allowed value.
  box->setRange(minimum, maximum);
  return box;
}

QLabel* BuddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(buddy);
  return label;
}

QLabel* NoteLabel(const QStringList& lines, QWidget* parent) {
  auto* label = new QLabel(lines.join(u'\n'), parent);
  // The placeholder text role gives the palette's muted colour, so the note follows the theme.
  label->setForegroundRole(QPalette::PlaceholderText);
  return label;
}

void LayOutWithOkCancel(QDialog* dialog, QLayout* body, QPushButton*& ok, QPushButton*& cancel) {
  ok = NamedButton(QStringLiteral("&Ok"), QStringLiteral("btnOk"), dialog);
  cancel = NamedButton(QStringLiteral("&Cancel"), QStringLiteral("btnCancel"), dialog);
  // Only Cancel is connected here; the caller connects Ok, as TfrmSelect does with accept.
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  // Passing dialog installs this layout on it, and the body and button layouts become its
  // children.
  auto* outer = new QVBoxLayout(dialog);
  outer->addLayout(body);
  outer->addLayout(buttons);
}
