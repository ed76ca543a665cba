/*
 * Builds an area tree from the rings of a polygon: AddRings makes one area per ring, and Nest
 * compares every pair of areas so that each area takes as its parent the smallest area that
 * contains it. Areas then keeps the areas at even depth with their direct children subtracted. All
 * geometry is clipped to ClipRectangle. Entries are raw pointers, which Clear frees only when
 * OwnsEntries is set.
 */
#include "editing/polygon_nesting.h"

#include <algorithm>

using cv::mc::Shape;

GTopologyList::~GTopologyList() { Clear(); }

void GTopologyList::Clear() {
  if (OwnsEntries)
    for (GTopologyArea* area : entries_) delete area;
  entries_.clear();
}

GTopologyArea* GTopologyList::Append(const Shape& shape) {
  auto* area = new GTopologyArea;
  area->Shape = shape;
  area->ClipRectangle = ClipRectangle;
  entries_.push_back(area);
  return area;
}

void GTopologyList::AddRings(const Shape& polygon) {
  if (polygon.type() != cv::mc::shapePolygon) return;
  for (int i = 0; i < int(polygon.parts().size()); ++i) Append(topology::PartPolygon(polygon, i));
  Nest();
}

void GTopologyList::Nest() {
  using topology::Difference;
  using topology::Intersect;
  for (GTopologyArea* i : entries_)
    for (GTopologyArea* j : entries_) {
      // Pairs that do not overlap at all are never related.
      if (i == j || Intersect(i->Shape, j->Shape, ClipRectangle).isNull()) continue;
      if (!Difference(i->Shape, j->Shape, ClipRectangle).isNull()) {
        i->Children.push_back(j);
        continue;
      }
      // i lies inside j: j is its parent unless the parent it has is the smaller container.
      GTopologyArea* p = i->Parent;
      // A later container j replaces the current parent only when j lies wholly inside that
      // parent, so the innermost ring wins.
      if (!p || Difference(j->Shape, p->Shape, ClipRectangle).isNull()) i->Parent = j;
    }
  for (GTopologyArea* area : entries_)
    std::erase_if(area->Children, [area](const GTopologyArea* child) { return child->Parent != area; });
}

int GTopologyList::Depth(const GTopologyArea* area) {
  int depth = 0;
  // An outer ring gives 0, a hole in it 1, and an island inside that hole 2.
  for (const GTopologyArea* a = area ? area->Parent : nullptr; a; a = a->Parent) ++depth;
  return depth;
}

std::unique_ptr<GTopologyList> GTopologyList::Areas() const {
  auto result = std::make_unique<GTopologyList>(true);
  result->ClipRectangle = ClipRectangle;
  for (const GTopologyArea* area : entries_) {
    // Holes (odd depth) are not areas of their own; they are subtracted from their parent instead.
    if (Depth(area) % 2 != 0) continue;
    Shape shape = area->Shape;
    for (const GTopologyArea* child : area->Children) shape = topology::Difference(shape, child->Shape, ClipRectangle);
    if (!shape.isNull()) result->Append(shape);
  }
  return result;
}
