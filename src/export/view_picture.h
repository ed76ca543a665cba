#pragma once
// Pictures of the map view as image files (BMP, JPEG) and the world files that place them in map
// coordinates.

#include <QImage>
#include <QSize>
#include <QString>

#include "component/geometry_types.h"

class TLayerManager;

namespace cv::mc {
class MapView;
}

// The largest side of an exported picture, in pixels.
constexpr int kMaxPictureSide = 16384;

// The view's layers and tracking layer drawn over extent onto a picture of size pixels, on the
// view's background colour. factor scales symbols, lines and text as for an output of factor times
// the screen's resolution.
QImage RenderViewPicture(cv::mc::MapView& view, const cv::mc::Rect& extent, QSize size, double factor);

// The picture size for a view of size pixels at an export factor, both sides kept within
// kMaxPictureSide with the aspect unchanged; empty when size or factor is not positive.
QSize ExportPictureSize(QSize size, double factor);

// Writes the picture in format ("BMP" or "JPG"; quality 1..100 for JPEG, -1 for the default)
// through a temporary file renamed over the old one. False, with error set, when it cannot be
// written; an old file of that name is then left as it was.
bool SavePicture(const QImage& picture, const QString& file, const char* format, int quality, QString* error);

// The view drawn over its extent as a vector document of the view's size in pixels at the
// screen's resolution: "PDF" (a page of that size) or "SVG". Written whole to a temporary file
// renamed over the old one; false, with error set, when it cannot be written.
bool SaveViewDocument(cv::mc::MapView& view, const QString& file, const char* format, QString* error);

// The six lines of a world file for a picture of pixelWidth x pixelHeight showing extent: pixel
// width, two zero rotations, negative pixel height, and the extent's top left corner.
QString WorldFileText(const cv::mc::Rect& extent, double pixelWidth, double pixelHeight);

// Writes WorldFileText next to pictureFile, with its suffix replaced by extension (".bpw", ".jgw").
bool WriteWorldFile(const QString& pictureFile, const QString& extension, const cv::mc::Rect& extent,
                    double pixelWidth, double pixelHeight, QString* error);

// What a view bitmap shows: every visible theme, only image themes, or only feature themes.
enum class TPictureThemes { All, ImagesOnly, FeaturesOnly };

// A bitmap of width x height pixels centred on the current view at a scale (each pixel covers
// scale / 1000 metres), symbols scaled by factor, written to file as BMP. The view itself is left
// as it was. False, with error set, when there is no view, the size is not positive or the file
// cannot be written.
bool ExportViewBitmap(TLayerManager& manager, const QString& file, double scale, double width, double height,
                      double factor, TPictureThemes themes = TPictureThemes::All, QString* error = nullptr);
