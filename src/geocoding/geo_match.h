#pragma once
// Matches of geocode searches. A match refers to a node of a loaded index without owning it; the
// list owns its matches. Newer matches stand in front.

#include <QString>
#include <memory>
#include <vector>

class TGeoIndex;
class TGeoNode;

struct TGeoMatch {
  TGeoNode* Node = nullptr;
  TGeoIndex* GeoIndex = nullptr;
  QString DisplayText;
};

class TGeoMatchList {
public:
  int Count() const { return int(matches_.size()); }
  // None outside 0 .. Count() - 1.
  TGeoMatch* At(int i) const;
  void Clear() { matches_.clear(); }
  void InsertFront(TGeoNode* node, TGeoIndex* index, const QString& displayText);
  // Position of the match for node, or -1.
  int IndexOfNode(const TGeoNode* node) const;
  void MoveToFront(int i);
  // Drops every match whose node has no location in its subtree.
  void RemoveUnlocated();
  // Drops every match into index (before the index is deleted).
  void RemoveIndex(const TGeoIndex* index);
  // The first match whose node is node or holds it in its subtree; none when there is none.
  TGeoMatch* MatchHolding(const TGeoNode* node) const;

private:
  std::vector<std::unique_ptr<TGeoMatch>> matches_;
};
