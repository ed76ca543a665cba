/*
 * MapView keeps a list of layers, a wanted extent and two cached pictures: layerImage_ holds the
 * layers alone, and screen_ holds them with the tracking layer and later drawings on top. Setters
 * mark the layer picture dirty and emit changed. image() redraws the layers when they are dirty or
 * the size differs, recomposes screen_ when needed, and paint shows that picture with the rubber
 * band and any flash. Drawing events run through emitDuring, which points active_ at the drawing
 * under way so drawShape and drawText from handlers land on it. Tracking is handed to tracker_,
 * which falls back to defaultTracker_.
 */
#include "map_view.h"

#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <cmath>

#include "coordinate_system.h"
#include "draw_map.h"
#include "draw_transform.h"
#include "layer.h"
#include "text_symbol_painter.h"
#include "tracking.h"

namespace cv::mc {

namespace {

// Needs finite coordinates with y growing upwards (top >= bottom), so a zero-size point passes but
// a NaN or inverted rectangle fails.
bool validRect(const Rect& r) {
  return std::isfinite(r.left) && std::isfinite(r.right) && std::isfinite(r.top) && std::isfinite(r.bottom) &&
         r.right >= r.left && r.top >= r.bottom;
}

}  // namespace

namespace {

// The default tracker of a view that no widget shows: nobody can draw on it.
class NoTracker : public Tracker {
public:
  std::optional<Shape> track(MapView&, TrackKind) override { return std::nullopt; }
};

}  // namespace

// Both members share one NoTracker, so setDefaultTracker can tell by pointer comparison whether
// the current tracker is still the default.
MapView::MapView(QObject* parent) : QObject(parent), tracker_(std::make_shared<NoTracker>()), defaultTracker_(tracker_) {}

MapView::~MapView() = default;

std::shared_ptr<Layer> MapView::layer(int index) const {
  return index >= 0 && index < layerCount() ? layers_[size_t(index)] : nullptr;
}

std::shared_ptr<Layer> MapView::layer(const QString& name) const {
  for (const auto& l : layers_)
    if (l->name().compare(name, Qt::CaseInsensitive) == 0) return l;
  return nullptr;
}

int MapView::indexOf(const Layer* layer) const {
  for (int i = 0; i < layerCount(); ++i)
    if (layers_[size_t(i)].get() == layer) return i;
  return -1;
}

bool MapView::addLayer(std::shared_ptr<Layer> layer) {
  if (!layer || indexOf(layer.get()) >= 0) return false;
  // New layers go to index 0, which is drawn last, on top.
  layers_.insert(layers_.begin(), std::move(layer));
  layersChanged();
  return true;
}

void MapView::removeLayer(int index) {
  if (index < 0 || index >= layerCount()) return;
  layers_.erase(layers_.begin() + index);
  layersChanged();
}

void MapView::moveLayer(int from, int to) {
  if (from < 0 || from >= layerCount() || to < 0 || to >= layerCount() || from == to) return;
  // The pointer is copied before the erase to keep the layer alive. `to` indexes the shortened
  // vector: moving 0 to 2 in [A,B,C] gives [B,C,A].
  std::shared_ptr<Layer> moving = layers_[size_t(from)];
  layers_.erase(layers_.begin() + from);
  layers_.insert(layers_.begin() + to, std::move(moving));
  layersChanged();
}

void MapView::clearLayers() {
  layers_.clear();
  layersChanged();
}

void MapView::layersChanged() {
  layersDirty_ = true;
  update();
}

Rect MapView::extent() const {
  // The stored rectangle never changes here. Fitting happens on each read, so a resize changes the
  // shown extent without another setExtent.
  const Rect wanted = wantedExtent_ ? *wantedExtent_ : fullExtent();
  return fitExtentToAspect(wanted, QSizeF(size()), 1.0);
}

void MapView::setExtent(const Rect& extent) {
  if (!validRect(extent)) return;
  Rect wanted = extent;
  // Example: with a current extent 100 wide and 50 high, the point (10,20) becomes left -40, top
  // 45, right 60, bottom -5. A zero-sized current extent gives 1 map unit per side.
  if (wanted.width() <= 0 && wanted.height() <= 0) {
    // A point: keep the scale, move the centre there.
    const Rect current = this->extent();
    const double w = current.width() > 0 ? current.width() : 1.0, h = current.height() > 0 ? current.height() : 1.0;
    wanted = Rect{extent.left - w / 2, extent.top + h / 2, extent.left + w / 2, extent.top - h / 2};
  }
  wantedExtent_ = wanted;
  layersDirty_ = true;
  update();
  emit extentChanged();
}

Rect MapView::fullExtent() const {
  // A set full extent wins. Otherwise layers whose extent is invalid, or whose transform into the
  // view's system is invalid or yields an invalid rectangle, are skipped, and Rect{} is returned
  // when none remain.
  if (fullExtent_) return *fullExtent_;
  std::optional<Rect> all;
  for (const auto& l : layers_) {
    Rect r = l->extent();
    if (!validRect(r)) continue;
    if (needsTransform(l->coordinateSystem().get(), coordinateSystem_.get())) {
      CoordinateTransform toMap(*l->coordinateSystem(), *coordinateSystem_);
      if (!toMap.isValid()) continue;
      r = toMap.transform(r);
      if (!validRect(r)) continue;
    }
    all = all ? all->united(r) : r;
  }
  return all.value_or(Rect{});
}

void MapView::setFullExtent(const Rect& extent) {
  // An invalid rectangle is ignored and the previous override stays.
  if (validRect(extent)) fullExtent_ = extent;
}

void MapView::resetFullExtent() { fullExtent_.reset(); }

void MapView::resize(const QSize& size) {
  // Negative dimensions become 0. Only size_ is compared, so a size given by sizeSource_ is caught
  // instead by layersOutOfDate.
  const QSize valid = size.expandedTo(QSize(0, 0));
  if (valid == size_) return;
  size_ = valid;
  layersDirty_ = true;
  update();
  emit sizeChanged();
}

ViewTransform MapView::viewTransform() const { return ViewTransform(extent(), QSizeF(size()), rotation_); }

double MapView::pixelSize() const { return viewTransform().pixelSize(); }

Point MapView::toMapPoint(double x, double y) const { return viewTransform().toMap(QPointF(x, y)); }

QPointF MapView::fromMapPoint(const Point& point) const { return viewTransform().toDevice(point); }

double MapView::fromMapDistance(double distance) const {
  const double ps = pixelSize();
  // A non-positive pixel size gives 0 instead of dividing by it.
  return ps > 0 ? distance / ps : 0;
}

void MapView::setRotation(double degrees) {
  rotation_ = degrees;
  layersChanged();
}

void MapView::setBackgroundColour(const QColor& colour) {
  background_ = colour;
  layersChanged();
}

void MapView::setCoordinateSystem(std::shared_ptr<CoordinateSystem> system) {
  coordinateSystem_ = std::move(system);
  layersChanged();
}

// The lambdas capture transform and scale by reference and are valid only during drawMap. The
// scale is dpi/96, so 192 dpi doubles symbol sizes.
bool MapView::drawMapOnto(QPainter& painter, const QSizeF& size, double dpi, const Rect& extent) {
  MapDrawOptions options;
  options.extent = extent;
  options.rotation = rotation_;
  options.background = background_;
  options.coordinateSystem = coordinateSystem_;
  options.dpi = dpi;
  options.cancelFlag = &cancel_;
  ViewTransform transform(fitExtentToAspect(extent, size), size, rotation_);
  const double scale = dpi / 96.0;
  options.beforeLayer = [&](int index, QPainter& p) {
    emitDuring(p, transform, scale, [&] { emit beforeLayerDraw(index, &p); });
  };
  options.afterLayer = [&](int index, bool canceled, QPainter& p) {
    emitDuring(p, transform, scale, [&] { emit afterLayerDraw(index, canceled, &p); });
  };
  // Cleared first so an earlier cancel does not stop this drawing. A cancel during drawMap makes
  // the result false whatever drawMap returned.
  cancel_ = false;
  const bool ok = drawMap(painter, size, layers_, options);
  if (cancel_) {
    cancel_ = false;
    emit drawingCanceled();
    return false;
  }
  return ok;
}

bool MapView::drawTo(QPainter& painter, const QSizeF& size, double dpi, const Rect& extent) {
  // The rectangle counts as given if either its width or its height is positive.
  const Rect shown = extent.width() > 0 || extent.height() > 0 ? extent : this->extent();
  const bool ok = drawMapOnto(painter, size, dpi, shown);
  ViewTransform transform(fitExtentToAspect(shown, size), size, rotation_);
  // Save and restore keep antialiasing and handler changes from leaking into the caller's painter.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  trackingLayer_.draw(painter, transform, dpi / 96.0);
  drawOverTrackingLayer(painter, transform, dpi / 96.0);
  emitDuring(painter, transform, dpi / 96.0, [&] { emit afterTrackingLayerDraw(&painter); });
  painter.restore();
  return ok;
}

void MapView::drawLayersNow() {
  // At least 1x1, so a zero-size view still gets a usable image.
  const QSize s = size().expandedTo(QSize(1, 1));
  layersDirty_ = false;
  screenDirty_ = true;
  // A picture taken from takeLayerPicture is used only if it matches the size; otherwise the
  // layers are drawn here. The screen is recomposed either way.
  if (takeLayerPicture(layerImage_) && layerImage_.size() == s) return;
  layerImage_ = QImage(s, QImage::Format_ARGB32_Premultiplied);
  // An invalid background colour falls back to white. Drawing at 96 dpi keeps the symbol scale at
  // 1.
  layerImage_.fill(background_.isValid() ? background_ : QColor(Qt::white));
  {
    QPainter painter(&layerImage_);
    drawMapOnto(painter, QSizeF(s), 96.0, extent());
  }
}

bool MapView::takeLayerPicture(QImage&) { return false; }

void MapView::drawOverTrackingLayer(QPainter&, const ViewTransform&, double) {}

void MapView::invalidateLayers() {
  layersDirty_ = true;
  screenDirty_ = true;
}

// Also out of date when the size has changed without resize, for example one reported by
// sizeSource_.
bool MapView::layersOutOfDate() const { return layersDirty_ || layerImage_.size() != size().expandedTo(QSize(1, 1)); }

void MapView::composeScreen() {
  // Copied so drawings on screen_ never reach layerImage_. Composing discards earlier drawShape
  // and drawText results, so holdsDrawings_ is reset.
  screen_ = layerImage_.copy();
  QPainter painter(&screen_);
  painter.setRenderHint(QPainter::Antialiasing);
  ViewTransform transform = viewTransform();
  trackingLayer_.draw(painter, transform, 1.0);
  drawOverTrackingLayer(painter, transform, 1.0);
  emitDuring(painter, transform, 1.0, [&] { emit afterTrackingLayerDraw(&painter); });
  screenDirty_ = false;
  holdsDrawings_ = false;
}

void MapView::emitDuring(QPainter& painter, ViewTransform& transform, double symbolScale,
                         const std::function<void()>& emitter) {
  // The outer drawing is restored afterwards, so nested calls work. active_ points at the caller's
  // objects only for the duration of the emit. Saving the painter keeps handlers' pen and brush
  // changes out of the following layers.
  const ActiveDrawing outer = std::exchange(active_, ActiveDrawing{&painter, &transform, symbolScale});
  painter.save();
  emitter();
  painter.restore();
  active_ = outer;
}

void MapView::refresh() {
  // Draws at once through image(), then asks the widget to repaint.
  invalidateLayers();
  image();
  update();
}

void MapView::refreshTrackingLayer() {
  screenDirty_ = true;
  update();
}

void MapView::cancelDrawing() { cancel_ = true; }

QImage MapView::image() {
  if (layersOutOfDate()) drawLayersNow();
  if (screenDirty_) composeScreen();
  return screen_;
}

void MapView::wait(int ms) {
  // Runs a local event loop so repaints happen during a flash, but user input events are excluded.
  if (ms <= 0) return;
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void MapView::flashShape(const Shape& shape, int times) {
  if (shape.isNull()) return;
  // Each round shows then hides the shape, repainting at once because this loop blocks. A times of
  // zero or less does nothing.
  for (int i = 0; i < times; ++i) {
    flashShape_ = shape;
    emit flashing(true);
    repaint();
    wait(flashInterval_);
    flashShape_.reset();
    emit flashing(false);
    repaint();
    wait(flashInterval_);
  }
}

void MapView::drawShape(const Shape& shape, const Symbol& symbol) {
  // Inside a drawing event, the shape goes onto that painter with its transform and symbol scale.
  // Otherwise it goes onto an up-to-date screen_ and lasts until the next compose.
  if (active_.painter) {
    active_.painter->save();
    drawShapeWithSymbol(*active_.painter, shape, symbol, *active_.transform, active_.symbolScale);
    active_.painter->restore();
    return;
  }
  image();
  QPainter painter(&screen_);
  painter.setRenderHint(QPainter::Antialiasing);
  drawShapeWithSymbol(painter, shape, symbol, viewTransform(), 1.0);
  holdsDrawings_ = true;
  update();
}

void MapView::drawText(const QString& text, const Shape& at, const TextSymbol& symbol) {
  if (at.isNull()) return;
  const Point anchor = at.type() == shapePoint ? Point{at.x(), at.y()} : at.extent().center();
  const ViewTransform t = active_.transform ? *active_.transform : viewTransform();
  const double scale = active_.painter ? active_.symbolScale : 1.0;
  TextPlacement placement;
  placement.anchor = t.toDevice(anchor);
  // Example: a height of 50 map units at 2 units per pixel gives 25 px. Without a height, a 12 pt
  // font at scale 1 gives 12 * 96 / 72 = 16 px.
  placement.pixelHeight = symbol.height() > 0 ? symbol.height() / t.pixelSize() : symbol.font().pointSizeF() * scale * 96.0 / 72.0;
  if (active_.painter) {
    cv::mc::drawText(*active_.painter, text, symbol, placement);
    return;
  }
  image();
  QPainter painter(&screen_);
  painter.setRenderHint(QPainter::Antialiasing);
  cv::mc::drawText(painter, text, symbol, placement);
  holdsDrawings_ = true;
  update();
}

std::optional<Rect> MapView::trackRectangle() {
  const std::optional<Shape> s = tracker_->track(*this, TrackKind::Rectangle);
  if (!s) return std::nullopt;
  // Rectangles and ellipses give their own box; any other shape gives its extent.
  if (s->type() == shapeRectangle || s->type() == shapeEllipse) return s->rect();
  return s->extent();
}

std::optional<Shape> MapView::trackLine() {
  std::optional<Shape> s = tracker_->track(*this, TrackKind::Line);
  // A result of the wrong type is treated like a cancel.
  if (s && s->type() != shapeLine) return std::nullopt;
  return s;
}

std::optional<Shape> MapView::trackPolygon() {
  std::optional<Shape> s = tracker_->track(*this, TrackKind::Polygon);
  if (s && s->type() != shapePolygon) return std::nullopt;
  return s;
}

std::optional<Shape> MapView::trackCircle() {
  std::optional<Shape> s = tracker_->track(*this, TrackKind::Circle);
  if (s && s->type() != shapeEllipse) return std::nullopt;
  return s;
}

bool MapView::pan() {
  const std::optional<Shape> s = tracker_->track(*this, TrackKind::Pan);
  if (!s || s->parts().empty() || s->parts().front().size() < 2) return false;
  // The extent moves by from minus to, so the map follows the drag. Dragging from x=10 to x=30
  // offsets the extent by -20 map units.
  const Point from = s->parts().front().front(), to = s->parts().front().back();
  Rect r = extent();
  r.offset(from.x - to.x, from.y - to.y);
  setExtent(r);
  return true;
}

// A null tracker restores the default.
void MapView::setTracker(std::shared_ptr<Tracker> tracker) { tracker_ = tracker ? std::move(tracker) : defaultTracker_; }

void MapView::setDefaultTracker(std::shared_ptr<Tracker> tracker) {
  if (!tracker) return;
  // A tracker set with setTracker stays; only the default in use is replaced.
  if (tracker_ == defaultTracker_) tracker_ = tracker;
  defaultTracker_ = std::move(tracker);
}

void MapView::setTrackingFeedback(const QPolygonF& outline, bool closed) {
  feedback_ = outline;
  feedbackClosed_ = closed;
  update();
}

void MapView::setMousePointer(int code) {
  mousePointer_ = code;
  emit mousePointerChanged(code);
}

// The rect is ignored; the whole picture is drawn at the origin.
void MapView::paint(QPainter& painter, const QRect&) {
  const QImage picture = image();
  painter.drawImage(0, 0, picture);
  if (!feedback_.isEmpty()) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    if (feedbackClosed_) painter.drawPolygon(feedback_);
    else painter.drawPolyline(feedback_);
  }
  if (flashShape_) {
    Symbol flash(flashShape_->type() == shapeLine ? symbolLine
                 : flashShape_->type() == shapePoint || flashShape_->type() == shapeMultiPoint ? symbolMarker
                                                                                                 : symbolFill);
    flash.setColour(QColor(255, 255, 255));
    flash.setSize(flash.symbolType() == symbolMarker ? 12 : 3);
    flash.setOutline(false);
    // XOR with white inverts the pixels under the shape. The next paint starts again from image(),
    // so the flash disappears once flashShape_ is reset.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    drawShapeWithSymbol(painter, *flashShape_, flash, viewTransform(), 1.0);
  }
}

}  // namespace cv::mc
