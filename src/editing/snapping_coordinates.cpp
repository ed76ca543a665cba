/*
 * Operations on lists of snapping coordinates: appending another list, removing duplicates as
 * judged by SamePlaceAs, filtering and ordering by distance from a point, and writing name,x,y
 * lines. QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
 * write leaves the old file in place.
 */
#include "editing/snapping_coordinates.h"

#include <QSaveFile>

#include <algorithm>
#include <cmath>

double GSnappingCoordinate::DistanceTo(double x, double y) const { return std::hypot(X - x, Y - y); }

void GSnappingCoordinateList::AddCopies(const GSnappingCoordinateList& other) {
  items_.insert(items_.end(), other.items_.begin(), other.items_.end());
}

void GSnappingCoordinateList::RemoveDuplicates(bool adjacentOnly) {
  std::vector<GSnappingCoordinate> kept;
  kept.reserve(items_.size());
  // For A, A, B, A, adjacentOnly gives A, B, A, while the full check gives A, B; the full check
  // compares each item with every kept item, so it takes time that grows with the square of the
  // list.
  if (adjacentOnly) {
    for (const GSnappingCoordinate& c : items_)
      if (kept.empty() || !kept.back().SamePlaceAs(c)) kept.push_back(c);
  } else {
    for (const GSnappingCoordinate& c : items_)
      if (std::none_of(kept.begin(), kept.end(), [&](const GSnappingCoordinate& k) { return k.SamePlaceAs(c); }))
        kept.push_back(c);
  }
  items_ = std::move(kept);
}

void GSnappingCoordinateList::RemoveBeyond(double tolerance, double x, double y) {
  // Points exactly at the tolerance distance are kept.
  std::erase_if(items_, [&](const GSnappingCoordinate& c) { return c.DistanceTo(x, y) > tolerance; });
}

void GSnappingCoordinateList::SortByDistance(double x, double y) {
  // A stable sort keeps points at equal distance in the order they had before.
  std::stable_sort(items_.begin(), items_.end(), [&](const GSnappingCoordinate& a, const GSnappingCoordinate& b) {
    return a.DistanceTo(x, y) < b.DistanceTo(x, y);
  });
}

bool GSnappingCoordinateList::EndsWith(const GSnappingCoordinate& coordinate) const {
  return !items_.empty() && items_.back().SamePlaceAs(coordinate);
}

void GSnappingCoordinateList::AppendTo(QStringList& lines) const {
  for (const GSnappingCoordinate& c : items_)
    lines << c.Name + u',' + QString::asprintf("%.15f", c.X) + u',' + QString::asprintf("%.15f", c.Y);
}

bool GSnappingCoordinateList::SaveToFile(const QString& path, QString* error) const {
  QStringList lines;
  AppendTo(lines);
  return WriteLines(path, lines, error);
}

bool GSnappingCoordinateList::WriteLines(const QString& path, const QStringList& lines, QString* error) {
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly)) {
    // Each line ends with CRLF and is encoded as UTF-8.
    for (const QString& line : lines) file.write((line + QStringLiteral("\r\n")).toUtf8());
    if (file.commit()) return true;
  }
  // Both a failed open and a failed commit report the file's error text.
  if (error) *error = file.errorString();
  return false;
}
