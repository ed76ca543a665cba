#pragma once
// The names of one map's themes, compared without regard to case, for UniqueLayerName. Without it
// every candidate name was looked for in every theme, and a map that adds the same data set n
// times took time in n^3 (and more, through the growing names).

#include <QHash>
#include <QString>
#include <QVarLengthArray>
#include <functional>

class TLayer;

class TLayerNameIndex {
public:
  // Where a theme stands in the list; decides between themes whose names differ only in case.
  using Position = std::function<int(const TLayer*)>;

  // Keep the index in step with the theme list: a theme placed, removed or renamed, or the order
  // of the list changed.
  void Added(const TLayer* layer, const QString& name);
  void Removed(const TLayer* layer, const QString& name);
  void Renamed(const TLayer* layer, const QString& oldName, const QString& newName);
  void OrderChanged();

  // The first theme in list order whose name equals name without regard to case; null when none.
  const TLayer* Find(const QString& name, const Position& position) const;

  // The candidate starts as name and a counter at 0; while a theme carries the candidate, the
  // counter goes up and the candidate becomes that theme's own name, a blank and the counter. So
  // clashes stack: "Roads", "Roads 1", "Roads 1 2". The walk of each name is remembered, so
  // adding the same name again resumes where the last walk ended instead of starting over.
  QString UniqueName(const QString& name, const Position& position) const;

private:
  static QString key(const QString& name) { return name.toCaseFolded(); }

  QHash<QString, QVarLengthArray<const TLayer*, 1>> themes_;  // key -> themes with that name
  struct Walk {
    QString candidate;  // the candidate the last walk ended with
    int counter = 0;
  };
  // Valid while no theme left the list, was renamed or moved, and no added theme shared a key.
  mutable QHash<QString, Walk> walks_;
};
