#include "stylingwindows/text_symbol_panel.h"

#include <QPainter>
#include <algorithm>

#include "stylingwindows/symbol_editors.h"

TTextSymbolPanel::TTextSymbolPanel(const QString& objectName, QWidget* parent, Look look)
    : TSwatchButton(objectName, look, parent) {
  // The sample is also the button's text, for readers of the control such as accessibility tools.
  setText(QStringLiteral("ABCabc123"));
  setMinimumSize(120, 32);
}

void TTextSymbolPanel::SetTextSymbol(const cv::mc::TextSymbol& symbol) {
  symbol_ = symbol;
  update();
}

bool TTextSymbolPanel::EditCopy() {
  cv::mc::TextSymbol copy = symbol_;
  if (!EditTextSymbol(this, copy)) return false;
  symbol_ = copy;
  return true;
}

void TTextSymbolPanel::PaintSample(QPainter& painter, const QRect& area) {
  QFont font = symbol_.font();
  // The symbol's face and style at its size, made smaller where it would not fit the panel.
  font.setPixelSize(std::clamp(int(font.pointSizeF() * 96 / 72), 6, std::max(6, area.height() - 4)));
  painter.setFont(font);
  painter.setPen(symbol_.colour());
  painter.drawText(area, Qt::AlignCenter, text());
}
