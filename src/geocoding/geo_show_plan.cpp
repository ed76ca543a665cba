/*
 * Builds a plan from a node's subtree extent. An unlocated node gives an empty plan. A located one
 * gets the box, the point or the box's centre, and the index's zoom scale, or 1000 without one. It
 * also records whether to zoom to scale.
 */
#include "geocoding/geo_show_plan.h"

#include "geocoding/geo_index.h"

TGeoShowPlan TGeoShowPlan::of(const TGeoNode& node, const TGeoIndex* index) {
  TGeoShowPlan plan;
  const TGeoExtent extent = node.GetExtent();
  plan.HasLocation = extent.HasLocation;
  if (!plan.HasLocation) return plan;
  plan.Box = cv::mc::Rect::fromPoints(extent.XMin, extent.YMin, extent.XMax, extent.YMax);
  plan.Place = extent.IsPoint ? cv::mc::Point{extent.XMin, extent.YMin}
                              : cv::mc::Point{extent.XMin + (extent.XMax - extent.XMin) / 2,
                                              extent.YMin + (extent.YMax - extent.YMin) / 2};
  plan.Scale = index && index->ZoomScale != 0 ? index->ZoomScale : 1000;
  // A point always zooms to scale, since a box of no size cannot be shown as a whole.
  plan.ToScale = extent.IsPoint || !index || index->ZoomMode == geoToScale;
  return plan;
}
