#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QTextEdit;

// "Build " + major version + "." + build number written with at least four digits: the version
// "3.2.0.12" gives "Build 3.0012". The build number is the fourth part of the version (0 when
// absent).
QString FormatBuildLabel(const QString& version);
// The program's own version (major.minor.release[.build]).
QString ProgramVersion();
// What the about box says when the installation has no text of its own.
QString DefaultAboutText();

// The about box: logo, build label and the installation's own text (About.RTF in the startup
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
