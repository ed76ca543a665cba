#pragma once
// The templates of new drawing objects, edited from the Drawing tools' drop-downs, and their
// pictures on the "Add Point" and "Add Line" buttons.

#include <QPixmap>

class QWidget;
class TMarkerList;

// The "Symbol Editor" on a copy of the point (line) template; Ok copies it back. True for Ok.
bool EditPointSymbol(TMarkerList& list, QWidget* parent);
bool EditLineSymbol(TMarkerList& list, QWidget* parent);
// The "Text Symbol Editor" on a copy of the text template, its font height box disabled.
bool EditTextSymbol(TMarkerList& list, QWidget* parent);

// 16 by 16 pictures of the point and line templates on a transparent ground.
QPixmap PointSwatch(const TMarkerList& list);
QPixmap LineSwatch(const TMarkerList& list);
