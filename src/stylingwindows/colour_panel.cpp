/*
 * A push button that shows a colour swatch instead of text and opens the shared colour chooser
 * when clicked.
 */
#include "stylingwindows/colour_panel.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "stylingwindows/symbol_editors.h"

TColourPanel::TColourPanel(QWidget* parent) : QPushButton(parent) {
  setMinimumSize(40, 22);
  connect(this, &QPushButton::clicked, this, &TColourPanel::choose);
}

void TColourPanel::setColour(const QColor& colour) {
  m_colour = colour;
  update();
}

void TColourPanel::choose() {
  QColor colour = m_colour;
  // A cancelled chooser leaves the colour unchanged and emits nothing; colourChanged comes only
  // from a user's choice, never from setColour.
  if (!ChooseColour(this, colour)) return;
  setColour(colour);
  emit colourChanged(colour);
}

void TColourPanel::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  // The text is cleared so only the button's bevel is drawn under the swatch.
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButtonBevel, option);
  const QRect inside = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).adjusted(1, 1, -1, -1);
  // A disabled panel hides its colour behind the palette's disabled button colour.
  painter.fillRect(inside, isEnabled() ? m_colour : palette().color(QPalette::Disabled, QPalette::Button));
  painter.setPen(palette().color(QPalette::Dark));
  // The outline is shrunk by one pixel so the frame falls inside the filled area.
  painter.drawRect(inside.adjusted(0, 0, -1, -1));
}
