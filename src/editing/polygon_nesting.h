#pragma once
// Rings of a polygon sorted into areas with holes: each ring learns the smallest ring around it,
// and the rings at an even depth (outer rings, islands inside holes...) lose the rings directly
// inside them.

#include <memory>
#include <vector>

#include "editing/topology_geometry.h"

class GTopologyList;

struct GTopologyArea {
  cv::mc::Shape Shape;
  // Before nesting: the rings that overlap this one without lying inside it; after nesting: the
  // rings directly inside it. Not owned.
  std::vector<GTopologyArea*> Children;
  GTopologyArea* Parent = nullptr;
  topology::Clip ClipRectangle;
};

class GTopologyList {
public:
  explicit GTopologyList(bool ownsEntries = true) : OwnsEntries(ownsEntries) {}
  ~GTopologyList();
  GTopologyList(const GTopologyList&) = delete;
  GTopologyList& operator=(const GTopologyList&) = delete;

  // Clearing the list frees the entries when set.
  bool OwnsEntries;
  // Given to every geometry operation and to every area the list creates.
  topology::Clip ClipRectangle;

  int Count() const { return int(entries_.size()); }
  GTopologyArea* Area(int index) const { return entries_.at(size_t(index)); }
  void Clear();

  // One area per part of the polygon, then the nesting of all areas of the list.
  void AddRings(const cv::mc::Shape& polygon);
  // The number of Parent steps from the area up to one without a parent.
  static int Depth(const GTopologyArea* area);
  // The areas at an even depth with the rings directly inside them subtracted, in a new list that
  // owns them.
  std::unique_ptr<GTopologyList> Areas() const;

private:
  GTopologyArea* Append(const cv::mc::Shape& shape);
  void Nest();

  std::vector<GTopologyArea*> entries_;
};
