#pragma once
// A check list of geocode indices: one item per index, 20 pixels high, showing the check box, the
// list's bitmap and the index's name. Each item remembers its index; RemoveIndex must be called
// before an index is freed (the manager's indexAboutToBeDeleted) so that no item outlives it.

#include <QListWidget>
#include <QPixmap>

class TGeoIndex;
class TGeoIndexManager;

class TGeocodeCheckListBox : public QListWidget {
  Q_OBJECT
public:
  static constexpr int ItemHeight = 20;

  explicit TGeocodeCheckListBox(QWidget* parent = nullptr);

  // Shown 2 pixels from the left of every item, before its text; the index key by default.
  void SetBitmap(const QPixmap& bitmap);
  // One item per index of the manager, in its order, checked when isChosen says so.
  template <typename Chosen> void Fill(const TGeoIndexManager* manager, Chosen isChosen);
  static TGeoIndex* IndexOf(const QListWidgetItem* item);
  TGeoIndex* IndexAt(int row) const { return IndexOf(item(row)); }
  void RemoveIndex(const TGeoIndex* index);

private:
  void addIndex(TGeoIndex* index, bool checked);
  void clearItems();

  QPixmap bitmap_;
};

#include "geocoding/geo_index_manager.h"

template <typename Chosen> void TGeocodeCheckListBox::Fill(const TGeoIndexManager* manager, Chosen isChosen) {
  clearItems();
  for (int i = 0; manager && i < manager->Count(); ++i) addIndex(manager->Index(i), isChosen(manager->Index(i)));
}
