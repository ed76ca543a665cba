#pragma once
// Writes the features of a map's themes in the current view to a DXF drawing: base features (one
// layer per theme) and rendered features (one layer per renderer class, with TEXT entities for
// labels).

#include <QString>
#include <QStringList>
#include <optional>

class TLayerManager;

namespace cv::mc {
class CoordinateSystem;
}

enum TDxfExportMode { dxfBaseFeatures = 1, dxfRenderedFeatures = 2 };

// The DXF layer name of a theme or class: blanks, "." and "," become "_", in upper case.
QString DxfLayerName(const QString& name);

// Exports the map layers of the manager (only those named in themeNames, compared without regard
// to case, when it is given) in layer order. Shapes go from each theme's coordinate system into
// target when both are assigned. mode combines TDxfExportMode bits. False, with error set, when the
// file cannot be written; the old file is then left as it was.
bool ExportDXF(TLayerManager& manager, const QString& file, const std::optional<QStringList>& themeNames,
               const cv::mc::CoordinateSystem* target, double textHeight, int mode, QString* error = nullptr);
