/*
 * A fixed 36-pixel sunken frame that paints its symbol through PaintSymbolSwatch and emits Clicked
 * on a left-button release inside it while enabled.
 */
#include "styling/symbol_panel.h"

#include <QMouseEvent>
#include <QPainter>

#include "styling/symbol_swatch.h"

TSymbolPanel::TSymbolPanel(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Sunken);
  setCursor(Qt::PointingHandCursor);
  setFixedSize(36, 36);
}

void TSymbolPanel::SetSymbol(const cv::mc::Symbol& symbol, int kind) {
  symbol_ = symbol;
  kind_ = kind;
  update();
}

void TSymbolPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint())) emit Clicked();
}

void TSymbolPanel::paintEvent(QPaintEvent* event) {
  {
    QPainter painter(this);
    const QRect inside = contentsRect();
    painter.fillRect(inside, Qt::white);
    PaintSymbolSwatch(painter, inside.adjusted(4, 4, -4, -4), kind_, symbol_, QString(), Qt::white);
  }
  QFrame::paintEvent(event);
}
