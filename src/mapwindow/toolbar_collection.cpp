/*
 * Makes the registered tool buttons act as one exclusive group and tracks the current tool mode
 * and its button. Each user press is fed to ButtonClicked, and Release clears the mode from
 * outside.
 */
#include "mapwindow/toolbar_collection.h"

#include <QAbstractButton>

void TToolbarCollection::AddButton(QAbstractButton* button, TToolbarCommand command, const QString& caption) {
  buttons_.push_back(TToolbarButton{button, command, caption});
}

const TToolbarButton* TToolbarCollection::Find(const QAbstractButton* button) const {
  // Buttons are matched by pointer; if a button was added twice, the first record wins.
  for (const TToolbarButton& record : buttons_)
    if (record.button == button) return &record;
  return nullptr;
}

QString TToolbarCollection::ButtonClicked(QAbstractButton* button) {
  const TToolbarButton* record = button ? Find(button) : nullptr;
  if (!record) return {};
  if (button->isChecked()) {
    for (const TToolbarButton& other : buttons_)
      if (other.button && other.button != button && other.button->isChecked()) other.button->setChecked(false);
    command_ = record->command;
    button_ = record->button;
    return record->caption;
  }
  command_ = commandNone;
  button_ = nullptr;
  return {};
}

void TToolbarCollection::Release() {
  if (button_) button_->setChecked(false);
  command_ = commandNone;
  button_ = nullptr;
}
