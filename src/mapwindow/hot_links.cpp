/*
 * Finds the feature of a theme under a map click, reads the document name from its hot-link field,
 * and starts that document either with the desktop's handler or with the theme's own program.
 * HotLinkPath and HotLinkArguments build the path and the argument list. documentUrl decides
 * between a web or mail address and a local file. Every start goes through the replaceable
 * HotLinkStarter.
 */
#include "mapwindow/hot_links.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "component/geometry.h"
#include "component/map_layer.h"
#include "component/record_set.h"
#include "document/layer.h"
#include "document/layer_manager.h"
#include "document/relate_table.h"

THotLinkStarter& HotLinkStarter() {
  // One shared instance, built on the first call with the desktop and detached-process handlers;
  // changing its members changes how every later hot link starts.
  static THotLinkStarter starter{
      [](const QUrl& url) { return QDesktopServices::openUrl(url); },
      [](const QString& program, const QStringList& arguments) { return QProcess::startDetached(program, arguments); }};
  return starter;
}

QString HotLinkPath(const QString& basePath, const QString& documentName) {
  if (basePath.isEmpty()) return documentName;
  const bool separated = basePath.endsWith(u'/') || basePath.endsWith(u'\\');
  // Either slash counts as a separator: "/docs" and "/docs/" with "a.pdf" both give "/docs/a.pdf".
  return separated ? basePath + documentName : basePath + u'/' + documentName;
}

QStringList HotLinkArguments(const QString& commandLine, const QString& path) {
  QStringList arguments = QProcess::splitCommand(commandLine);
  // With "viewer /open=" the path joins "/open=" to give "/open=/docs/a.pdf". With "viewer -f " it
  // becomes an argument of its own. An empty command line gives the path alone.
  const bool joined = !arguments.isEmpty() && !commandLine.isEmpty() && !commandLine.back().isSpace();
  if (joined)
    arguments.last() += path;
  else
    arguments << path;
  return arguments;
}

namespace {

// A web or mail address opens as such; anything else is a file.
QUrl documentUrl(const QString& path) {
  const QUrl url(path, QUrl::StrictMode);
  static const QStringList webSchemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto")};
  if (url.isValid() && webSchemes.contains(url.scheme().toLower())) return url;
  // Any other text, a relative name included, becomes a local file URL from its absolute path,
  // resolved against the current directory.
  return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}

}  // namespace

bool ExecuteHotLink(const TLayerManager& manager, const TLayer& theme, const cv::mc::Point& point, double tolerance,
                    cv::mc::Shape& shape) {
  // Cleared first so that a false return never carries the shape from an earlier call.
  shape = {};
  if (theme.HotLinkField.isEmpty() || theme.HotLinkField == QLatin1String("<NONE>")) return false;
  const cv::mc::MapLayer* source = theme.IsMapLayer() ? theme.MapLayer() : nullptr;
  if (!source) return false;
  // Areas under the point, other features within the tolerance, the nearest first.
  const cv::mc::Shape at = cv::mc::Shape::point(point.x, point.y);
  // The search kind follows the theme's Shape setting.
  const bool areas = theme.Shape == shapePolygon || theme.Shape == shapeRectangle || theme.Shape == shapeEllipse;
  const std::unique_ptr<cv::mc::RecordSet> records =
      areas ? source->searchShape(at, cv::mc::relationContainedBy) : source->searchByDistance(at, tolerance);
  if (!records || records->count() == 0) return false;
  records->moveFirst();
  // The theme's own field, or a related one ("table.field").
  const QString documentName = FeatureFieldText(*records, theme.RelateList, theme.HotLinkField).value_or(QString()).trimmed();
  if (documentName.isEmpty()) return false;
  // The shape is set before the start, so it is filled even when starting the document fails.
  shape = theme.LayerToMap(records->shape(), manager.MapCoordinateSystem.get());
  const QString path = HotLinkPath(theme.HotLinkBasePath, documentName);
  THotLinkStarter& starter = HotLinkStarter();
  if (theme.HotLinkType == hlUserDefinedApplication)
    return !theme.HotLinkApplication.isEmpty() &&
           starter.startProgram(theme.HotLinkApplication, HotLinkArguments(theme.HotLinkCommandLine, path));
  return starter.openUrl(documentUrl(path));
}
