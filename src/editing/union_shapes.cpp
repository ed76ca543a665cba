/*
 * Gathers shapes into a list and unites them through the component's union in rounds of groups of
 * kGroupSize. Before that, shapes can be filtered: either those equal to an excluded shape are
 * skipped, or each polygon is cleaned. The record-set form first reads every record's shape.
 */
#include "editing/union_shapes.h"

#include <cmath>

#include "component/geometry.h"
#include "component/record_set.h"

using cv::mc::Shape;

constexpr int kGroupSize = 10;

Shape GUnionShapeList::UnionAll(const topology::Clip& clip, bool* failed, int* rounds) const {
  std::vector<Shape> shapes;
  shapes.reserve(entries_.size());
  for (const auto& entry : entries_) shapes.push_back(entry->Shape);
  // Without a clip, a default-constructed rectangle is passed on.
  const Shape result = cv::mc::geometry::uniteInRounds(shapes, kGroupSize, clip.value_or(cv::mc::Rect()), rounds);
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
      // A shape whose exclusive-or with excluded is null, or has an area of at most 1e-10, covers
      // the same ground and is left out.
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
