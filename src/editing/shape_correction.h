#pragma once
// Shape correction: a new or changed polygon is cut back so that it does not overlap the other
// features of its theme. Points and lines are never changed.

#include <QtGlobal>

#include "component/geometry_types.h"

namespace cv::mc {
class MapLayer;
}

enum class TCorrectionResult {
  Unchanged,    // not an area, or nothing of the theme overlaps it
  Corrected,    // the overlapping parts were cut away
  NothingLeft,  // the shape lies wholly within other features
};

// Cuts from shape every part that overlaps a feature of layer other than excludedId (the changed
// feature's own record; -1 for a new feature). The result is in corrected; shape itself when
// nothing was cut, a null shape when nothing is left.
TCorrectionResult CorrectShape(const cv::mc::MapLayer& layer, const cv::mc::Shape& shape, qint64 excludedId,
                               cv::mc::Shape& corrected);
