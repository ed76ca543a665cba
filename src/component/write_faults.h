#pragma once
// A seam for tests of failed writes: once armed for a folder, the writes to files under it are
// counted and the n-th fails, as a full disk or an I/O error makes a write fail. Every write the
// system makes itself to data-set files (durable_files.h) and every write GDAL makes under the
// folder (through a file-system handler installed for it) asks here first. Unarmed, nothing is
// counted and nothing fails.

#include <QString>

namespace cv::mc::write_faults {

// From now on counts the writes to files under folder and fails the n-th (1: the first); with 0
// it only counts. A write is one write call, a truncation, a sync or a rename.
void arm(const QString& folder, qint64 n);
// Stops counting; later writes go through.
void disarm();
// The writes counted since arm.
qint64 count();
// Whether the n-th write has failed since arm.
bool failed();
// Counts a write to path about to be made; true when it must fail (errno is then ENOSPC).
bool failWrite(const QString& path);
bool failWrite(const char* path);

}  // namespace cv::mc::write_faults
