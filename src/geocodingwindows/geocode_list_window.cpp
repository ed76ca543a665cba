/*
 * Shows a list of geocode matches as a tree in a frameless, always-on-top tool window and turns
 * the user's pick into a request to show a node. SetMatches fills the tree and keeps the match
 * list, so that ZoomToSelected can find the index of the match holding the chosen node.
 * Double-click, the Zoom button and Enter all lead to ZoomToSelected, which closes the window
 * after emitting its request.
 */
#include "geocodingwindows/geocode_list_window.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/dialogs.h"
#include "geocoding/geo_match.h"
#include "geocodingwindows/geo_list_view.h"

TformGeocodeList::TformGeocodeList(QWidget* parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("formGeocodeList"));
  setFrameShape(QFrame::Box);
  tree_ = new TGeoListView(this);
  tree_->setObjectName(QStringLiteral("listGeocodes"));
  tree_->Mode = listmodeQuick;
  tree_->setFont(QFont(QStringLiteral("Courier New")));
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Double-clicking an item zooms just as the Zoom button and Enter do.
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { ZoomToSelected(); });

  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(0, 0, 4, 0);
  connect(button(QStringLiteral("buttonZoom"), QStringLiteral("Zoom"), QStringLiteral("Zoom to the selected item.")),
          &QToolButton::clicked, this, &TformGeocodeList::ZoomToSelected);
  connect(button(QStringLiteral("buttonClear"), QStringLiteral("Clear"), QStringLiteral("Clear the items in the list.")),
          &QToolButton::clicked, tree_, &QTreeWidget::clear);
  connect(button(QStringLiteral("buttonCollapse"), QStringLiteral("Collapse"),
                 QStringLiteral("Collapse the entire tree to it's root nodes.")),
          &QToolButton::clicked, tree_, &QTreeWidget::collapseAll);
  connect(button(QStringLiteral("buttonClose"), QStringLiteral("Close"), QStringLiteral("Close the list.")),
          &QToolButton::clicked, this, &QWidget::close);
  // The buttons are found again by the object names given in button(), so these names must match
  // those used in the connects above.
  for (const char* name : {"buttonZoom", "buttonClear", "buttonCollapse"}) bar->addWidget(findChild<QToolButton*>(name));
  bar->addStretch();
  bar->addWidget(findChild<QToolButton*>(QStringLiteral("buttonClose")));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSpacing(1);
  layout->addWidget(tree_);
  layout->addLayout(bar);
  resize(300, 200);
}

QToolButton* TformGeocodeList::button(const QString& name, const QString& text, const QString& hint) {
  auto* button = new QToolButton(this);
  button->setObjectName(name);
  button->setText(text);
  button->setToolTip(hint);
  return button;
}

void TformGeocodeList::SetMatches(const TGeoMatchList* matches) {
  matches_ = matches;
  tree_->clear();
  // The loop condition also covers a null list, which leaves the tree empty.
  for (int i = 0; matches && i < matches->Count(); ++i)
    tree_->AddGeoNode(nullptr, matches->At(i)->Node, matches->At(i)->DisplayText);
  // The first match starts selected, so that Enter zooms to it at once.
  if (tree_->topLevelItemCount() > 0) tree_->setCurrentItem(tree_->topLevelItem(0));
}

void TformGeocodeList::ShowAt(const QPoint& topLeft, int width) {
  move(topLeft);
  resize(width, height());
  show();
  raise();
  tree_->setFocus();
}

void TformGeocodeList::ZoomToSelected() {
  TGeoNode* node = tree_->GeoNode();
  if (!node) {
    cv::dialogs().error(QStringLiteral("You must select an item in the list!"));
    return;
  }
  // Without a match list, or when no match holds the node, the signal carries a null index.
  const TGeoMatch* match = matches_ ? matches_->MatchHolding(node) : nullptr;
  emit showNodeRequested(node, match ? match->GeoIndex : nullptr);
  close();
}

void TformGeocodeList::keyPressEvent(QKeyEvent* event) {
  // Return and keypad Enter zoom and Escape closes; every other key goes on to QFrame.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    ZoomToSelected();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QFrame::keyPressEvent(event);
}
