#include "editing/union_shapes.h"

#include <cmath>

#include "component/geometry.h"
#include "component/record_set.h"

using cv::mc::Shape;

namespace {

constexpr int kGroupSize = 10;

// The union of one group: all at once, or, when that cannot be formed (a shape GEOS refuses), one
// entry at a time into the first, dropping each entry whose union fails. Null entries are passed
// over, so a null first entry does not lose the rest of its group.
Shape unionOfGroup(const std::vector<Shape>& group, const topology::Clip& clip) {
  if (group.size() == 1) return group.front();
  const Shape all = cv::mc::geometry::uniteAll(group);
  if (!all.isNull()) return topology::Clipped(all, clip);
  Shape accumulator;
  for (const Shape& entry : group) {
    if (accumulator.isNull()) {
      accumulator = entry;
      continue;
    }
    const Shape united = topology::Union(accumulator, entry, clip);
    if (!united.isNull()) accumulator = united;
  }
  return accumulator;
}

}  // namespace

Shape GUnionShapeList::UnionAll(const topology::Clip& clip, bool* failed, int* rounds) const {
  std::vector<Shape> working;
  working.reserve(entries_.size());
  for (const auto& entry : entries_) working.push_back(entry->Shape);
  if (rounds) *rounds = 0;
  while (working.size() > 1) {
    std::vector<Shape> next;
    next.reserve(working.size() / kGroupSize + 1);
    for (size_t start = 0; start < working.size(); start += kGroupSize) {
      const size_t end = std::min(working.size(), start + kGroupSize);
      const Shape accumulator =
          unionOfGroup(std::vector<Shape>(working.begin() + start, working.begin() + end), clip);
      if (!accumulator.isNull()) next.push_back(accumulator);
    }
    working = std::move(next);
    if (rounds) ++*rounds;
  }
  const Shape result = working.empty() ? Shape() : working.front();
  if (failed) *failed = result.isNull();
  return result;
}

namespace topology {

Shape UnionOfShapes(const std::vector<Shape>& shapes, const Clip& clip, double tolerance, const Shape& excluded,
                    bool* failed) {
  GUnionShapeList list;
  for (const Shape& original : shapes) {
    Shape shape = original;
    if (!excluded.isNull()) {
      const Shape rest = XOR(shape, excluded);
      if (rest.isNull() || std::abs(rest.area()) <= 1e-10) continue;
    } else if (tolerance != 0) {
      bool empty = false;
      shape = CleanPolygon(shape, tolerance, false, &empty);
      if (empty) continue;
    }
    list.Add(shape);
  }
  return list.UnionAll(clip, failed);
}

Shape UnionOfRecordSet(cv::mc::RecordSet& records, const Clip& clip, double tolerance, const Shape& excluded,
                       bool* failed) {
  std::vector<Shape> shapes;
  shapes.reserve(size_t(records.count()));
  for (records.moveFirst(); !records.isEOF(); records.moveNext()) shapes.push_back(records.shape());
  records.moveFirst();
  return UnionOfShapes(shapes, clip, tolerance, excluded, failed);
}

}  // namespace topology
