#pragma once
// The compose dialog "Cartoveris eMail": recipients, subject, attachments and the text of a
// message, edited before it is sent.

#include <QDialog>

#include "common/mail_message.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QStatusBar;

class TfrmEMail : public QDialog {
  Q_OBJECT
public:
  explicit TfrmEMail(QWidget* parent = nullptr);

  // Shows to, copy, subject, attachments (the first one selected) and body of message.
  void SetMessage(const TEMailMessage& message);
  // Copies the edited to, copy, subject, attachments and body into message.
  void TakeMessage(TEMailMessage& message) const;

protected:
  void showEvent(QShowEvent* event) override;

private:
  // "Add": appends a file chosen in the file dialog to the attachments.
  void AddAttachment();

  QLineEdit* edtTo;
  QLineEdit* edtSubject;
  QLineEdit* edtCC;
  QComboBox* cmbAttachments;
  QPlainTextEdit* memBody;
  QStatusBar* statusBar;
};

// Makes SendEMail show this form before each sending, as the program does from its start.
void InstallMailComposer();
