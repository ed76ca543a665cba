#pragma once
// A tree view of geocode nodes. In quick mode an item's children are made only when it is
// expanded (an empty placeholder child shows that there are some) and dropped again when it is
// collapsed, so a level of a large index costs nothing until it is opened.

#include <QTreeWidget>

class TGeoNode;

enum TGeoListMode {
  listmodeNormal = 0,  // an item comes with all its descendants
  listmodeQuick = 1,   // children are made on expanding
};

class TGeoListView : public QTreeWidget {
  Q_OBJECT
public:
  explicit TGeoListView(QWidget* parent = nullptr);

  TGeoListMode Mode = listmodeQuick;
  // Adds an item for node under parent (at the top when parent is null) with the caption.
  QTreeWidgetItem* AddGeoNode(QTreeWidgetItem* parent, TGeoNode* node, const QString& caption);
  // The node of the selected item, or none.
  TGeoNode* GeoNode() const;
  static TGeoNode* NodeOf(const QTreeWidgetItem* item);
  // A node's key as shown.
  static QString Caption(const TGeoNode& node);

private:
  void fillChildren(QTreeWidgetItem* item);
  void expanded(QTreeWidgetItem* item);
  void collapsed(QTreeWidgetItem* item);
};
