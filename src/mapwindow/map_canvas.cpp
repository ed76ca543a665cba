/*
 * Draws the map's layers into a picture on a TBackgroundRenderer worker and shows that picture,
 * falling back to the base map view's own drawing whenever DrawsInBackground says no. Each request
 * is tagged with the Scene it was made for. RequestPictureIfNeeded compares the current Scene with
 * the shown one and the one already requested, and hands the worker a new ticket; PictureFinished
 * keeps only the result that carries the latest ticket. paint places the last picture at its
 * extent in the current view, then draws the tracking layer, the AfterTrackingLayer callback and
 * the rubber band over it. refresh increments a content counter, so even an unchanged scene needs
 * a new picture.
 */
#include "mapwindow/map_canvas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QThread>

#include "common/dialogs.h"
#include "component/draw_transform.h"
#include "component/layer.h"
#include "component/map_layer.h"
#include "component/renderer.h"
#include "component/renderer_fields.h"

TMapCanvas::TMapCanvas(QObject* parent) : cv::mc::MapView(parent) {
  connect(&renderer_, &TBackgroundRenderer::Finished, this, &TMapCanvas::PictureFinished);
  // A flash has to be drawn by the view itself, so DrawsInBackground answers false while this flag
  // is set.
  connect(this, &cv::mc::MapView::flashing, this, [this](bool on) { flashing_ = on; });
  // These two forwarding connections are the one receiver each that DrawsInBackground allows
  // before it gives up drawing in the background.
  connect(this, &cv::mc::MapView::beforeLayerDraw, this, [this](int index, QPainter* painter) {
    if (BeforeLayer && painter) BeforeLayer(index, *painter);
  });
  connect(this, &cv::mc::MapView::afterLayerDraw, this, [this](int index, bool, QPainter* painter) {
    if (AfterLayer && painter) AfterLayer(index, *painter);
  });
}

// Stops the worker before the canvas members it reports to are destroyed.
TMapCanvas::~TMapCanvas() { renderer_.Cancel(); }

void TMapCanvas::refresh() {
  // content_ is part of every Scene, so after this increment no earlier picture or request matches
  // the current scene.
  ++content_;
  ReportMissingFields();
  // When the worker cannot draw, the base view redraws at once, on this thread.
  if (!DrawsInBackground()) {
    cv::mc::MapView::refresh();
    return;
  }
  invalidateLayers();
  update();
}

void TMapCanvas::ReportMissingFields() {
  for (const auto& layer : layers()) {
    // Only map layers have a renderer and a table to check; other kinds of layer are skipped.
    if (!layer || layer->kind() != cv::mc::LayerKind::Map) continue;
    const auto& map = static_cast<const cv::mc::MapLayer&>(*layer);
    const std::shared_ptr<cv::mc::Renderer> renderer = map.renderer();
    // A table that could not be read at all has its own message when the theme is drawn.
    if (!renderer || map.fields().isEmpty()) continue;
    // Each missing field gives one warning text naming the theme and the field.
    for (const QString& field : cv::mc::missingFields(*renderer, map)) {
      const QString text = QStringLiteral("Theme \"%1\": its renderer draws by the field \"%2\", which is not in its "
                                          "table; its features are drawn with the theme's symbol.")
                               .arg(map.name(), field);
      // The set holds the full message text, so each theme and field pair is reported once for the
      // life of the canvas; a renamed theme gives a new text and a new warning.
      if (reportedProblems_.contains(text)) continue;
      reportedProblems_.insert(text);
      // After the drawing is under way, not in the middle of whatever asked for it.
      QMetaObject::invokeMethod(QCoreApplication::instance(), [text] { cv::dialogs().warning(text); }, Qt::QueuedConnection);
    }
  }
}

bool TMapCanvas::takeLayerPicture(QImage& picture) {
  // The worker's picture, when it shows what the view would draw now.
  if (picture_.isNull() || !DrawsInBackground() || !(pictureScene_ == CurrentScene())) return false;
  // Hands over the worker's picture so that the base view uses it in place of drawing the layers.
  picture = picture_;
  return true;
}

bool TMapCanvas::DrawsInBackground() const {
  // Background drawing is refused while a flash runs, while NeedsEventDrawing answers true, and
  // when the drawing signals have listeners other than this canvas's own forwarding connections
  // (more than one for the per-layer signals, any at all for the tracking-layer signal). Otherwise
  // the worker must be able to render every layer.
  if (flashing_) return false;
  if (NeedsEventDrawing && NeedsEventDrawing()) return false;
  // Listeners of the drawing events expect to draw between the layers on this thread.
  if (receivers(SIGNAL(beforeLayerDraw(int, QPainter*))) > 1 || receivers(SIGNAL(afterLayerDraw(int, bool, QPainter*))) > 1 ||
      receivers(SIGNAL(afterTrackingLayerDraw(QPainter*))) > 0)
    return false;
  return TBackgroundRenderer::CanRender(layers());
}

TMapCanvas::Scene TMapCanvas::CurrentScene() const {
  Scene scene;
  scene.extent = extent();
  scene.size = size();
  scene.rotation = rotation();
  scene.background = backgroundColour().rgba();
  scene.system = coordinateSystem();
  // Layers are recorded in order, so reordering, hiding or changing the data of a layer gives a
  // different scene.
  for (const auto& layer : layers()) scene.layers.push_back({layer->id(), layer->dataRevision(), layer->visible()});
  scene.content = content_;
  return scene;
}

bool TMapCanvas::PictureCurrent() const {
  if (!DrawsInBackground()) return true;
  return !picture_.isNull() && pictureScene_ == CurrentScene();
}

void TMapCanvas::RequestPictureIfNeeded() {
  // A view with no size asks for nothing.
  if (width() <= 0 || height() <= 0) return;
  const Scene now = CurrentScene();
  if (!picture_.isNull() && now == pictureScene_) return;
  // While a request for this same scene is still running, no second one is made.
  if (requested_ && now == requestedScene_) return;
  requestedScene_ = now;
  requested_ = true;
  // Each request gets a new ticket, so results of older requests are dropped in PictureFinished.
  renderer_.Render(layers(), now.extent, now.size, now.rotation, backgroundColour(), coordinateSystem(), ++ticket_);
}

bool TMapCanvas::WaitForPicture(int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  // Returns true at once when the view draws for itself, because PictureCurrent is then always
  // true.
  while (!PictureCurrent()) {
    RequestPictureIfNeeded();
    if (clock.elapsed() > timeoutMs) return false;
    // Events are processed for up to 20 ms each time round so that the worker's Finished signal
    // can reach PictureFinished; the 2 ms sleep keeps the loop from spinning.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!PictureCurrent()) QThread::msleep(2);
  }
  return true;
}

void TMapCanvas::PictureFinished(const QImage& picture, quint64 ticket, bool complete) {
  // Incomplete pictures and pictures of older tickets are ignored; requested_ stays true for the
  // request still pending.
  if (!complete || ticket != ticket_) return;
  picture_ = picture;
  // The ticket matches the latest request, so requestedScene_ describes this picture.
  pictureScene_ = requestedScene_;
  requested_ = false;
  ++picturesFinished_;
  update();
  emit PictureShown();
}

void TMapCanvas::SetPanOffset(const QPointF& offset) {
  panOffset_ = offset;
  update();
}

void TMapCanvas::SetRubberBand(const QPolygonF& outline, bool closed) {
  rubberBand_ = outline;
  rubberBandClosed_ = closed;
  update();
}

void TMapCanvas::drawOverTrackingLayer(QPainter& painter, const cv::mc::ViewTransform& transform, double symbolScale) {
  if (AfterTrackingLayer) AfterTrackingLayer(painter, transform, symbolScale);
}

void TMapCanvas::DrawOverlays(QPainter& painter) {
  painter.save();
  // The tracking layer is shifted by the pan offset so that it moves with the dragged picture; the
  // rubber band is already in pixels and is drawn unshifted.
  painter.translate(panOffset_);
  painter.setRenderHint(QPainter::Antialiasing);
  trackingLayer().draw(painter, viewTransform(), 1.0);
  drawOverTrackingLayer(painter, viewTransform(), 1.0);
  painter.restore();
  if (!rubberBand_.isEmpty()) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0), 1, Qt::DashLine));
    painter.setBrush(rubberBandClosed_ ? QBrush(QColor(0, 120, 215, 40)) : QBrush(Qt::NoBrush));
    if (rubberBandClosed_)
      painter.drawPolygon(rubberBand_);
    else
      painter.drawPolyline(rubberBand_);
    painter.restore();
  }
}

void TMapCanvas::paint(QPainter& painter, const QRect& rect) {
  // Shapes drawn on the view's own picture show until the layers change.
  if (!DrawsInBackground() || (holdsDrawings() && !layersOutOfDate())) {
    // The base view paints the layers itself, and keeps doing so while shapes drawn on its own
    // picture still match the layers.
    cv::mc::MapView::paint(painter, rect);
    return;
  }
  RequestPictureIfNeeded();
  const QColor background = backgroundColour().isValid() ? backgroundColour() : QColor(Qt::white);
  painter.fillRect(rect, background);
  if (!picture_.isNull()) {
    // The last picture, placed where its extent lies in the current view.
    const cv::mc::ViewTransform now = viewTransform();
    const cv::mc::Rect shown = pictureScene_.extent;
    // The old picture's extent is mapped through the current transform: after zooming in twice,
    // the picture fills twice the view's size, centred as before. Smoothing is turned on only when
    // the picture is scaled.
    QRectF target(now.toDevice(shown.left, shown.top), now.toDevice(shown.right, shown.bottom));
    target = target.normalized().translated(panOffset_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, target.size() != QSizeF(picture_.size()));
    // A picture drawn at another rotation is not shown, so only the background and the overlays
    // appear until a new picture arrives.
    if (pictureScene_.rotation == rotation()) painter.drawImage(target, picture_);
  }
  DrawOverlays(painter);
}
