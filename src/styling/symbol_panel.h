#pragma once
// A symbol swatch of a dialog: a white box showing a symbol for the geometry it draws (a
// TLayerShape code, as PaintSymbolSwatch takes it); a click asks the dialog to edit the symbol.

#include <QFrame>

#include "component/symbol.h"

class TSymbolPanel : public QFrame {
  Q_OBJECT

public:
  explicit TSymbolPanel(QWidget* parent = nullptr);

  const cv::mc::Symbol& Symbol() const { return symbol_; }
  void SetSymbol(const cv::mc::Symbol& symbol, int kind);

signals:
  void Clicked();

protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  cv::mc::Symbol symbol_;
  int kind_ = 0;
};
