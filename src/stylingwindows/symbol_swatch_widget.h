#pragma once
// The symbol swatch of every styling dialog: it shows a symbol for the geometry it draws and, when
// clicked, edits a copy in the Symbol Editor, keeping it on Ok.

#include <optional>

#include "component/symbol.h"
#include "stylingwindows/swatch_button.h"

class TSymbolSwatch : public TSwatchButton {
  Q_OBJECT

public:
  // kind: the geometry the symbol draws, a TLayerShape code as PaintSymbolSwatch and EditSymbol
  // take it (points and multipoints markers, arcs lines, polygons fills; the text and image
  // themes' pictures), or kKindOfSymbol for the kind of the symbol's own type.
  static constexpr int kKindOfSymbol = -1;
  TSymbolSwatch(const QString& objectName, int kind, QWidget* parent, Look look = Look::Panel);

  // Without a symbol the swatch stays white and a click does nothing.
  const std::optional<cv::mc::Symbol>& Symbol() const { return symbol_; }
  void SetSymbol(const std::optional<cv::mc::Symbol>& symbol);
  void SetKind(int kind);

protected:
  bool EditCopy() override;
  void PaintSample(QPainter& painter, const QRect& area) override;

private:
  int kindShown() const;

  std::optional<cv::mc::Symbol> symbol_;
  int kind_;
};
