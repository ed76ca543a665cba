#include "component/spatial_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cv::mc {

SpatialIndex::Entry SpatialIndex::entry(const Rect& box, std::int64_t id) {
  auto down = [](double v) {
    float f = float(v);
    return double(f) > v ? std::nextafter(f, -INFINITY) : f;
  };
  auto up = [](double v) {
    float f = float(v);
    return double(f) < v ? std::nextafter(f, INFINITY) : f;
  };
  if (!std::isfinite(box.left) || !std::isfinite(box.bottom) || !std::isfinite(box.right) || !std::isfinite(box.top)) {
    constexpr float none = std::numeric_limits<float>::quiet_NaN();
    return {none, none, none, none, id};  // left out by build()
  }
  return {down(box.left), down(box.bottom), up(box.right), up(box.top), id};
}

float SpatialIndex::centreX(const Entry& e) { return clampedCentre(e.left, e.right); }
float SpatialIndex::centreY(const Entry& e) { return clampedCentre(e.bottom, e.top); }

// Half the sum of the two sides, each held to the finite floats: a box wider than the float range
// rounds outwards to an infinite side, whose plain sum with the other side could be NaN.
float SpatialIndex::clampedCentre(float low, float high) {
  constexpr float most = std::numeric_limits<float>::max();
  return std::clamp(low, -most, most) / 2 + std::clamp(high, -most, most) / 2;
}

bool SpatialIndex::usable(const Entry& e) {
  // NaN fails every comparison; an inverted box meets nothing.
  return e.left <= e.right && e.bottom <= e.top;
}

void SpatialIndex::build(std::vector<Entry> entries) {
  levels_.clear();
  // Boxes that are not numbers would break the ordering the sorts below need.
  entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return !usable(e); }), entries.end());
  if (entries.empty()) return;
  // Sort-tile-recursive packing: slices by x centre, then by y centre within each slice.
  const std::size_t n = entries.size();
  const std::size_t leafCount = (n + nodeSize - 1) / nodeSize;
  const std::size_t sliceCount = std::size_t(std::ceil(std::sqrt(double(leafCount))));
  const std::size_t sliceSize = sliceCount * nodeSize;
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return centreX(a) < centreX(b); });
  for (std::size_t s = 0; s < n; s += sliceSize) {
    auto end = entries.begin() + std::min(n, s + sliceSize);
    std::sort(entries.begin() + s, end, [](const Entry& a, const Entry& b) { return centreY(a) < centreY(b); });
  }
  levels_.push_back(std::move(entries));
  while (levels_.back().size() > 1) {
    const auto& below = levels_.back();
    std::vector<Entry> level;
    level.reserve((below.size() + nodeSize - 1) / nodeSize);
    for (std::size_t i = 0; i < below.size(); i += nodeSize) {
      Entry box = below[i];
      for (std::size_t j = i + 1; j < std::min(below.size(), i + nodeSize); ++j) {
        box.left = std::min(box.left, below[j].left);
        box.bottom = std::min(box.bottom, below[j].bottom);
        box.right = std::max(box.right, below[j].right);
        box.top = std::max(box.top, below[j].top);
      }
      box.id = std::int64_t(i);  // index of the first child
      level.push_back(box);
    }
    levels_.push_back(std::move(level));
  }
}

std::vector<std::int64_t> SpatialIndex::query(const Rect& box) const {
  std::vector<std::int64_t> found;
  if (levels_.empty()) return found;
  const Entry q = entry(box, 0);
  auto hits = [&](const Entry& e) {
    return e.left <= q.right && q.left <= e.right && e.bottom <= q.top && q.bottom <= e.top;
  };
  // Depth-first descent from the root.
  std::vector<std::pair<int, std::size_t>> stack{{int(levels_.size()) - 1, 0}};
  while (!stack.empty()) {
    auto [level, first] = stack.back();
    stack.pop_back();
    const auto& nodes = levels_[level];
    const std::size_t last = level == int(levels_.size()) - 1 ? nodes.size() : std::min(nodes.size(), first + nodeSize);
    for (std::size_t i = first; i < last; ++i) {
      if (!hits(nodes[i])) continue;
      if (level == 0)
        found.push_back(nodes[i].id);
      else
        stack.push_back({level - 1, std::size_t(nodes[i].id)});
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace cv::mc
