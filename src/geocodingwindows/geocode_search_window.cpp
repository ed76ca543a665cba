/*
 * Lets the user browse one geocode index of a manager as a tree and drive it from a search box.
 * FillIndices lists the manager's indices in a combo box and ChooseIndex loads the chosen index's
 * first level. The event filter routes key presses and releases of the box and the tree to
 * SearchKeyReleased, which enters an item, steps among siblings or searches them, then refreshes
 * the status path. Zooming emits showNodeRequested with the node and the current index, and the
 * manager's indexAboutToBeDeleted signal makes forget drop the shown index before it is freed.
 */
#include "geocodingwindows/geocode_search_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <cstring>

#include "common/dialogs.h"
#include "common/textcodec.h"
#include "geocoding/geo_images.h"
#include "geocoding/geo_index_manager.h"
#include "geocodingwindows/geo_list_view.h"

namespace {

QToolButton* toolButton(const QString& name, const QString& text, const QString& hint, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(text);
  button->setToolTip(hint);
  return button;
}

// Return from the main keyboard and Enter from the keypad count alike.
bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

TformGeocodeSearch::TformGeocodeSearch(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName(QStringLiteral("formGeocodeSearch"));
  setWindowTitle(QStringLiteral("Geocode Search"));
  comboIndices = new QComboBox(this);
  comboIndices->setObjectName(QStringLiteral("comboIndices"));
  comboIndices->setToolTip(QStringLiteral("Available indices for searching."));
  editSearch = new QLineEdit(this);
  editSearch->setObjectName(QStringLiteral("editSearch"));
  editSearch->setToolTip(QStringLiteral("The string to search for at the current level."));
  treeNodes = new TGeoListView(this);
  treeNodes->setObjectName(QStringLiteral("treeNodes"));
  treeNodes->Mode = listmodeQuick;
  treeNodes->setEditTriggers(QAbstractItemView::NoEditTriggers);
  statusPath = new QLabel(this);
  statusPath->setObjectName(QStringLiteral("statusPath"));
  statusPath->setFrameShape(QFrame::StyledPanel);
  buttonZoom = toolButton(QStringLiteral("buttonZoom"), QStringLiteral("Zoom"), QStringLiteral("Zoom to the selected node."), this);
  buttonCollapse = toolButton(QStringLiteral("buttonCollapse"), QStringLiteral("Collapse"),
                              QStringLiteral("Collapse the list to it's root nodes."), this);
  buttonClose = toolButton(QStringLiteral("buttonClose"), QStringLiteral("Close"), QStringLiteral("Close the form."), this);

  // Zoom and collapse share the column left of close, so all keep their distance to the right edge.
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(comboIndices, 0, 0);
  layout->addWidget(buttonZoom, 0, 1);
  layout->addWidget(buttonClose, 0, 2);
  layout->addWidget(editSearch, 1, 0);
  layout->addWidget(buttonCollapse, 1, 1);
  layout->addWidget(treeNodes, 2, 0, 1, 3);
  layout->addWidget(statusPath, 3, 0, 1, 3);
  layout->setColumnStretch(0, 1);
  resize(320, 420);

  // Filters on both widgets let the window see keys before the line edit and the tree handle them.
  editSearch->installEventFilter(this);
  treeNodes->installEventFilter(this);
  // activated fires only on the user's choice, so FillIndices calls ChooseIndex itself after
  // changing the position.
  connect(comboIndices, &QComboBox::activated, this, [this] { ChooseIndex(comboIndices->currentText()); });
  connect(treeNodes, &QTreeWidget::itemClicked, this, [this] { statusPath->setText(SelectedPath()); });
  connect(treeNodes, &QTreeWidget::currentItemChanged, this, [this] { statusPath->setText(SelectedPath()); });
  connect(treeNodes, &QTreeWidget::itemDoubleClicked, this, &TformGeocodeSearch::ZoomToSelected);
  connect(buttonZoom, &QToolButton::clicked, this, &TformGeocodeSearch::ZoomToSelected);
  connect(buttonCollapse, &QToolButton::clicked, treeNodes, &QTreeWidget::collapseAll);
  connect(buttonClose, &QToolButton::clicked, this, &QWidget::close);
}

void TformGeocodeSearch::SetManager(TGeoIndexManager* manager) {
  // Only one manager's deletion signal is followed; the old manager's connections to this window
  // are dropped first.
  if (manager_) disconnect(manager_, nullptr, this, nullptr);
  manager_ = manager;
  if (manager_) connect(manager_, &TGeoIndexManager::indexAboutToBeDeleted, this, &TformGeocodeSearch::forget);
}

void TformGeocodeSearch::FillIndices() {
  // The position is read before clear, which resets it.
  const int chosen = comboIndices->currentIndex();
  comboIndices->clear();
  for (int i = 0; manager_ && i < manager_->Count(); ++i) comboIndices->addItem(QIcon(geocodeKeyImage()), manager_->Index(i)->IndexName());
  if (comboIndices->count() == 0) {
    // With no indices left, the index shown is forgotten and its tree cleared.
    forget(index_);
    return;
  }
  // With position 3 chosen and only two indices now listed, the first is chosen instead.
  comboIndices->setCurrentIndex(chosen >= 0 && chosen < comboIndices->count() ? chosen : 0);
  ChooseIndex(comboIndices->currentText());
}

void TformGeocodeSearch::ChooseIndex(const QString& name) {
  TGeoIndex* index = manager_ ? manager_->FindByName(name) : nullptr;
  // The lookup is by the combo's text, so an index renamed since the list was filled is reported
  // as gone.
  if (!index) {
    cv::dialogs().error(QStringLiteral("The index no longer exists!"));
    return;
  }
  index_ = index;
  treeNodes->clear();
  const TGeoNode* root = index->Root();
  // Only the root's children are added here; deeper levels appear when an item is entered.
  for (int i = 0; root && i < root->ChildCount(); ++i)
    treeNodes->AddGeoNode(nullptr, root->GetChild(i), TGeoListView::Caption(*root->GetChild(i)));
  statusPath->setText(SelectedPath());
}

QString TformGeocodeSearch::SelectedPath() const {
  QStringList captions;
  // Walks from the selection up to the top, prepending, so "Main St" under "Springfield" gives
  // "Springfield->Main St".
  for (const QTreeWidgetItem* item = treeNodes->currentItem(); item; item = item->parent()) captions.prepend(item->text(0));
  return captions.join(QStringLiteral("->"));
}

void TformGeocodeSearch::ZoomToSelected() {
  TGeoNode* node = treeNodes->GeoNode();
  // Also refuses when no index is shown.
  if (!node || !index_) {
    cv::dialogs().error(QStringLiteral("You must select an item in the list!"));
    return;
  }
  emit showNodeRequested(node, index_);
}

bool TformGeocodeSearch::eventFilter(QObject* watched, QEvent* event) {
  // Only key events are examined; all others pass on untouched.
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (watched == treeNodes) {
    // In the tree only Enter is taken, handled as in the box; other keys keep the tree's own
    // navigation.
    if (event->type() == QEvent::KeyPress && isEnter(key)) {
      SearchKeyReleased(key);
      return true;
    }
    return false;
  }
  if (watched != editSearch) return false;
  if (event->type() == QEvent::KeyPress) {
    // The keys that walk the tree do nothing in the box itself.
    return isEnter(key) || key == Qt::Key_Up || key == Qt::Key_Down;
  }
  // Every key release in the box, Enter included, goes to SearchKeyReleased, and the release
  // itself is not consumed.
  SearchKeyReleased(key);
  return false;
}

void TformGeocodeSearch::SearchKeyReleased(int key) {
  // With an empty tree no key does anything.
  if (treeNodes->topLevelItemCount() == 0) return;
  if (isEnter(key) || key == Qt::Key_Right) {
    enterItem();
    // The box is cleared after entering, so typing starts fresh on the new level.
    editSearch->clear();
  } else if (key == Qt::Key_Down) {
    stepDown();
  } else if (key == Qt::Key_Up) {
    stepUp();
  } else {
    findAmongSiblings(editSearch->text());
  }
  statusPath->setText(SelectedPath());
}

void TformGeocodeSearch::select(QTreeWidgetItem* item) {
  // A null item, such as a missing sibling, leaves the selection as it is.
  if (item) treeNodes->setCurrentItem(item);
}

void TformGeocodeSearch::enterItem() {
  QTreeWidgetItem* item = treeNodes->currentItem();
  if (!item) return;
  const TGeoNode* node = TGeoListView::NodeOf(item);
  // A node with children opens and selects its first child; a leaf is shown on the map and the
  // tree collapsed.
  if (node && node->ChildCount() > 0) {
    item->setExpanded(true);
    select(item->child(0));
    return;
  }
  ZoomToSelected();
  treeNodes->collapseAll();
}

// The item offset places from item among its siblings; none beyond them.
QTreeWidgetItem* TformGeocodeSearch::sibling(QTreeWidgetItem* item, int offset) const {
  QTreeWidgetItem* parent = item->parent();
  // The third child with offset 1 gives position 3, the fourth child; past either end child() and
  // topLevelItem() return null.
  const int position = (parent ? parent->indexOfChild(item) : treeNodes->indexOfTopLevelItem(item)) + offset;
  return parent ? parent->child(position) : treeNodes->topLevelItem(position);
}

// The next sibling; after the last one, the parent's next sibling.
void TformGeocodeSearch::stepDown() {
  QTreeWidgetItem* item = treeNodes->currentItem();
  // With nothing selected, Down starts at the first top-level item, as Up does.
  if (!item) select(treeNodes->topLevelItem(0));
  else if (QTreeWidgetItem* next = sibling(item, 1)) select(next);
  else if (item->parent()) select(sibling(item->parent(), 1));
}

// The previous sibling; before the first one, the parent.
void TformGeocodeSearch::stepUp() {
  QTreeWidgetItem* item = treeNodes->currentItem();
  if (!item) select(treeNodes->topLevelItem(0));
  else if (QTreeWidgetItem* previous = sibling(item, -1)) select(previous);
  else select(item->parent());
}

// A sibling's key against the typed text: natural order at a numeric level, else byte order.
int TformGeocodeSearch::compare(const QTreeWidgetItem* item, const QByteArray& text) const {
  const TGeoNode* node = TGeoListView::NodeOf(item);
  // An item without a node counts as greater than any text, which ends the search there.
  if (!node) return 1;
  // A numeric level compares with geoNumericCompare, so that, going by the comment above, "9"
  // comes before "10", which strcmp would reverse.
  if (index_ && index_->LevelNumeric(node->Level - 1)) return geoNumericCompare(node->Text(), text.constData());
  return std::strcmp(node->Text(), text.constData());
}

// Selects the last sibling not greater than the text (stopping at an equal one), or the first
// greater one when its key begins with the text.
void TformGeocodeSearch::findAmongSiblings(const QString& typed) {
  const QTreeWidgetItem* current = treeNodes->currentItem();
  // The search runs among the siblings of the selected item, or the top level when the selection
  // has no parent or nothing is selected.
  QTreeWidgetItem* parent = current ? current->parent() : nullptr;
  const int count = parent ? parent->childCount() : treeNodes->topLevelItemCount();
  // The typed text is encoded into the bytes that node texts are compared in.
  const QByteArray text = cv::encodeText(typed);
  for (int i = 0; i < count; ++i) {
    QTreeWidgetItem* sibling = parent ? parent->child(i) : treeNodes->topLevelItem(i);
    const int order = compare(sibling, text);
    // With siblings "Ada", "Bell", "Cole" and "Be" typed, "Ada" is selected, then "Bell" is
    // greater but starts with "Be" and is selected; typing "Bx" instead leaves "Bell" selected,
    // since "Cole" does not start with it.
    if (order > 0) {
      const TGeoNode* node = TGeoListView::NodeOf(sibling);
      if (node && QByteArray(node->Text()).startsWith(text)) select(sibling);
      return;
    }
    select(sibling);
    if (order == 0) return;
  }
}

void TformGeocodeSearch::forget(TGeoIndex* index) {
  // Only the index currently shown is forgotten; any other leaves the window as it is.
  if (!index || index != index_) return;
  index_ = nullptr;
  treeNodes->clear();
  statusPath->clear();
  // Runs backwards so that removing an item does not shift those still to be checked.
  for (int i = comboIndices->count() - 1; i >= 0; --i)
    if (comboIndices->itemText(i) == index->IndexName()) comboIndices->removeItem(i);
}
