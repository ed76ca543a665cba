/*
 * Keeps a hash from case-folded names to the themes carrying them, plus a cache of finished name
 * walks. Added, Removed, Renamed and OrderChanged keep both in step with the theme list. Find
 * picks the earliest theme by the caller's position function, and UniqueName resumes a cached walk
 * before probing Find.
 */
#include "document/layer_name_index.h"

#include "document/layer.h"

void TLayerNameIndex::Added(const TLayer* layer, const QString& name) {
  auto& entry = themes_[key(name)];
  // A second theme of the same name may come first in the list and change the case of later
  // candidates built on it.
  if (!entry.isEmpty()) walks_.clear();
  entry.append(layer);
}

void TLayerNameIndex::Removed(const TLayer* layer, const QString& name) {
  walks_.clear();
  const auto it = themes_.find(key(name));
  if (it == themes_.end()) return;
  it->removeOne(layer);
  if (it->isEmpty()) themes_.erase(it);
}

void TLayerNameIndex::Renamed(const TLayer* layer, const QString& oldName, const QString& newName) {
  if (oldName == newName) return;
  Removed(layer, oldName);
  Added(layer, newName);
}

void TLayerNameIndex::OrderChanged() { walks_.clear(); }

// Among themes sharing a key, the one with the lowest position wins; the order inside the entry
// does not matter.
const TLayer* TLayerNameIndex::Find(const QString& name, const Position& position) const {
  const auto it = themes_.constFind(key(name));
  if (it == themes_.constEnd()) return nullptr;
  const TLayer* first = it->first();
  for (const TLayer* layer : *it)
    if (layer != first && position(layer) < position(first)) first = layer;
  return first;
}

QString TLayerNameIndex::UniqueName(const QString& name, const Position& position) const {
  const QString start = key(name);
  QString candidate = name;
  int counter = 0;
  if (const auto it = walks_.constFind(start); it != walks_.constEnd()) {
    candidate = it->candidate;
    counter = it->counter;
  }
  // Each clash builds on the clashing theme's own spelling: with "roads" placed and name "Roads",
  // the next candidate is "roads 1".
  while (const TLayer* clash = Find(candidate, position)) {
    ++counter;
    candidate = clash->Name() + u' ' + QString::number(counter);
  }
  // Only walks that clashed are cached; a name that was free on the first try is looked up afresh
  // next time.
  if (counter > 0) walks_.insert(start, {candidate, counter});
  return candidate;
}
