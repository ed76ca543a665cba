#include "draw_context.h"

namespace cv::mc {

bool LabelSpace::isFree(const QPolygonF& area) const {
  const QRectF box = area.boundingRect();
  for (const auto& [takenBox, takenArea] : taken_)
    if (takenBox.intersects(box) && takenArea.intersects(area)) return false;
  return true;
}

void LabelSpace::take(const QPolygonF& area) { taken_.emplace_back(area.boundingRect(), area); }

}  // namespace cv::mc
