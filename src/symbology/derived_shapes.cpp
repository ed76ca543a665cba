/*
 * Indexes the shapes of one computation by their extents and keeps such results in a cache ordered
 * by recent use. Every cache call takes the one mutex. find moves a hit to the front, and store
 * puts the new result first and drops same-key results its box covers. It then trims the tail by
 * count and by total vertices.
 */
#include "symbology/derived_shapes.h"

#include <algorithm>

namespace cv::sym {

namespace {

// Edges count as inside; y grows upward, so bottom is the smaller value and top the larger.
bool holds(const cv::mc::Rect& outer, const cv::mc::Rect& inner) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.bottom >= outer.bottom &&
         inner.top <= outer.top;
}

}  // namespace

DerivedShapes::DerivedShapes(const cv::mc::Rect& box, std::vector<DerivedShape> shapes)
    : box_(box), shapes_(std::move(shapes)) {
  std::vector<cv::mc::SpatialIndex::Entry> entries;
  entries.reserve(shapes_.size());
  for (std::size_t i = 0; i < shapes_.size(); ++i) {
    // The entry's id is the shape's position in shapes_, so within returns indices into shapes().
    entries.push_back(cv::mc::SpatialIndex::entry(shapes_[i].shape.extent(), std::int64_t(i)));
    vertices_ += std::size_t(shapes_[i].shape.vertexCount());
  }
  index_.build(std::move(entries));
}

std::vector<std::int64_t> DerivedShapes::within(const cv::mc::Rect& view) const { return index_.query(view); }

std::shared_ptr<const DerivedShapes> DerivedShapeCache::find(const DerivedShapesKey& key, const cv::mc::Rect& view) {
  std::lock_guard lock(mutex_);
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (!(it->key == key) || !holds(it->shapes->box(), view)) continue;
    // Rotating just the hit to the front keeps the others in their order, so entries_ stays most
    // recently used first.
    std::rotate(entries_.begin(), it, it + 1);
    return entries_.front().shapes;
  }
  return nullptr;
}

void DerivedShapeCache::store(const DerivedShapesKey& key, std::shared_ptr<const DerivedShapes> shapes) {
  std::lock_guard lock(mutex_);
  // A computation over a larger box of the same key makes the smaller ones useless.
  std::erase_if(entries_, [&](const Entry& e) { return e.key == key && holds(shapes->box(), e.shapes->box()); });
  entries_.insert(entries_.begin(), Entry{key, std::move(shapes)});
  std::size_t vertices = 0;
  std::size_t kept = 0;
  while (kept < entries_.size()) {
    vertices += entries_[kept].shapes->vertexCount();
    // The first entry, the new one, is never cut. With entries of 15, 4 and 2 million vertices,
    // the third brings the sum to 21 million, so two are kept.
    if (kept > 0 && (kept >= kMaxEntries || vertices > kMaxVertices)) break;
    ++kept;
  }
  entries_.resize(kept);
}

bool DerivedShapeCache::firstReport(const QString& text) {
  std::lock_guard lock(mutex_);
  return reported_.insert(text).second;
}

}  // namespace cv::sym
