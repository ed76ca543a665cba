#pragma once
// Reads spans of a file's bytes at given offsets, through a window buffer filled with pread, or
// straight from bytes held in memory. A file that another program shortens while it is open gives
// a failed read for the part that is gone, never a fault: nothing is memory-mapped.

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <memory>

namespace cv::mc {

class FileWindow {
public:
  FileWindow() = default;
  ~FileWindow();
  FileWindow(const FileWindow&) = delete;
  FileWindow& operator=(const FileWindow&) = delete;

  // Opens path for reading; false with error set. blockSize is how much a read fetches at least,
  // so that neighbouring spans come from the same fetch.
  bool openFile(const QString& path, QString& error, qint64 blockSize = 128 * 1024);
  // Serves reads from bytes in memory (the fuzz harnesses and tests read files this way).
  void openMemory(const QByteArray& bytes);
  void close();
  bool isOpen() const { return fd_ >= 0 || inMemory_; }

  // The size found when opened (or refreshed), lowered when a read finds the file shorter.
  qint64 size() const { return size_; }
  // Forgets what was read and looks at the file's size again, for a file that may have changed.
  void refresh();
  // The length bytes at offset, valid until the next call; null when they are not all in the file
  // (or the buffer for them cannot be had).
  const uchar* read(qint64 offset, qint64 length) {
    if (fd_ >= 0 && offset >= windowStart_ && length >= 0 && length <= windowLength_ - (offset - windowStart_))
      return window_.get() + (offset - windowStart_);
    return fetch(offset, length);
  }

private:
  const uchar* fetch(qint64 offset, qint64 length);

  int fd_ = -1;
  bool inMemory_ = false;
  QByteArray memory_;
  qint64 size_ = 0;
  qint64 blockSize_ = 0;
  std::unique_ptr<uchar[]> window_;
  qint64 windowCapacity_ = 0;
  qint64 windowStart_ = 0;
  qint64 windowLength_ = 0;
};

}  // namespace cv::mc
