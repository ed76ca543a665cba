#include "symbology/area_union.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <tuple>
#include <unordered_map>

namespace cv::sym {

using cv::mc::geos::context;

namespace {

// Whether areas look like a coverage: at least a quarter of their ring segments are also a
// neighbour's, vertex for vertex. Areas digitised one by one share almost none.
bool sharesEdges(const GEOSGeometry* areas) {
  GEOSContextHandle_t h = context();
  struct Segment {
    double x1, y1, x2, y2;
    bool operator==(const Segment&) const = default;
  };
  struct SegmentHash {
    std::size_t operator()(const Segment& s) const {
      const std::hash<double> hash;
      return hash(s.x1) ^ (hash(s.y1) * 31) ^ (hash(s.x2) * 1009) ^ (hash(s.y2) * 100003);
    }
  };
  std::unordered_map<Segment, int, SegmentHash> seen;
  std::size_t segments = 0, shared = 0;
  std::vector<double> xy;
  auto addRing = [&](const GEOSGeometry* ring) {
    const GEOSCoordSequence* sequence = GEOSGeom_getCoordSeq_r(h, ring);
    unsigned int size = 0;
    if (!sequence || !GEOSCoordSeq_getSize_r(h, sequence, &size) || size < 2) return;
    xy.resize(2 * std::size_t(size));
    if (!GEOSCoordSeq_copyToBuffer_r(h, sequence, xy.data(), 0, 0)) return;
    for (unsigned int i = 1; i < size; ++i) {
      Segment s{xy[2 * i - 2], xy[2 * i - 1], xy[2 * i], xy[2 * i + 1]};
      // The same segment either way round.
      if (std::tie(s.x1, s.y1) > std::tie(s.x2, s.y2)) s = {s.x2, s.y2, s.x1, s.y1};
      ++segments;
      if (++seen[s] == 2) shared += 2;
    }
  };
  for (int i = 0, n = GEOSGetNumGeometries_r(h, areas); i < n; ++i) {
    const GEOSGeometry* polygon = GEOSGetGeometryN_r(h, areas, i);
    if (GEOSGeomTypeId_r(h, polygon) != GEOS_POLYGON) continue;
    addRing(GEOSGetExteriorRing_r(h, polygon));
    for (int k = 0, holes = GEOSGetNumInteriorRings_r(h, polygon); k < holes; ++k)
      addRing(GEOSGetInteriorRingN_r(h, polygon, k));
  }
  return segments > 0 && 4 * shared >= segments;
}

// The members of areas in groups that touch or overlap, directly or through other members.
std::vector<std::vector<int>> touchingGroups(const std::vector<const GEOSGeometry*>& areas) {
  GEOSContextHandle_t h = context();
  GeometryTree tree;
  for (std::size_t i = 0; i < areas.size(); ++i) tree.add(areas[i], i);
  PreparedGeometries prepared(areas);
  std::vector<int> parent(areas.size());
  std::iota(parent.begin(), parent.end(), 0);
  auto root = [&](int i) {
    while (parent[std::size_t(i)] != i) i = parent[std::size_t(i)] = parent[std::size_t(parent[std::size_t(i)])];
    return i;
  };
  for (std::size_t i = 0; i < areas.size(); ++i)
    for (const std::size_t j : tree.near(envelopeOf(areas[i]))) {
      if (j <= i || root(int(i)) == root(int(j))) continue;
      if (GEOSPreparedIntersects_r(h, prepared.at(i), areas[j]) == 1) parent[std::size_t(root(int(j)))] = root(int(i));
    }
  std::vector<std::vector<int>> groups;
  std::vector<int> groupOf(areas.size(), -1);
  for (std::size_t i = 0; i < areas.size(); ++i) {
    int& group = groupOf[std::size_t(root(int(i)))];
    if (group < 0) {
      group = int(groups.size());
      groups.emplace_back();
    }
    groups[std::size_t(group)].push_back(int(i));
  }
  return groups;
}

// The union of a collection of areas that touch one another (see uniteAreas()).
GeometryPtr uniteTouching(GeometryPtr all) {
  GEOSContextHandle_t h = context();
  const int count = GEOSGetNumGeometries_r(h, all.get());
  if (count == 1) return GeometryPtr(GEOSGeom_clone_r(h, GEOSGetGeometryN_r(h, all.get(), 0)));
  if (std::size_t(count) > kNodedAtOnce) return uniteCollection(std::move(all));
  // The zero-width buffer of valid areas is their union. GEOS may reduce its precision to get
  // there, so it is kept only when it is a valid area no smaller than the largest member and no
  // larger than the members together.
  double sum = 0, largest = 0;
  for (int i = 0; i < count; ++i) {
    double area = 0;
    if (!GEOSArea_r(h, GEOSGetGeometryN_r(h, all.get(), i), &area)) return uniteCollection(std::move(all));
    sum += area;
    largest = std::max(largest, area);
  }
  if (GeometryPtr merged{GEOSBuffer_r(h, all.get(), 0, 8)}) {
    double area = -1;
    const double slack = 1e-9 * sum;
    if (GEOSArea_r(h, merged.get(), &area) && area >= largest - slack && area <= sum + slack &&
        GEOSGeom_getDimensions_r(h, merged.get()) == 2 && GEOSisValid_r(h, merged.get()) == 1)
      return merged;
  }
  return uniteCollection(std::move(all));
}

}  // namespace

GeometryPtr uniteAreas(std::vector<GeometryPtr> areas) {
  GEOSContextHandle_t h = context();
  GeometryPtr all = collect(std::move(areas));
  if (!all) return nullptr;
  // GEOS refuses areas that overlap (their union's area would be less than the sum of theirs).
  if (sharesEdges(all.get()))
    if (GeometryPtr merged{GEOSCoverageUnion_r(h, all.get())}; merged && GEOSisValid_r(h, merged.get()) == 1)
      return merged;

  std::vector<const GEOSGeometry*> members;
  for (int i = 0, n = GEOSGetNumGeometries_r(h, all.get()); i < n; ++i) members.push_back(GEOSGetGeometryN_r(h, all.get(), i));
  const std::vector<std::vector<int>> groups = touchingGroups(members);
  if (groups.size() == 1) return uniteTouching(std::move(all));
  // The groups are apart: their unions together are the union of all.
  std::vector<GeometryPtr> merged;
  merged.reserve(groups.size());
  for (const std::vector<int>& group : groups) {
    std::vector<GeometryPtr> copies;
    copies.reserve(group.size());
    for (const int i : group) copies.emplace_back(GEOSGeom_clone_r(h, members[std::size_t(i)]));
    merged.push_back(uniteTouching(collect(std::move(copies))));
  }
  return collect(std::move(merged));
}

}  // namespace cv::sym
