#pragma once
// The text symbol panel of every styling dialog: "ABCabc123" in the symbol's font and colour; a
// click edits a copy in the Text Symbol Editor, keeping it on Ok.

#include "component/text_symbol.h"
#include "stylingwindows/swatch_button.h"

class TTextSymbolPanel : public TSwatchButton {
  Q_OBJECT

public:
  TTextSymbolPanel(const QString& objectName, QWidget* parent, Look look = Look::Panel);

  const cv::mc::TextSymbol& TextSymbol() const { return symbol_; }
  void SetTextSymbol(const cv::mc::TextSymbol& symbol);

protected:
  bool EditCopy() override;
  void PaintSample(QPainter& painter, const QRect& area) override;

private:
  cv::mc::TextSymbol symbol_;
};
