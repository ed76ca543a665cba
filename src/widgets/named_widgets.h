#pragma once
// Controls made with their object names in one call, for the dialogs: scripts, tests and the
// dialogs' own code find controls by these names.

#include <QString>
#include <QStringList>

class QCheckBox;
class QDialog;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

QLineEdit* NamedEdit(const QString& name, QWidget* parent);
QCheckBox* NamedCheck(const QString& text, const QString& name, QWidget* parent);
QPushButton* NamedButton(const QString& text, const QString& name, QWidget* parent);
QRadioButton* NamedRadio(const QString& text, const QString& name, QWidget* parent);
// A number box with its up-down arrows, from minimum to maximum.
QSpinBox* NamedSpinBox(const QString& name, int minimum, int maximum, QWidget* parent);
// A label whose mnemonic focuses buddy.
QLabel* BuddyLabel(const QString& text, QWidget* buddy, QWidget* parent);
// A note of several lines in a muted font.
QLabel* NoteLabel(const QStringList& lines, QWidget* parent);
// Lays out body over a row of "&Ok" and "&Cancel" (named btnOk and btnCancel); Cancel rejects.
void LayOutWithOkCancel(QDialog* dialog, QLayout* body, QPushButton*& ok, QPushButton*& cancel);
