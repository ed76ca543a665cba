/*
 * Turns mouse input on the shown map widget into a shape in map coordinates. track() resets the
 * state, installs this object as the widget's event filter and runs a nested event loop.
 * eventFilter collects widget points, calls Follow for on-screen feedback and calls Finish to
 * record the outcome and quit the loop. Once the loop returns, track() restores the pointer,
 * clears the feedback and converts the points to map points for the requested kind.
 */
#include "mapwindow/view_tracker.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>

#include "mapview/map_widget.h"
#include "mapwindow/map_canvas.h"

TViewTracker::TViewTracker(TMapCanvas& canvas) : canvas_(canvas) {}

std::optional<cv::mc::Shape> TViewTracker::track(cv::mc::MapView& view, cv::mc::TrackKind kind) {
  using cv::mc::TrackKind;
  // loop_ is set only while the nested loop runs, so a call made from inside it is refused; a view
  // other than this canvas is not tracked.
  if (loop_ || &view != &canvas_) return std::nullopt;  // one tracking at a time
  // Nobody can draw on a view that is not shown (unattended runs): waiting would never end.
  cv::mc::MapWidget* widget = cv::mc::MapWidget::showing(view);
  if (!widget || !widget->isVisible()) return std::nullopt;
  kind_ = kind;
  points_.clear();
  accepted_ = false;
  finished_ = false;
  // A tracking asked from a click starts where that click was: the first vertex of a line or
  // polygon, the corner of a drag.
  const QPointF start = widget->trackingStart();
  // For drags the start is always taken as the first point, so map[0] exists below; lines and
  // polygons take it only when pressedAt() reports a press.
  if (kind == TrackKind::Rectangle || kind == TrackKind::Circle || kind == TrackKind::Pan || widget->pressedAt())
    points_ << start;
  current_ = start;
  // Saved so that a pan can put the pointer back after the loop.
  const int pointer = view.mousePointer();
  if (kind == TrackKind::Pan) view.setMousePointer(cv::mc::pointerPanning);
  QEventLoop loop;
  loop_ = &loop;
  watched_ = widget;
  widget->installEventFilter(this);
  // Blocks here until Finish quits the loop; the widget's events keep reaching the filter
  // meanwhile.
  loop.exec();
  widget->removeEventFilter(this);
  watched_ = nullptr;
  loop_ = nullptr;
  if (kind == TrackKind::Pan) view.setMousePointer(pointer);
  ShowFeedback({}, false);
  // A cancel clears any pan offset, so the picture returns to where it was.
  if (!accepted_) {
    canvas_.SetPanOffset({});
    return std::nullopt;
  }

  std::vector<cv::mc::Point> map;
  for (const QPointF& p : points_) map.push_back(view.toMapPoint(p.x(), p.y()));
  const cv::mc::Point end = view.toMapPoint(current_.x(), current_.y());
  switch (kind) {
    case TrackKind::Rectangle: return cv::mc::Shape::rectangle(cv::mc::Rect::fromPoints(map[0].x, map[0].y, end.x, end.y));
    case TrackKind::Circle: {
      // The radius is the map distance from the start to the end point; e.g. centre (10,20) and
      // end (13,24) give r = 5, and the ellipse is built on the square 2r wide around the centre.
      const double r = std::hypot(end.x - map[0].x, end.y - map[0].y);
      return cv::mc::Shape::ellipse(cv::mc::Rect{map[0].x - r, map[0].y + r, map[0].x + r, map[0].y - r});
    }
    case TrackKind::Pan:
      // The picture stays where it was dragged until the new one arrives.
      canvas_.SetPanOffset({});
      return cv::mc::Shape::line({{map[0], end}});
    case TrackKind::Line:
      // A line needs at least two points and a polygon three; fewer give no shape. The polygon is
      // closed by repeating its first point.
      if (map.size() < 2) return std::nullopt;
      return cv::mc::Shape::line({map});
    case TrackKind::Polygon:
      if (map.size() < 3) return std::nullopt;
      map.push_back(map.front());
      return cv::mc::Shape::polygon({map});
  }
  return std::nullopt;
}

void TViewTracker::Finish(bool accepted) {
  accepted_ = accepted;
  finished_ = true;
  if (loop_) loop_->quit();
}

void TViewTracker::ShowFeedback(const QPolygonF& outline, bool closed) {
  canvas_.SetRubberBand(outline, closed);
  canvas_.setTrackingFeedback(outline, closed);
}

void TViewTracker::Follow(const QPointF& mouse) {
  using cv::mc::TrackKind;
  current_ = mouse;
  switch (kind_) {
    case TrackKind::Rectangle: ShowFeedback(QPolygonF(QRectF(points_[0], mouse).normalized()), true); break;
    case TrackKind::Circle: {
      const double r = std::hypot(mouse.x() - points_[0].x(), mouse.y() - points_[0].y());
      QPolygonF circle;
      // 64 points, one every π/32 radians, stand in for the circle on screen.
      for (int i = 0; i < 64; ++i) circle << points_[0] + QPointF(r * std::cos(i * M_PI / 32), r * std::sin(i * M_PI / 32));
      ShowFeedback(circle, true);
      break;
    }
    // A pan shifts the picture by the drag distance in widget pixels instead of drawing a band.
    case TrackKind::Pan: canvas_.SetPanOffset(mouse - points_[0]); break;
    case TrackKind::Line:
    case TrackKind::Polygon: {
      QPolygonF outline = points_;
      // With no vertex yet there is nothing to draw from, so the band stays empty.
      if (!outline.isEmpty()) outline << mouse;
      ShowFeedback(outline, kind_ == TrackKind::Polygon);
      break;
    }
  }
}

bool TViewTracker::eventFilter(QObject* watched, QEvent* event) {
  using cv::mc::TrackKind;

  if (!watched_ || watched != watched_) return false;
  // Events still queued when the tracking ended do not move its end.
  if (finished_) return event->type() >= QEvent::MouseButtonPress && event->type() <= QEvent::MouseMove;
  const bool dragged = kind_ == TrackKind::Rectangle || kind_ == TrackKind::Circle || kind_ == TrackKind::Pan;
  switch (event->type()) {
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) Finish(false);
      return true;
    case QEvent::MouseMove:
      Follow(static_cast<QMouseEvent*>(event)->position());
      return true;
    case QEvent::MouseButtonPress: {
      const QPointF at = static_cast<QMouseEvent*>(event)->position();
      if (!dragged) {
        // A press at the same spot as the last vertex, as in the two presses of a double click,
        // adds no duplicate.
        if (points_.isEmpty() || points_.back() != at) points_ << at;
        Follow(at);
      }
      return true;
    }
    case QEvent::MouseButtonRelease:
      current_ = static_cast<QMouseEvent*>(event)->position();
      // Drag kinds end on release; clicked kinds end on a double click.
      if (dragged) Finish(true);
      return true;
    case QEvent::MouseButtonDblClick:
      current_ = static_cast<QMouseEvent*>(event)->position();
      if (!dragged) Finish(true);
      return true;
    case QEvent::FocusOut:
    // Losing focus or hiding the widget cancels, so the loop does not wait for input that cannot
    // come; the event still reaches the widget.
    case QEvent::Hide: Finish(false); return false;
    default: return false;
  }
}
