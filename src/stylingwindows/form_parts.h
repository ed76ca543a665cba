#pragma once
// Pieces the theme and image properties dialogs share: named controls (widgets/named_widgets.h),
// browse buttons, the scale texts, and the renaming of a theme from a dialog.

#include <QString>
#include <QStringList>

#include "widgets/named_widgets.h"

class QPushButton;
class QWidget;
class TLayer;
class TLayerManager;

// A "..." button.
QPushButton* BrowseButton(const QString& name, const QString& hint, QWidget* parent);

// A scale as the dialogs show it (no decimals), and read back (0 when it is no number).
QString ScaleText(double scale);
double ScaleValue(const QString& text);

// Gives a theme the name typed in a dialog. Scripts and map files find themes by name, so a blank
// name keeps the current one and a name another theme of the map has is made unique.
void RenameTheme(TLayer& layer, TLayerManager* manager, const QString& typed);
