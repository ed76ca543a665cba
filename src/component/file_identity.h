#pragma once
// Which files a data source is, as the system knows them: a file rewritten or replaced under the
// same name has another size, modification time or inode. A shapefile is its .shp, .shx and .dbf.

#include <QString>
#include <ctime>
#include <sys/types.h>
#include <vector>

namespace cv::mc {

struct FileIdentity {
  struct One {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;  // -1: the file is not there
    timespec modified{};
    bool operator==(const One& o) const;
  };
  std::vector<One> files;
  bool operator==(const FileIdentity&) const = default;

  // The files of source now (a missing file counts as one of its own).
  static FileIdentity of(const QString& source);
};

}  // namespace cv::mc
