/*
 * Runs the map tips chooser for one theme. The constructor reads the theme's fields of types 1 to
 * 5 into fields_ and its current Hints into the used list. ListThemeFields then shows in the other
 * list every field not already used. Adding moves items across; removing rebuilds the theme list
 * from fields_, so a field always returns at its place in the theme's field order. Execute writes
 * the used list back to Hints only when the form ends with Ok.
 */
#include "stylingwindows/theme_map_tips_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/dialogs.h"
#include "document/layer.h"
#include "stylingwindows/form_buttons.h"
#include "stylingwindows/form_parts.h"
#include "widgets/run_form.h"

namespace {

// Field type codes 1 to 5: integer, double, date, string and boolean fields.
constexpr int kTipFieldTypes = (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4) | (1 << 5);

// All four move buttons get the same fixed width of 40, so the narrow column between the two lists
// stays even.
QPushButton* moveButton(const QString& text, const QString& name, QWidget* parent) {
  QPushButton* button = NamedButton(text, name, parent);
  button->setFixedWidth(40);
  return button;
}

// Item texts from first to last, which is the order the Hints are written in.
QStringList itemTexts(const QListWidget& list) {
  QStringList texts;
  for (int i = 0; i < list.count(); ++i) texts << list.item(i)->text();
  return texts;
}

}  // namespace

TformThemeMapTips::TformThemeMapTips(TLayer& layer, QWidget* parent) : QDialog(parent), layer_(layer) {
  setObjectName(QStringLiteral("formThemeMapTips"));
  setWindowTitle(QStringLiteral("Theme MapTips"));

  lstThemeFields = new QListWidget(this);
  lstThemeFields->setObjectName(QStringLiteral("lstThemeFields"));
  lstUsedFields = new QListWidget(this);
  lstUsedFields->setObjectName(QStringLiteral("lstUsedFields"));
  btnAddAll = moveButton(QStringLiteral(">>"), QStringLiteral("btnAddAll"), this);
  btnAdd = moveButton(QStringLiteral(">"), QStringLiteral("btnAdd"), this);
  btnRemove = moveButton(QStringLiteral("<"), QStringLiteral("btnRemove"), this);
  btnRemoveAll = moveButton(QStringLiteral("<<"), QStringLiteral("btnRemoveAll"), this);
  connect(btnAddAll, &QPushButton::clicked, this, [this] { AddAllClick(); });
  connect(btnAdd, &QPushButton::clicked, this, [this] { AddClick(); });
  connect(btnRemove, &QPushButton::clicked, this, [this] { RemoveClick(); });
  connect(btnRemoveAll, &QPushButton::clicked, this, [this] { RemoveAllClick(); });
  // A double click on an item does what the matching single-arrow button does.
  connect(lstThemeFields, &QListWidget::itemDoubleClicked, this, [this] { AddClick(); });
  connect(lstUsedFields, &QListWidget::itemDoubleClicked, this, [this] { RemoveClick(); });

  auto* moves = new QVBoxLayout;
  moves->addStretch();
  for (QPushButton* button : {btnAddAll, btnAdd, btnRemove, btnRemoveAll}) moves->addWidget(button);
  moves->addStretch();
  auto* lists = new QGridLayout;
  lists->addWidget(new QLabel(QStringLiteral("Theme Fields"), this), 0, 0);
  lists->addWidget(new QLabel(QStringLiteral("Used Fields"), this), 0, 2);
  lists->addWidget(lstThemeFields, 1, 0);
  lists->addLayout(moves, 1, 1);
  lists->addWidget(lstUsedFields, 1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists);
  layout->addLayout(OkCancelRow(*this));

  // Read once here: later rebuilds of the theme list use this copy and never ask the theme again.
  layer_.GetFieldNames(kTipFieldTypes, &fields_, false, false);
  // Hints are listed as they stand, so a hint that names no current field still shows as used.
  lstUsedFields->addItems(layer_.Hints);
  ListThemeFields();
}

bool TformThemeMapTips::Execute() {
  if (!cv::runForm(*this)) return false;
  layer_.Hints = UsedFields();
  return true;
}

QStringList TformThemeMapTips::UsedFields() const { return itemTexts(*lstUsedFields); }

void TformThemeMapTips::ListThemeFields() {
  const QStringList used = UsedFields();
  // The match is case-insensitive: a used "NAME" keeps a field named "name" out of the theme list.
  lstThemeFields->clear();
  for (const QString& field : fields_)
    if (!used.contains(field, Qt::CaseInsensitive)) lstThemeFields->addItem(field);
}

// Appends the remaining theme fields, in their shown order, after the fields already used; the
// theme list ends up empty, so no rebuild is needed.
void TformThemeMapTips::AddAllClick() {
  lstUsedFields->addItems(itemTexts(*lstThemeFields));
  lstThemeFields->clear();
}

void TformThemeMapTips::AddClick() {
  QListWidgetItem* item = lstThemeFields->currentItem();
  // Needs a current item that is also selected; otherwise only a message is shown and neither list
  // changes.
  if (!item || !item->isSelected()) {
    cv::dialogs().information(QStringLiteral("You must select an available theme field!"));
    return;
  }
  // The copy goes to the end of the used list; deleting the item takes it out of the theme list.
  lstUsedFields->addItem(item->text());
  delete item;
}

void TformThemeMapTips::RemoveClick() {
  QListWidgetItem* item = lstUsedFields->currentItem();
  if (!item || !item->isSelected()) {
    cv::dialogs().information(QStringLiteral("You must select a used field!"));
    return;
  }
  delete item;
  // Rebuilding instead of moving the item puts the field back in theme order; a hint that is not
  // in fields_ does not come back.
  ListThemeFields();
}

// Empties the used list and then shows every field of fields_ again.
void TformThemeMapTips::RemoveAllClick() {
  lstUsedFields->clear();
  ListThemeFields();
}
