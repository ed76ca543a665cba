/*
 * Lets a caller of track draw a rectangle, circle, pan line, polyline or polygon on the map widget
 * with the mouse, and returns it in map coordinates. track blocks in a nested event loop while an
 * event filter on the widget collects pixel points from presses, moves, releases and double
 * clicks. Moves redraw the rubber-band outline through updateFeedback, and finish ends the loop
 * and records whether the shape was accepted. loop_ and view_ are set only for the length of one
 * tracking, so a second track call made meanwhile returns empty.
 */
#include "mapview/interactive_tracker.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>

#include "component/map_view.h"
#include "mapview/map_widget.h"

namespace cv::mc {

std::optional<Shape> InteractiveTracker::track(MapView& view, TrackKind kind) {
  if (loop_ || widget_.view() != &view) return std::nullopt;  // one tracking at a time, on this view
  // Nobody can draw on a view that is not shown (unattended runs): waiting would never end.
  if (!widget_.isVisible()) return std::nullopt;
  view_ = &view;
  kind_ = kind;
  points_.clear();
  accepted_ = false;
  // A tracking asked from a click starts where that click was: the first vertex of a line or
  // polygon, the corner of a drag.
  const QPointF start = widget_.trackingStart();
  const bool dragged = kind == TrackKind::Rectangle || kind == TrackKind::Circle || kind == TrackKind::Pan;
  // Drag kinds always need an anchor, so the start becomes their first point. A line or polygon
  // gets a vertex there only when tracking was asked during a mouse-down; otherwise its first
  // vertex comes from the next press.
  if (dragged || widget_.pressedAt()) points_ << start;
  // Because current_ is set here, a release with no move in between still yields a shape, of zero
  // size.
  current_ = start;
  QEventLoop loop;
  loop_ = &loop;
  widget_.installEventFilter(this);
  // Blocks until finish quits the loop on a release, a double click, Escape, focus loss or hide.
  loop.exec();
  widget_.removeEventFilter(this);
  view.setTrackingFeedback({}, false);
  loop_ = nullptr;
  view_ = nullptr;
  if (!accepted_) return std::nullopt;

  std::vector<Point> map;
  for (const QPointF& p : points_) map.push_back(view.toMapPoint(p.x(), p.y()));
  const Point end = view.toMapPoint(current_.x(), current_.y());
  switch (kind) {
    case TrackKind::Rectangle:
      return Shape::rectangle(Rect::fromPoints(map[0].x, map[0].y, end.x, end.y));
    case TrackKind::Circle: {
      // The radius is measured in map units: start (0,0) and end (3,4) give r = 5 and a bounding
      // rectangle from -5 to 5 on both axes.
      const double r = std::hypot(end.x - map[0].x, end.y - map[0].y);
      return Shape::ellipse(Rect{map[0].x - r, map[0].y + r, map[0].x + r, map[0].y - r});
    }
    case TrackKind::Pan:
      return Shape::line({{map[0], end}});
    case TrackKind::Line:
      if (map.size() < 2) return std::nullopt;
      return Shape::line({map});
    case TrackKind::Polygon:
      if (map.size() < 3) return std::nullopt;
      // Closing the ring repeats the first vertex, so three clicks give four points.
      map.push_back(map.front());
      return Shape::polygon({map});
  }
  return std::nullopt;
}

void InteractiveTracker::finish(bool accepted) {
  accepted_ = accepted;
  if (loop_) loop_->quit();
}

void InteractiveTracker::updateFeedback(const QPointF& mouse) {
  current_ = mouse;
  QPolygonF outline;
  bool closed = false;
  switch (kind_) {
    case TrackKind::Rectangle:
      // normalized keeps the outline valid when the drag goes up or to the left of the anchor.
      outline = QPolygonF(QRectF(points_[0], mouse).normalized());
      closed = true;
      break;
    case TrackKind::Circle: {
      const double r = std::hypot(mouse.x() - points_[0].x(), mouse.y() - points_[0].y());
      // 64 steps of pi/32 cover the whole turn, from 0 to just short of 2 pi.
      for (int i = 0; i < 64; ++i)
        outline << points_[0] + QPointF(r * std::cos(i * M_PI / 32), r * std::sin(i * M_PI / 32));
      closed = true;
      break;
    }
    case TrackKind::Pan:
      break;
    case TrackKind::Line:
    case TrackKind::Polygon:
      outline = points_;
      // The last segment follows the mouse; with no vertex yet, nothing is drawn.
      if (!outline.isEmpty()) outline << mouse;
      closed = kind_ == TrackKind::Polygon;
      break;
  }
  view_->setTrackingFeedback(outline, closed);
}

bool InteractiveTracker::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &widget_ || !view_) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
      // Every key press is swallowed while tracking, but only Escape has an effect.
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) finish(false);
      return true;
    case QEvent::MouseMove:
      updateFeedback(static_cast<QMouseEvent*>(event)->position());
      return true;
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (kind_ == TrackKind::Line || kind_ == TrackKind::Polygon) {
        // A press on the pixel of the last vertex adds nothing, so pressing twice in place makes
        // no zero-length edge.
        if (points_.isEmpty() || points_.back() != e->position()) points_ << e->position();
        updateFeedback(e->position());
      }
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(event);
      current_ = e->position();
      if (kind_ == TrackKind::Rectangle || kind_ == TrackKind::Circle || kind_ == TrackKind::Pan) finish(true);
      return true;
    }
    case QEvent::MouseButtonDblClick: {
      current_ = static_cast<QMouseEvent*>(event)->position();
      if (kind_ == TrackKind::Line || kind_ == TrackKind::Polygon) finish(true);
      return true;
    }
    case QEvent::FocusOut:
    case QEvent::Hide:
      finish(false);
      // Returning false lets the widget still handle the focus change or hide itself.
      return false;
    default:
      return false;
  }
}

}  // namespace cv::mc
