#pragma once
// The union of many shapes, formed in rounds of groups of ten so that no single shape grows with
// every entry.

#include <memory>
#include <vector>

#include "editing/topology_geometry.h"

namespace cv::mc {
class RecordSet;
}

struct GUnionShape {
  cv::mc::Shape Shape;
};

class GUnionShapeList {
public:
  void Add(const cv::mc::Shape& shape) { entries_.push_back(std::make_unique<GUnionShape>(GUnionShape{shape})); }
  int Count() const { return int(entries_.size()); }
  // The union of all entries; failed is set when it is null. rounds (when given) counts the passes.
  cv::mc::Shape UnionAll(const topology::Clip& clip, bool* failed = nullptr, int* rounds = nullptr) const;

private:
  std::vector<std::unique_ptr<GUnionShape>> entries_;
};

namespace topology {

// The union of shapes, skipping those equal to excluded (a null excluded skips nothing) or, with a
// tolerance above 0, replacing each by its cleaned polygon and skipping what cleaning empties.
Shape UnionOfShapes(const std::vector<Shape>& shapes, const Clip& clip, double tolerance, const Shape& excluded,
                    bool* failed = nullptr);

// The same over the "Shape" values of a record set, read once from its first record; the set is
// moved back to its first record afterwards.
Shape UnionOfRecordSet(cv::mc::RecordSet& records, const Clip& clip, double tolerance, const Shape& excluded,
                       bool* failed = nullptr);

}  // namespace topology
