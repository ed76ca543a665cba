/*
 * Gives the swatch subclasses their frame, click handling and repaint. A click runs Edit, which
 * asks the subclass's EditCopy and repaints and emits Edited only on Ok. paintEvent draws the
 * frame and hands the inner area to PaintSample.
 */
#include "stylingwindows/swatch_button.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <qdrawutil.h>

TSwatchButton::TSwatchButton(const QString& objectName, Look look, QWidget* parent) : QPushButton(parent), look_(look) {
  setObjectName(objectName);
  setCursor(Qt::PointingHandCursor);
  if (look_ == Look::Panel) {
    setFocusPolicy(Qt::NoFocus);
    setAutoDefault(false);
  }
  connect(this, &QPushButton::clicked, this, [this] { Edit(); });
}

bool TSwatchButton::Edit() {
  if (!EditCopy()) return false;
  update();
  emit Edited();
  return true;
}

void TSwatchButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect area;
  if (look_ == Look::Panel) {
    qDrawShadePanel(&painter, rect(), palette(), true, 1);
    area = rect().adjusted(1, 1, -1, -1);
    painter.fillRect(area, Qt::white);
  } else {
    QStyleOptionButton option;
    initStyleOption(&option);
    // Text and icon are cleared so the face stays empty for the sample drawn into its contents
    // rectangle.
    option.text.clear();
    option.icon = QIcon();
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
    area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  }
  PaintSample(painter, area);
}
