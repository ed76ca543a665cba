#pragma once

#include "common/dialogs.h"

#include <QList>

#include <functional>

class QTextStream;

namespace cv {

// Answers dialogs from a queue and records every one of them. Used by tests and the batch mode.
//
// Each dialog is recorded (and echoed as one line "KIND: text", CR shown as \r and LF as \n)
// with KIND one of ERROR, WARNING, INFORMATION (plain OK boxes), QUESTION (Yes/No and OK/Cancel
// boxes) and INPUT (input box: its prompt; list: its caption; file, folder and scale dialogs:
// their title). Dialogs with a choice take the next answer: "yes"/"no", "ok"/"cancel", the text
// of an input box or list item, a path, a scale number; "!cancel" cancels any of them. Without
// an answer, or with one that does not fit, a dialog takes its default: Yes, OK, the default
// text or item, the default scale; a file or folder dialog is cancelled; a Yes/No/Cancel box
// answers No. A form is recorded as FORM with its window title; the form handler, when set, acts
// on it (fills it in, presses its buttons) and says whether it was accepted; without a handler
// the next answer "ok" accepts it as it stands, anything else or no answer cancels it.
class ScriptedDialogs : public UserDialogs {
public:
  struct Record {
    QString kind;
    QString caption;
    QString text;
  };

  void setAnswers(QStringList answers);
  // One answer per line. False when the file cannot be read.
  bool loadAnswers(const QString& file);
  // Not owned; nullptr stops the echo.
  void setEcho(QTextStream* stream);
  const QList<Record>& records() const;
  // Forgets the records (the answers stay).
  void clear();
  // Answers not used yet.
  int remainingAnswers() const;
  // Acts on every form instead of the answers; an empty handler restores the answers.
  void setFormHandler(std::function<bool(QDialog&)> handler);

  DialogResult message(MessageKind kind, const QString& caption, const QString& text,
                       MessageButtons buttons) override;
  bool inputBox(const QString& caption, const QString& prompt, QString& value) override;
  bool chooseItem(const QString& caption, const QStringList& items, QString& value) override;
  bool openFile(const FileDialogOptions& options, QString& path) override;
  bool saveFile(const FileDialogOptions& options, QString& path) override;
  bool browseFolder(const QString& title, QString& folder) override;
  bool chooseScale(const QString& caption, double& scale) override;
  bool runForm(QDialog& form, const QString& caption) override;
  void showProgress(const QString& caption, int percent) override;
  void closeProgress() override;
  bool progressCancelled() override;
  // The progress windows shown, by caption, each once while it stays open.
  const QStringList& progressCaptions() const { return m_progressCaptions; }
  // The progress window is cancelled once it reaches percent; -1: never.
  void setCancelProgressAt(int percent) { m_cancelProgressAt = percent; }

private:
  void record(const QString& kind, const QString& caption, const QString& text);
  // The next answer, or false when none is left.
  bool nextAnswer(QString& answer);
  // A file or folder dialog: the next answer as a path; cancelled without one.
  bool pathAnswer(const QString& title, QString& path);

  QStringList m_answers;
  int m_nextAnswer = 0;
  QTextStream* m_echo = nullptr;
  QList<Record> m_records;
  std::function<bool(QDialog&)> m_formHandler;
  QStringList m_progressCaptions;
  bool m_progressOpen = false;
  int m_progressPercent = -1;
  int m_cancelProgressAt = -1;
};

}  // namespace cv
