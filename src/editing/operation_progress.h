#pragma once
// The hourglass and, when asked for, the shared progress window for the lifetime of a long
// editing operation, with a Cancel button the operation asks after each step; the window is
// closed when the operation ends.

#include <QString>
#include <cstddef>

#include "common/dialogs.h"

class TOperationProgress {
public:
  TOperationProgress(const QString& text, bool show) : text_(text), show_(show) {}
  ~TOperationProgress() {
    if (show_) cv::dialogs().closeProgress();
  }
  TOperationProgress(const TOperationProgress&) = delete;
  TOperationProgress& operator=(const TOperationProgress&) = delete;

  // done of total items are finished; the window moves in whole percent steps only. False once
  // the user cancelled the operation in the window.
  [[nodiscard]] bool Step(std::size_t done, std::size_t total) {
    if (!show_ || total == 0) return true;
    const int percent = int(100 * done / total);
    if (percent != last_) cv::dialogs().showProgress(text_, last_ = percent);
    return !cv::dialogs().progressCancelled();
  }

private:
  cv::BusyCursor busy_;
  QString text_;
  bool show_;
  int last_ = -1;
};
