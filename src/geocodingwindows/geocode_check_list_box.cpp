/*
 * Lists indices as checkable items that keep the index's address as a quintptr under a user role.
 * Fill clears the list and adds the items with signals blocked, so no item-changed signals fire
 * for the initial check states. RemoveIndex deletes the items that point to an index.
 */
#include "geocodingwindows/geocode_check_list_box.h"

#include <QSignalBlocker>

#include "geocoding/geo_images.h"

namespace {

constexpr int kIndexRole = Qt::UserRole;

}  // namespace

TGeocodeCheckListBox::TGeocodeCheckListBox(QWidget* parent) : QListWidget(parent) {
  setUniformItemSizes(true);
  setIconSize(QSize(16, 16));
  bitmap_ = geocodeKeyImage();
}

void TGeocodeCheckListBox::SetBitmap(const QPixmap& bitmap) {
  bitmap_ = bitmap;
  for (int row = 0; row < count(); ++row) item(row)->setIcon(QIcon(bitmap_));
}

TGeoIndex* TGeocodeCheckListBox::IndexOf(const QListWidgetItem* item) {
  return item ? reinterpret_cast<TGeoIndex*>(item->data(kIndexRole).value<quintptr>()) : nullptr;
}

void TGeocodeCheckListBox::RemoveIndex(const TGeoIndex* index) {
  // Rows run from the last, so taking an item does not shift the rows still to be visited.
  for (int row = count() - 1; row >= 0; --row)
    if (IndexAt(row) == index) delete takeItem(row);
}

void TGeocodeCheckListBox::addIndex(TGeoIndex* index, bool checked) {
  const QSignalBlocker quiet(this);
  auto* entry = new QListWidgetItem(index->IndexName(), this);
  entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
  entry->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  entry->setData(kIndexRole, QVariant::fromValue(quintptr(index)));
  // Width 0 leaves the width to the list; only the height is fixed.
  entry->setSizeHint(QSize(0, ItemHeight));
  if (!bitmap_.isNull()) entry->setIcon(QIcon(bitmap_));
}

void TGeocodeCheckListBox::clearItems() {
  const QSignalBlocker quiet(this);
  clear();
}
