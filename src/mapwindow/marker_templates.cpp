/*
 * Opens the symbol editors on a marker list's point, line and text templates, and paints 16 by 16
 * swatches of the point and line templates. Each wrapper hands over the template field itself,
 * together with the shape constant that tells the editor or the painter how to treat that
 * template.
 */
#include "mapwindow/marker_templates.h"

#include <QPainter>

#include "document/layer_types.h"
#include "editing/marker_list.h"
#include "styling/symbol_swatch.h"
#include "stylingwindows/symbol_editors.h"

namespace {

QPixmap swatch(const cv::mc::Symbol& symbol, int kind) {
  QPixmap picture(16, 16);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  PaintSymbolSwatch(painter, QRect(0, 0, 16, 16), kind, symbol, QString(), Qt::transparent);
  return picture;
}

}  // namespace

// The editors work on a copy of the template and write it back only on Ok.
bool EditPointSymbol(TMarkerList& list, QWidget* parent) { return EditSymbol(parent, list.PointSymbol, shapePoint); }

bool EditLineSymbol(TMarkerList& list, QWidget* parent) { return EditSymbol(parent, list.LineSymbol, shapeArc); }

bool EditTextSymbol(TMarkerList& list, QWidget* parent) { return EditTextSymbol(parent, list.DefaultTextSymbol, false); }

QPixmap PointSwatch(const TMarkerList& list) { return swatch(list.PointSymbol, shapePoint); }

QPixmap LineSwatch(const TMarkerList& list) { return swatch(list.LineSymbol, shapeArc); }
