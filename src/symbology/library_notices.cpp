/*
 * Passes renderer notices to a process-wide handler, or, when none is set, queues a warning dialog
 * to the application's event loop. Each board remembers what it told in a set its copies share, so
 * a text goes out once per board.
 */
#include "symbology/library_notices.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "common/dialogs.h"

namespace cv::sym {
namespace {

std::function<void(const QString&)>& handler() {
  static std::function<void(const QString&)> current;
  return current;
}

void warnLater(const QString& text) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  QMetaObject::invokeMethod(app, [text] { cv::dialogs().warning(text); }, Qt::QueuedConnection);
}

}  // namespace

void NoticeBoard::tell(const QString& text) const {
  if (told_->contains(text)) return;
  told_->insert(text);
  if (handler()) handler()(text);
  else warnLater(text);
}

// An empty function makes handler() test false, so tell falls back to the queued warning.
void setNoticeHandler(std::function<void(const QString&)> h) { handler() = std::move(h); }

}  // namespace cv::sym
