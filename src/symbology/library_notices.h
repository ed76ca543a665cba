#pragma once
// Problems a library renderer meets while it draws (a database that cannot be reached, a field the
// theme does not have) are told to the user once per renderer and text, never once per feature or
// per drawing. The telling is queued: drawing goes on and the message comes after the paint.

#include <QSet>
#include <QString>
#include <functional>
#include <memory>

namespace cv::sym {

class NoticeBoard {
public:
  // Tells text unless this board (or a copy of it) told it already.
  void tell(const QString& text) const;

private:
  std::shared_ptr<QSet<QString>> told_ = std::make_shared<QSet<QString>>();
};

// Where notices go; by default a warning box through the dialog seam, queued to the event loop.
// An empty handler restores the default.
void setNoticeHandler(std::function<void(const QString&)> handler);

}  // namespace cv::sym
