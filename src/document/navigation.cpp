/*
 * Converts between scale denominators, extent widths in map units and the scale box and menu.
 * TMapNavigator reads the current view from the layer manager, computes a new extent and hands it
 * to SetExtent. When the map's coordinate system reports positive metres-per-unit factors,
 * CurrentScale and ZoomToScale pass widths through them, so scales are measured in metres. Theme
 * and selection extents are carried into the map's system by the layer, falling back to the
 * untransformed box.
 */
#include "document/navigation.h"

#include <cmath>

#include "common/numberformat.h"
#include "component/coordinate_system.h"
#include "component/map_layer.h"
#include "component/map_view.h"
#include "document/layer.h"
#include "document/layer_manager.h"

namespace {

// Metres per map unit in x and y for a geographic map: the metre-based system grows linearly with
// longitude and latitude, so one degree at the origin gives the factors for every extent. Going
// through the projection for each extent would wrap a view that reaches past 180 degrees (a wider
// view would read as a smaller scale) and refuse one past the poles.
std::optional<cv::mc::Point> metresPerUnit(const TLayerManager& manager) {
  if (!manager.MapCoordinateSystem) return std::nullopt;
  const cv::mc::Point factors = manager.MapCoordinateSystem->metresPerUnit();
  // The negated comparisons also reject NaN factors; without factors, widths stay in map units.
  if (!(factors.x > 0) || !(factors.y > 0)) return std::nullopt;
  return factors;
}

}  // namespace

double ScaleOfExtent(double extentWidth, double viewWidthPixels) {
  // A view 0 pixels wide gives 0 instead of dividing by zero. For example, 1000 units across 914.4
  // pixels gives 1000 * 3657.6 / 914.4 = 4000, and fabs keeps a reversed extent positive.
  if (viewWidthPixels == 0) return 0;
  return std::fabs(extentWidth * kScaleConstant / viewWidthPixels);
}

QString ScaleBoxText(double scale) {
  // Traces: 1250 stays 1250, then 12.5 rounds to 12, giving 1200; 1350 gives 13.5, which rounds to
  // 14, giving 1400.
  const double hundreds = cv::roundHalfEven(cv::roundHalfEven(scale) / 100.0) * 100.0;
  return cv::formatFloat(QStringLiteral("0."), hundreds);
}

int ScaleBoxValue(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  // A text such as "1:500" or an empty box fails toInt and gives 1000.
  return ok ? value : 1000;
}

double ScaleMenuValue(int tag) {
  static const double scales[] = {100, 200, 500, 1000, 2000, 2500, 5000, 10000, 20000, 50000};
  // Tag 3 gives 500; tag 0 or 11 gives 1000.
  return tag >= 1 && tag <= 10 ? scales[tag - 1] : 1000;
}

cv::mc::Rect TMapNavigator::Extent() const {
  const cv::mc::MapView* map = manager_.Map();
  return map ? map->extent() : cv::mc::Rect{};
}

double TMapNavigator::CurrentScale() const {
  // While printing, the fixed print scale wins over whatever the view shows.
  if (manager_.Printing) return manager_.PrintScale;
  const cv::mc::MapView* map = manager_.Map();
  if (!map || map->width() == 0) return 0;
  double width = map->extent().width();
  // With an x factor of 100000, an extent 0.02 units wide counts as 2000 metres.
  if (const auto factors = metresPerUnit(manager_)) width *= factors->x;
  return ScaleOfExtent(width, map->width());
}

cv::mc::Point TMapNavigator::ExtentCentre() const {
  const cv::mc::Rect e = Extent();
  return {e.left + (e.right - e.left) / 2, e.bottom + (e.top - e.bottom) / 2};
}

void TMapNavigator::ZoomByFactor(bool growFullExtent, double x, double y, double factor) {
  cv::mc::Rect extent = Extent();
  const cv::mc::Point centre = ExtentCentre();
  // Shifting by the difference puts the extent's centre on (x, y); scaling about the centre then
  // keeps that point in the middle.
  extent.offset(x - centre.x, y - centre.y);
  extent.scaleAboutCenter(factor);
  manager_.SetExtent(extent, growFullExtent);
}

void TMapNavigator::ZoomToScale(double scale, double x, double y) {
  const cv::mc::MapView* map = manager_.Map();
  if (!map) return;
  if (scale <= 0) scale = 1000;
  // Inverts ScaleOfExtent: at scale 4000, a view 914.4 pixels wide spans 4000 * 914.4 / 3657.6 =
  // 1000 units. Height uses the same constant with the pixel height.
  double width = scale * map->width() / kScaleConstant;
  double height = scale * map->height() / kScaleConstant;
  if (const auto factors = metresPerUnit(manager_)) {
    // The sizes came out in metres; dividing by the factors turns them back into map units.
    width /= factors->x;
    height /= factors->y;
  }
  cv::mc::Rect rectangle;
  rectangle.left = x - width / 2;
  rectangle.right = rectangle.left + width;
  rectangle.bottom = y - height / 2;
  rectangle.top = rectangle.bottom + height;
  manager_.SetExtent(rectangle, true);
}

void TMapNavigator::ZoomToFull() {
  if (const cv::mc::MapView* map = manager_.Map()) manager_.SetExtent(map->fullExtent(), true);
}

void TMapNavigator::ZoomToRectangle(const cv::mc::Rect& rectangle, bool growFullExtent) {
  manager_.SetExtent(rectangle, growFullExtent);
}

void TMapNavigator::PanByOffset(int columns, int rows) {
  cv::mc::Rect extent = Extent();
  // With columns 1, a width of 1000 and a PanningOffset of 0.5, the extent moves 500 units east
  // and keeps its size.
  extent.offset(columns * extent.width() * manager_.PanningOffset, rows * extent.height() * manager_.PanningOffset);
  manager_.SetExtent(extent, true);
}

cv::mc::Rect TMapNavigator::ThemeExtent(const TLayer& layer) const {
  const cv::mc::Rect own = layer.Extent();
  const cv::mc::Shape mapped = layer.LayerToMap(cv::mc::Shape::rectangle(own), manager_.MapCoordinateSystem.get());
  if (mapped.isNull()) return own;
  // A transformed rectangle may come back as a general shape, so its bounding extent is used then;
  // a null result falls back to the layer's own box.
  return mapped.type() == cv::mc::shapeRectangle ? mapped.rect() : mapped.extent();
}

std::optional<cv::mc::Rect> TMapNavigator::SelectedExtent(const TLayer& layer) const {
  const cv::mc::MapLayer* source = layer.MapLayer();
  // A selection made on a different source layer than the theme's current one counts as no
  // selection.
  if (!source || layer.Selection.Count() == 0 || layer.Selection.SourceLayer().get() != source) return std::nullopt;
  const std::optional<cv::mc::Rect> box = layer.Selection.Extent();
  if (!box) return std::nullopt;
  const cv::mc::Shape mapped = layer.LayerToMap(cv::mc::Shape::rectangle(*box), manager_.MapCoordinateSystem.get());
  // When the box cannot be transformed, it is returned in the layer's own units.
  if (mapped.isNull()) return box;
  return mapped.type() == cv::mc::shapeRectangle ? mapped.rect() : mapped.extent();
}
