#pragma once
// Draws the map's layers into a picture on a worker thread, so that the window stays responsive
// while a large layer draws. The worker reads its own copies of the layers (opened again from
// the same files, with the same symbols, renderers and filters): data sources are never shared
// between threads. A new request cancels the one under way; only the newest is finished.

#include <QColor>
#include <QImage>
#include <QObject>
#include <QSize>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "component/geometry_types.h"

namespace cv::mc {
class CoordinateSystem;
class Layer;
}  // namespace cv::mc

struct TRenderRequest;

class TBackgroundRenderer : public QObject {
  Q_OBJECT
public:
  explicit TBackgroundRenderer(QObject* parent = nullptr);
  ~TBackgroundRenderer() override;

  // Whether the worker can draw these layers (files it can open again, renderers of the
  // component's own kinds).
  static bool CanRender(const std::vector<std::shared_ptr<cv::mc::Layer>>& layers);

  // Starts a picture of size pixels over extent (already fitted to the size); the one under way is
  // cancelled. The picture arrives through Finished with the same ticket.
  void Render(const std::vector<std::shared_ptr<cv::mc::Layer>>& layers, const cv::mc::Rect& extent, const QSize& size,
              double rotation, const QColor& background, const std::shared_ptr<cv::mc::CoordinateSystem>& mapSystem,
              quint64 ticket);
  void Cancel();
  bool Busy() const { return busy_; }

signals:
  void Finished(const QImage& picture, quint64 ticket, bool complete);

private:
  void Run();

  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::unique_ptr<TRenderRequest> pending_;
  std::shared_ptr<std::atomic<bool>> cancelCurrent_;
  bool stop_ = false;
  std::atomic<bool> busy_{false};
};
