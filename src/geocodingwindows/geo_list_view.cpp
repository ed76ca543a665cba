/*
 * Shows nodes as tree items that keep the node's address as a quintptr under a user role; the view
 * does not own the nodes. In normal mode AddGeoNode and fillChildren call each other to build the
 * whole subtree at once. In quick mode a node with children gets one placeholder item. On
 * expanding, the placeholder is swapped for the real children, and on collapsing they are deleted
 * and the placeholder returns.
 */
#include "geocodingwindows/geo_list_view.h"

#include "common/textcodec.h"
#include "geocoding/geo_images.h"
#include "geocoding/geo_node.h"

namespace {

constexpr int kNodeRole = Qt::UserRole;

// The placeholder has no node data, so NodeOf gives null for it; that is how expanded tells it
// apart.
void addPlaceholder(QTreeWidgetItem* item) { item->addChild(new QTreeWidgetItem()); }

}  // namespace

TGeoListView::TGeoListView(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  connect(this, &QTreeWidget::itemExpanded, this, &TGeoListView::expanded);
  connect(this, &QTreeWidget::itemCollapsed, this, &TGeoListView::collapsed);
}

QString TGeoListView::Caption(const TGeoNode& node) { return cv::decodeText(QByteArray(node.Text())); }

TGeoNode* TGeoListView::NodeOf(const QTreeWidgetItem* item) {
  return item ? reinterpret_cast<TGeoNode*>(item->data(0, kNodeRole).value<quintptr>()) : nullptr;
}

TGeoNode* TGeoListView::GeoNode() const { return NodeOf(currentItem()); }

QTreeWidgetItem* TGeoListView::AddGeoNode(QTreeWidgetItem* parent, TGeoNode* node, const QString& caption) {
  auto* item = new QTreeWidgetItem(QStringList{caption});
  item->setData(0, kNodeRole, QVariant::fromValue(quintptr(node)));
  item->setIcon(0, geocodeItemIcon(node ? node->Image : 0));
  if (parent) parent->addChild(item);
  else addTopLevelItem(item);
  if (!node || node->ChildCount() == 0) return item;
  // Nodes without children get neither a placeholder nor children, so they show no expand mark.
  if (Mode == listmodeQuick) addPlaceholder(item);
  else fillChildren(item);
  return item;
}

void TGeoListView::fillChildren(QTreeWidgetItem* item) {
  const TGeoNode* node = NodeOf(item);
  for (int i = 0; node && i < node->ChildCount(); ++i) AddGeoNode(item, node->GetChild(i), Caption(*node->GetChild(i)));
}

void TGeoListView::expanded(QTreeWidgetItem* item) {
  // Only an item whose single child is the placeholder is filled; an item already filled is left
  // as it is.
  if (Mode != listmodeQuick || item->childCount() != 1 || NodeOf(item->child(0))) return;
  delete item->takeChild(0);
  fillChildren(item);
}

void TGeoListView::collapsed(QTreeWidgetItem* item) {
  if (Mode != listmodeQuick || item->childCount() == 0) return;
  // Deleting the taken children frees every item beneath them as well.
  qDeleteAll(item->takeChildren());
  addPlaceholder(item);
}
