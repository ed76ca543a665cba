/*
 * Owns its matches. The nodes and indices they point to are not owned. InsertFront and MoveToFront
 * put a match at position 0, and RemoveIndex lets a caller drop every match into an index before
 * it is freed.
 */
#include "geocoding/geo_match.h"

#include <algorithm>

#include "geocoding/geo_node.h"

namespace {

bool subtreeHolds(const TGeoNode* top, const TGeoNode* node) {
  // An explicit stack instead of recursion, so a deep tree does not deepen the call stack; top
  // itself is tested too.
  std::vector<const TGeoNode*> pending{top};
  while (!pending.empty()) {
    const TGeoNode* current = pending.back();
    pending.pop_back();
    if (current == node) return true;
    for (int i = 0; i < current->ChildCount(); ++i) pending.push_back(current->GetChild(i));
  }
  return false;
}

}  // namespace

TGeoMatch* TGeoMatchList::At(int i) const { return i >= 0 && i < Count() ? matches_[size_t(i)].get() : nullptr; }

void TGeoMatchList::InsertFront(TGeoNode* node, TGeoIndex* index, const QString& displayText) {
  matches_.insert(matches_.begin(), std::make_unique<TGeoMatch>(TGeoMatch{node, index, displayText}));
}

int TGeoMatchList::IndexOfNode(const TGeoNode* node) const {
  for (int i = 0; i < Count(); ++i)
    if (matches_[size_t(i)]->Node == node) return i;
  return -1;
}

void TGeoMatchList::MoveToFront(int i) {
  if (i <= 0 || i >= Count()) return;
  // Moves match i to the front while 0 .. i - 1 shift back one: [a, b, c, d] with i 2 becomes [c,
  // a, b, d].
  std::rotate(matches_.begin(), matches_.begin() + i, matches_.begin() + i + 1);
}

void TGeoMatchList::RemoveUnlocated() {
  // Drops every match whose node answers false to HasLocationInSubtree.
  std::erase_if(matches_, [](const auto& match) { return !match->Node->HasLocationInSubtree(); });
}

void TGeoMatchList::RemoveIndex(const TGeoIndex* index) {
  std::erase_if(matches_, [index](const auto& match) { return match->GeoIndex == index; });
}

TGeoMatch* TGeoMatchList::MatchHolding(const TGeoNode* node) const {
  // Goes in list order, so when matches nest, the earlier one holding the node wins.
  for (const auto& match : matches_)
    if (subtreeHolds(match->Node, node)) return match.get();
  return nullptr;
}
