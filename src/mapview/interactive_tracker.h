#pragma once
// Tracking with the mouse on the map view. Rectangles, circles and pans follow a drag that starts
// with the button already pressed (tracking is asked from the mouse-down event); lines and
// polygons take a vertex per click and end with a double click. Escape cancels.

#include <QEventLoop>
#include <QObject>
#include <QPointF>
#include <QPolygonF>

#include "component/tracking.h"

namespace cv::mc {

class MapWidget;

class InteractiveTracker : public QObject, public Tracker {
  Q_OBJECT
public:
  // Tracks on the view that widget shows.
  explicit InteractiveTracker(MapWidget& widget) : widget_(widget) {}
  std::optional<Shape> track(MapView& view, TrackKind kind) override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void finish(bool accepted);
  void updateFeedback(const QPointF& mouse);

  MapWidget& widget_;
  MapView* view_ = nullptr;
  TrackKind kind_ = TrackKind::Rectangle;
  QEventLoop* loop_ = nullptr;
  QPolygonF points_;   // pixels
  QPointF current_;
  bool accepted_ = false;
};

}  // namespace cv::mc
