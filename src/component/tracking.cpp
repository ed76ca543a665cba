/*
 * Tracker's out-of-line destructor, and PresetTracker's answer: log the kind, pop the queue's
 * front.
 */
#include "tracking.h"

namespace cv::mc {

Tracker::~Tracker() = default;

std::optional<Shape> PresetTracker::track(MapView&, TrackKind kind) {
  asked_.push_back(kind);
  if (answers_.empty()) return std::nullopt;
  std::optional<Shape> answer;
  answer.swap(answers_.front());
  answers_.pop_front();
  return answer;
}

}  // namespace cv::mc
