#pragma once
// The writer's lock of a data set, which every program that changes the data set takes first: an
// advisory lock (flock) on a hidden file beside the data set, released when its holder releases it
// or ends (also when killed). The lock file is removed on release; a writer that locked a file
// removed meanwhile locks the new one.

#include <QString>

namespace cv::mc {

class DataSetLock {
public:
  DataSetLock() = default;
  ~DataSetLock() { release(); }
  DataSetLock(const DataSetLock&) = delete;
  DataSetLock& operator=(const DataSetLock&) = delete;

  // The lock file of the data set at path (a shapefile's .shp, or another data set's file).
  static QString lockFileOf(const QString& path);

  // Takes the lock of the data set at path, waiting at most waitMs for another program to release
  // it (0: not at all; below 0: as long as it takes). False with error naming the data set.
  bool acquire(const QString& path, qint64 waitMs, QString& error);
  void release();
  bool held() const { return fd_ >= 0; }

private:
  int fd_ = -1;
  QString file_;
};

}  // namespace cv::mc
