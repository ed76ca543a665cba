#pragma once
// A feature data set that is not a theme of the map, opened the way Add Theme opens it: a
// shapefile, or a class of a coverage (the coverage folder's data set, "ROADS.AAT").

#include <QString>
#include <memory>

namespace cv::mc {
class MapLayer;
}

// The component's layer of the data set; null with the reason in error when it cannot be opened.
std::shared_ptr<cv::mc::MapLayer> OpenFeatureSource(const QString& path, bool isCoverage, QString& error);
