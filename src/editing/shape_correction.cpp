/*
 * Cuts a polygon, rectangle or ellipse back against the other features of its layer. Every feature
 * whose area meets the shape, apart from record excludedId, is united into one covered shape,
 * which is then subtracted. corrected is assigned before any return, so it is set in every case.
 */
#include "editing/shape_correction.h"

#include "component/geometry.h"
#include "component/map_layer.h"
#include "component/record_set.h"

TCorrectionResult CorrectShape(const cv::mc::MapLayer& layer, const cv::mc::Shape& shape, qint64 excludedId,
                               cv::mc::Shape& corrected) {
  using namespace cv::mc;
  corrected = shape;
  if (shape.type() != cv::mc::shapePolygon && shape.type() != cv::mc::shapeRectangle && shape.type() != cv::mc::shapeEllipse)
    return TCorrectionResult::Unchanged;
  // The neighbours whose areas meet the shape's area, found through the layer's spatial index.
  auto neighbours = layer.searchShape(shape, relationAreaIntersect);
  Shape covered;
  // A null record set ends the loop at once; null shapes are skipped, and the first usable shape
  // starts the union.
  for (; neighbours && !neighbours->isEOF(); neighbours->moveNext()) {
    if (neighbours->currentId() == excludedId) continue;
    const Shape other = neighbours->shape();
    if (other.isNull()) continue;
    covered = covered.isNull() ? other : geometry::unite(covered, other);
  }
  if (covered.isNull()) return TCorrectionResult::Unchanged;
  corrected = geometry::difference(shape, covered);
  // A null difference means other features cover the whole shape.
  return corrected.isNull() ? TCorrectionResult::NothingLeft : TCorrectionResult::Corrected;
}
