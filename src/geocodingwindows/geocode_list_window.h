#pragma once
// The drop-down list of geocode matches under a map window's search box: a borderless window that
// stays on top, with the matches as a tree and a bar of buttons (zoom, clear, collapse, close).
// Zooming asks the map window to show the selected node, with the index of the match that holds it.

#include <QFrame>
#include <QPointer>

class QToolButton;
class TGeoIndex;
class TGeoListView;
class TGeoMatchList;
class TGeoNode;

class TformGeocodeList : public QFrame {
  Q_OBJECT
public:
  explicit TformGeocodeList(QWidget* parent = nullptr);

  // Rebuilds the tree: one top item per match, in list order. The list must outlive the window
  // or be set again before it changes.
  void SetMatches(const TGeoMatchList* matches);
  // Shows the window with its top left corner at a screen position.
  void ShowAt(const QPoint& topLeft, int width);
  TGeoListView* Tree() const { return tree_; }
  // Shows the selected item (or says that one must be selected) and closes.
  void ZoomToSelected();

signals:
  // index is that of the first match holding node, or null.
  void showNodeRequested(TGeoNode* node, TGeoIndex* index);

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  QToolButton* button(const QString& name, const QString& text, const QString& hint);

  TGeoListView* tree_ = nullptr;
  const TGeoMatchList* matches_ = nullptr;
};
