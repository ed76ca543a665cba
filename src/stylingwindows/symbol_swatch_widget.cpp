/*
 * Implements the symbol swatch. It holds an optional symbol and a geometry kind, and repaints
 * whenever either changes. A click edits a copy of the symbol, and that copy replaces the held
 * symbol only when the editor reports success.
 */
#include "stylingwindows/symbol_swatch_widget.h"

#include <QPainter>

#include "styling/symbol_swatch.h"
#include "stylingwindows/renderer_form_parts.h"
#include "stylingwindows/symbol_editors.h"

namespace {
constexpr int kButtonSampleSide = 32;
}  // namespace

TSymbolSwatch::TSymbolSwatch(const QString& objectName, int kind, QWidget* parent, Look look)
    : TSwatchButton(objectName, look, parent), kind_(kind) {
  if (look == Look::Panel) setMinimumSize(40, 28);
  else setFixedSize(44, 44);
}

void TSymbolSwatch::SetSymbol(const std::optional<cv::mc::Symbol>& symbol) {
  symbol_ = symbol;
  update();
}

void TSymbolSwatch::SetKind(int kind) {
  kind_ = kind;
  update();
}

int TSymbolSwatch::kindShown() const {
  // kKindOfSymbol asks for the kind derived from the held symbol. With no symbol held, the raw
  // kind_ (-1) is returned, though nothing then paints or edits with it.
  return kind_ == kKindOfSymbol && symbol_ ? SymbolKindOfSymbol(*symbol_) : kind_;
}

bool TSymbolSwatch::EditCopy() {
  if (!symbol_) return false;
  // The editor works on a copy, so a cancelled edit leaves symbol_ exactly as it was.
  cv::mc::Symbol copy = *symbol_;
  if (!EditSymbol(this, copy, kindShown())) return false;
  symbol_ = copy;
  return true;
}

void TSymbolSwatch::PaintSample(QPainter& painter, const QRect& area) {
  // A centred square: 3 pixels inside a panel; on a button's face a white square of at most 32.
  const QRect inside = look() == Look::Panel ? area.adjusted(3, 3, -3, -3) : area;
  int side = std::max(0, std::min(inside.width(), inside.height()));
  // For example, an area of 40 by 28 in panel look becomes 34 by 22 inside, giving a side of 22. A
  // 44 by 44 button face gives 44, capped to 32.
  if (look() == Look::Button) side = std::min(side, kButtonSampleSide);
  QRect square(0, 0, side, side);
  square.moveCenter(inside.center());
  if (look() == Look::Button) painter.fillRect(square, Qt::white);
  if (symbol_) PaintSymbolSwatch(painter, square, kindShown(), *symbol_, QString(), Qt::white);
}
