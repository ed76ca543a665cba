#pragma once
// The points a sketch is built from: candidates offered around the mouse and the sketch's own
// vertices, each with the name of the feature it came from.

#include <QString>
#include <QStringList>
#include <vector>

struct GSnappingCoordinate {
  QString Name;
  double X = 0;
  double Y = 0;

  double DistanceTo(double x, double y) const;
  // Equal when the distance between the two is exactly 0 (names do not count).
  bool SamePlaceAs(const GSnappingCoordinate& other) const { return X == other.X && Y == other.Y; }
};

class GSnappingCoordinateList {
public:
  int Count() const { return int(items_.size()); }
  bool IsEmpty() const { return items_.empty(); }
  const GSnappingCoordinate& operator[](int index) const { return items_[size_t(index)]; }
  const GSnappingCoordinate& Last() const { return items_.back(); }
  const std::vector<GSnappingCoordinate>& Items() const { return items_; }

  void Add(const GSnappingCoordinate& coordinate) { items_.push_back(coordinate); }
  void Add(const QString& name, double x, double y) { items_.push_back({name, x, y}); }
  void AddCopies(const GSnappingCoordinateList& other);
  void RemoveLast() { items_.pop_back(); }
  void Clear() { items_.clear(); }

  // For each coordinate, removes the later ones equal to it; with adjacentOnly the scan for one
  // coordinate stops at the first later one that differs.
  void RemoveDuplicates(bool adjacentOnly);
  // Removes every coordinate farther than tolerance from (x, y).
  void RemoveBeyond(double tolerance, double x, double y);
  // Nearest first; coordinates at the same distance keep their order.
  void SortByDistance(double x, double y);
  bool EndsWith(const GSnappingCoordinate& coordinate) const;

  // One line per coordinate: name, x and y with 15 decimals, separated by commas.
  void AppendTo(QStringList& lines) const;
  // Written whole to a temporary file and renamed over path; false with error set otherwise.
  bool SaveToFile(const QString& path, QString* error = nullptr) const;
  // The same for lines made of several lists.
  static bool WriteLines(const QString& path, const QStringList& lines, QString* error = nullptr);

private:
  std::vector<GSnappingCoordinate> items_;
};
