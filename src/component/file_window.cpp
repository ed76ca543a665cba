#include "component/file_window.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <unistd.h>

namespace cv::mc {

FileWindow::~FileWindow() { close(); }

bool FileWindow::openFile(const QString& path, QString& error, qint64 blockSize) {
  close();
  fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    error = QStringLiteral("Cannot open %1: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
    return false;
  }
  const off_t end = ::lseek(fd_, 0, SEEK_END);
  if (end < 0) {
    error = QStringLiteral("Cannot read %1: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
    close();
    return false;
  }
  size_ = end;
  blockSize_ = qMax<qint64>(blockSize, 64);
  return true;
}

void FileWindow::refresh() {
  if (fd_ < 0) return;
  windowStart_ = windowLength_ = 0;
  const off_t end = ::lseek(fd_, 0, SEEK_END);
  if (end >= 0) size_ = end;
}

void FileWindow::openMemory(const QByteArray& bytes) {
  close();
  memory_ = bytes;
  inMemory_ = true;
  size_ = bytes.size();
}

void FileWindow::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  inMemory_ = false;
  memory_.clear();
  size_ = 0;
  window_.reset();
  windowCapacity_ = windowStart_ = windowLength_ = 0;
}

const uchar* FileWindow::fetch(qint64 offset, qint64 length) {
  if (offset < 0 || length < 0 || offset > size_ || length > size_ - offset) return nullptr;
  if (inMemory_) return reinterpret_cast<const uchar*>(memory_.constData()) + offset;
  if (fd_ < 0) return nullptr;

  // A read just past the window goes on reading the file in order: it fetches a whole block. One
  // elsewhere (a search jumping between records) fetches a page, so that it copies little.
  constexpr qint64 page = 4096;
  const bool inOrder = windowLength_ > 0 && offset >= windowStart_ && offset <= windowStart_ + windowLength_ + page;
  const qint64 wanted = qMin(qMax(length, inOrder ? blockSize_ : page), size_ - offset);
  // A buffer grown for one large span goes back to the block size once spans are small again.
  if (wanted > windowCapacity_ || (windowCapacity_ > 8 * blockSize_ && wanted <= blockSize_)) {
    window_.reset();
    windowCapacity_ = 0;
    window_.reset(new (std::nothrow) uchar[size_t(qMax(wanted, blockSize_))]);
    if (!window_) return nullptr;
    windowCapacity_ = qMax(wanted, blockSize_);
  }
  windowLength_ = 0;
  qint64 got = 0;
  while (got < wanted) {
    const ssize_t n = ::pread(fd_, window_.get() + got, size_t(wanted - got), off_t(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += n;
  }
  if (got < wanted) {
    // The file is shorter than it was: what lies past its new end is gone.
    size_ = offset + got;
    if (got < length) return nullptr;
  }
  windowStart_ = offset;
  windowLength_ = got;
  return window_.get();
}

}  // namespace cv::mc
