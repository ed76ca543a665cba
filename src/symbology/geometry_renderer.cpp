/*
 * Draws a theme as shapes derived from its geometry. draw paints the theme's own features when
 * Background is on, then checks that every required field exists, then asks shapesFor for the
 * derived shapes and hands them to drawShapes. shapesFor looks the shapes up in a cache that
 * copies share, keyed by layer id, data revision, filter and the non-symbol settings; on a miss,
 * the subclass's derive computes them for a box that computeBoxes chooses. drawShapes draws
 * shapes, marks and markers in one pass and labels after it, so labels lie over everything.
 * Problems go through reportOnce, which queues each text only when the shared cache's firstReport
 * allows it.
 */
#include "symbology/geometry_renderer.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cfloat>
#include <cmath>

#include "common/dialogs.h"
#include "component/coordinate_system.h"
#include "component/draw_context.h"
#include "component/draw_features.h"
#include "component/map_layer.h"
#include "component/symbol_painter.h"
#include "component/text_symbol_painter.h"
#include "symbology/feature_geometry.h"

namespace cv::sym {

using cv::mc::Rect;
using cv::mc::Shape;

namespace {

// Every view lies inside it: the shapes of the whole layer.
constexpr Rect kEverywhere{-DBL_MAX, DBL_MAX, DBL_MAX, -DBL_MAX};

// A computed box larger than this share of the layer's extent is made the whole layer: it costs
// little more and serves every later view.
constexpr double kWholeLayerShare = 0.4;

// True only when all four edges are finite numbers. An extent with infinite or NaN edges cannot be
// weighed against a view, so computeBoxes then falls back to the grown view.
bool finite(const Rect& r) {
  return std::isfinite(r.left) && std::isfinite(r.right) && std::isfinite(r.top) && std::isfinite(r.bottom);
}

// The box to read for view, and the box of views the result serves.
std::pair<Rect, Rect> computeBoxes(const Rect& view, const Rect& extent) {
  // The region is the view grown by half its width and half its height. Example: a region of 200
  // by 200 lying wholly inside an extent of 300 by 300 overlaps 40000 of 90000, which is at least
  // 0.4, so the whole extent is read and the result serves kEverywhere. Inside an extent of 1000
  // by 1000 the overlap is 40000 of 1000000, and only the region is read and served.
  const Rect region = grown(view, view.width() / 2, view.height() / 2);
  // An unusable extent (not finite, or with right left of left or top below bottom) gives no basis
  // for the share test, so the region is both read and served.
  if (!finite(extent) || extent.width() < 0 || extent.height() < 0) return {region, region};
  // These are the overlaps of region and extent on each axis. A value of zero or less means they
  // do not overlap on that axis, and the share test then fails.
  const double overlapWidth = std::min(region.right, extent.right) - std::max(region.left, extent.left);
  const double overlapHeight = std::min(region.top, extent.top) - std::max(region.bottom, extent.bottom);
  const double extentArea = extent.width() * extent.height();
  // A flat extent (zero width or height) has area 0 and is always read whole, serving every view.
  if (extentArea <= 0 || (overlapWidth > 0 && overlapHeight > 0 && overlapWidth * overlapHeight >= kWholeLayerShare * extentArea))
    return {extent, kEverywhere};
  return {region, region};
}

// The kind of renderer in words, from its class name: "MSSymbol.R_Dissolve" gives "dissolve".
QString kindWord(const QString& className) {
  // With no underscore, lastIndexOf gives -1 and the whole name is lowered.
  const int underscore = className.lastIndexOf(u'_');
  return className.mid(underscore + 1).toLower();
}

}  // namespace

// The cache is made once here. Copies share the pointer, so a copy drawing on a worker finds what
// the original computed and the problems already reported.
GeometryRenderer::GeometryRenderer(const RendererSchema& schema)
    : ShapeRenderer(schema), cache_(std::make_shared<DerivedShapeCache>()) {}

// The text carries the layer name, so the same problem on two layers is reported for each.
void GeometryRenderer::reportOnce(const cv::mc::MapLayer& layer, const QString& problem) const {
  const QString text = QStringLiteral("Theme \"%1\": %2").arg(layer.name(), problem);
  QCoreApplication* application = QCoreApplication::instance();
  // Without a running application there is no event loop to queue to, so nothing is shown.
  if (!cache_->firstReport(text) || !application) return;
  // Drawing goes on (on whichever thread draws); the warning comes after it, on the application's thread.
  QMetaObject::invokeMethod(application, [text] { cv::dialogs().warning(text); }, Qt::QueuedConnection);
}

// Builds the settings string from every property the renderer names, each as name=value followed
// by the 0x1f separator, then appends the layer's filter expression and filter rectangle. Together
// with the layer id and data revision, a change to any of these gives a different key and so a new
// computation.
DerivedShapesKey GeometryRenderer::keyFor(const cv::mc::MapLayer& layer) const {
  QString settings;
  for (const QString& name : propertyNames()) {
    // Invalid values and QObject pointers such as Map are left out along with symbols, so pointing
    // the renderer at another map view keeps the key.
    const QVariant value = property(name);
    // Symbols change how the shapes look, not the shapes.
    if (!value.isValid() || value.metaType() == QMetaType::fromType<cv::mc::Symbol>() ||
        value.metaType() == QMetaType::fromType<cv::mc::TextSymbol>() || value.metaType().flags() & QMetaType::PointerToQObject)
      continue;
    settings += name + u'=' + value.toString() + u'\x1f';
  }
  const Rect filter = layer.filterRectangle();
  settings += layer.filterExpression() + u'\x1f' +
              QStringLiteral("%1 %2 %3 %4").arg(filter.left).arg(filter.top).arg(filter.right).arg(filter.bottom);
  return {layer.id(), layer.dataRevision(), settings};
}

bool GeometryRenderer::draw(cv::mc::LayerDrawContext& context, const cv::mc::MapLayer& layer) const {
  // Background goes first so that derived shapes land over the features; a failed background draw
  // stops the whole draw.
  if (background() && !cv::mc::drawLayerWithSymbol(context, layer)) return false;

  // Only the first missing field is reported, and it stops the derived drawing. The features are
  // then drawn with the theme's symbol, unless Background already drew them above, which counts as
  // success.
  for (const QString& field : requiredFields()) {
    if (field.isEmpty() || layer.fieldIndex(field) >= 0) continue;
    reportOnce(layer, QStringLiteral("the field \"%1\" of its %2 renderer is not in its table; its features are drawn "
                                     "with the theme's symbol.")
                          .arg(field, kindWord(className())));
    return background() || cv::mc::drawLayerWithSymbol(context, layer);
  }

  // layerBox is the view in layer coordinates, and the map's cancel flag lets a long read stop. A
  // null result means unreadable or cancelled, and the draw fails.
  const std::shared_ptr<const DerivedShapes> shapes = shapesFor(layer, context.layerBox, context.map->cancelFlag);
  if (!shapes) return false;
  return drawShapes(context, *shapes);
}

std::shared_ptr<const DerivedShapes> GeometryRenderer::shapesFor(const cv::mc::MapLayer& layer, const Rect& view,
                                                                const std::atomic<bool>* cancel) const {
  const DerivedShapesKey key = keyFor(layer);
  // A hit needs the same key and a stored box that covers the view.
  if (auto cached = cache_->find(key, view)) return cached;
  // The grown box is read, but the box recorded as served is the one computeBoxes chose, which is
  // kEverywhere when the whole extent was read.
  const auto [readBox, servedBox] = computeBoxes(view, layer.extent());
  std::vector<DerivedShape> computed;
  // Nothing is stored on failure, so the next draw computes again.
  if (!derive(layer, readBox, cancel, computed)) return nullptr;
  auto shapes = std::make_shared<const DerivedShapes>(servedBox, std::move(computed));
  cache_->store(key, shapes);
  return shapes;
}

bool GeometryRenderer::drawShapes(cv::mc::LayerDrawContext& context, const DerivedShapes& shapes) const {
  // These are indices into shapes.shapes() of the shapes within the layer box; when there are
  // none, nothing is drawn and the call succeeds.
  const std::vector<std::int64_t> inView = shapes.within(context.layerBox);
  if (inView.empty()) return true;
  QPainter& painter = context.painter();
  const cv::mc::ViewTransform& transform = context.transform();
  // With markSize 0, a mark is kDefaultMarkPixels times this scale in device pixels, multiplied by
  // the transform's pixel size to get its width in map units.
  const double scale = context.map->symbolScale;
  const std::optional<cv::mc::Symbol> shapeSymbol = symbol();
  const std::optional<cv::mc::Symbol> marker = markerSymbol();
  // Painters are built once per draw and only for symbols that are set; a role whose painter is
  // missing is skipped.
  std::optional<cv::mc::SymbolPainter> shapePainter, markerPainter;
  if (shapeSymbol) shapePainter.emplace(*shapeSymbol, scale);
  if (marker) markerPainter.emplace(*marker, scale);
  // Marks keep their size in map units, or a fixed size on the device.
  const double markWidth = markSize() > 0 ? markSize() : kDefaultMarkPixels * scale * transform.pixelSize();

  // Derived shapes are in layer coordinates. When the context has a conversion to the map's
  // coordinate system, each shape is transformed before drawing.
  auto inMap = [&](const Shape& shape) { return context.toMap ? context.toMap->transform(shape) : shape; };
  // One device feature is passed to every shapeToDevice call rather than made anew for each shape.
  cv::mc::DeviceFeature device;
  std::vector<const DerivedShape*> labels;
  for (const std::int64_t index : inView) {
    // Cancellation is checked before each shape, and a cancelled draw returns false with only part
    // of the shapes drawn.
    if (context.cancelled()) return false;
    const DerivedShape& item = shapes.shapes()[std::size_t(index)];
    switch (item.role) {
      case DerivedShape::Role::Shape:
        if (!shapePainter) continue;
        // Only Shape passes the map's thinning tolerance; marks and markers are converted with 0.
        cv::mc::shapeToDevice(inMap(item.shape), transform, context.map->thinningTolerance, device);
        shapePainter->drawFeature(painter, device);
        break;
      case DerivedShape::Role::Mark: {
        if (!shapePainter) continue;
        const Shape at = inMap(item.shape);
        // A null point draws no mark.
        if (at.isNull()) continue;
        // The box is markWidth wide, centred on the point, with top above bottom. A point (10, 20)
        // with width 4 gives left 8, top 22, right 12 and bottom 18.
        const Rect box{at.x() - markWidth / 2, at.y() + markWidth / 2, at.x() + markWidth / 2, at.y() - markWidth / 2};
        cv::mc::shapeToDevice(roundMarks() ? Shape::ellipse(box) : Shape::rectangle(box), transform, 0, device);
        shapePainter->drawFeature(painter, device);
        break;
      }
      case DerivedShape::Role::Marker:
        if (!markerPainter) continue;
        cv::mc::shapeToDevice(inMap(item.shape), transform, 0, device);
        markerPainter->drawFeature(painter, device);
        break;
      // Labels are only collected here, so that they can be drawn after all shapes.
      case DerivedShape::Role::Label: labels.push_back(&item); break;
    }
  }
  if (labels.empty()) return true;
  // Labels go over every shape, and leave out those that would cover one already written.
  const cv::mc::TextSymbol text = labelSymbol();
  for (const DerivedShape* label : labels) {
    const Shape at = inMap(label->shape);
    if (at.isNull() || label->text.isEmpty()) continue;
    cv::mc::TextPlacement placement;
    placement.anchor = transform.toDevice(at.x(), at.y());
    // The map turns the symbol's height and its font's point size into a pixel height.
    placement.pixelHeight = context.map->textPixelHeight(text.height(), text.font().pointSizeF());
    const QPolygonF area = cv::mc::textArea(label->text, text, placement);
    // labelSpace is the map's record of taken areas. A label whose area is not free is dropped,
    // and the area drawText returns is taken so that later labels avoid it.
    if (!context.map->labelSpace.isFree(area)) continue;
    context.map->labelSpace.take(cv::mc::drawText(painter, label->text, text, placement));
  }
  return true;
}

}  // namespace cv::sym
