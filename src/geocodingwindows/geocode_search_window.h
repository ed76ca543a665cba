#pragma once
// The "Geocode Search" window: browses one index of the shared manager level by level. The tree
// shows the index's first level and opens a level only when asked; the search box walks it from
// the keyboard (Enter or Right opens the selected item or shows a leaf on the map, Up and Down step
// through siblings, any other key selects the sibling that matches what was typed), and the status
// bar shows the path of the selected item.

#include <QPointer>
#include <QWidget>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QToolButton;
class QTreeWidgetItem;
class TGeoIndex;
class TGeoIndexManager;
class TGeoListView;
class TGeoNode;

class TformGeocodeSearch : public QWidget {
  Q_OBJECT
public:
  explicit TformGeocodeSearch(QWidget* parent = nullptr);

  void SetManager(TGeoIndexManager* manager);
  // Lists the manager's indices, keeping the chosen position when it is still valid (else the
  // first), and shows the chosen index's first level.
  void FillIndices();
  // Shows the first level of the index of that name; "The index no longer exists!" when none.
  void ChooseIndex(const QString& name);
  TGeoIndex* Index() const { return index_; }

  // Shows the selected node on the map (or says that one must be selected).
  void ZoomToSelected();
  // What a released key does in the search box (see above).
  void SearchKeyReleased(int key);
  // The captions from the top level down to the selected item, joined by "->".
  QString SelectedPath() const;

  QComboBox* comboIndices = nullptr;
  QLineEdit* editSearch = nullptr;
  TGeoListView* treeNodes = nullptr;
  QLabel* statusPath = nullptr;
  QToolButton* buttonZoom = nullptr;
  QToolButton* buttonCollapse = nullptr;
  QToolButton* buttonClose = nullptr;

signals:
  void showNodeRequested(TGeoNode* node, TGeoIndex* index);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void enterItem();
  QTreeWidgetItem* sibling(QTreeWidgetItem* item, int offset) const;
  void stepDown();
  void stepUp();
  void findAmongSiblings(const QString& text);
  int compare(const QTreeWidgetItem* item, const QByteArray& text) const;
  void select(QTreeWidgetItem* item);
  void forget(TGeoIndex* index);

  QPointer<TGeoIndexManager> manager_;
  TGeoIndex* index_ = nullptr;  // cleared before the manager frees it
};
