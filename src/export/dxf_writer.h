#pragma once
// Writes a drawing as an ASCII DXF file of Release 12 ("AC1009"): a header with the drawing's
// extents, the entities layer by layer, and the end mark. No tables or blocks are written; a layer
// exists by being named on its entities. Every group is its code, CR LF, its value, CR LF; reals are
// written with 15 decimals and a "." whatever the locale.

#include <QByteArray>
#include <QString>

#include "export/dxf_drawing.h"

namespace cv::dxf {

class Writer {
public:
  // The whole file as text.
  static QByteArray write(const Drawing& drawing);
  // Writes through a temporary file in the same folder that replaces the file only when complete;
  // false (error set) when the folder cannot be written.
  static bool saveToFile(const Drawing& drawing, const QString& path, QString* error = nullptr);
};

}  // namespace cv::dxf
