#pragma once
// The system's own writes of data-set files, each checked to its end: a copy, a small file, a
// sync of a file or of a folder, a rename. Each returns false with a message naming the file and
// the cause when any step fails (a short write, a full disk, a failed sync or close), and each
// write asks the write-fault seam first (write_faults.h).

#include <QByteArray>
#include <QString>

namespace cv::mc::durable {

// Copies from to to (replacing it), syncs the copy and closes it.
bool copyFile(const QString& from, const QString& to, QString& error);
// Writes bytes as the whole of path (replacing it), syncs and closes it.
bool writeFile(const QString& path, const QByteArray& bytes, QString& error);
// Flushes a file's data to the disk.
bool syncFile(const QString& path, QString& error);
// Flushes a folder's entries (files made, renamed or removed in it) to the disk.
bool syncFolder(const QString& folder, QString& error);
// Renames from over to.
bool renameFile(const QString& from, const QString& to, QString& error);
// Shortens or lengthens path to size.
bool resizeFile(const QString& path, qint64 size, QString& error);
// Writes bytes at offset of an existing file (no sync).
bool writeAt(const QString& path, qint64 offset, const QByteArray& bytes, QString& error);

}  // namespace cv::mc::durable
