#pragma once
// The map's previous extents, newest first, at most ten.

#include <vector>

struct GExtent {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

class GExtentManager {
public:
  static constexpr int Capacity = 10;

  // Drops the oldest entry when full; an entry equal to the newest one is not added.
  void Push(double left, double top, double right, double bottom);
  // False when empty; otherwise gives and removes the newest entry.
  bool Pop(double& left, double& top, double& right, double& bottom);
  void Delete(int index);
  void Clear() { entries_.clear(); }
  int Count() const { return int(entries_.size()); }
  const GExtent& Entry(int index) const { return entries_.at(index); }

private:
  std::vector<GExtent> entries_;
};
