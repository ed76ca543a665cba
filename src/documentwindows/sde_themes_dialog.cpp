/*
 * Lists the data sets of every open connection as a three-level tree of connection, group and data
 * set, and lets the user choose several to add as themes. BuildTree rebuilds everything from the
 * connection list, numbering each leaf by its index in items_ through ItemRole; connection and
 * group nodes carry -1 there. A Shift-click on a leaf toggles its chosen state through the event
 * filter and swaps its picture. When no leaf is chosen, the selected leaf is used instead. Connect
 * and Disconnect change the shared connection list and then rebuild, which drops every choice.
 */
#include "documentwindows/sde_themes_dialog.h"

#include "common/dialogs.h"
#include "component/geometry_types.h"
#include "document/data_connection_list.h"
#include "documentwindows/data_set_pictures.h"
#include "documentwindows/sde_connection_dialog.h"
#include "widgets/named_widgets.h"
#include "widgets/run_form.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// The drawing of each of the tree's pictures.
int drawingOf(int picture) {
  // Any other value gives -1, including the -1 that PictureOf returns for an unknown kind.
  switch (picture) {
    case TformSDEThemes::imageSDE: return pictureDatabase;
    case TformSDEThemes::imageDataSet: return pictureDataSetGroup;
    case TformSDEThemes::imagePoint: return picturePoint;
    case TformSDEThemes::imageArc: return pictureArc;
    case TformSDEThemes::imagePolygon: return picturePolygon;
    case TformSDEThemes::imageText: return pictureAnnotation;
    case TformSDEThemes::imageNode: return pictureNode;
    case TformSDEThemes::imageSelected: return pictureChosen;
    default: return -1;
  }
}

// A linear search on column 0 text that returns the first match, or null.
QTreeWidgetItem* childWithText(QTreeWidgetItem* parent, const QString& text) {
  for (int i = 0; i < parent->childCount(); ++i)
    if (parent->child(i)->text(0) == text) return parent->child(i);
  return nullptr;
}

}  // namespace

bool SplitSDEDataSetName(const QString& dataSetName, QString& top, QString& group, QString& dataSet) {
  // A name must have four or five dot-separated parts: "a.b.c.d" gives a, b, d and "a.b.c.d.e"
  // gives a, c, e. Any other count, including a name with no dots, returns false and leaves the
  // outputs untouched.
  const QStringList parts = dataSetName.split(u'.');
  const int n = int(parts.size());
  if (n != 4 && n != 5) return false;
  top = parts.first();
  group = parts[n - 3];
  dataSet = parts.last();
  return true;
}

int TformSDEThemes::PictureOf(const QString& lastPart, int shape) {
  // The last part is matched case-insensitively, so "Lines" gives imageArc. Only when it names no
  // known kind does the shape decide.
  const QString kind = lastPart.toLower();
  if (kind == QLatin1String("points") || kind == QLatin1String("multipoints")) return imagePoint;
  if (kind == QLatin1String("lines")) return imageArc;
  if (kind == QLatin1String("polygons")) return imagePolygon;
  if (kind == QLatin1String("annotation")) return imageText;
  // A table of a database is named for what it holds, not for its kind of features.
  switch (shape) {
    case cv::mc::shapePoint:
    case cv::mc::shapeMultiPoint: return imagePoint;
    case cv::mc::shapeLine: return imageArc;
    case cv::mc::shapePolygon: return imagePolygon;
    default: return -1;
  }
}

TformSDEThemes::TformSDEThemes(TDataConnectionList& connections, QWidget* parent)
    : QDialog(parent), connections_(connections) {
  setObjectName(QStringLiteral("formSDEThemes"));
  setWindowTitle(QStringLiteral("Add Spatial Database Engine Theme..."));
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
  // The layout must exist first, because BuildTree fills lstThemes and calls UpdateButtons on the
  // buttons.
  BuildLayout();
  BuildTree();
}

void TformSDEThemes::BuildLayout() {
  auto* layout = new QHBoxLayout(this);
  lstThemes = new QTreeWidget(this);
  lstThemes->setObjectName(QStringLiteral("lstThemes"));
  lstThemes->setHeaderHidden(true);
  lstThemes->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstThemes->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lstThemes->setMinimumSize(440, 320);
  // Mouse presses reach the viewport, not the tree widget itself, so the filter is installed
  // there.
  lstThemes->viewport()->installEventFilter(this);
  // Both signals are needed because SelectedNode depends on the current item and on whether it is
  // selected.
  connect(lstThemes, &QTreeWidget::currentItemChanged, this, &TformSDEThemes::UpdateButtons);
  connect(lstThemes, &QTreeWidget::itemSelectionChanged, this, &TformSDEThemes::UpdateButtons);
  layout->addWidget(lstThemes, 1);

  auto* buttons = new QVBoxLayout;
  auto button = [&](const char* text, const char* name, const char* hint) {
    QPushButton* b = NamedButton(QLatin1String(text), QLatin1String(name), this);
    if (hint) b->setToolTip(QLatin1String(hint));
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  btnConnect = button("Co&nnect", "btnConnect", "Connect to a new SDE database.");
  btnDisconnect = button("&Disconnect", "btnDisconnect", "Disconnect from the selected SDE data connection.");
  btnRefresh = button("&Refresh", "btnRefresh", "Refresh the list of available themes.");
  buttons->addStretch(1);
  btnOk = button("&Ok", "btnOk", "Add the selected SDE themes to the view.");
  btnCancel = button("&Cancel", "btnCancel", nullptr);
  connect(btnConnect, &QPushButton::clicked, this, &TformSDEThemes::ConnectCommand);
  connect(btnDisconnect, &QPushButton::clicked, this, &TformSDEThemes::DisconnectCommand);
  // Refresh rebuilds from the connection list, so all choices are lost.
  connect(btnRefresh, &QPushButton::clicked, this, &TformSDEThemes::BuildTree);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  layout->addLayout(buttons);
}

void TformSDEThemes::SetPicture(QTreeWidgetItem* node, int picture) {
  // The code is stored so that ToggleChoice can save it before showing the chosen picture.
  node->setData(0, PictureRole, picture);
  node->setIcon(0, DataSetPicture(drawingOf(picture)));
}

void TformSDEThemes::BuildTree() {
  cv::BusyCursor busy;
  // items_ is cleared together with the tree so every ItemRole index matches a live entry.
  items_.clear();
  lstThemes->clear();
  for (int c = 0; c < connections_.Count(); ++c) {
    TDataConnection* connection = connections_.Item(c);
    QList<TDataSetName> dataSets = connection->GetDataSets();
    std::stable_sort(dataSets.begin(), dataSets.end(), [](const TDataSetName& a, const TDataSetName& b) {
      return a.DataSetName < b.DataSetName;
    });
    // The suffix makes the top text depend on server, user and version. Two connections that match
    // in those and in the first part share one top node, which keeps the first connection's key.
    const QString about = QStringLiteral("  (") + connection->Server() + QStringLiteral(", ") + connection->User() +
                          QStringLiteral(", ") + connection->Version + u')';
    for (const TDataSetName& dataSet : dataSets) {
      QString first, groupText, kind;
      // Names that do not split into four or five parts are skipped.
      if (!SplitSDEDataSetName(dataSet.DataSetName, first, groupText, kind)) continue;
      const QString topText = first + about;
      QTreeWidgetItem* top = nullptr;
      for (int i = 0; i < lstThemes->topLevelItemCount() && !top; ++i)
        if (lstThemes->topLevelItem(i)->text(0) == topText) top = lstThemes->topLevelItem(i);
      if (!top) {
        top = new QTreeWidgetItem(lstThemes, {topText});
        top->setData(0, ItemRole, -1);
        top->setData(0, ConnectionRole,
                     QStringList{connection->Server(), connection->Database(), connection->User()});
        SetPicture(top, imageSDE);
      }
      QTreeWidgetItem* group = childWithText(top, groupText);
      if (!group) {
        group = new QTreeWidgetItem(top, {groupText});
        group->setData(0, ItemRole, -1);
        SetPicture(group, imageDataSet);
      }
      // A leaf already under the group is skipped, so of two names differing only in parts the
      // split ignores, only the first is listed.
      if (childWithText(group, kind)) continue;
      auto* node = new QTreeWidgetItem(group, {kind});
      // The index equals the position of the entry pushed just below.
      node->setData(0, ItemRole, int(items_.size()));
      SetPicture(node, PictureOf(kind, dataSet.Shape));
      items_.push_back({dataSet.DataSetName, connection, false, -1});
    }
  }
  lstThemes->expandAll();
  // Nothing is selected after a rebuild, so the buttons are updated at once.
  UpdateButtons();
}

void TformSDEThemes::ConnectCommand() {
  TfrmSDEConnection dialog(this);
  if (!cv::runForm(dialog)) return;
  auto connection = std::make_unique<TDataConnection>();
  connection->SetServer(dialog.ServerText());
  connection->SetDatabase(dialog.DatabaseText());
  connection->SetUser(dialog.User());
  connection->SetPassword(dialog.Password());
  connection->Version = dialog.Version();
  bool connected = false;
  {
    cv::BusyCursor busy;
    connected = connection->Connect();  // a failure shows the connection's error box
  }
  // Only a connection that connected joins the list, which takes ownership. A failed one is freed
  // here, yet the tree is still rebuilt.
  if (connected) connections_.Add(std::move(connection));
  BuildTree();
}

void TformSDEThemes::DisconnectCommand() {
  QTreeWidgetItem* node = SelectedNode();
  // Only top-level connection nodes can be disconnected.
  if (!node || node->parent()) return;
  const QStringList key = node->data(0, ConnectionRole).toStringList();
  // The key is the server, database and user stored on the node by BuildTree.
  if (key.size() != 3) return;
  connections_.Remove(key[0], key[1], key[2]);
  BuildTree();
}

void TformSDEThemes::ToggleChoice(QTreeWidgetItem* node) {
  const int index = node ? node->data(0, ItemRole).toInt() : -1;
  // Group and connection nodes carry -1, so they cannot be chosen.
  if (index < 0 || index >= int(items_.size())) return;
  TSDEItem& item = items_[index];
  item.Chosen = !item.Chosen;
  if (item.Chosen) {
    // The current picture is saved before being overwritten, so a second toggle restores it.
    item.SavedImage = node->data(0, PictureRole).toInt();
    SetPicture(node, imageSelected);
  } else {
    SetPicture(node, item.SavedImage);
  }
  // The selection follows the chosen state, so an unchosen leaf is also deselected.
  node->setSelected(item.Chosen);
  UpdateButtons();
}

QTreeWidgetItem* TformSDEThemes::SelectedNode() const {
  QTreeWidgetItem* current = lstThemes->currentItem();
  // The current item counts only while it is selected, so a Ctrl-click that deselects it leaves no
  // selected node.
  return current && current->isSelected() ? current : nullptr;
}

void TformSDEThemes::UpdateButtons() {
  const QTreeWidgetItem* selected = SelectedNode();
  const bool anyChosen = std::any_of(items_.cbegin(), items_.cend(), [](const TSDEItem& item) { return item.Chosen; });
  btnDisconnect->setEnabled(selected && !selected->parent());
  // OK needs a chosen leaf or a selected leaf, Disconnect needs a selected top node, and Refresh
  // needs a non-empty tree.
  btnOk->setEnabled(anyChosen || (selected && selected->data(0, ItemRole).toInt() >= 0));
  btnRefresh->setEnabled(lstThemes->topLevelItemCount() > 0);
}

QStringList TformSDEThemes::ChosenDataSets() const {
  QList<const TSDEItem*> result;
  for (const TSDEItem& item : items_)
    if (item.Chosen) result.append(&item);
  // With no chosen leaves, the selected leaf alone is used; with neither, the result is empty.
  if (result.isEmpty()) {
    const QTreeWidgetItem* selected = SelectedNode();
    const int index = selected ? selected->data(0, ItemRole).toInt() : -1;
    if (index >= 0) result.append(&items_[index]);
  }
  QStringList texts;
  // Each entry has the form "server,database,user,version,name", listed in tree-building order.
  for (const TSDEItem* item : result)
    texts << QStringList{item->Connection->Server(), item->Connection->Database(), item->Connection->User(),
                         item->Connection->Version, item->DataSetName}
                 .join(u',');
  return texts;
}

bool TformSDEThemes::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lstThemes->viewport() && event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // Only a Shift+left click on a leaf is taken. Every other press goes on to normal selection
    // handling.
    if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ShiftModifier)) {
      QTreeWidgetItem* node = lstThemes->itemAt(mouse->position().toPoint());
      if (node && node->data(0, ItemRole).toInt() >= 0) {
        ToggleChoice(node);
        return true;  // the click chooses; it does not extend the selection
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}
