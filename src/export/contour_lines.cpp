/*
 * Merges contour line pieces. joinNearest grows one part at a time from the later parts. Each
 * merged part is then closed when its ends meet, cleared of spikes by removeSpikes, and rid of
 * repeated vertices.
 */
#include "export/contour_lines.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double distance(const cv::mc::Point& a, const cv::mc::Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Joins the later part nearest to parts[i] within the tolerance onto it; false when none is near.
bool joinNearest(std::vector<GLinePart>& parts, std::size_t i, double tolerance) {
  const GLinePart& a = parts[i];
  std::size_t best = 0;
  bool atEndOfA = false, atEndOfB = false;
  double nearest = std::numeric_limits<double>::max();
  for (std::size_t j = i + 1; j < parts.size(); ++j) {
    const GLinePart& b = parts[j];
    if (b.empty()) continue;
    for (const bool endOfA : {false, true})
      for (const bool endOfB : {false, true}) {
        const double d = distance(endOfA ? a.back() : a.front(), endOfB ? b.back() : b.front());
        if (d > tolerance || d > nearest) continue;
        nearest = d, best = j, atEndOfA = endOfA, atEndOfB = endOfB;
      }
  }
  // best starts at 0 and candidates start at i + 1, so 0 means no end lay within the tolerance.
  if (best == 0) return false;
  GLinePart b = std::move(parts[best]);
  parts.erase(parts.begin() + std::ptrdiff_t(best));
  GLinePart& joined = parts[i];
  // Both are turned so that the meeting ends come together: a's last vertex, then b's first.
  if (!atEndOfA) std::reverse(joined.begin(), joined.end());
  if (atEndOfB) std::reverse(b.begin(), b.end());
  // b's meeting vertex is kept beside a's, so two ends near one spot remain separate vertices; the
  // last step drops them only when within 1e-10.
  joined.insert(joined.end(), b.begin(), b.end());
  return true;
}

void removeSpikes(GLinePart& part, double tolerance) {
  for (bool removed = true; removed;) {
    removed = false;
    for (std::size_t k = 1; part.size() >= 3 && k + 1 < part.size();) {
      // Not advancing after an erase means the new neighbours are tested at once: in A, B, C with
      // A and C within the tolerance, B goes.
      if (distance(part[k - 1], part[k + 1]) <= tolerance) {
        part.erase(part.begin() + std::ptrdiff_t(k));
        removed = true;
      } else {
        ++k;
      }
    }
  }
}

}  // namespace

std::vector<GLinePart> MergeContourParts(std::vector<GLinePart> parts, double joinTolerance, double spikeTolerance) {
  std::erase_if(parts, [](const GLinePart& part) { return part.empty(); });
  for (std::size_t i = 0; i < parts.size();)
    if (!joinNearest(parts, i, joinTolerance)) ++i;
  for (GLinePart& part : parts) {
    if (part.size() >= 3 && distance(part.front(), part.back()) <= joinTolerance) part.back() = part.front();
    removeSpikes(part, spikeTolerance);
    GLinePart kept;
    for (const cv::mc::Point& p : part)
      if (kept.empty() || distance(kept.back(), p) > 1e-10) kept.push_back(p);
    part = std::move(kept);
  }
  return parts;
}
