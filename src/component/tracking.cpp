#include "tracking.h"

namespace cv::mc {

Tracker::~Tracker() = default;

std::optional<Shape> PresetTracker::track(MapView&, TrackKind kind) {
  asked_.push_back(kind);
  if (answers_.empty()) return std::nullopt;
  if (!answers_.front()) {
    answers_.pop_front();
    return std::nullopt;
  }
  Shape answer = std::move(*answers_.front());
  answers_.pop_front();
  return answer;
}

}  // namespace cv::mc
