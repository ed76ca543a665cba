#pragma once
// The tracking layer: shapes drawn over all layers, each with one of the layer's symbols and a
// tag to find it again. It is redrawn after the layers without reading any data.

#include <QString>
#include <vector>

#include "geometry_types.h"
#include "symbol.h"

class QPainter;

namespace cv::mc {

class ViewTransform;

struct TrackingEvent {
  Shape shape;
  int symbolIndex = 0;
  QString tag;
};

class TrackingLayer {
public:
  TrackingLayer();

  // Symbols by index; raising the count adds default marker symbols.
  int symbolCount() const { return int(symbols_.size()); }
  void setSymbolCount(int count);
  Symbol symbol(int index) const;
  void setSymbol(int index, const Symbol& symbol);

  int eventCount() const { return int(events_.size()); }
  // Adds an event and returns its index.
  int addEvent(const Shape& shape, int symbolIndex, const QString& tag = {});
  const TrackingEvent* event(int index) const;
  TrackingEvent* event(int index);
  // The first event with this tag (exact comparison), or -1.
  int findEvent(const QString& tag) const;
  void removeEvent(int index);
  // Removes every event with this tag; returns how many.
  int removeEvents(const QString& tag);
  void clearEvents() { events_.clear(); }

  // Draws every event in order; an event whose symbol index is out of range uses symbol 0.
  void draw(QPainter& painter, const ViewTransform& transform, double symbolScale) const;

private:
  std::vector<Symbol> symbols_;
  std::vector<TrackingEvent> events_;
};

// Draws a shape in map coordinates with a symbol (rectangles and ellipses as areas).
void drawShapeWithSymbol(QPainter& painter, const Shape& shape, const Symbol& symbol, const ViewTransform& transform,
                         double symbolScale);

}  // namespace cv::mc
