/*
 * Forms the union of a line or polygon theme over its editing extent and tidies it. Line results
 * get their parts joined end to end through joinInto, and polygon results are cleaned. The result
 * is then turned into map coordinates.
 */
#include "editing/union_theme.h"

#include <algorithm>
#include <cmath>

#include "component/map_layer.h"
#include "component/record_set.h"
#include "document/layer.h"
#include "editing/union_shapes.h"

namespace topology {

namespace {

bool near(const cv::mc::Point& a, const cv::mc::Point& b, double tolerance) {
  return std::hypot(a.x - b.x, a.y - b.y) <= tolerance;
}

// Appends part b to part a when an end of each meets; false when they do not meet.
bool joinInto(std::vector<cv::mc::Point>& a, std::vector<cv::mc::Point> b, double tolerance) {
  if (a.empty() || b.empty()) return false;
  // Ends that meet back to back or front to front mean b runs the other way, so it is reversed
  // before the two joins below are tried.
  if (near(a.back(), b.back(), tolerance) || near(a.front(), b.front(), tolerance)) std::reverse(b.begin(), b.end());
  if (near(a.back(), b.front(), tolerance)) {
    // b's first vertex lies at a's last one, so it is left out to avoid a repeated vertex.
    a.insert(a.end(), b.begin() + 1, b.end());
    return true;
  }
  if (near(b.back(), a.front(), tolerance)) {
    b.insert(b.end(), a.begin() + 1, a.end());
    a = std::move(b);
    return true;
  }
  return false;
}

}  // namespace

Shape JoinLineParts(const Shape& line, double tolerance) {
  if (line.type() != cv::mc::shapeLine) return line;
  std::vector<std::vector<cv::mc::Point>> parts = line.parts();
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < parts.size() && !joined; ++i)
      for (size_t j = i + 1; j < parts.size() && !joined; ++j)
        if (joinInto(parts[i], parts[j], tolerance)) {
          // After a join both loops stop and the scan starts again from the first pair, since the
          // longer part may now meet one that was passed before.
          parts.erase(parts.begin() + long(j));
          joined = true;
        }
  }
  return Shape::line(std::move(parts));
}

Shape ThemeUnion(const TLayer& theme, bool selectedOnly, double tolerance, const cv::mc::CoordinateSystem* mapSystem) {
  const cv::mc::MapLayer* layer = theme.MapLayer();
  if (!layer || (layer->shapeType() != cv::mc::shapeLine && layer->shapeType() != cv::mc::shapePolygon)) return {};
  const std::unique_ptr<cv::mc::RecordSet> records = selectedOnly ? theme.SelectedRecords() : layer->records();
  if (!records) return {};
  const cv::mc::Rect extent =
      theme.EditExtent && !theme.EditExtent->isEmpty() ? *theme.EditExtent : theme.Extent();
  // A tolerance of 0 here keeps each record's shape as it is; the tolerance is applied once to the
  // united result below.
  Shape result = UnionOfRecordSet(*records, extent, 0, Shape());
  if (result.isNull()) return {};
  if (tolerance != 0) {
    if (result.type() == cv::mc::shapeLine) {
      result = JoinLineParts(result, tolerance);
    } else {
      bool empty = false;
      const Shape cleaned = CleanPolygon(result, tolerance, false, &empty);
      if (!empty) result = cleaned;
    }
  }
  return theme.LayerToMap(result, mapSystem);
}

}  // namespace topology
