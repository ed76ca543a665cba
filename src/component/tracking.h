#pragma once
// Tracking: the user draws a rectangle, line, polygon or circle on the map view, or drags it
// (pan). The view asks a tracker; the interactive tracker follows the mouse, the preset tracker
// answers from a queue (tests and unattended runs).

#include <deque>
#include <optional>
#include <vector>

#include "geometry_types.h"

namespace cv::mc {

class MapView;

enum class TrackKind { Rectangle, Line, Polygon, Circle, Pan };

class Tracker {
public:
  virtual ~Tracker();
  // The shape drawn, in map coordinates, or none when the user cancelled (Escape):
  // Rectangle a rectangle shape (a click gives one of zero width and height), Line a line,
  // Polygon a polygon, Circle an ellipse shape with equal sides, Pan a two-point line from where
  // the map was grabbed to where it was released.
  virtual std::optional<Shape> track(MapView& view, TrackKind kind) = 0;
};

// Answers each request with the next queued shape (none when the queue is empty) and records
// the kinds asked for.
class PresetTracker : public Tracker {
public:
  void push(std::optional<Shape> answer) { answers_.push_back(std::move(answer)); }
  std::optional<Shape> track(MapView& view, TrackKind kind) override;
  const std::vector<TrackKind>& asked() const { return asked_; }
  int pending() const { return int(answers_.size()); }

private:
  std::deque<std::optional<Shape>> answers_;
  std::vector<TrackKind> asked_;
};

}  // namespace cv::mc
