#pragma once
// Quality checks of a polygon theme within an area: twisted polygons and their self-crossings,
// spikes, slivers, polygons and polygon parts below an area, overlaps and uncovered holes. They
// read the theme and never change a feature; findings come back in map coordinates.

#include <QString>
#include <vector>

#include "editing/topology_geometry.h"

class TLayer;
class TLayerManager;

namespace cv::mc {
class CoordinateSystem;
}

struct TopologyFindings {
  int Count = 0;
  std::vector<cv::mc::Shape> Shapes;
  double TotalArea = 0;  // the hole checks only
  bool Succeeded = true;  // the hole checks: false when the union of the polygons failed
};

class TTopologyChecks {
public:
  // area is in map coordinates; a null area makes every check find nothing.
  TTopologyChecks(TLayerManager& manager, TLayer& theme, const cv::mc::Shape& area, bool showProgress);

  TopologyFindings CheckTwists();
  // The points where the rings of a polygon cross themselves (used on twisted polygons).
  static std::vector<cv::mc::Point> FindCrossings(const cv::mc::Shape& polygon);
  // A triangle per vertex where the outline turns back on itself within angleTolerance radians.
  TopologyFindings CheckSpikes(double angleTolerance, double minimumSegmentLength);
  TopologyFindings CheckSlivers(double ratio);
  TopologyFindings CheckArea(double tolerance);
  TopologyFindings CheckPartArea(double tolerance);
  // Each overlap is recorded from both sides; Count is half the recorded shapes.
  TopologyFindings CheckOverlaps();
  TopologyFindings CheckHoles(double minimumArea, double maximumArea);
  // As CheckHoles, one point per hole (at the centroid of the hole shrunk by the side of the
  // smallest hole's square).
  TopologyFindings FindHoles(double minimumArea, double maximumArea);

private:
  struct Feature {
    qint64 fid;
    cv::mc::Shape shape;  // theme coordinates
  };
  // The theme's features whose interior meets the area, read once.
  const std::vector<Feature>& Features();
  cv::mc::Shape ToMap(const cv::mc::Shape& shape) const;
  cv::mc::Shape ToLayer(const cv::mc::Shape& shape) const;
  // Visits the polygon features in map coordinates under the check's progress text.
  template <typename Visit>
  void EachFeature(const QString& progressText, bool polygonsOnly, Visit visit);
  TopologyFindings Holes(double minimumArea, double maximumArea, bool asPoints);

  TLayerManager& manager_;
  TLayer& theme_;
  cv::mc::Shape area_;
  bool showProgress_;
  const cv::mc::CoordinateSystem* mapSystem_;
  bool featuresRead_ = false;
  std::vector<Feature> features_;
};
