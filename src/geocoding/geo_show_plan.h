#pragma once
// How a geocode node is shown on the map: the extent of its subtree either at the index's zoom
// scale around its centre (flashed there), or as a whole when the index zooms to shapes and the
// extent is a box.

#include "component/geometry_types.h"

class TGeoIndex;
class TGeoNode;

struct TGeoShowPlan {
  bool HasLocation = false;  // nothing to show without one
  bool ToScale = true;       // zoom to Place at Scale and flash it there; otherwise show Box
  cv::mc::Point Place;       // the point, or the centre of the box
  cv::mc::Rect Box;
  double Scale = 1000;

  // index may be null (a node no match holds): scale 1000, zoom to scale.
  static TGeoShowPlan of(const TGeoNode& node, const TGeoIndex* index);
};
