/*
 * Small helpers for building dialog forms. The factories create widgets under the given parent,
 * which then owns them, and give each the object name passed in. The rest convert scale text and
 * set the rule for renaming a theme.
 */
#include "styling/form_parts.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/fields.h"
#include "common/numberformat.h"
#include "document/layer.h"
#include "document/layer_manager.h"

QLineEdit* NamedEdit(const QString& name, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  return edit;
}

QCheckBox* NamedCheck(const QString& text, const QString& name, QWidget* parent) {
  auto* check = new QCheckBox(text, parent);
  check->setObjectName(name);
  return check;
}

QPushButton* NamedButton(const QString& text, const QString& name, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  return button;
}

QPushButton* BrowseButton(const QString& name, const QString& hint, QWidget* parent) {
  QPushButton* button = NamedButton(QStringLiteral("..."), name, parent);
  button->setFixedWidth(32);
  button->setToolTip(hint);
  return button;
}

QLabel* BuddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(buddy);
  return label;
}

QLabel* NoteLabel(const QStringList& lines, QWidget* parent) {
  auto* label = new QLabel(lines.join(u'\n'), parent);
  // The placeholder-text role draws the note in the dimmed colour of hint text.
  label->setForegroundRole(QPalette::PlaceholderText);
  return label;
}

QString ScaleText(double scale) { return cv::formatFloat(QStringLiteral("0."), scale); }

double ScaleValue(const QString& text) { return cv::toNumber(text, 0.0); }

void RenameTheme(TLayer& layer, TLayerManager* manager, const QString& typed) {
  // Blank or whitespace-only text keeps the old name. Any other text is stored untrimmed.
  if (typed.trimmed().isEmpty()) return;
  // Without a manager, or when only the case changes (Roads to roads), the text is taken as it is.
  // Any other name, say Rivers, goes through the manager's UniqueLayerName.
  if (!manager || typed.compare(layer.Name(), Qt::CaseInsensitive) == 0)
    layer.SetName(typed);
  else
    layer.SetName(manager->UniqueLayerName(typed));
}
