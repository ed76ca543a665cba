/*
 * Turns the features of the snapping themes near a map point into snapping candidates.
 * GatherSnappingPoints walks the layer manager's themes and searches each eligible one in a box of
 * its tolerance. When a theme is projected, it moves each feature's points into map coordinates.
 * It then hands each feature to AddFeatureCandidates, which adds vertices, mid-points,
 * perpendicular feet and centroids according to the theme's snapping types. The small segment
 * helpers serve both the feet and the centroid's distance test.
 */
#include "editing/snapping_gather.h"

#include <QVariantList>

#include <cmath>
#include <memory>
#include <vector>

#include "component/coordinate_system.h"
#include "component/geometry.h"
#include "component/map_layer.h"
#include "document/layer.h"
#include "document/layer_manager.h"

namespace {

struct Segment {
  cv::mc::Point a, b;
};

// Projects (x, y) onto the infinite line through the segment, and t is not clamped, so the foot
// may fall beyond either end. For (0,0)-(10,0) and (3,4): t = 30/100 = 0.3, so the foot is (3,0).
// A segment of no length returns its start, which footOnSegment then accepts.
cv::mc::Point footOf(const Segment& s, double x, double y) {
  const double dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
  const double squared = dx * dx + dy * dy;
  if (squared == 0) return s.a;
  const double t = ((x - s.a.x) * dx + (y - s.a.y) * dy) / squared;
  return {s.a.x + t * dx, s.a.y + t * dy};
}

// The foot lies on the segment when it is no farther from either end than the segment is long.
bool footOnSegment(const cv::mc::Point& foot, const Segment& s) {
  const double length = std::hypot(s.b.x - s.a.x, s.b.y - s.a.y);
  return std::hypot(foot.x - s.a.x, foot.y - s.a.y) <= length && std::hypot(foot.x - s.b.x, foot.y - s.b.y) <= length;
}

// Gives the distance from (x, y) to the nearest point of the segment: the perpendicular distance
// when its foot lies on the segment, else the distance to the nearer end. For (0,0)-(10,0) and
// (-2,1), the foot (-2,0) is 12 from the far end, so the result is hypot(2,1) ≈ 2.24.
double distanceToSegment(const Segment& s, double x, double y) {
  const cv::mc::Point foot = footOf(s, x, y);
  if (footOnSegment(foot, s)) return std::hypot(foot.x - x, foot.y - y);
  return std::min(std::hypot(s.a.x - x, s.a.y - y), std::hypot(s.b.x - x, s.b.y - y));
}

}  // namespace

void AddFeatureCandidates(GSnappingCoordinateList& list, const cv::mc::FeatureGeometry& feature, GSnappingTypes types,
                          const QString& label, double x, double y, double tolerance) {
  const bool coordinates = types & SnappingTypeBit(snapCoordinate);
  const bool midPoints = types & SnappingTypeBit(snapMidPoint);
  const bool centroid = types & SnappingTypeBit(snapCentroid);
  const bool feet = types & SnappingTypeBit(snapLine);
  // A feature with no points gives nothing, and a point feature offers only its first point, under
  // the bare label.
  if (feature.pointCount <= 0) return;
  if (feature.type == cv::mc::shapePoint) {
    if (coordinates) list.Add(label, feature.xy[0], feature.xy[1]);
    return;
  }
  const bool polygon = feature.type == cv::mc::shapePolygon;
  if (!polygon && feature.type != cv::mc::shapeLine) return;

  const QString name = u'(' + label + u')';
  double nearest = INFINITY;  // distance from (x, y) to the feature's lines
  std::vector<std::vector<cv::mc::Point>> rings;
  auto addSegment = [&](const Segment& s) {
    if (midPoints) list.Add(name, (s.a.x + s.b.x) / 2, (s.a.y + s.b.y) / 2);
    if (feet) {
      const cv::mc::Point foot = footOf(s, x, y);
      if (footOnSegment(foot, s)) list.Add(name, foot.x, foot.y);
    }
    // Kept only for the centroid test below, so a centroid counts when (x, y) is near any edge of
    // the feature.
    if (centroid) nearest = std::min(nearest, distanceToSegment(s, x, y));
  };
  for (int part = 0; part < feature.partCount; ++part) {
    const int first = feature.partStarts[part];
    int end = part + 1 < feature.partCount ? feature.partStarts[part + 1] : feature.pointCount;
    auto at = [&](int i) { return cv::mc::Point{feature.xy[2 * i], feature.xy[2 * i + 1]}; };
    if (polygon && end - first > 1 && at(end - 1) == at(first)) --end;  // the ring's closing repeat
    for (int i = first; i < end; ++i) {
      const cv::mc::Point p = at(i);
      if (coordinates) list.Add(name, p.x, p.y);
      if (i > first) addSegment({at(i - 1), p});
    }
    // The closing edge of a polygon ring runs from its last kept point back to the first. A ring
    // of one point gives a segment of no length, whose mid-point and foot are both that point.
    if (polygon && end > first) {
      addSegment({at(end - 1), at(first)});
      if (centroid) {
        std::vector<cv::mc::Point> ring;
        for (int i = first; i < end; ++i) ring.push_back(at(i));
        // Each ring is rebuilt closed for the polygon whose centroid is taken.
        ring.push_back(at(first));
        rings.push_back(std::move(ring));
      }
    }
  }
  if (polygon && centroid && !rings.empty()) {
    const cv::mc::Shape shape = cv::mc::Shape::polygon(std::move(rings));
    const cv::mc::Point c = shape.centroid();
    // Both tests use tolerance: the centroid itself must be near (x, y), and (x, y) must be near
    // an edge or inside the polygon. A centroid that merely lies near the mouse is thus not
    // offered for a polygon whose outline is far and which does not contain the mouse.
    if (std::hypot(c.x - x, c.y - y) <= tolerance &&
        (nearest <= tolerance || cv::mc::geometry::pointInPolygon({x, y}, shape)))
      list.Add(name, c.x, c.y);
  }
}

void GatherSnappingPoints(const TLayerManager& manager, GSnappingCoordinateList& list, const TLayer* theme,
                          bool removeDuplicates, double tolerance, double x, double y) {
  const cv::mc::CoordinateSystem* mapSystem = manager.MapCoordinateSystem.get();
  for (const auto& layer : manager.Layers()) {
    if (theme && layer.get() != theme) continue;
    if (!layer->IsMapLayer() || !layer->Accessible || !layer->IsVisible || !layer->SnappingLayer) continue;
    const cv::mc::MapLayer* source = layer->MapLayer();
    if (!source) continue;
    // A tolerance of 0 means each theme's own SnappingTolerance, and the search box extends by
    // that amount on each side of (x, y).
    const double t = tolerance != 0 ? tolerance : layer->SnappingTolerance;
    cv::mc::Rect box{x - t, y + t, x + t, y - t};
    // Features come in the theme's coordinates and their candidates go out in the map's.
    std::unique_ptr<cv::mc::CoordinateTransform> toMap;
    if (layer->IsProjected() && mapSystem && mapSystem->isValid()) {
      // The search box is moved into the theme's coordinates because visitFeatures searches there;
      // toMap then carries each feature's points back.
      box = cv::mc::CoordinateTransform(*mapSystem, *layer->CoordinateSystem).transform(box);
      toMap = std::make_unique<cv::mc::CoordinateTransform>(*layer->CoordinateSystem, *mapSystem);
    }
    QStringList fields;
    // The ID field is requested only when the theme has it, so values[0] is either the label or
    // absent.
    if (!layer->IDField.isEmpty() && source->fieldIndex(layer->IDField) >= 0) fields << layer->IDField;
    GSnappingCoordinateList found;
    std::vector<double> converted;
    source->visitFeatures(box, fields, [&](const cv::mc::FeatureGeometry& g, const QVariantList& values) {
      const QString label = values.isEmpty() || values[0].isNull() ? QString() : values[0].toString();
      if (!toMap) {
        AddFeatureCandidates(found, g, layer->SnappingTypes, label, x, y, t);
        return;
      }
      // converted is reused across features. inMap shares every field of g but points at the
      // transformed copy, which stays valid only during this callback; list.Add copies the numbers
      // it keeps.
      converted.assign(g.xy, g.xy + 2 * g.pointCount);
      toMap->transform(converted.data(), g.pointCount);
      cv::mc::FeatureGeometry inMap = g;
      inMap.xy = converted.data();
      AddFeatureCandidates(found, inMap, layer->SnappingTypes, label, x, y, t);
    });
    // Each theme is trimmed to its own tolerance before joining list, while entries already in
    // list, such as a sketch's vertices, are not trimmed.
    found.RemoveBeyond(t, x, y);
    list.AddCopies(found);
  }
  // The sort covers the whole list, so index 0 is the nearest of all. Equal points share a
  // distance and so fall into the same run after sorting. With adjacentOnly, two equal points
  // split by a different point at that same distance both stay.
  list.SortByDistance(x, y);
  if (removeDuplicates) list.RemoveDuplicates(true);
}
