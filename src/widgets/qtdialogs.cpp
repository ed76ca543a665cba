/*
 * Implements the user-dialog seam with Qt's standard dialogs and a few small built ones, all
 * parented to m_parent. Because m_parent is a QPointer, it becomes null if that window is
 * destroyed. Texts pass through screenText, so a CR means a line break. File filters in pipe form
 * are converted by toQtFilter, and the file dialogs return the first selected file only when
 * accepted. The progress dialog is created on the first showProgress and reused until
 * closeProgress, which the destructor also calls.
 */
#include "widgets/qtdialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>

#include "widgets/select_item_dialog.h"

namespace cv {
namespace {

// A CR (alone or before LF) is a line break on screen.
QString screenText(const QString& text) {
  QString result = text;
  // CRLF is replaced first so it gives one break, not two; "a\r\nb" and "a\rb" both become "a\nb".
  result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  result.replace(u'\r', u'\n');
  return result;
}

QMessageBox::Icon iconOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Error:
      return QMessageBox::Critical;
    case MessageKind::Warning:
      return QMessageBox::Warning;
    case MessageKind::Information:
      return QMessageBox::Information;
    case MessageKind::Confirmation:
      // Confirmation falls through to the question icon, as does any value outside the cases.
      break;
  }
  return QMessageBox::Question;
}

// "*.x;*.y" as Qt patterns; each pattern also in upper case, since the file system of maps made
// elsewhere does not keep one case.
QString qtPatterns(const QString& patterns) {
  QStringList result;
  for (QString pattern : patterns.split(u';', Qt::SkipEmptyParts)) {
    pattern = pattern.trimmed();
    // "*.*" becomes "*" so files without an extension match as well.
    if (pattern == u"*.*")
      pattern = QStringLiteral("*");
    if (pattern.isEmpty() || result.contains(pattern))
      continue;
    result.append(pattern);
    // For "*.map;*.MAP" the result is "*.map *.MAP": the second pattern is skipped because the
    // upper-case copy is already in the list.
    if (pattern.toUpper() != pattern)
      result.append(pattern.toUpper());
  }
  return result.join(u' ');
}

void applyOptions(QFileDialog& dialog, const FileDialogOptions& options) {
  dialog.setNameFilter(QtDialogs::toQtFilter(options.filter));
  if (!options.defaultExt.isEmpty())
    dialog.setDefaultSuffix(options.defaultExt.startsWith(u'.') ? options.defaultExt.mid(1)
                                                                 : options.defaultExt);
  if (!options.initialDir.isEmpty())
    dialog.setDirectory(options.initialDir);
  if (!options.initialFile.isEmpty())
    dialog.selectFile(options.initialFile);
}

}  // namespace

QtDialogs::QtDialogs(QWidget* parent) : m_parent(parent) {}

QtDialogs::~QtDialogs() {
  // Closes any open progress window before the object goes away.
  closeProgress();
}

void QtDialogs::setParent(QWidget* parent) {
  m_parent = parent;
}

QString QtDialogs::toQtFilter(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList entries;
  // Reads pairs of description and patterns; a trailing description with no patterns is dropped.
  // "Map Files (*.map)|*.map|All Files (*.*)|*.*" gives "Map Files (*.map *.MAP);;All Files (*)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts.at(i).trimmed();
    const qsizetype bracket = description.lastIndexOf(u'(');
    // A parenthesised tail is stripped and rebuilt from the patterns. The test bracket > 0 keeps a
    // description that starts with "(".
    if (bracket > 0 && description.endsWith(u')'))
      description = description.left(bracket).trimmed();
    entries.append(QStringLiteral("%1 (%2)").arg(description, qtPatterns(parts.at(i + 1))));
  }
  return entries.join(QStringLiteral(";;"));
}

DialogResult QtDialogs::message(MessageKind kind, const QString& caption, const QString& text,
                                MessageButtons buttons) {
  QMessageBox box(iconOf(kind), caption, screenText(text), QMessageBox::NoButton, m_parent);
  switch (buttons) {
    case MessageButtons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case MessageButtons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case MessageButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    case MessageButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      // Only this set maps Escape to Cancel explicitly.
      box.setEscapeButton(QMessageBox::Cancel);
      break;
  }
  switch (box.exec()) {
    case QMessageBox::Yes:
      return DialogResult::Yes;
    case QMessageBox::No:
      return DialogResult::No;
    case QMessageBox::Cancel:
      return DialogResult::Cancel;
    // Any other result, such as closing the box without a button, becomes Cancel for YesNoCancel,
    // No for YesNo and Ok for the rest.
    default:
      if (buttons == MessageButtons::YesNoCancel) return DialogResult::Cancel;
      return buttons == MessageButtons::YesNo ? DialogResult::No : DialogResult::Ok;
  }
}

namespace {

bool askText(QWidget* parent, const QString& caption, const QString& prompt, QLineEdit::EchoMode echo, QString& value) {
  bool ok = false;
  const QString text = QInputDialog::getText(parent, caption, prompt, echo, value, &ok);
  // value both pre-fills the box and is changed only when the input is accepted.
  if (ok)
    value = text;
  return ok;
}

}  // namespace

bool QtDialogs::inputBox(const QString& caption, const QString& prompt, QString& value) {
  return askText(m_parent, caption, screenText(prompt), QLineEdit::Normal, value);
}

bool QtDialogs::passwordBox(const QString& caption, const QString& prompt, QString& value) {
  return askText(m_parent, caption, screenText(prompt), QLineEdit::Password, value);
}

// The item chooser: nothing chosen at first; Ok without a choice gives an empty text.
bool QtDialogs::chooseItem(const QString& caption, const QStringList& items, QString& value) {
  // A single-choice TfrmSelect, run with exec directly rather than through runForm.
  TfrmSelect form(items, caption, false, m_parent);
  if (form.exec() != QDialog::Accepted) return false;
  value = form.Chosen();
  return true;
}

bool QtDialogs::openFile(const FileDialogOptions& options, QString& path) {
  QFileDialog dialog(m_parent, options.title);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(options.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  applyOptions(dialog, options);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return false;
  path = dialog.selectedFiles().constFirst();
  return true;
}

bool QtDialogs::saveFile(const FileDialogOptions& options, QString& path) {
  QFileDialog dialog(m_parent, options.title);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // When overwritePrompt is off, the dialog does not ask before an existing file is replaced.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.overwritePrompt);
  applyOptions(dialog, options);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return false;
  path = dialog.selectedFiles().constFirst();
  return true;
}

bool QtDialogs::browseFolder(const QString& title, QString& folder) {
  // folder is the starting folder; an empty result means the dialog was cancelled, and folder is
  // kept.
  const QString chosen = QFileDialog::getExistingDirectory(m_parent, title, folder);
  if (chosen.isEmpty())
    return false;
  folder = chosen;
  return true;
}

bool QtDialogs::runForm(QDialog& form, const QString&) {
  // A form without a parent is attached to m_parent. Adding Qt::Dialog keeps it a separate window
  // instead of being embedded as a child. The caption is not used here.
  if (!form.parentWidget() && m_parent)
    form.setParent(m_parent, form.windowFlags() | Qt::Dialog);
  return form.exec() == QDialog::Accepted;
}

// The scale dialog: the caption as a prompt line, "1:" and a box of common scales; the chosen
// scale is the box's text read as a number (0 when it is not one).
bool QtDialogs::chooseScale(const QString& caption, double& scale) {
  QDialog dialog(m_parent);
  dialog.setObjectName(QStringLiteral("formScale"));
  dialog.setWindowTitle(QStringLiteral("Scale"));
  auto* labelPrompt = new QLabel(screenText(caption), &dialog);
  labelPrompt->setObjectName(QStringLiteral("labelPrompt"));
  auto* comboboxScale = new QComboBox(&dialog);
  comboboxScale->setObjectName(QStringLiteral("comboboxScale"));
  comboboxScale->setEditable(true);
  comboboxScale->setToolTip(QStringLiteral("A scale."));
  comboboxScale->addItems({QStringLiteral("500"), QStringLiteral("1000"), QStringLiteral("2000"),
                           QStringLiteral("5000"), QStringLiteral("10000"), QStringLiteral("50000"),
                           QStringLiteral("100000")});
  // The current scale is shown rounded to a whole number, for example 2500.4 as "2500"; the box is
  // editable, so any text can be typed.
  comboboxScale->setEditText(QString::asprintf("%.0f", scale));
  auto* ok = new QPushButton(QStringLiteral("&Ok"), &dialog);
  ok->setToolTip(QStringLiteral("Accept the scale."));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("&Cancel"), &dialog);
  cancel->setToolTip(QStringLiteral("Cancel the scale."));
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("1:"), &dialog));
  row->addWidget(comboboxScale, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(labelPrompt);
  layout->addLayout(row);
  layout->addLayout(buttons);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  bool number = false;
  // " 5000 " is trimmed and read as 5000. "25 000" is not a number, so scale becomes 0 while the
  // function still returns true.
  const double chosen = comboboxScale->currentText().trimmed().toDouble(&number);
  scale = number ? chosen : 0;
  return true;
}

void QtDialogs::showProgress(const QString& caption, int percent) {
  if (!m_progress) {
    m_progress = new QProgressDialog(m_parent);
    m_progress->setWindowTitle(QStringLiteral("Operation Progress"));
    m_progress->setCancelButton(nullptr);
    m_progress->setRange(0, 100);
    // Minimum duration 0 shows the dialog at once. Turning off auto-close and auto-reset keeps it
    // up at 100 until closeProgress.
    m_progress->setMinimumDuration(0);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
  }
  m_progress->setLabelText(caption);
  // Out-of-range values are clamped; for example 150 shows as 100 and -5 as 0.
  m_progress->setValue(qBound(0, percent, 100));
  m_progress->show();
  // Lets the dialog repaint during long work without letting clicks or keys through.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtDialogs::closeProgress() {
  if (m_progress) {
    // The member is cleared before the delete, so nothing reached during deletion finds the dialog
    // still set.
    QProgressDialog* progress = m_progress;
    m_progress = nullptr;
    delete progress;
  }
}

}  // namespace cv
