#pragma once
// Tracking with the mouse on the map window's view: a rubber band for rectangles, circles, lines
// and polygons, and the picture itself following the mouse while the map is dragged. Rectangles,
// circles and pans follow a drag that starts with the button already down (tracking is asked
// from the mouse-down event); lines and polygons take a vertex per click and end with a double
// click. Escape cancels.

#include <QObject>
#include <QPointF>
#include <QPolygonF>

#include "component/tracking.h"

class QEventLoop;
class TMapCanvas;

class TViewTracker : public QObject, public cv::mc::Tracker {
  Q_OBJECT
public:
  explicit TViewTracker(TMapCanvas& canvas);
  std::optional<cv::mc::Shape> track(cv::mc::MapView& view, cv::mc::TrackKind kind) override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Finish(bool accepted);
  void Follow(const QPointF& mouse);
  void ShowFeedback(const QPolygonF& outline, bool closed);

  TMapCanvas& canvas_;
  cv::mc::TrackKind kind_ = cv::mc::TrackKind::Rectangle;
  QEventLoop* loop_ = nullptr;
  QObject* watched_ = nullptr;  // the widget that shows the view, while tracking
  QPolygonF points_;
  QPointF current_;
  bool accepted_ = false;
  bool finished_ = false;
};
