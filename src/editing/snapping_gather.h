#pragma once
// Gathering snapping candidates: the points of the snapping themes' features near a map point.

#include "document/layer_types.h"
#include "editing/snapping_coordinates.h"

class TLayer;
class TLayerManager;

namespace cv::mc {
struct FeatureGeometry;
}

// Adds the candidates of one feature (in map coordinates) around (x, y) by the snapping types:
// a point feature's point named label; a line's or polygon's vertices, segment mid-points and
// perpendicular feet that fall on their segments, named "(label)"; a polygon's centroid. Rings
// closed by repeating their first point count that point once. Other shapes give none. The
// centroid is offered only when the feature itself lies within tolerance of (x, y), as a
// distance search would find it.
void AddFeatureCandidates(GSnappingCoordinateList& list, const cv::mc::FeatureGeometry& feature, GSnappingTypes types,
                          const QString& label, double x, double y, double tolerance);

// Fills list with the candidates of the shown, readable snapping themes of the map within
// tolerance of the map point (x, y) (tolerance 0: each theme's own), or of theme alone when given.
// Features are found through the theme's spatial search, never by reading the whole theme. The
// list is sorted nearest first; with removeDuplicates equal neighbours are dropped.
void GatherSnappingPoints(const TLayerManager& manager, GSnappingCoordinateList& list, const TLayer* theme,
                          bool removeDuplicates, double tolerance, double x, double y);
