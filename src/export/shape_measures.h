#pragma once
// The shape tokens of attribute values ("[SHAPE.AREA]", "[SHAPE.X]", ...): which measure a token
// names and its text for a shape, formatted with the map's measuring settings.

#include <QString>
#include <optional>

#include "component/geometry_types.h"

class TLayerManager;

// The measure name of a shape token ("AREA", "PERIMETER", "X", "Y", "LENGTH", "DIRECTION",
// "DEGREES", "DIRSOUTH", "DEGSOUTH"), or none when the text holds no token; the first token in
// that order wins.
std::optional<QString> ShapeTokenMeasure(const QString& text);

// The token's measure of a shape given in map coordinates; empty when the token does not apply to
// the shape's kind (an area of a line, a coordinate of a polygon).
QString ShapeMeasureText(const QString& measure, const cv::mc::Shape& mapShape, const TLayerManager& manager);
