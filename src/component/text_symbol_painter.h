#pragma once
// Draws text with a text symbol on a QPainter in device pixels.

#include <QPointF>
#include <QPolygonF>
#include <QString>

#include "text_symbol.h"

class QPainter;

namespace cv::mc {

struct TextPlacement {
  QPointF anchor;            // device position the alignment refers to
  double pixelHeight = 0;    // font size in device pixels
  double rotation = 0;       // degrees counter-clockwise, added to the symbol's own
  double fittedWidth = 0;    // > 0: the text is stretched or squeezed to this many pixels (fitted text)
  QColor halo;               // valid: a mask of this colour is drawn around the letters
};

// The device polygon (four corners) the text covers when drawn with symbol at placement.
QPolygonF textArea(const QString& text, const TextSymbol& symbol, const TextPlacement& placement);
// Draws the text and returns the polygon it covers. Lines separated by "\n" are stacked.
QPolygonF drawText(QPainter& painter, const QString& text, const TextSymbol& symbol, const TextPlacement& placement);

}  // namespace cv::mc
