#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QTextEdit;

// The program's own version, as the build set it (major.minor.release).
QString ProgramVersion();
// The line under the logo: "Version " + the program's version.
QString VersionLabel();
// What the about box says when the installation has no text of its own.
QString DefaultAboutText();

// The about box: logo, version line and the installation's own text (About.RTF in the startup
// folder).
class TfrmServerAbout : public QDialog {
  Q_OBJECT

public:
  explicit TfrmServerAbout(QWidget* parent = nullptr);

  // Loads the text shown in memAbout. Without the file the box shows DefaultAboutText(); a file
  // that cannot be read leaves it empty.
  void LoadAboutFile(const QString& file);

  QLabel* lblBuild = nullptr;
  QTextEdit* memAbout = nullptr;

protected:
  void showEvent(QShowEvent* event) override;
};
