/*
 * Holds a writer's lock as an exclusive, non-blocking flock on a hidden file beside the data set,
 * retried every 20 ms until a deadline. acquire first drops any lock this object already holds,
 * then loops: open or create the file, try the lock, check that the locked file is still the one
 * at that path, and write the process id into it. release unlinks the file before closing it, so a
 * waiter that then locks the old file sees the mismatch and starts over on a new one.
 */
#include "component/data_set_lock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cv::mc {

// For "/data/roads.shp" this gives "/data/.roads.cartoveris-lock"; completeBaseName keeps
// everything before the last dot, so "a.b.shp" gives ".a.b.cartoveris-lock".
QString DataSetLock::lockFileOf(const QString& path) {
  const QFileInfo info(path);
  return info.absolutePath() + QStringLiteral("/.") + info.completeBaseName() + QStringLiteral(".cartoveris-lock");
}

bool DataSetLock::acquire(const QString& path, qint64 waitMs, QString& error) {
  release();
  const QString file = lockFileOf(path);
  const QByteArray name = QFile::encodeName(file);
  // A negative waitMs never expires; 0 gives a deadline already past, so a busy lock fails after a
  // single try.
  const QDeadlineTimer deadline(waitMs < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(waitMs));
  for (;;) {
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
      error = QStringLiteral("The data set %1 cannot be locked for writing: %2")
                  .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno)));
      return false;
    }
    // LOCK_NB makes a held lock fail with EWOULDBLOCK at once; the waiting is done by this loop,
    // so the deadline is kept.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      // The holder before us may have removed the file it locked: then ours is no one's lock.
      struct stat locked {}, current {};
      if (::fstat(fd, &locked) == 0 && ::stat(name.constData(), &current) == 0 && locked.st_dev == current.st_dev &&
          locked.st_ino == current.st_ino) {
        const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
        if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.constData(), size_t(pid.size()), 0) < 0) {
          // The number is only for people looking; the lock holds without it.
        }
        fd_ = fd;
        file_ = file;
        return true;
      }
      ::close(fd);
      continue;
    }
    const int why = errno;
    ::close(fd);
    // EINTR counts as busy and is retried like EWOULDBLOCK; any other error ends the wait at once.
    if (why != EWOULDBLOCK && why != EINTR) {
      error = QStringLiteral("The data set %1 cannot be locked for writing: %2")
                  .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(why)));
      return false;
    }
    if (deadline.hasExpired()) {
      // With a positive wait the message gives it in seconds: 1500 ms shows as 1.5.
      error = waitMs > 0 ? QStringLiteral("The data set %1 was still being changed by another program after %2 seconds; "
                                          "it was not changed.")
                               .arg(QDir::toNativeSeparators(path))
                               .arg(double(waitMs) / 1000)
                         : QStringLiteral("The data set %1 is being changed by another program; it was not changed. "
                                          "Try again when the other program has finished.")
                               .arg(QDir::toNativeSeparators(path));
      return false;
    }
    QThread::msleep(20);
  }
}

void DataSetLock::release() {
  if (fd_ < 0) return;
  // Removed while still held, so that no one takes a lock on a file about to go.
  ::unlink(QFile::encodeName(file_).constData());
  ::close(fd_);
  fd_ = -1;
}

}  // namespace cv::mc
