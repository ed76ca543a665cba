#pragma once
// Hot links: the document named in a field of the feature under the click, opened with the
// desktop's handler for its kind or with the program the theme names. Nothing goes through a
// shell: the program gets the document's path as an argument of its own.

#include <QString>
#include <QStringList>
#include <functional>

#include "component/geometry_types.h"

class QUrl;
class TLayer;
class TLayerManager;

// How documents are started; tests replace it to see what would be opened.
struct THotLinkStarter {
  std::function<bool(const QUrl&)> openUrl;                                   // the desktop's handler
  std::function<bool(const QString& program, const QStringList& arguments)> startProgram;
};
THotLinkStarter& HotLinkStarter();

// The document's path: the base path, a separator unless it ends with one, then the name; the
// name alone when the base path is empty.
QString HotLinkPath(const QString& basePath, const QString& documentName);

// The program's arguments: the theme's command line split into arguments as a command line is
// (quotes group), then the path. A command line that does not end in a blank joins the path to
// its last argument ("/open=" + path), as the command line and path are written side by side.
QStringList HotLinkArguments(const QString& commandLine, const QString& path);

// Opens the document of the nearest feature at point (theme coordinates, tolerance in theme
// units). shape gets the feature in map coordinates when there is one (to flash). False when the
// theme has no hot-link field, no feature is there, its field is empty or the start failed.
bool ExecuteHotLink(const TLayerManager& manager, const TLayer& theme, const cv::mc::Point& point, double tolerance,
                    cv::mc::Shape& shape);
