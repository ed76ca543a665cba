/*
 * Stats each file of a source so that a later identity can be compared with an earlier one. A path
 * ending in .shp also brings in its .shx and .dbf, and each file adds one entry of device, inode,
 * size and modification time.
 */
#include "component/file_identity.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <sys/stat.h>

namespace cv::mc {

bool FileIdentity::One::operator==(const One& o) const {
  return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
         modified.tv_nsec == o.modified.tv_nsec;
}

FileIdentity FileIdentity::of(const QString& source) {
  QStringList paths{source};
  if (source.endsWith(QLatin1String(".shp"), Qt::CaseInsensitive)) {
    const QString base = source.left(source.size() - 4);
    for (const char* ext : {".shx", ".dbf"}) {
      const QString lower = base + QLatin1String(ext);
      // The lower-case extension is taken when that file exists, else the upper-case one, so a
      // sibling that is missing still gets an entry.
      paths << (QFileInfo::exists(lower) ? lower : base + QString::fromLatin1(ext).toUpper());
    }
  }
  FileIdentity identity;
  for (const QString& path : paths) {
    One one;
    struct stat info;
    // A failed stat keeps the defaults with size -1, so a missing file compares equal only to
    // another missing file.
    if (::stat(QFile::encodeName(path).constData(), &info) == 0) one = {info.st_dev, info.st_ino, info.st_size, info.st_mtim};
    identity.files.push_back(one);
  }
  return identity;
}

}  // namespace cv::mc
