#include "editing/feature_splitting.h"

#include <algorithm>
#include <cmath>

#include "component/geometry.h"
#include "export/plane_geometry.h"

namespace splitting {

namespace {

// A vertex of a line being cut; cut: a piece ends and the next begins here.
struct CutVertex {
  Point at;
  bool cut = false;
};

// The tolerance, at least the precision of computed crossings on coordinates of this size, so that
// a split tolerance of 0 still finds the crossings on the lines they were computed from.
double atLeastPrecision(double t, const Path& path) {
  double magnitude = 0;
  for (const Point& p : path) magnitude = std::max({magnitude, std::abs(p.x), std::abs(p.y)});
  return std::max(t, 1e-10 * (1 + magnitude));
}

bool nearAny(const Point& p, const std::vector<Point>& points, double t) {
  return std::any_of(points.begin(), points.end(), [&](const Point& q) { return Distance(p, q) <= t; });
}

// The cuts of the segment a-b from the points (see CutLineAtPoints), in the order found.
std::vector<Point> segmentCuts(const Point& a, const Point& b, bool bIsLast, const std::vector<Point>& points, double t) {
  std::vector<Point> cuts;
  for (const Point& p : points) {
    std::optional<Point> cut;
    if (Distance(p, a) > t && Distance(p, b) > t) {
      const std::optional<Point> foot = PerpendicularFoot(p, a, b);
      if (foot && Distance(*foot, p) <= t) cut = p;
    } else if (Distance(p, b) <= t && !bIsLast) {
      cut = b;
    }
    if (cut && !nearAny(*cut, cuts, t)) cuts.push_back(*cut);
  }
  return cuts;
}

// The vertices kept of the sequence: each farther than t from the one kept before it.
std::vector<CutVertex> thinned(const std::vector<CutVertex>& sequence, double t) {
  std::vector<CutVertex> kept{{sequence.front().at, false}};
  bool carried = false;
  for (size_t k = 1; k < sequence.size(); ++k) {
    const bool last = k + 1 == sequence.size();
    const CutVertex& vertex = sequence[k];
    if (Distance(vertex.at, kept.back().at) > t) {
      kept.push_back({vertex.at, !last && (vertex.cut || carried)});
      carried = false;
    } else if (last && kept.size() > 1) {
      // The line keeps its end where it was; the vertex just before it gives way.
      kept.back() = {vertex.at, false};
    } else {
      carried = carried || vertex.cut;
    }
  }
  return kept;
}

// Puts c into the path at the first segment on which it lies within t (its perpendicular foot
// there within t of it), unless it is already a vertex. A closed path also has the segment from
// its last vertex back to its first. False when no segment carries it.
bool insertPoint(Path& path, const Point& c, double t, bool closed) {
  if (std::find(path.begin(), path.end(), c) != path.end()) return true;
  const size_t n = path.size();
  const size_t segments = closed ? n : n - 1;
  for (size_t k = 0; k < segments; ++k) {
    const Point& a = path[k];
    const Point& b = path[(k + 1) % n];
    const std::optional<Point> foot = PerpendicularFoot(c, a, b);
    if (foot && Distance(*foot, c) <= t) {
      path.insert(path.begin() + std::ptrdiff_t(k + 1), c);
      return true;
    }
  }
  return false;
}

// The position of the first vertex at c other than skip; -1 when there is none.
int positionOf(const Path& path, const Point& c, int skip = -1) {
  for (size_t k = 0; k < path.size(); ++k)
    if (int(k) != skip && path[k] == c) return int(k);
  return -1;
}

// The vertices of the path from position from to position to, in that direction, appended to out.
void appendRun(Path& out, const Path& path, int from, int to) {
  const int step = from <= to ? 1 : -1;
  for (int k = from;; k += step) {
    out.push_back(path[size_t(k)]);
    if (k == to) break;
  }
}

Shape closedPolygon(Path ring) {
  ring.push_back(ring.front());
  return Shape::polygon({std::move(ring)});
}

}  // namespace

std::vector<Path> CutLineAtPoints(const Path& line, const std::vector<Point>& points, double t) {
  if (line.size() < 2) return {line};
  t = atLeastPrecision(t, line);
  const size_t last = line.size() - 1;
  std::vector<CutVertex> sequence;
  for (size_t i = 0; i < last; ++i) {
    const Point& a = line[i];
    std::vector<Point> cuts = segmentCuts(a, line[i + 1], i + 1 == last, points, t);
    std::sort(cuts.begin(), cuts.end(), [&](const Point& p, const Point& q) { return Distance(a, p) < Distance(a, q); });
    sequence.push_back({a, false});
    for (const Point& cut : cuts)
      if (Distance(cut, a) > t) sequence.push_back({cut, true});
  }
  sequence.push_back({line[last], false});
  const std::vector<CutVertex> kept = thinned(sequence, t);
  if (kept.size() < 2) return {line};
  std::vector<Path> pieces(1);
  for (const CutVertex& vertex : kept) {
    pieces.back().push_back(vertex.at);
    if (vertex.cut) pieces.push_back({vertex.at});
  }
  return pieces;
}

std::optional<std::pair<Shape, Shape>> CutPolygonAlongLine(const Shape& polygon, const Path& cutter, double t) {
  if (polygon.type() != cv::mc::shapePolygon || polygon.parts().size() != 1 || cutter.size() < 2) return std::nullopt;
  if (cv::mc::geometry::pointInPolygon(cutter.front(), polygon) || cv::mc::geometry::pointInPolygon(cutter.back(), polygon))
    return std::nullopt;
  Path ring = polygon.parts().front();
  if (ring.size() > 1 && ring.front() == ring.back()) ring.pop_back();
  if (ring.size() < 3) return std::nullopt;
  t = atLeastPrecision(t, ring);

  // The crossing points, of those within t of one another the first.
  std::vector<Point> crossings;
  const Shape found = cv::mc::geometry::crossings(polygon, Shape::line({cutter}));
  for (const auto& part : found.parts())
    for (const Point& p : part)
      if (!nearAny(p, crossings, t)) crossings.push_back(p);
  if (crossings.empty() || crossings.size() > 2) return std::nullopt;
  const Point first = crossings.front();
  const Point second = crossings.size() == 2 ? crossings.back() : first;
  const bool single = Distance(first, second) <= t;

  Path line = cutter;
  for (const Point& c : single ? std::vector<Point>{first} : std::vector<Point>{first, second})
    if (!insertPoint(ring, c, t, true) || !insertPoint(line, c, t, false)) return std::nullopt;
  // A single point stands for both cut points: the ring must pass through it twice.
  const int ringFirst = positionOf(ring, first);
  const int ringSecond = positionOf(ring, single ? first : second, ringFirst);
  const int lineFirst = positionOf(line, first);
  const int lineSecond = single ? lineFirst : positionOf(line, second, lineFirst);
  if (ringFirst < 0 || ringSecond < 0 || lineFirst < 0 || lineSecond < 0) return std::nullopt;
  const bool inOrder = ringFirst < ringSecond;
  const int i = inOrder ? ringFirst : ringSecond, j = inOrder ? ringSecond : ringFirst;
  const int a = inOrder ? lineFirst : lineSecond, b = inOrder ? lineSecond : lineFirst;

  // The ring up to i, along the line to j, on round the ring; and the ring between i and j back
  // along the line.
  Path one(ring.begin(), ring.begin() + i);
  appendRun(one, line, a, b);
  one.insert(one.end(), ring.begin() + j + 1, ring.end());
  Path two(ring.begin() + i + 1, ring.begin() + j);
  appendRun(two, line, b, a);
  if (one.size() <= 2 || two.size() <= 2) return std::nullopt;
  return std::make_pair(closedPolygon(std::move(one)), closedPolygon(std::move(two)));
}

Path LengthenedLine(const Path& line, double distance) {
  Path longer = line;
  if (line.size() < 2) return longer;
  const GDirection start = Direction(line[1], line[0]);
  if (start.ok) longer.front() = PolarPoint(line[0], distance, start.angle);
  const GDirection end = Direction(line[line.size() - 2], line.back());
  if (end.ok) longer.back() = PolarPoint(line.back(), distance, end.angle);
  return longer;
}

}  // namespace splitting
