#pragma once

#include <QString>
#include <QStringList>

// The desktop seam: every message box, question, input box, file, folder, list and scale dialog
// and the shared progress window go through UserDialogs, so the whole system runs without a
// screen when a scripted implementation answers.
class QDialog;

namespace cv {

enum class MessageKind { Error, Warning, Information, Confirmation };
// YesNoCancel answers Yes, No or Cancel (closing the box is Cancel).
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class DialogResult { Ok, Cancel, Yes, No };

struct FileDialogOptions {
  QString title;
  QString filter;  // "Text Files (*.txt)|*.txt|All Files (*.*)|*.*"
  QString defaultExt;
  QString initialFile;
  QString initialDir;
  bool fileMustExist = false;
  bool pathMustExist = false;
  bool overwritePrompt = false;
};

class UserDialogs {
public:
  virtual ~UserDialogs() = default;

  // Texts keep their CR line breaks.
  virtual DialogResult message(MessageKind kind, const QString& caption, const QString& text,
                               MessageButtons buttons) = 0;
  // value in: the default text; out: the text entered. False when cancelled.
  virtual bool inputBox(const QString& caption, const QString& prompt, QString& value) = 0;
  // An input box whose text is typed unseen (passwords); by default a plain input box.
  virtual bool passwordBox(const QString& caption, const QString& prompt, QString& value) {
    return inputBox(caption, prompt, value);
  }
  // value in: the initial item; out: the chosen item. False when cancelled.
  virtual bool chooseItem(const QString& caption, const QStringList& items, QString& value) = 0;
  virtual bool openFile(const FileDialogOptions& options, QString& path) = 0;
  virtual bool saveFile(const FileDialogOptions& options, QString& path) = 0;
  virtual bool browseFolder(const QString& title, QString& folder) = 0;
  // scale in: the default denominator.
  virtual bool chooseScale(const QString& caption, double& scale) = 0;
  // A form of the system's own (theme properties, renderer and symbol editors, ...), built and
  // filled by its caller; true when it was accepted. The screen shows it modally; scripted
  // dialogs hand it to their form handler or answer without showing it.
  virtual bool runForm(QDialog& form, const QString& caption) = 0;
  // The shared "Operation Progress" window.
  virtual void showProgress(const QString& caption, int percent) = 0;
  virtual void closeProgress() = 0;
  // True once the user pressed the progress window's Cancel button.
  virtual bool progressCancelled() { return false; }

  // Plain boxes with the captions "Error", "Warning", "Information"; confirm asks Yes/No under
  // "Confirm" and is true for Yes.
  void error(const QString& text);
  void warning(const QString& text);
  void information(const QString& text);
  bool confirm(const QString& text);
};

// The process-wide seam; a ScriptedDialogs that answers every default when none was set.
UserDialogs& dialogs();
// Not owned; nullptr restores the built-in default.
void setDialogs(UserDialogs* dialogs);

// The hourglass cursor for the lifetime of the object; does nothing without a GUI application.
class BusyCursor {
public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

private:
  bool m_active = false;
};

}  // namespace cv
