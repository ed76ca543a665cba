#pragma once
// A spatial index of a shapefile's record boxes built on a thread of its own, from a reader of its
// own, while the layer goes on answering searches by reading the record boxes; the layer takes it
// up once it is ready. No reader or index is shared between the threads.

#include <QString>
#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "shapefile_reader.h"
#include "spatial_index.h"

namespace cv::mc {

class BackgroundIndex {
public:
  BackgroundIndex() = default;
  ~BackgroundIndex() { stop(); }
  BackgroundIndex(const BackgroundIndex&) = delete;
  BackgroundIndex& operator=(const BackgroundIndex&) = delete;

  // Starts building the index of the shapefile at shpPath (once: later calls do nothing).
  void start(const QString& shpPath);
  bool started() const { return started_; }
  // Moves the index into out once it is built; false while it is being built or when it could not be.
  bool take(SpatialIndex& out);
  // Stops a build under way and waits for its thread; start() may then begin again.
  void stop();

private:
  std::future<std::optional<SpatialIndex>> result_;
  std::shared_ptr<std::atomic<bool>> stopFlag_;
  bool started_ = false;
};

// The box of every record of reader that has one, as index entries; bad records are left out. Ends
// early (with what it has) once *stop is set.
std::vector<SpatialIndex::Entry> recordEntries(const ShapefileReader& reader, const std::atomic<bool>* stop = nullptr);

}  // namespace cv::mc
