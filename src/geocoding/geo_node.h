#pragma once
// A node of a geocode tree: one key of a place (a suburb, a street, a number) with its children,
// the keys of the next level. The base class carries no location; the located classes add a point
// or a rectangle in map coordinates.

#include <QByteArray>
#include <QtGlobal>
#include <memory>
#include <vector>

// How siblings are ordered and compared.
enum TGeoCompareMode : quint8 {
  compareString = 0,   // byte by byte, case counts
  compareNumeric = 1,  // natural order: runs of digits compare as numbers ("9" before "10")
};

// The bounding box of a node's subtree.
struct TGeoExtent {
  double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  bool IsPoint = false;      // XMin = XMax and YMin = YMax
  bool HasLocation = false;  // at least one node of the subtree is located
};

class TGeoNode {
public:
  // The text is copied into an allocation of its exact size; it ends at its first zero byte.
  explicit TGeoNode(const QByteArray& text = {});
  virtual ~TGeoNode();
  TGeoNode(const TGeoNode&) = delete;
  TGeoNode& operator=(const TGeoNode&) = delete;

  const char* Text() const { return text_ ? text_.get() : ""; }
  void SetText(const QByteArray& text);
  int Level = 0;
  TGeoCompareMode Mode = compareString;
  quint8 Image = 0;

  int ChildCount() const { return int(children_.size()); }
  int Capacity() const { return int(children_.capacity()); }
  // Makes room for at least n children.
  void Reserve(int n);
  // None outside 0 .. ChildCount() - 1.
  TGeoNode* GetChild(int i) const;

  // Order of this node's text against text, by this node's Mode: negative, zero or positive.
  int Compare(const char* text) const;

  struct AddResult {
    int Position = -1;   // where the child went, or the equal sibling that kept it out; -1 when none
    bool Equal = false;  // an equal sibling exists and duplicates are not allowed
  };
  // Sorted: inserted at its place in the order of Compare (binary search); unsorted: appended,
  // unless duplicates are not allowed and the last child has the same text. The child is taken
  // over (moved from) only when it was added; a full children list grows by growthStep slots.
  AddResult AddChild(std::unique_ptr<TGeoNode>& child, int growthStep, bool duplicatesAllowed, bool sorted);

  // The box around every located node of this subtree (this node included).
  TGeoExtent GetExtent() const;
  // True when a node of this subtree is located; stops at the first.
  bool HasLocationInSubtree() const;
  // Number of nodes in this subtree, this node included.
  qint64 SubtreeCount() const;

  // The node's own location as a box (a point has XMin = XMax, YMin = YMax); false when unlocated.
  virtual bool OwnBox(double& xmin, double& ymin, double& xmax, double& ymax) const;

private:
  void insertAt(int position, std::unique_ptr<TGeoNode>& child, int growthStep);

  std::unique_ptr<char[]> text_;
  std::vector<std::unique_ptr<TGeoNode>> children_;
};

// Natural order of two texts over their first 255 characters (see TGeoNode::Compare): a is the
// text of the node that compares.
int geoNumericCompare(const char* a, const char* b);
