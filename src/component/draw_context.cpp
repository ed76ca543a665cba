#include "draw_context.h"

#include <algorithm>
#include <cmath>

namespace cv::mc {

namespace {

constexpr double cellSide = 64;     // device pixels
constexpr int mostCellsFiled = 64;  // cells an area may span and still be filed in each of them
// Cell numbers stay well inside int whatever the coordinates (labels far off the device included).
constexpr double cellLimit = 1 << 24;

int cellNumber(double coordinate) {
  if (std::isnan(coordinate)) return 0;
  return int(std::clamp(std::floor(coordinate / cellSide), -cellLimit, cellLimit));
}

// Whether a polygon is an axis-aligned rectangle (a label that is not turned), which its box
// then compares exactly.
bool isRectangle(const QPolygonF& area, const QRectF& box) {
  if (area.size() < 4 || area.size() > 5) return false;
  for (const QPointF& p : area)
    if ((p.x() != box.left() && p.x() != box.right()) || (p.y() != box.top() && p.y() != box.bottom())) return false;
  return true;
}

}  // namespace

bool LabelSpace::CellRange::tooLarge() const {
  return (qint64(right) - left + 1) * (qint64(bottom) - top + 1) > mostCellsFiled;
}

LabelSpace::CellRange LabelSpace::cellsOf(const QRectF& box) {
  return {cellNumber(box.left()), cellNumber(box.top()), cellNumber(box.right()), cellNumber(box.bottom())};
}

bool LabelSpace::overlaps(const Taken& taken, const QRectF& box, const QPolygonF& area, bool rectangle) const {
  if (!taken.box.intersects(box)) return false;
  return (rectangle && taken.rectangle) || taken.area.intersects(area);
}

bool LabelSpace::isFree(const QPolygonF& area) const {
  const QRectF box = area.boundingRect();
  const bool rectangle = isRectangle(area, box);
  for (int i : large_)
    if (overlaps(taken_[size_t(i)], box, area, rectangle)) return false;
  const CellRange cells = cellsOf(box);
  if (cells.tooLarge()) {
    for (const Taken& t : taken_)
      if (overlaps(t, box, area, rectangle)) return false;
    return true;
  }
  for (int x = cells.left; x <= cells.right; ++x)
    for (int y = cells.top; y <= cells.bottom; ++y) {
      const auto found = cells_.find(cellKey(x, y));
      if (found == cells_.end()) continue;
      for (int i : found->second)
        if (overlaps(taken_[size_t(i)], box, area, rectangle)) return false;
    }
  return true;
}

void LabelSpace::take(const QPolygonF& area) {
  const QRectF box = area.boundingRect();
  const int index = int(taken_.size());
  taken_.push_back({box, area, isRectangle(area, box)});
  const CellRange cells = cellsOf(box);
  if (cells.tooLarge()) {
    large_.push_back(index);
    return;
  }
  for (int x = cells.left; x <= cells.right; ++x)
    for (int y = cells.top; y <= cells.bottom; ++y) cells_[cellKey(x, y)].push_back(index);
}

void LabelSpace::clear() {
  taken_.clear();
  cells_.clear();
  large_.clear();
}

}  // namespace cv::mc
