#pragma once
// The map view: a collection of layers (index 0 on top) drawn over an extent into a picture of the
// view's size, a tracking layer of tagged shapes over them, tracking of shapes drawn by the user,
// and the mouse, key and drawing events the application hooks into. It is no widget: a map widget
// (src/mapview) shows it on screen and passes the user's mouse and keys on as its events; a view
// that no widget shows draws for files and tests alike.

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPolygonF>
#include <QSize>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "draw_transform.h"
#include "geometry_types.h"
#include "symbol.h"
#include "text_symbol.h"
#include "tracking.h"
#include "tracking_layer.h"

namespace cv::mc {

class CoordinateSystem;
class Layer;

// Mouse pointer codes.
enum MousePointer {
  pointerDefault = 0,
  pointerArrow = 1,
  pointerCross = 2,
  pointerIBeam = 3,
  pointerSizeNESW = 6,
  pointerSizeNS = 7,
  pointerSizeNWSE = 8,
  pointerSizeWE = 9,
  pointerUpArrow = 10,
  pointerHourglass = 11,
  pointerNoDrop = 12,
  pointerArrowHourglass = 13,
  pointerArrowQuestion = 14,
  pointerSizeAll = 15,
  pointerZoomIn = 51,
  pointerZoomOut = 52,
  pointerPan = 53,
  pointerPanning = 54,
  pointerIdentify = 55,
  pointerLabel = 56,
  pointerPencil = 57
};

class MapView : public QObject {
  Q_OBJECT
public:
  explicit MapView(QObject* parent = nullptr);
  ~MapView() override;

  // The size of the picture in pixels: the size of the widget that shows the view, or as set.
  QSize size() const { return sizeSource_ ? sizeSource_() : size_; }
  int width() const { return size().width(); }
  int height() const { return size().height(); }
  void resize(const QSize& size);
  void resize(int width, int height) { resize(QSize(width, height)); }
  // The widget that shows the view gives its own size, also while it is hidden (it gets no resize
  // event then).
  void setSizeSource(std::function<QSize()> source) { sizeSource_ = std::move(source); }

  // Layer collection; index 0 is drawn last, on top of the others.
  int layerCount() const { return int(layers_.size()); }
  std::shared_ptr<Layer> layer(int index) const;
  // The first layer of that name (compared without regard to case), or null.
  std::shared_ptr<Layer> layer(const QString& name) const;
  int indexOf(const Layer* layer) const;
  // Puts the layer on top (index 0). False for null or a layer already in the collection.
  bool addLayer(std::shared_ptr<Layer> layer);
  void removeLayer(int index);
  // Moves the layer at from to index to; the others keep their order.
  void moveLayer(int from, int to);
  void clearLayers();
  const std::vector<std::shared_ptr<Layer>>& layers() const { return layers_; }

  // The extent shown: the rectangle last set, fitted to the view's aspect around its centre.
  // Before any is set it is the full extent.
  Rect extent() const;
  void setExtent(const Rect& extent);
  // The union of the layers' extents (in the view's coordinate system) unless one was set.
  Rect fullExtent() const;
  void setFullExtent(const Rect& extent);
  void resetFullExtent();

  // Map units per pixel.
  double pixelSize() const;
  Point toMapPoint(double x, double y) const;
  QPointF fromMapPoint(const Point& point) const;
  double toMapDistance(double pixels) const { return pixels * pixelSize(); }
  double fromMapDistance(double distance) const;
  // Degrees counter-clockwise about the centre of the view.
  double rotation() const { return rotation_; }
  void setRotation(double degrees);
  QColor backgroundColour() const { return background_; }
  void setBackgroundColour(const QColor& colour);

  // The view's coordinate system; layers with another system of their own are drawn transformed.
  std::shared_ptr<CoordinateSystem> coordinateSystem() const { return coordinateSystem_; }
  void setCoordinateSystem(std::shared_ptr<CoordinateSystem> system);

  // The one way to say that the layers changed (data, symbols, renderers, visibility): marks the
  // view's picture out of date and draws it again. The view draws at once; a view that draws
  // elsewhere asks for its picture there.
  virtual void refresh();
  // Redraws only the tracking layer over the layers drawn last.
  void refreshTrackingLayer();
  // Stops a drawing in progress (the drawingCanceled event follows).
  void cancelDrawing();

  // Shows the shape in an inverted colour and hides it again, times times.
  void flashShape(const Shape& shape, int times);
  // Milliseconds a flash stays on and off (default 120).
  void setFlashInterval(int ms) { flashInterval_ = ms; }
  // Draws on the view until the next redraw (inside a drawing event: onto that drawing).
  void drawShape(const Shape& shape, const Symbol& symbol);
  // The text at a point shape (or at the centre of another shape's extent).
  void drawText(const QString& text, const Shape& at, const TextSymbol& symbol);

  TrackingLayer& trackingLayer() { return trackingLayer_; }
  const TrackingLayer& trackingLayer() const { return trackingLayer_; }

  // Tracking; none when the user cancelled. A click gives a rectangle of zero width and height.
  std::optional<Rect> trackRectangle();
  std::optional<Shape> trackLine();
  std::optional<Shape> trackPolygon();
  // An ellipse shape whose box is the circle's.
  std::optional<Shape> trackCircle();
  // The user drags the map; the extent follows. False when cancelled.
  bool pan();
  // The tracker the view asks; null returns to the default one. The default answers none until a
  // widget that shows the view puts its interactive tracker there.
  void setTracker(std::shared_ptr<Tracker> tracker);
  void setDefaultTracker(std::shared_ptr<Tracker> tracker);
  Tracker& tracker() const { return *tracker_; }
  // Rubber band of an interactive tracking, in pixels (empty: none).
  void setTrackingFeedback(const QPolygonF& outline, bool closed);

  // What the screen shows of the view within rect: the picture, the rubber band and a flashing
  // shape. The widget that shows the view paints with it.
  virtual void paint(QPainter& painter, const QRect& rect);
  // The screen should show the view anew: soon (update), or at once (repaint, for flashes).
  void update() { emit changed(); }
  void repaint() { emit repaintNeeded(); }

  int mousePointer() const { return mousePointer_; }
  void setMousePointer(int code);

  // The picture currently shown (layers, tracking layer and what was drawn after it), drawn first when needed.
  QImage image();
  // Draws the map (layers, then the tracking layer) onto any device of size pixels at dpi, over
  // extent (the view's extent when empty), with the same events as on screen.
  bool drawTo(QPainter& painter, const QSizeF& size, double dpi, const Rect& extent = {});
  // The view's transform between map and pixels.
  ViewTransform viewTransform() const;

signals:
  // The events of the widget that shows the view, in pixels of the view.
  void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, double x, double y);
  void mouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, double x, double y);
  void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, double x, double y);
  void doubleClick(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, double x, double y);
  void keyDown(int key, Qt::KeyboardModifiers modifiers);
  // The mouse wheel turned over the view: notches away from the user are positive.
  void wheelTurned(double steps, const QPointF& at);
  void beforeLayerDraw(int index, QPainter* painter);
  void afterLayerDraw(int index, bool canceled, QPainter* painter);
  void afterTrackingLayerDraw(QPainter* painter);
  void drawingCanceled();
  // The extent was set (extentChanged), or the view's size changed and with it the extent shown.
  void extentChanged();
  void sizeChanged();
  // A flash turned on (true) or off (false).
  void flashing(bool on);
  // For the widget that shows the view: repaint soon, repaint at once, show another pointer.
  void changed();
  void repaintNeeded();
  void mousePointerChanged(int code);

protected:
  // The picture of the layers is out of date: the next image() draws it again.
  void invalidateLayers();
  bool layersOutOfDate() const;
  // A picture of the layers for the current extent, size and content drawn elsewhere, which the
  // view then takes instead of drawing the layers itself. None by default.
  virtual bool takeLayerPicture(QImage& picture);
  // Drawing of the view's owner over the tracking layer, wherever the tracking layer is drawn
  // (screen and other devices), without holding the layers on this thread. None by default.
  virtual void drawOverTrackingLayer(QPainter& painter, const ViewTransform& transform, double symbolScale);
  // Shapes or texts drawn on the shown picture (drawShape, drawText) since it was composed.
  bool holdsDrawings() const { return holdsDrawings_; }

private:
  void drawLayersNow();
  void composeScreen();
  bool drawMapOnto(QPainter& painter, const QSizeF& size, double dpi, const Rect& extent);
  void layersChanged();
  void wait(int ms);

  std::vector<std::shared_ptr<Layer>> layers_;
  std::optional<Rect> wantedExtent_;
  std::optional<Rect> fullExtent_;
  double rotation_ = 0;
  QColor background_ = QColor(255, 255, 255);
  std::shared_ptr<CoordinateSystem> coordinateSystem_;
  TrackingLayer trackingLayer_;
  std::shared_ptr<Tracker> tracker_;
  std::shared_ptr<Tracker> defaultTracker_;
  QSize size_{640, 480};  // until a widget or its owner sizes it, as a new window is
  std::function<QSize()> sizeSource_;
  int mousePointer_ = pointerDefault;
  int flashInterval_ = 120;

  QImage layerImage_;   // the layers as drawn last
  QImage screen_;       // layers + tracking layer + drawings after it
  bool layersDirty_ = true;
  bool screenDirty_ = true;
  bool holdsDrawings_ = false;
  // The drawing under way while drawing events run: drawShape and drawText go onto it.
  struct ActiveDrawing {
    QPainter* painter = nullptr;
    ViewTransform* transform = nullptr;
    double symbolScale = 1.0;
  };
  ActiveDrawing active_;
  void emitDuring(QPainter& painter, ViewTransform& transform, double symbolScale, const std::function<void()>& emitter);
  std::atomic<bool> cancel_{false};
  std::optional<Shape> flashShape_;
  QPolygonF feedback_;
  bool feedbackClosed_ = false;
};

}  // namespace cv::mc
