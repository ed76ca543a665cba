#pragma once
// A theme's features for the renderers' geometry work: read once for a box, converted to GEOS
// geometries when an operation needs them, with the GEOS objects the work is built from (owned
// collections, an STRtree of line parts, prepared geometries) held by small owners.

#include <QStringList>
#include <QVariantList>
#include <atomic>
#include <vector>

#include "component/geometry_types.h"
#include "component/geos_convert.h"

namespace cv::mc {
class MapLayer;
}

namespace cv::sym {

using cv::mc::geos::GeometryPtr;

struct SourceFeature {
  cv::mc::Shape shape;  // in the layer's coordinates
  QVariantList values;  // of the fields asked for, in their order
};

// The features of layer whose boxes meet box, with the values of fields. False when the layer
// could not be read (its lastError says why) or cancel was set.
bool readFeatures(const cv::mc::MapLayer& layer, const cv::mc::Rect& box, const QStringList& fields,
                  std::vector<SourceFeature>& out, const std::atomic<bool>* cancel = nullptr);

// The shape as a GEOS geometry; an area that is not valid (a ring crossing itself, a hole
// outside its shell) is repaired to the area it encloses, and is null when nothing is left.
GeometryPtr validGeometry(const cv::mc::Shape& shape);
// The lines of a shape, one line string per line part or polygon ring; none for points.
std::vector<GeometryPtr> lineStrings(const cv::mc::Shape& shape);
// One line part of a feature (a ring of an area), with its ends.
struct LinePart {
  GeometryPtr line;
  cv::mc::Point first, last;
};
std::vector<LinePart> lineParts(const std::vector<SourceFeature>& features);
// One collection of the given GEOS type owning every non-null geometry of parts; null when none.
GeometryPtr collect(std::vector<GeometryPtr> parts, int geosType = GEOS_GEOMETRYCOLLECTION);
// The union of the geometries (cascaded: neighbours are merged first, through an STRtree); an
// input GEOS refuses is repaired and the union tried again. Null when it still fails.
GeometryPtr unite(std::vector<GeometryPtr> parts, double gridSize = 0);
// The same for the members of the collection all.
GeometryPtr uniteCollection(GeometryPtr all, double gridSize = 0);
// Every polygon, line or point of g of dimension dim (-1: its highest), as a geometry of g or as
// a shape of its own.
std::vector<const GEOSGeometry*> singleGeometries(const GEOSGeometry* g, int dim = -1);
std::vector<cv::mc::Shape> singleShapes(const GEOSGeometry* g, int dim = -1);
// A point on the area (its centre when that lies inside), or the middle of a line; null otherwise.
cv::mc::Shape labelPoint(const cv::mc::Shape& shape);

// An STRtree of geometries it does not own, found by the index they were added with.
class GeometryTree {
public:
  GeometryTree();
  ~GeometryTree();
  GeometryTree(const GeometryTree&) = delete;
  GeometryTree& operator=(const GeometryTree&) = delete;

  void add(const GEOSGeometry* g, std::size_t index);
  // Indices of the geometries whose envelopes meet the box (in no particular order).
  std::vector<std::size_t> near(const cv::mc::Rect& box) const;

private:
  GEOSSTRtree* tree_;
};

// Prepared forms of geometries it does not own, made when first asked for.
class PreparedGeometries {
public:
  explicit PreparedGeometries(std::vector<const GEOSGeometry*> geometries);
  ~PreparedGeometries();
  PreparedGeometries(const PreparedGeometries&) = delete;
  PreparedGeometries& operator=(const PreparedGeometries&) = delete;

  const GEOSPreparedGeometry* at(std::size_t index);

private:
  std::vector<const GEOSGeometry*> geometries_;
  std::vector<const GEOSPreparedGeometry*> prepared_;
};

// The line parts of features (the rings of areas among them), with an STRtree of them and their
// prepared forms, to find the lines that meet a point or a line.
class IndexedLines {
public:
  explicit IndexedLines(const std::vector<SourceFeature>& features);

  std::size_t size() const { return parts_.size(); }
  const LinePart& part(std::size_t index) const { return parts_[index]; }
  const GEOSGeometry* line(std::size_t index) const { return parts_[index].line.get(); }
  // Indices of the lines whose envelopes meet the box.
  std::vector<std::size_t> near(const cv::mc::Rect& box) const { return tree_.near(box); }
  const GEOSPreparedGeometry* prepared(std::size_t index) { return prepared_.at(index); }

private:
  std::vector<LinePart> parts_;
  GeometryTree tree_;
  PreparedGeometries prepared_;
};

cv::mc::Rect envelopeOf(const GEOSGeometry* g);
// The box grown by dx on the left and right and dy at the top and bottom.
cv::mc::Rect grown(const cv::mc::Rect& box, double dx, double dy);

}  // namespace cv::sym
