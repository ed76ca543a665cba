/*
 * Builds a modal compose dialog with To, Subject and CC edits, a box of attachment paths with an
 * Add button, a logo, a body editor and Send/Cancel buttons, and hooks it into the mail sending
 * path. SetMessage loads a message into the controls, the user edits them, and TakeMessage writes
 * them back. InstallMailComposer registers a callback that runs these steps in that order and
 * copies the edits back only when the dialog is accepted. The body travels as a list of lines: it
 * is joined with LF on load and split on LF when taken.
 */
#include "widgets/email_form.h"

#include "widgets/cartoveris_logo.h"

#include "common/dialogs.h"
#include "common/send_email.h"
#include "widgets/named_widgets.h"
#include "widgets/run_form.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>

TfrmEMail::TfrmEMail(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmEMail"));
  setWindowTitle(QStringLiteral("Cartoveris eMail"));
  setSizeGripEnabled(true);
  resize(566, 454);

  edtTo = NamedEdit(QStringLiteral("edtTo"), this);
  edtSubject = NamedEdit(QStringLiteral("edtSubject"), this);
  edtCC = NamedEdit(QStringLiteral("edtCC"), this);
  cmbAttachments = new QComboBox(this);
  cmbAttachments->setObjectName(QStringLiteral("cmbAttachments"));
  // This size policy keeps long attachment paths from widening the dialog; the box sizes itself by
  // its minimum contents length, not by its items.
  cmbAttachments->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  QPushButton* add = NamedButton(QStringLiteral("Add"), QStringLiteral("btnAddAttachment"), this);
  connect(add, &QPushButton::clicked, this, &TfrmEMail::AddAttachment);
  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("imgEMail"));
  picture->setPixmap(CartoverisLogo(QSize(96, 96), false));

  // Labels go in column 0 and the edits span columns 1 and 2. The attachments box sits in column 1
  // with Add in column 2. The logo fills column 3 across all four rows, and column 1 takes the
  // extra width.
  auto* header = new QGridLayout;
  header->addWidget(BuddyLabel(QStringLiteral("&To"), edtTo, this), 0, 0);
  header->addWidget(edtTo, 0, 1, 1, 2);
  header->addWidget(BuddyLabel(QStringLiteral("&Subject"), edtSubject, this), 1, 0);
  header->addWidget(edtSubject, 1, 1, 1, 2);
  header->addWidget(BuddyLabel(QStringLiteral("CC"), edtCC, this), 2, 0);
  header->addWidget(edtCC, 2, 1, 1, 2);
  header->addWidget(BuddyLabel(QStringLiteral("&Attachments"), cmbAttachments, this), 3, 0);
  header->addWidget(cmbAttachments, 3, 1);
  header->addWidget(add, 3, 2);
  header->addWidget(picture, 0, 3, 4, 1, Qt::AlignCenter);
  header->setColumnStretch(1, 1);

  memBody = new QPlainTextEdit(this);
  memBody->setObjectName(QStringLiteral("memBody"));

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* send = NamedButton(QStringLiteral("&Send"), QStringLiteral("btnSend"), this);
  QPushButton* cancel = NamedButton(QStringLiteral("&Cancel"), QStringLiteral("btnCancel"), this);
  // Send has AcceptRole, so pressing it ends the dialog as accepted; that result is what the
  // composer callback tests.
  buttons->addButton(send, QDialogButtonBox::AcceptRole);
  buttons->addButton(cancel, QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  statusBar = new QStatusBar(this);
  statusBar->setObjectName(QStringLiteral("stbEMail"));
  // The dialog already shows its own size grip, so the bar's grip is turned off to avoid a second
  // one.
  statusBar->setSizeGripEnabled(false);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(header);
  // Stretch 1 gives the body all extra height when the dialog is resized.
  layout->addWidget(memBody, 1);
  layout->addWidget(buttons);
  layout->addWidget(statusBar);
}

void TfrmEMail::SetMessage(const TEMailMessage& message) {
  edtTo->setText(message.to);
  edtCC->setText(message.copy);
  edtSubject->setText(message.subject);
  cmbAttachments->clear();
  cmbAttachments->addItems(message.attachments);
  cmbAttachments->setCurrentIndex(message.attachments.isEmpty() ? -1 : 0);
  // The lines are joined with LF; for example {"Hi", "", "Bye"} becomes "Hi\n\nBye".
  memBody->setPlainText(message.body.join(u'\n'));
}

void TfrmEMail::TakeMessage(TEMailMessage& message) const {
  message.to = edtTo->text();
  message.copy = edtCC->text();
  message.subject = edtSubject->text();
  message.attachments.clear();
  // Every item in the box is taken, in list order, not just the current one, so files added with
  // Add reach the message.
  for (int i = 0; i < cmbAttachments->count(); ++i) message.attachments << cmbAttachments->itemText(i);
  const QString body = memBody->toPlainText();
  // Empty text gives no lines rather than one empty line, which split would give; so a body of
  // {""} comes back as {}.
  message.body = body.isEmpty() ? QStringList() : body.split(u'\n');
}

void TfrmEMail::showEvent(QShowEvent* event) {
  // Centres the dialog on the screen it is on, each time it is shown; with no screen the position
  // is left alone.
  if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
  QDialog::showEvent(event);
}

void TfrmEMail::AddAttachment() {
  cv::FileDialogOptions options;
  options.title = QStringLiteral("Add Attachment...");
  // The filter is in the seam's pipe form: description, then patterns.
  options.filter = QStringLiteral("All Files (*.*)|*.*");
  options.fileMustExist = true;
  options.pathMustExist = true;
  QString file;
  // Cancelling leaves the list as it was. A file already listed is appended again.
  if (!cv::dialogs().openFile(options, file)) return;
  cmbAttachments->addItem(file);
  // The new path becomes the current item, so it is the one shown.
  cmbAttachments->setCurrentIndex(cmbAttachments->count() - 1);
}

void InstallMailComposer() {
  // The callback edits the message in place. It returns false on Cancel and leaves the message
  // untouched; it returns true after the edits are copied in.
  SetMailComposer([](TEMailMessage& message) {
    // The form has no parent here; cv::runForm shows it through the dialog seam.
    TfrmEMail form;
    form.SetMessage(message);
    if (!cv::runForm(form)) return false;
    form.TakeMessage(message);
    return true;
  });
}
