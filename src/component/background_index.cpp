/*
 * Builds a SpatialIndex on an async task while the caller goes on working. start launches the task
 * once, take polls it without blocking, and stop sets the shared flag, waits, and resets
 * everything. The flag is held by a shared_ptr that the task captures by value, so it outlives
 * stop's reset of the member.
 */
#include "component/background_index.h"

#include <chrono>

namespace cv::mc {

std::vector<SpatialIndex::Entry> recordEntries(const ShapefileReader& reader, const std::atomic<bool>* stop) {
  std::vector<SpatialIndex::Entry> entries;
  entries.reserve(size_t(reader.recordCount()));
  reader.forEachRecordBox([&](int i, const Rect& box) { entries.push_back(SpatialIndex::entry(box, i)); }, stop);
  return entries;
}

void BackgroundIndex::start(const QString& shpPath) {
  if (started_) return;
  started_ = true;
  stopFlag_ = std::make_shared<std::atomic<bool>>(false);
  result_ = std::async(std::launch::async, [shpPath, stop = stopFlag_]() -> std::optional<SpatialIndex> {
    ShapefileReader reader;
    if (!reader.open(shpPath)) return std::nullopt;
    std::vector<SpatialIndex::Entry> entries = recordEntries(reader, stop.get());
    // A stopped build returns no index rather than one built from a partial list of entries.
    if (*stop) return std::nullopt;
    SpatialIndex index;
    index.build(std::move(entries));
    return index;
  });
}

bool BackgroundIndex::take(SpatialIndex& out) {
  // wait_for with zero seconds only polls. get invalidates the future, so after one take every
  // later take returns false; start does nothing again until stop clears started_.
  if (!result_.valid() || result_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
  std::optional<SpatialIndex> built = result_.get();
  if (!built) return false;
  out = std::move(*built);
  return true;
}

void BackgroundIndex::stop() {
  if (stopFlag_) *stopFlag_ = true;
  if (result_.valid()) result_.wait();
  result_ = {};
  stopFlag_.reset();
  started_ = false;
}

}  // namespace cv::mc
