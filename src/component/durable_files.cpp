/*
 * Writes data-set files through POSIX calls so that every step is checked and the data reaches the
 * disk. Each public function opens its own Descriptor, runs its steps in order, and on the first
 * failure fills error through fail() with the file's name and strerror(errno), returning false.
 * Every write, sync, rename and resize first asks write_faults::failWrite about the target path,
 * and a true answer makes that step fail. Descriptor closes unchecked at scope end, so functions
 * call close() themselves where its result matters.
 */
#include "component/durable_files.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "component/write_faults.h"

namespace cv::mc::durable {

namespace {

// Reads errno when called, so fail must run before any other call can change it.
QString reason() { return QString::fromLocal8Bit(std::strerror(errno)); }

// what takes %1 as the file name without its folder and %2 as the cause; returning false lets
// callers return fail(...) directly.
bool fail(QString& error, const QString& what, const QString& path) {
  error = what.arg(QFileInfo(path).fileName(), reason());
  return false;
}

// An open file descriptor, closed (and its close checked) by close() or at the end.
class Descriptor {
public:
  // O_CLOEXEC keeps the descriptor out of child processes; mode applies only when O_CREAT creates
  // the file. fd_ is -1 when opening failed.
  Descriptor(const QString& path, int flags, mode_t mode = 0644)
      : path_(path), fd_(::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, mode)) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // fd_ is cleared first, so the destructor never closes the descriptor again, even after a failed
  // close.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

private:
  QString path_;
  int fd_;
};

// Writes until all bytes are out, retrying on EINTR and continuing after short writes. With offset
// < 0 it writes at the current position; otherwise it uses pwrite and advances offset: 10 bytes of
// which 4 are written leave 6 to write at offset + 4. A write of 0 bytes is reported as a full
// disk (ENOSPC).
bool writeAll(int fd, const QString& path, const char* data, qint64 size, qint64 offset = -1) {
  while (size > 0) {
    if (write_faults::failWrite(path)) return false;
    const ssize_t written = offset < 0 ? ::write(fd, data, size_t(size)) : ::pwrite(fd, data, size_t(size), off_t(offset));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = ENOSPC;
      return false;
    }
    data += written;
    size -= written;
    if (offset >= 0) offset += written;
  }
  return true;
}

// The file's data and what finding it needs (its size); a folder's entries.
bool syncDescriptor(int fd, const QString& path, bool folder = false) {
  // Folders need fsync for their entries; files use fdatasync, which flushes the data and the
  // metadata needed to read it back, such as the size.
  if (write_faults::failWrite(path)) return false;
  return (folder ? ::fsync(fd) : ::fdatasync(fd)) == 0;
}

}  // namespace

bool copyFile(const QString& from, const QString& to, QString& error) {
  Descriptor in(from, O_RDONLY);
  if (!in.isOpen()) return fail(error, QStringLiteral("%1 cannot be read: %2"), from);
  Descriptor out(to, O_WRONLY | O_CREAT | O_TRUNC);
  if (!out.isOpen()) return fail(error, QStringLiteral("%1 cannot be written: %2"), to);
  // Copies in 1 MiB pieces; a read of 0 bytes is the end of the file.
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const ssize_t got = ::read(in.fd(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail(error, QStringLiteral("%1 cannot be read: %2"), from);
    if (got == 0) break;
    if (!writeAll(out.fd(), to, buffer.data(), got)) return fail(error, QStringLiteral("%1 cannot be written: %2"), to);
  }
  // Synced before closing; a failing close is reported too.
  if (!syncDescriptor(out.fd(), to) || !out.close()) return fail(error, QStringLiteral("%1 cannot be written: %2"), to);
  return true;
}

// O_TRUNC replaces any old content; empty bytes leave an empty file.
bool writeFile(const QString& path, const QByteArray& bytes, QString& error) {
  Descriptor out(path, O_WRONLY | O_CREAT | O_TRUNC);
  if (!out.isOpen() || !writeAll(out.fd(), path, bytes.constData(), bytes.size()) || !syncDescriptor(out.fd(), path) ||
      !out.close())
    return fail(error, QStringLiteral("%1 cannot be written: %2"), path);
  return true;
}

bool syncFile(const QString& path, QString& error) {
  // Opened for writing without O_CREAT: the file must already exist.
  Descriptor file(path, O_RDWR);
  if (!file.isOpen() || !syncDescriptor(file.fd(), path) || !file.close())
    return fail(error, QStringLiteral("%1 cannot be written to the disk: %2"), path);
  return true;
}

bool syncFolder(const QString& folder, QString& error) {
  // O_DIRECTORY makes opening fail when folder is not a folder.
  Descriptor dir(folder, O_RDONLY | O_DIRECTORY);
  if (!dir.isOpen() || !syncDescriptor(dir.fd(), folder, true) || !dir.close())
    return fail(error, QStringLiteral("The folder %1 cannot be written to the disk: %2"), folder);
  return true;
}

// rename replaces to in one step; the new name lasts on the disk only once the folder is synced
// with syncFolder.
bool renameFile(const QString& from, const QString& to, QString& error) {
  if (write_faults::failWrite(to) ||
      ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
    return fail(error, QStringLiteral("%1 cannot be put in place: %2"), to);
  return true;
}

bool resizeFile(const QString& path, qint64 size, QString& error) {
  // Works by path; lengthening fills with zero bytes.
  if (write_faults::failWrite(path) || ::truncate(QFile::encodeName(path).constData(), off_t(size)) != 0)
    return fail(error, QStringLiteral("%1 cannot be written: %2"), path);
  return true;
}

bool writeAt(const QString& path, qint64 offset, const QByteArray& bytes, QString& error) {
  // The file must already exist; the data is not synced, but the close is checked.
  Descriptor file(path, O_WRONLY);
  if (!file.isOpen() || !writeAll(file.fd(), path, bytes.constData(), bytes.size(), offset) || !file.close())
    return fail(error, QStringLiteral("%1 cannot be written: %2"), path);
  return true;
}

}  // namespace cv::mc::durable
