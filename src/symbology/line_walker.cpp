/*
 * Measures and walks polylines for line decorations. forEachStation advances a running distance
 * across the segments, passes over segments whose box misses the visible rectangle, and hands each
 * point, unit direction and distance to a callback; visibleArea derives that rectangle from a
 * painter. startStation, endStation and trimmedLine give a line's ends and a shortened copy, and
 * all of them pass over zero-length segments.
 */
#include "symbology/line_walker.h"

#include <QPaintDevice>
#include <QPainter>
#include <cmath>

namespace cv::sym {

namespace {

double distance(const QPointF& a, const QPointF& b) { return std::hypot(b.x() - a.x(), b.y() - a.y()); }

QPointF unit(const QPointF& from, const QPointF& to) {
  const double length = distance(from, to);
  // Coincident points give a direction along +x instead of dividing by zero.
  return length > 0 ? (to - from) / length : QPointF(1, 0);
}

}  // namespace

double lineLength(const QPolygonF& line) {
  double length = 0;
  for (qsizetype i = 1; i < line.size(); ++i) length += distance(line[i - 1], line[i]);
  return length;
}

void forEachStation(const QPolygonF& line, double first, double step, const QRectF& within,
                    const std::function<void(const LineStation&)>& visit) {
  // A step of zero or less would never advance next, and a single point has no segment to walk.
  if (step <= 0 || line.size() < 2) return;
  // A negative first is clamped, so no station lies before the line's start.
  double next = std::max(0.0, first);
  double travelled = 0;  // length of the segments before the current one
  for (qsizetype i = 1; i < line.size(); ++i) {
    const QPointF a = line[i - 1], b = line[i];
    const double length = distance(a, b);
    if (length <= 0) continue;
    const QPointF direction = (b - a) / length;
    // Segments wholly outside the visible area are passed over without visiting their stations.
    const bool segmentVisible = within.isEmpty() || QRectF(a, b).normalized().adjusted(-1, -1, 1, 1).intersects(within);
    // Example: travelled 0, length 23, next 5, step 10: ceil(18 / 10) * 10 = 20 moves next to 25,
    // past the segment, so none of its stations is visited. The next segment still starts on the
    // same spacing.
    if (!segmentVisible && next < travelled + length) {
      next += std::ceil((travelled + length - next) / step) * step;
    }
    // The box test is coarse, so each station of a visible segment is checked again against
    // within.
    for (; next <= travelled + length; next += step) {
      const QPointF at = a + direction * (next - travelled);
      if (within.isEmpty() || within.contains(at)) visit(LineStation{at, direction, next});
    }
    travelled += length;
  }
}

bool startStation(const QPolygonF& line, LineStation& station) {
  for (qsizetype i = 1; i < line.size(); ++i) {
    if (line[i] != line[0]) {
      station = LineStation{line[0], unit(line[0], line[i])};
      return true;
    }
  }
  return false;
}

bool endStation(const QPolygonF& line, LineStation& station) {
  const qsizetype last = line.size() - 1;
  for (qsizetype i = last - 1; i >= 0; --i) {
    if (line[i] != line[last]) {
      // The end station carries the whole length as its distance; a line of fewer than two
      // distinct points gives false.
      station = LineStation{line[last], unit(line[i], line[last]), lineLength(line)};
      return true;
    }
  }
  return false;
}

QPolygonF trimmedLine(const QPolygonF& line, double start, double end) {
  const double total = lineLength(line);
  const double from = std::max(0.0, start), to = total - std::max(0.0, end);
  QPolygonF trimmed;
  // Trims that together reach the line's length leave nothing.
  if (line.size() < 2 || to <= from) return trimmed;
  double travelled = 0;
  for (qsizetype i = 1; i < line.size(); ++i) {
    const QPointF a = line[i - 1], b = line[i];
    const double length = distance(a, b);
    const double segmentEnd = travelled + length;
    // Example: (0,0)-(10,0)-(10,10), total 20, start 5, end 3: from 5, to 17; the first segment
    // gives (5,0) and (10,0), the second is cut at 7 along it to (10,7).
    if (length > 0 && segmentEnd >= from && travelled <= to) {
      const QPointF direction = (b - a) / length;
      if (trimmed.isEmpty()) trimmed << a + direction * std::max(0.0, from - travelled);
      trimmed << (segmentEnd <= to ? b : a + direction * (to - travelled));
    }
    travelled = segmentEnd;
  }
  return trimmed;
}

QRectF visibleArea(const QPainter& painter, double margin) {
  const QPaintDevice* device = painter.device();
  if (!device || device->width() <= 0 || device->height() <= 0) return {};
  bool invertible = false;
  // Without an inverse the device rectangle cannot be taken back to logical coordinates, and the
  // empty result makes forEachStation visit everything.
  const QTransform toLogical = painter.combinedTransform().inverted(&invertible);
  if (!invertible) return {};
  // mapRect gives the bounding box of the mapped device rectangle, so under rotation the area is
  // larger than what shows.
  return toLogical.mapRect(QRectF(0, 0, device->width(), device->height())).adjusted(-margin, -margin, margin, margin);
}

}  // namespace cv::sym
