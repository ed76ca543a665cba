#pragma once
// What the print dialogs share: colour panels, font samples and the Ok and Cancel row.

#include <QFont>

class QDialog;
class QLabel;
class QLayout;
class QPushButton;

// A panel that shows a colour value (red in the low byte); the value is kept in its "colourValue".
void ShowColourPanel(QLabel* panel, int colour);
// The sample "ABC,abc,123" in a font of a colour.
void ShowFontSample(QLabel* sample, const QFont& font, int colour);
// Lays out body over a row of "&Ok" and "&Cancel" (named btnOk and btnCancel); Cancel rejects.
void LayOutWithOkCancel(QDialog* dialog, QLayout* body, QPushButton*& ok, QPushButton*& cancel);
