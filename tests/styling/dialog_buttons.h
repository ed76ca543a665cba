#pragma once
// Pressing a property dialog's OK or Cancel button as the user does; true when it was accepted.

#include <QDialog>
#include <QPushButton>

inline bool pressOk(QDialog& form) {
  form.findChild<QPushButton*>("btnOk")->click();
  return form.result() == QDialog::Accepted;
}

inline bool pressCancel(QDialog& form) {
  form.findChild<QPushButton*>("btnCancel")->click();
  return form.result() == QDialog::Accepted;
}
