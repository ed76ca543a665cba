#pragma once
// The attribute fields renderers draw by, checked against a layer's table. A renderer whose field
// the table lacks draws the layer plainly (with the layer's symbol); whoever shows the map tells
// the user once which fields are missing.

#include <QString>
#include <QStringList>

namespace cv::mc {

class MapLayer;
class Renderer;

// True when field names a field that the layer's table lacks; an empty name lacks nothing.
bool lacksField(const MapLayer& layer, const QString& field);

// The field whose values a classification or label renderer draws by; empty for other renderers.
QString drawingField(const Renderer& renderer);

// The fields that the classification and label renderers (a group's members and a label placer's
// background renderer included) draw by and the layer's table lacks, each name once, in the order
// the renderers are drawn.
QStringList missingFields(const Renderer& renderer, const MapLayer& layer);

}  // namespace cv::mc
