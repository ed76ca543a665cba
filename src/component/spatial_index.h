#pragma once
// A packed R-tree over feature boxes, built once (sort-tile-recursive) and queried by rectangle.

#include <cstdint>
#include <functional>
#include <vector>

#include "geometry_types.h"

namespace cv::mc {

class SpatialIndex {
public:
  struct Entry {
    float left, bottom, right, top;  // rounded outwards from the double box
    std::int64_t id;
  };

  void build(std::vector<Entry> entries);
  static Entry entry(const Rect& box, std::int64_t id);
  bool isEmpty() const { return levels_.empty(); }
  std::size_t size() const { return levels_.empty() ? 0 : levels_[0].size(); }

  // Ids of entries whose boxes intersect box, in ascending id order.
  std::vector<std::int64_t> query(const Rect& box) const;

private:
  static constexpr int nodeSize = 16;
  // levels_[0] are the leaves; each higher level holds one box per nodeSize children.
  std::vector<std::vector<Entry>> levels_;
};

}  // namespace cv::mc
