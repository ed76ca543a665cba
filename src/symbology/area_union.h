#pragma once
// The union of many areas (dissolved features, buffer zones), made the quickest way that gives a
// sound result.

#include <cstddef>
#include <vector>

#include "symbology/feature_geometry.h"

namespace cv::sym {

// The union of valid areas. Areas that share their edges vertex for vertex (parcels, districts)
// merge by dropping the shared edges. Others are first sorted into groups of areas that touch or
// overlap, directly or through others: areas apart need no merging. A group of up to
// kNodedAtOnce areas is merged by noding all its rings at once, far quicker than merging them
// pair by pair; a larger group (where noding at once grows slow), or one whose noded result is
// not a valid area of a plausible size, by the cascaded union of unite().
GeometryPtr uniteAreas(std::vector<GeometryPtr> areas);

constexpr std::size_t kNodedAtOnce = 5000;

}  // namespace cv::sym
