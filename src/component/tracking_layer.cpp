#include "tracking_layer.h"

#include "draw_features.h"
#include "draw_transform.h"
#include "symbol_painter.h"

namespace cv::mc {

// The layer starts with one symbol, so the fallback to symbol 0 always has a symbol to return.
TrackingLayer::TrackingLayer() : symbols_(1) {}

// A count of 0 or less still leaves one symbol, which keeps that fallback valid.
void TrackingLayer::setSymbolCount(int count) { symbols_.resize(size_t(std::max(1, count))); }

Symbol TrackingLayer::symbol(int index) const {
  // An out-of-range index falls back to symbol 0. For example, index 5 with 3 symbols returns
  // symbols_[0].
  return index >= 0 && index < symbolCount() ? symbols_[size_t(index)] : symbols_[0];
}

void TrackingLayer::setSymbol(int index, const Symbol& symbol) {
  // An out-of-range index is ignored without any error.
  if (index >= 0 && index < symbolCount()) symbols_[size_t(index)] = symbol;
}

int TrackingLayer::addEvent(const Shape& shape, int symbolIndex, const QString& tag) {
  events_.push_back(TrackingEvent{shape, symbolIndex, tag});
  // The index is the event's position. Removing an earlier event shifts later indices down by one,
  // so a stored index can go stale; findEvent by tag does not have this problem.
  return int(events_.size()) - 1;
}

const TrackingEvent* TrackingLayer::event(int index) const {
  // The pointer points into the vector, so a later addEvent or removal can invalidate it.
  return index >= 0 && index < eventCount() ? &events_[size_t(index)] : nullptr;
}

TrackingEvent* TrackingLayer::event(int index) {
  return index >= 0 && index < eventCount() ? &events_[size_t(index)] : nullptr;
}

int TrackingLayer::findEvent(const QString& tag) const {
  for (int i = 0; i < eventCount(); ++i)
    if (events_[size_t(i)].tag == tag) return i;
  return -1;
}

void TrackingLayer::removeEvent(int index) {
  if (index >= 0 && index < eventCount()) events_.erase(events_.begin() + index);
}

int TrackingLayer::removeEvents(const QString& tag) {
  // std::erase_if returns how many elements it removed, and 0 when no event has the tag.
  return int(std::erase_if(events_, [&](const TrackingEvent& e) { return e.tag == tag; }));
}

void TrackingLayer::draw(QPainter& painter, const ViewTransform& transform, double symbolScale) const {
  for (const TrackingEvent& e : events_) drawShapeWithSymbol(painter, e.shape, symbol(e.symbolIndex), transform, symbolScale);
}

void drawShapeWithSymbol(QPainter& painter, const Shape& shape, const Symbol& symbol, const ViewTransform& transform,
                         double symbolScale) {
  DeviceFeature feature;
  shapeToDevice(shape, transform, 0.5, feature);
  // A shape that yields no device points draws nothing.
  if (feature.points.empty()) return;
  SymbolPainter(symbol, symbolScale).drawFeature(painter, feature);
}

}  // namespace cv::mc
