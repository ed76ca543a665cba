/*
 * Keeps extents in a vector whose front is the newest, so Pop and the duplicate test look only at
 * index 0.
 */
#include "document/extent_history.h"

void GExtentManager::Push(double left, double top, double right, double bottom) {
  // Trimming to Capacity-1 happens before the duplicate test. Pushing the newest extent again into
  // a full list still drops the oldest one and adds nothing.
  if (Count() >= Capacity) entries_.erase(entries_.begin() + (Capacity - 1), entries_.end());
  const GExtent entry{left, top, right, bottom};
  if (!entries_.empty()) {
    const GExtent& newest = entries_.front();
    if (newest.Left == left && newest.Top == top && newest.Right == right && newest.Bottom == bottom) return;
  }
  entries_.insert(entries_.begin(), entry);
}

bool GExtentManager::Pop(double& left, double& top, double& right, double& bottom) {
  if (entries_.empty()) return false;
  const GExtent newest = entries_.front();
  left = newest.Left;
  top = newest.Top;
  right = newest.Right;
  bottom = newest.Bottom;
  entries_.erase(entries_.begin());
  return true;
}

void GExtentManager::Delete(int index) {
  // An index outside 0..Count()-1 is ignored.
  if (index >= 0 && index < Count()) entries_.erase(entries_.begin() + index);
}
