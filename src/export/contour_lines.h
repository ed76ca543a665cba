#pragma once
// Merging the pieces of contour lines of one height into as few lines as their ends allow.

#include <vector>

#include "component/geometry_types.h"

using GLinePart = std::vector<cv::mc::Point>;

// Cleans the parts in four steps: (1) joining: each part in turn takes the later part whose
// nearest pair of end vertices lies within joinTolerance (the nearest, the last of equal
// distance), reversed as needed, until none is that close; (2) closing: a part of three or more
// vertices whose ends lie within joinTolerance ends on its first vertex; (3) spikes: a vertex
// whose two neighbours lie within spikeTolerance of each other goes, until a pass removes none;
// (4) a vertex within 1e-10 of the one before it goes.
std::vector<GLinePart> MergeContourParts(std::vector<GLinePart> parts, double joinTolerance, double spikeTolerance);
