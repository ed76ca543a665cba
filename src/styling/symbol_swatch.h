#pragma once
// Small previews of symbols: the symbol editor, its style list, the drawing-object buttons and the
// symbol swatches of the styling dialogs show a symbol as a swatch with a caption. The legend and
// the table of contents draw theirs with DrawSymbolSwatch (document/legend_painter.h), which
// differs on purpose: it can draw for print, frames fills with a bevel and outlines them only when
// the symbol asks for an outline.

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;

namespace cv::mc {
class Symbol;
}

// Draws symbol as a preview in the square at the left of rect (its side the rect's height) and
// caption to its right, 3 pixels from the square, vertically centred, in the window-text colour.
// kind is a TLayerShape code: 0 the caption alone from rect's left edge; 1 and 8 markers; 2 lines;
// 3 fills, on background; 4 the text-theme picture; 5 an image-theme picture chosen by the
// symbol's size (0 image, 1 text, 2 dot density). A custom symbol draws itself (markers in the
// middle, lines corner to corner, fills over the square), with sizes capped so the preview stays
// readable. The painter's state is kept.
void PaintSymbolSwatch(QPainter& painter, const QRect& rect, int kind, const cv::mc::Symbol& symbol,
                       const QString& caption, const QColor& background);
