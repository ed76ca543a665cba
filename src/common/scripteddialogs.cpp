/*
 * Implements UserDialogs without windows. Each call appends a Record (echoed when a stream is
 * set), then takes the next answer from the queue by advancing m_nextAnswer, so answers are used
 * in the order the dialogs are called. Plain OK messages, progress calls and forms with a handler
 * use no answer. Progress state is kept so that progressCancelled reports true once the last
 * percent shown reaches the threshold set.
 */
#include "common/scripteddialogs.h"


#include "common/fields.h"
#include "common/textcodec.h"

#include <QTextStream>

namespace cv {
namespace {

const QString kCancelAnswer = QStringLiteral("!cancel");

// The answer is trimmed and compared without case, so " YES " matches "yes".
bool isAnswer(const QString& answer, const char* word) {
  return answer.trimmed().compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isCancel(const QString& answer) {
  return answer.trimmed().compare(kCancelAnswer, Qt::CaseInsensitive) == 0;
}

// Information and Confirmation are both recorded as INFORMATION.
QString messageKindWord(MessageKind kind) {
  switch (kind) {
    case MessageKind::Error:
      return QStringLiteral("ERROR");
    case MessageKind::Warning:
      return QStringLiteral("WARNING");
    case MessageKind::Information:
    case MessageKind::Confirmation:
      break;
  }
  return QStringLiteral("INFORMATION");
}

// Escaping keeps the echo to one line per dialog; the record itself keeps the text unchanged.
QString escapeLineBreaks(const QString& text) {
  QString escaped = text;
  escaped.replace(u'\r', QStringLiteral("\\r"));
  escaped.replace(u'\n', QStringLiteral("\\n"));
  return escaped;
}

}  // namespace

// The position is reset so that a new queue starts from its first answer; the records are
// untouched.
void ScriptedDialogs::setAnswers(QStringList answers) {
  m_answers = std::move(answers);
  m_nextAnswer = 0;
}

bool ScriptedDialogs::loadAnswers(const QString& file) {
  QStringList lines;
  // On failure, the current answers and position stay as they were.
  if (!readTextFile(file, lines))
    return false;
  setAnswers(lines);
  return true;
}

void ScriptedDialogs::setEcho(QTextStream* stream) {
  m_echo = stream;
}

const QList<ScriptedDialogs::Record>& ScriptedDialogs::records() const {
  return m_records;
}

void ScriptedDialogs::clear() {
  m_records.clear();
}

int ScriptedDialogs::remainingAnswers() const {
  return static_cast<int>(m_answers.size()) - m_nextAnswer;
}

void ScriptedDialogs::record(const QString& kind, const QString& caption, const QString& text) {
  m_records.append(Record{kind, caption, text});
  if (m_echo) {
    *m_echo << kind << ": " << escapeLineBreaks(text) << '\n';
    m_echo->flush();
  }
}

bool ScriptedDialogs::nextAnswer(QString& answer) {
  // Past the end of the queue, answer is left untouched and the position does not move.
  if (m_nextAnswer >= m_answers.size())
    return false;
  answer = m_answers.at(m_nextAnswer++);
  return true;
}

DialogResult ScriptedDialogs::message(MessageKind kind, const QString& caption,
                                      const QString& text, MessageButtons buttons) {
  if (buttons == MessageButtons::Ok) {
    record(messageKindWord(kind), caption, text);
    return DialogResult::Ok;
  }
  record(QStringLiteral("QUESTION"), caption, text);
  // "yes" gives Yes, "cancel" or "!cancel" gives Cancel, and any other word, like no answer, gives
  // No.
  if (buttons == MessageButtons::YesNoCancel) {
    // Unanswered, it takes No: an unattended run neither writes files nor stays where it is.
    QString answer;
    if (!nextAnswer(answer)) return DialogResult::No;
    if (isCancel(answer) || isAnswer(answer, "cancel")) return DialogResult::Cancel;
    return isAnswer(answer, "yes") ? DialogResult::Yes : DialogResult::No;
  }
  // Any buttons value other than Ok, YesNoCancel and YesNo is handled as OK/Cancel. "no" (or
  // "cancel" for OK/Cancel) and "!cancel" decline; anything else, or no answer, accepts.
  const bool yesNo = buttons == MessageButtons::YesNo;
  const DialogResult accepted = yesNo ? DialogResult::Yes : DialogResult::Ok;
  const DialogResult declined = yesNo ? DialogResult::No : DialogResult::Cancel;
  QString answer;
  if (!nextAnswer(answer))
    return accepted;
  if (isCancel(answer) || isAnswer(answer, yesNo ? "no" : "cancel"))
    return declined;
  return accepted;  // the fitting answer, or the default for one that does not fit
}

bool ScriptedDialogs::inputBox(const QString& caption, const QString& prompt, QString& value) {
  record(QStringLiteral("INPUT"), caption, prompt);
  QString answer;
  // With no answer, value keeps what the caller passed, so the default text stands and the box
  // counts as accepted.
  if (!nextAnswer(answer))
    return true;
  if (isCancel(answer))
    return false;
  // The answer is stored untrimmed, so its spaces are kept.
  value = answer;
  return true;
}

bool ScriptedDialogs::chooseItem(const QString& caption, const QStringList& items,
                                 QString& value) {
  // The caption is recorded as the text as well, since a list has no prompt.
  record(QStringLiteral("INPUT"), caption, caption);
  QString answer;
  if (!nextAnswer(answer))
    return true;
  if (isCancel(answer))
    return false;
  for (const QString& item : items) {
    // An answer that matches no item leaves value at its default, and the list still counts as
    // accepted.
    if (item.compare(answer.trimmed(), Qt::CaseInsensitive) == 0) {
      value = item;
      break;
    }
  }
  return true;
}

bool ScriptedDialogs::openFile(const FileDialogOptions& options, QString& path) {
  return pathAnswer(options.title, path);
}

bool ScriptedDialogs::saveFile(const FileDialogOptions& options, QString& path) {
  // A save dialog is answered exactly like an open dialog.
  return openFile(options, path);
}

bool ScriptedDialogs::browseFolder(const QString& title, QString& folder) {
  return pathAnswer(title, folder);
}

bool ScriptedDialogs::pathAnswer(const QString& title, QString& path) {
  record(QStringLiteral("INPUT"), title, title);
  QString answer;
  // No answer or a blank answer cancels, unlike the other dialogs, where no answer accepts the
  // default.
  if (!nextAnswer(answer) || isCancel(answer) || answer.trimmed().isEmpty())
    return false;
  path = answer.trimmed();
  return true;
}

bool ScriptedDialogs::chooseScale(const QString& caption, double& scale) {
  record(QStringLiteral("INPUT"), caption, caption);
  QString answer;
  if (!nextAnswer(answer))
    return true;
  if (isCancel(answer))
    return false;
  const double chosen = toNumber(answer, -1);
  // Only a positive result replaces scale; anything else keeps the default and still counts as
  // accepted.
  if (chosen > 0)
    scale = chosen;
  return true;
}

void ScriptedDialogs::setFormHandler(std::function<bool(QDialog&)> handler) { m_formHandler = std::move(handler); }

bool ScriptedDialogs::runForm(QDialog& form, const QString& caption) {
  record(QStringLiteral("FORM"), caption, caption);
  // With a handler set, no answer is used up.
  if (m_formHandler)
    return m_formHandler(form);
  QString answer;
  // Anything but "ok", or no answer, cancels the form.
  return nextAnswer(answer) && answer.trimmed().compare(QLatin1String("ok"), Qt::CaseInsensitive) == 0;
}

void ScriptedDialogs::showProgress(const QString& caption, int percent) {
  // A caption is added when no window is open or when it differs from the last one. Repeated
  // updates of one window thus record it once, while reopening it records it again.
  if (!m_progressOpen || m_progressCaptions.value(m_progressCaptions.size() - 1) != caption) m_progressCaptions << caption;
  m_progressOpen = true;
  m_progressPercent = percent;
}

void ScriptedDialogs::closeProgress() {
  m_progressOpen = false;
  // Resetting the percent to -1 means a closed window never reads as cancelled.
  m_progressPercent = -1;
}

bool ScriptedDialogs::progressCancelled() {
  // With setCancelProgressAt(50), showing 49 reports false and showing 50 reports true; a
  // threshold of -1 never cancels.
  return m_progressOpen && m_cancelProgressAt >= 0 && m_progressPercent >= m_cancelProgressAt;
}

}  // namespace cv
