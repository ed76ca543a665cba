/*
 * Builds the about dialog as a fixed-size column: logo, bold version line, read-only text area and
 * a centred OK button. The text area starts with DefaultAboutText(). LoadAboutFile replaces that
 * text with a file read through LoadRichText. The version line is filled each time the box is
 * shown.
 */
#include "app/about_box.h"

#include "widgets/cartoveris_logo.h"

#include "app/about_box_rtf.h"
#include "app/splash.h"
#include "common/paths.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#ifndef CARTOVERIS_VERSION
// Without a version from the build, the line under the logo reads "Version 0.0.0".
#define CARTOVERIS_VERSION "0.0.0"
#endif

QString ProgramVersion() { return QStringLiteral(CARTOVERIS_VERSION); }

QString VersionLabel() { return QStringLiteral("Version ") + ProgramVersion(); }

TfrmServerAbout::TfrmServerAbout(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmServerAbout"));
  setWindowTitle(QStringLiteral("Cartoveris"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto* logo = new QLabel(this);
  logo->setObjectName(QStringLiteral("imgLogo"));
  logo->setAlignment(Qt::AlignCenter);
  logo->setPixmap(CartoverisLogo(QSize(380, 96), true));

  lblBuild = new QLabel(this);
  lblBuild->setObjectName(QStringLiteral("lblBuild"));
  lblBuild->setAlignment(Qt::AlignCenter);
  QFont bold(QStringLiteral("Arial"));
  bold.setBold(true);
  lblBuild->setFont(bold);

  memAbout = new QTextEdit(this);
  memAbout->setObjectName(QStringLiteral("memAbout"));
  memAbout->setReadOnly(true);
  memAbout->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memAbout->setPlainText(DefaultAboutText());

  auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
  ok->setObjectName(QStringLiteral("btnOk"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(logo);
  layout->addWidget(lblBuild);
  layout->addWidget(memAbout, 1);
  layout->addLayout(buttons);
  // Together with the fixed-size window hint, this keeps the user from resizing the box.
  setFixedSize(425, 366);
}

QString DefaultAboutText() {
  return QStringLiteral(
             "Cartoveris is a desktop geographic information system for viewing, querying, editing and "
             "printing vector and raster map data.\n\nBuilt with Qt %1.\n\n"
             "Your installation can show its own notes here.")
      .arg(QStringLiteral(QT_VERSION_STR));
}

void TfrmServerAbout::LoadAboutFile(const QString& file) {
  // Clearing before any check is what makes the early return below leave the box empty when the
  // file exists but cannot be opened.
  memAbout->clear();
  if (file.isEmpty() || !cv::fileExists(file)) {
    memAbout->setPlainText(DefaultAboutText());
    return;
  }
  QFile input(cv::resolvePath(file));
  if (!input.open(QIODevice::ReadOnly)) return;
  // Bytes that do not start with "{\rtf" are shown as plain text. The result of LoadRichText is
  // not used, so a file that yields no visible text leaves an empty box.
  LoadRichText(input.readAll(), *memAbout->document());
}

void TfrmServerAbout::showEvent(QShowEvent* event) {
  // Set on every show rather than in the constructor, so lblBuild stays empty until the box is
  // first shown.
  lblBuild->setText(VersionLabel());
  QDialog::showEvent(event);
}
