#include "styling/symbol_panel.h"

#include <QMouseEvent>
#include <QPainter>

#include "document/legend_painter.h"

TSymbolPanel::TSymbolPanel(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Sunken);
  setCursor(Qt::PointingHandCursor);
  setFixedSize(36, 36);
}

void TSymbolPanel::SetSymbol(const cv::mc::Symbol& symbol) {
  symbol_ = symbol;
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
    DrawSymbolSwatch(painter, inside.adjusted(4, 4, -4, -4), symbol_, Qt::white, false);
  }
  QFrame::paintEvent(event);
}
