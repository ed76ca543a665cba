/*
 * Keeps folder substitutions as pairs of path beginnings: Learn records a pair and Candidate
 * applies one. Both work on normalized separators and compare without regard to case.
 */
#include "document/data_set_locator.h"

#include "common/paths.h"

void TRelocationMemory::Clear() {
  RelocatedFrom.clear();
  RelocatedTo.clear();
}

QString TRelocationMemory::Candidate(const QString& path, int i) const {
  if (i < 0 || i >= RelocatedFrom.size() || i >= RelocatedTo.size()) return {};
  const QString from = cv::normalizeSeparators(RelocatedFrom[i]);
  if (from.isEmpty()) return {};
  const QString normalized = cv::normalizeSeparators(path);
  const int at = normalized.toUpper().indexOf(from.toUpper());
  if (at < 0) return {};
  QString candidate = normalized;
  candidate.replace(at, from.size(), cv::normalizeSeparators(RelocatedTo[i]));
  return candidate;
}

void TRelocationMemory::Learn(const QString& oldPath, const QString& newPath) {
  const QString oldNorm = cv::normalizeSeparators(oldPath);
  const QString newNorm = cv::normalizeSeparators(newPath);
  const QString oldUpper = oldNorm.toUpper();
  const QString newUpper = newNorm.toUpper();
  // Example: "C:/data/old/roads.shp" and "D:/new/roads.shp" share "/roads.shp", so "C:/data/old"
  // and "D:/new" are remembered.
  int common = 0;
  while (common < oldUpper.size() && common < newUpper.size() &&
         oldUpper[oldUpper.size() - 1 - common] == newUpper[newUpper.size() - 1 - common])
    ++common;
  RelocatedFrom.append(oldNorm.left(oldNorm.size() - common));
  RelocatedTo.append(newNorm.left(newNorm.size() - common));
}
