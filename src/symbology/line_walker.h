#pragma once
// Positions along a polyline at even distances, for the decorations of custom line symbols
// (ties, ticks, chevrons) and for offsetting a line sideways (waves).

#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <functional>

class QPainter;

namespace cv::sym {

// A place on a line: the point, the unit vector of the line's direction there and the distance
// along the line from its start.
struct LineStation {
  QPointF at;
  QPointF direction;
  double distance = 0;
  // The unit vector to the left of the direction (on screen, where y grows downwards).
  QPointF left() const { return QPointF(direction.y(), -direction.x()); }
};

// Total length of the polyline.
double lineLength(const QPolygonF& line);

// Calls visit for the stations at first, first + step, first + 2 step, ... up to the line's
// length. Stations outside `within` (when it is not empty) are skipped without a call. step must
// be positive.
void forEachStation(const QPolygonF& line, double first, double step, const QRectF& within,
                    const std::function<void(const LineStation&)>& visit);

// The station at the start or at the end of the line, with the direction of its first or last
// segment of non-zero length; false for a line without length.
bool startStation(const QPolygonF& line, LineStation& station);
bool endStation(const QPolygonF& line, LineStation& station);

// The line cut short by `start` at its beginning and `end` at its end (both lengths along it);
// empty when nothing is left.
QPolygonF trimmedLine(const QPolygonF& line, double start, double end);

// The part of the painter's logical coordinates that reaches its device, widened by margin; an
// empty rectangle when it cannot be told (decorations are then all drawn).
QRectF visibleArea(const QPainter& painter, double margin);

}  // namespace cv::sym
