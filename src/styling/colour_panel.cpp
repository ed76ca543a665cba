/*
 * A sunken frame paints its colour and opens the colour dialog on a left click. The member
 * ChooseColour passes the dialog's answer to SetColour, which alone stores the colour and emits
 * ColourChanged.
 */
#include "styling/colour_panel.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>

#include "common/dialogs.h"

bool ChooseColour(QWidget* parent, QColor& colour) {
  QColorDialog dialog(colour, parent);
  dialog.setObjectName(QStringLiteral("dlgColour"));
  if (!cv::dialogs().runForm(dialog)) return false;
  // A scripted answer accepts the dialog without closing it, so the current colour is the answer.
  const QColor chosen = dialog.selectedColor().isValid() ? dialog.selectedColor() : dialog.currentColor();
  if (!chosen.isValid()) return false;
  colour = chosen;
  return true;
}

TColourPanel::TColourPanel(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Sunken);
  setCursor(Qt::PointingHandCursor);
  setMinimumSize(40, 20);
}

void TColourPanel::SetColour(const QColor& colour) {
  // Invalid colours and the current colour change nothing and emit nothing. So ChooseColour
  // returns true on Ok even when the colour stays the same.
  if (!colour.isValid() || colour == colour_) return;
  colour_ = colour;
  update();
  emit ColourChanged(colour_);
}

bool TColourPanel::ChooseColour() {
  QColor colour = colour_;
  if (!::ChooseColour(this, colour)) return false;
  SetColour(colour);
  return true;
}

void TColourPanel::mouseReleaseEvent(QMouseEvent* event) {
  // A release outside the panel, after dragging off it, opens nothing.
  if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint())) ChooseColour();
}

void TColourPanel::paintEvent(QPaintEvent* event) {
  {
    QPainter painter(this);
    painter.fillRect(contentsRect(), isEnabled() ? colour_ : palette().color(QPalette::Button));
  }
  QFrame::paintEvent(event);
}
