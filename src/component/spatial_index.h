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

  // Entries whose box is not a number (or is inverted) are left out.
  void build(std::vector<Entry> entries);
  // The entry of a box; one that build() leaves out when a side of the box is not finite.
  static Entry entry(const Rect& box, std::int64_t id);
  static bool usable(const Entry& e);
  // The centre of an entry's box, finite for every usable entry: the order the packing sorts by.
  static float centreX(const Entry& e);
  static float centreY(const Entry& e);
  bool isEmpty() const { return levels_.empty(); }
  std::size_t size() const { return levels_.empty() ? 0 : levels_[0].size(); }

  // Ids of entries whose boxes intersect box, in ascending id order.
  std::vector<std::int64_t> query(const Rect& box) const;

private:
  static float clampedCentre(float low, float high);
  static constexpr int nodeSize = 16;
  // levels_[0] are the leaves; each higher level holds one box per nodeSize children.
  std::vector<std::vector<Entry>> levels_;
};

}  // namespace cv::mc
