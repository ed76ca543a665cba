/*
 * Two helpers for the print dialogs: one turns a label into a framed, filled colour swatch and
 * stores the value on it as a property; the other shows a fixed sample text in a given font and
 * colour.
 */
#include "printing/print_dialog_support.h"

#include <QLabel>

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
