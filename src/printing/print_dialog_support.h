#pragma once
// What the print dialogs share: colour panels and font samples.

#include <QFont>

#include "widgets/named_widgets.h"  // LayOutWithOkCancel

class QLabel;

// A panel that shows a colour value (red in the low byte); the value is kept in its "colourValue".
void ShowColourPanel(QLabel* panel, int colour);
// The sample "ABC,abc,123" in a font of a colour.
void ShowFontSample(QLabel* sample, const QFont& font, int colour);
