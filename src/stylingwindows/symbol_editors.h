#pragma once
// One-call entries to the symbol editors, for every dialog that lets the user change a symbol:
// each opens its editor through the dialog seam on a copy and copies the result back only on Ok,
// so Cancel leaves the caller's symbol untouched. The copy operations come with this header
// (styling/symbol_copy.h); the small previews of symbols are in styling/symbol_swatch.h.

#include <QColor>
#include <QFont>

#include "document/layer_types.h"
#include "styling/symbol_copy.h"

class QWidget;

namespace cv::mc {
class Symbol;
class TextSymbol;
}  // namespace cv::mc

// The "Symbol Editor" on symbol. symbolKind is the geometry the symbol draws, in TLayerShape
// codes: shapePoint or shapeMultiPoint (markers), shapeArc (lines), shapePolygon (fills).
bool EditSymbol(QWidget* parent, cv::mc::Symbol& symbol, int symbolKind);

// The "Text Symbol Editor" on symbol; heightEnabled false disables its "Font &Height" box.
bool EditTextSymbol(QWidget* parent, cv::mc::TextSymbol& symbol, bool heightEnabled = true);

// The "Font Symbol" chooser: font and a character code (33 to 125, 161 to 255) in and out.
bool ChooseFontCharacter(QWidget* parent, QFont& font, int& characterCode);

// The colour and font dialogs the editors open, through the dialog seam; true with the new value
// on Ok.
bool ChooseColour(QWidget* parent, QColor& colour);
bool ChooseFont(QWidget* parent, QFont& font);
