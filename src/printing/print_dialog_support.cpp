#include "printing/print_dialog_support.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "component/colour.h"

void ShowColourPanel(QLabel* panel, int colour) {
  panel->setAutoFillBackground(true);
  panel->setFrameShape(QFrame::Panel);
  panel->setMinimumSize(60, 20);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, cv::mc::colourFromValue(colour));
  panel->setPalette(palette);
  panel->setProperty("colourValue", colour);
}

void ShowFontSample(QLabel* sample, const QFont& font, int colour) {
  sample->setText(QStringLiteral("ABC,abc,123"));
  sample->setFont(font);
  QPalette palette = sample->palette();
  palette.setColor(QPalette::WindowText, cv::mc::colourFromValue(colour));
  sample->setPalette(palette);
}

void LayOutWithOkCancel(QDialog* dialog, QLayout* body, QPushButton*& ok, QPushButton*& cancel) {
  ok = new QPushButton(QStringLiteral("&Ok"), dialog);
  ok->setObjectName(QStringLiteral("btnOk"));
  cancel = new QPushButton(QStringLiteral("&Cancel"), dialog);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* outer = new QVBoxLayout(dialog);
  outer->addLayout(body);
  outer->addLayout(buttons);
}
