#pragma once
// Look-ups of single features shared by the query and selection commands.

#include <QString>
#include <optional>

#include "component/geometry_types.h"

class TLayer;
class TLayerManager;

// A point and a distance given in map coordinates, brought into a theme's coordinates: the point
// and a second one the distance further east are transformed, the distance between the two
// results being the distance there. None when the point cannot be transformed.
struct TLayerPoint {
  cv::mc::Point point;
  double tolerance = 0;
};
std::optional<TLayerPoint> PointInLayer(const TLayerManager& manager, const TLayer& layer, const cv::mc::Point& mapPoint,
                                        double mapTolerance);

// The shape, in the theme's coordinates, of the first feature whose field equals the value, after
// passing over occurrence earlier ones (in feature order): for a number field the value read as a
// number (a text that is not one matches nothing), otherwise the text. The field name and the
// value are quoted in the attribute filter, never spliced into it. A null shape when none matches
// or the field is missing. A theme with an attribute index of the field is answered by the index
// (in the same order: equal keys keep feature order); when the index fails, by the table.
cv::mc::Shape FindAttributeShape(const TLayer& layer, const QString& field, const QString& value, qint64 occurrence = 0);
