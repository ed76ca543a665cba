#pragma once

#include "common/dialogs.h"

#include <QPointer>

class QProgressDialog;
class QWidget;

namespace cv {

// The on-screen dialogs. Only here does a CR in a text become a line break.
class QtDialogs : public UserDialogs {
public:
  // parent: the window the dialogs are centred on (may be null).
  explicit QtDialogs(QWidget* parent = nullptr);
  ~QtDialogs() override;

  void setParent(QWidget* parent);

  DialogResult message(MessageKind kind, const QString& caption, const QString& text,
                       MessageButtons buttons) override;
  bool inputBox(const QString& caption, const QString& prompt, QString& value) override;
  bool passwordBox(const QString& caption, const QString& prompt, QString& value) override;
  bool chooseItem(const QString& caption, const QStringList& items, QString& value) override;
  bool openFile(const FileDialogOptions& options, QString& path) override;
  bool saveFile(const FileDialogOptions& options, QString& path) override;
  bool browseFolder(const QString& title, QString& folder) override;
  bool chooseScale(const QString& caption, double& scale) override;
  bool runForm(QDialog& form, const QString& caption) override;
  void showProgress(const QString& caption, int percent) override;
  void closeProgress() override;
  bool progressCancelled() override;

  // "Desc|*.x;*.y|All|*.*" in Qt's form "Desc (*.x *.X *.y *.Y);;All (*)".
  static QString toQtFilter(const QString& filter);

private:
  QPointer<QWidget> m_parent;
  QPointer<QProgressDialog> m_progress;
};

}  // namespace cv
