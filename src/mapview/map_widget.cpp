/*
 * Puts a MapView on screen. The widget paints the view, lends it its size, forwards mouse, wheel
 * and key input as the view's signals, and switches its cursor to the view's pointer code. The
 * constructor wires all of this up and makes the view its child, which is how showing finds the
 * widget again from the view. The press position is held only while mouseDown is being emitted, so
 * a tracking started from that signal knows where the drag began.
 */
#include "mapview/map_widget.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "component/map_view.h"
#include "mapview/interactive_tracker.h"

namespace cv::mc {

namespace {

// Unknown codes fall back to the arrow, and several codes share one Qt cursor, such as the cross
// for zooming and the pencil.
QCursor pointerCursor(int code) {
  switch (code) {
    case pointerCross:
    case pointerZoomIn:
    case pointerZoomOut:
    case pointerPencil: return QCursor(Qt::CrossCursor);
    case pointerIBeam:
    case pointerLabel: return QCursor(Qt::IBeamCursor);
    case pointerSizeNESW: return QCursor(Qt::SizeBDiagCursor);
    case pointerSizeNS: return QCursor(Qt::SizeVerCursor);
    case pointerSizeNWSE: return QCursor(Qt::SizeFDiagCursor);
    case pointerSizeWE: return QCursor(Qt::SizeHorCursor);
    case pointerUpArrow: return QCursor(Qt::UpArrowCursor);
    case pointerHourglass: return QCursor(Qt::WaitCursor);
    case pointerNoDrop: return QCursor(Qt::ForbiddenCursor);
    case pointerArrowHourglass: return QCursor(Qt::BusyCursor);
    case pointerArrowQuestion:
    case pointerIdentify: return QCursor(Qt::WhatsThisCursor);
    case pointerSizeAll: return QCursor(Qt::SizeAllCursor);
    case pointerPan: return QCursor(Qt::OpenHandCursor);
    case pointerPanning: return QCursor(Qt::ClosedHandCursor);
    default: return QCursor(Qt::ArrowCursor);
  }
}

}  // namespace

MapWidget::MapWidget(MapView* view, QWidget* parent) : QWidget(parent), view_(view) {
  // The view paints the whole rectangle, so Qt need not clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Strong focus lets key presses reach keyPressEvent and the tracker's Escape.
  setFocusPolicy(Qt::StrongFocus);
  // Moves are reported even with no button held, which the line and polygon rubber band and the
  // view's mouseMove signal rely on.
  setMouseTracking(true);
  view_->setParent(this);
  view_->setSizeSource([this] { return size(); });
  view_->setDefaultTracker(std::make_shared<InteractiveTracker>(*this));
  setCursor(pointerCursor(view_->mousePointer()));
  // changed only schedules a paint, while repaintNeeded paints at once.
  connect(view_, &MapView::changed, this, qOverload<>(&QWidget::update));
  connect(view_, &MapView::repaintNeeded, this, qOverload<>(&QWidget::repaint));
  connect(view_, &MapView::mousePointerChanged, this, [this](int code) { setCursor(pointerCursor(code)); });
}

// The view outlives the widget's own part by a moment (it goes with the widget's children).
MapWidget::~MapWidget() { view_->setSizeSource({}); }

// Null when the view's parent is not a MapWidget.
MapWidget* MapWidget::showing(const MapView& view) { return qobject_cast<MapWidget*>(view.parent()); }

QWidget* MapWidget::windowOf(const MapView* view) {
  MapWidget* widget = view ? showing(*view) : nullptr;
  return widget ? widget->window() : nullptr;
}

void MapWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  view_->paint(painter, rect());
}

void MapWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  view_->update();
  emit view_->sizeChanged();
}

// The cursor position is global, so it is mapped into widget pixels to match the press position.
QPointF MapWidget::trackingStart() const { return pressedAt_.value_or(mapFromGlobal(QCursor::pos()).toPointF()); }

void MapWidget::mousePressEvent(QMouseEvent* event) {
  // The reset below runs only after every mouseDown handler has returned. That includes a tracking
  // run in a nested loop, so pressedAt stays set for that whole tracking.
  pressedAt_ = event->position();
  emit view_->mouseDown(event->button(), event->modifiers(), event->position().x(), event->position().y());
  pressedAt_.reset();
}

void MapWidget::mouseMoveEvent(QMouseEvent* event) {
  emit view_->mouseMove(event->buttons(), event->modifiers(), event->position().x(), event->position().y());
}

void MapWidget::mouseReleaseEvent(QMouseEvent* event) {
  emit view_->mouseUp(event->button(), event->modifiers(), event->position().x(), event->position().y());
}

void MapWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  emit view_->doubleClick(event->button(), event->modifiers(), event->position().x(), event->position().y());
}

void MapWidget::wheelEvent(QWheelEvent* event) {
  // 120 eighths of a degree make one notch of a common wheel; touchpads send parts of one.
  const double steps = event->angleDelta().y() / 120.0;
  if (steps == 0) {
    // A zero vertical delta, as from a purely horizontal scroll, is ignored so that a parent
    // widget can take it.
    event->ignore();
    return;
  }
  event->accept();
  emit view_->wheelTurned(steps, event->position());
}

// The base handler is not called, so every key goes only to the view's keyDown signal.
void MapWidget::keyPressEvent(QKeyEvent* event) { emit view_->keyDown(event->key(), event->modifiers()); }

}  // namespace cv::mc
