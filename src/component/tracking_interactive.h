#pragma once
// Tracking with the mouse on the map view. Rectangles, circles and pans follow a drag that starts
// with the button already pressed (tracking is asked from the mouse-down event); lines and
// polygons take a vertex per click and end with a double click. Escape cancels.

#include <QEventLoop>
#include <QObject>
#include <QPointF>
#include <QPolygonF>

#include "tracking.h"

namespace cv::mc {

class InteractiveTracker : public QObject, public Tracker {
  Q_OBJECT
public:
  std::optional<Shape> track(MapView& view, TrackKind kind) override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void finish(bool accepted);
  void updateFeedback(const QPointF& mouse);

  MapView* view_ = nullptr;
  TrackKind kind_ = TrackKind::Rectangle;
  QEventLoop* loop_ = nullptr;
  QPolygonF points_;   // pixels
  QPointF current_;
  bool accepted_ = false;
};

}  // namespace cv::mc
