#pragma once
// The map view as an enhanced metafile: a rectangle of the map at a scale on paper of a given size
// in millimetres, at a resolution, optionally with a coordinate grid. Symbols, lines and texts are
// scaled for the output resolution against the map's print resolution.

#include <QString>

#include <functional>

#include "component/geometry_types.h"
#include "export/coordinate_grid.h"

class TLayerManager;

namespace cv::mc {
class MapView;
}

// The largest side of a size-limited metafile, in pixels.
constexpr int kMaxMetafileSide = 16384;
// The largest side of any metafile: far beyond any paper, and within the format's coordinates.
constexpr double kMaxUnlimitedSide = 1e6;

struct TMetafileSize {
  int width = 0, height = 0;  // pixels
  double resolution = 0;      // pixels per inch, lowered when the limit shrank the picture
};

// The pixel size of widthMm x heightMm at resolution; without noSizeLimit a side above
// kMaxMetafileSide lowers the resolution until the longer side is kMaxMetafileSide. Empty (0 x 0)
// for sizes that are not positive or sides beyond kMaxUnlimitedSide.
TMetafileSize MetafilePixelSize(double widthMm, double heightMm, double resolution, bool noSizeLimit);

// The scale at which a rectangle fills paper of widthMm, as the view would show it when sized for
// the paper at 10 pixels a millimetre (with its 2-pixel margin); rounded to a whole number.
double RectangleScale(const cv::mc::Rect& rectangle, double widthMm, double heightMm);

// Draws rectangle at scale (0: the scale the rectangle has on the paper) into file. While it draws
// the manager is printing at that scale (themes follow their print visibility). False, with error
// set, when the sizes are not positive, there is no view or the file cannot be written (no file is
// then left under its name).
bool ExportRectangleMetafile(TLayerManager& manager, const QString& file, const cv::mc::Rect& rectangle, double scale,
                             double widthMm, double heightMm, double resolution, bool noSizeLimit,
                             const TGridOptions& grid, QString* error);

// ExportRectangleMetafile of the page rectangle at scale centred on the view.
bool ExportPageMetafile(TLayerManager& manager, const QString& file, double scale, double widthMm, double heightMm,
                        double resolution, bool noSizeLimit, const TGridOptions& grid, QString* error);

// The view as it shows now, at factor times its size and resolution (the larger side kept within
// kMaxMetafileSide), into file. False, with error set, when it cannot be written.
bool ExportViewMetafile(cv::mc::MapView& view, const QString& file, double factor, QString* error);

// The resolution in dots per inch of an installed printer, 0 when it has none; what the printer
// support of the windows answers, installed when the program starts. Until then a map's reference
// printer is never found and metafiles take the map's print resolution.
using TPrinterResolution = std::function<double(const QString& printerName)>;
void SetPrinterResolution(TPrinterResolution resolution);
