#include "geocoding/geo_node.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kCompareLength = 255;  // natural order looks at no more than this many characters

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The run of digits at text as a 32-bit number; a run that does not fit reads as 0.
qint64 digitRun(const char* text, int length) {
  qint64 value = 0;
  for (int i = 0; i < length && isDigit(text[i]); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > 0x7fffffff) return 0;
  }
  return value;
}

}  // namespace

int geoNumericCompare(const char* a, const char* b) {
  const int lengthA = int(strnlen(a, kCompareLength));
  const int lengthB = int(strnlen(b, kCompareLength));
  const int shorter = std::min(lengthA, lengthB);
  int runStart = -1;  // where the run of digits common to both texts began; -1 outside a run
  for (int i = 0; i < shorter; ++i) {
    const char ca = a[i], cb = b[i];
    const bool digitA = isDigit(ca), digitB = isDigit(cb);
    if (ca == cb) {
      if (!digitA) runStart = -1;
      else if (runStart < 0) runStart = i;
      continue;
    }
    if (!digitA && !digitB) return int(uchar(ca)) - int(uchar(cb));
    if (digitA && digitB) {
      const int start = runStart >= 0 ? runStart : i;
      const qint64 numberA = digitRun(a + start, lengthA - start);
      const qint64 numberB = digitRun(b + start, lengthB - start);
      if (numberA != numberB) return numberA < numberB ? -1 : 1;
      return 1;  // equal numbers written differently ("01", "1"): the comparing text is the greater
    }
    // A digit against a non-digit: inside a run the longer number is the greater; outside a run
    // the text with the digit comes first.
    if (runStart >= 0) return digitA ? 1 : -1;
    return digitA ? -1 : 1;
  }
  return lengthA == lengthB ? 0 : (lengthA < lengthB ? -1 : 1);
}

TGeoNode::TGeoNode(const QByteArray& text) { SetText(text); }

TGeoNode::~TGeoNode() {
  // A deep tree is taken apart without recursion: children are moved onto a work list first.
  std::vector<std::unique_ptr<TGeoNode>> pending;
  pending.swap(children_);
  while (!pending.empty()) {
    std::unique_ptr<TGeoNode> node = std::move(pending.back());
    pending.pop_back();
    for (auto& child : node->children_) pending.push_back(std::move(child));
    node->children_.clear();
  }
}

void TGeoNode::SetText(const QByteArray& text) {
  const qsizetype length = qstrnlen(text.constData(), text.size());
  text_ = std::make_unique<char[]>(size_t(length) + 1);
  memcpy(text_.get(), text.constData(), size_t(length));
  text_[length] = 0;
}

void TGeoNode::Reserve(int n) {
  if (n > 0) children_.reserve(size_t(n));
}

TGeoNode* TGeoNode::GetChild(int i) const {
  return i >= 0 && i < ChildCount() ? children_[size_t(i)].get() : nullptr;
}

int TGeoNode::Compare(const char* text) const {
  if (Mode == compareNumeric) return geoNumericCompare(Text(), text);
  return strcmp(Text(), text);
}

void TGeoNode::insertAt(int position, std::unique_ptr<TGeoNode>& child, int growthStep) {
  if (children_.size() == children_.capacity()) {
    // Grows by the level's step, and never by less than half the list, so that a node with very
    // many children is not copied over for every one of them. A step is a hint of the header file:
    // it never reserves more than the list holds already (or a few slots for a short one), so that
    // a header asking for billions of slots costs no more than the children that are there.
    constexpr size_t kFewSlots = 64;
    const size_t asked = size_t(std::max(growthStep, 1));
    const size_t step = std::max(std::min(asked, std::max(children_.size(), kFewSlots)), children_.size() / 2);
    children_.reserve(children_.size() + step);
  }
  child->Level = Level + 1;
  children_.insert(children_.begin() + position, std::move(child));
}

TGeoNode::AddResult TGeoNode::AddChild(std::unique_ptr<TGeoNode>& child, int growthStep, bool duplicatesAllowed,
                                       bool sorted) {
  if (!child) return {};
  if (!sorted) {
    if (!duplicatesAllowed && !children_.empty() && strcmp(children_.back()->Text(), child->Text()) == 0)
      return {-1, true};
    insertAt(ChildCount(), child, growthStep);
    return {ChildCount() - 1, false};
  }
  int low = 0, high = ChildCount() - 1;
  while (low <= high) {
    const int middle = low + (high - low) / 2;
    const int order = children_[size_t(middle)]->Compare(child->Text());
    if (order < 0) {
      low = middle + 1;
    } else if (order > 0) {
      high = middle - 1;
    } else {
      if (!duplicatesAllowed) return {middle, true};
      low = middle;  // before the equal sibling
      break;
    }
  }
  insertAt(low, child, growthStep);
  return {low, false};
}

bool TGeoNode::OwnBox(double&, double&, double&, double&) const { return false; }

TGeoExtent TGeoNode::GetExtent() const {
  TGeoExtent extent;
  std::vector<const TGeoNode*> pending{this};
  while (!pending.empty()) {
    const TGeoNode* node = pending.back();
    pending.pop_back();
    double xmin, ymin, xmax, ymax;
    if (node->OwnBox(xmin, ymin, xmax, ymax)) {
      if (!extent.HasLocation) {
        extent = {xmin, ymin, xmax, ymax, false, true};
      } else {
        extent.XMin = std::min(extent.XMin, xmin);
        extent.YMin = std::min(extent.YMin, ymin);
        extent.XMax = std::max(extent.XMax, xmax);
        extent.YMax = std::max(extent.YMax, ymax);
      }
    }
    for (auto it = node->children_.rbegin(); it != node->children_.rend(); ++it) pending.push_back(it->get());
  }
  extent.IsPoint = extent.HasLocation && extent.XMin == extent.XMax && extent.YMin == extent.YMax;
  return extent;
}

bool TGeoNode::HasLocationInSubtree() const {
  std::vector<const TGeoNode*> pending{this};
  double xmin, ymin, xmax, ymax;
  while (!pending.empty()) {
    const TGeoNode* node = pending.back();
    pending.pop_back();
    if (node->OwnBox(xmin, ymin, xmax, ymax)) return true;
    for (const auto& child : node->children_) pending.push_back(child.get());
  }
  return false;
}

qint64 TGeoNode::SubtreeCount() const {
  qint64 count = 0;
  std::vector<const TGeoNode*> pending{this};
  while (!pending.empty()) {
    const TGeoNode* node = pending.back();
    pending.pop_back();
    ++count;
    for (const auto& child : node->children_) pending.push_back(child.get());
  }
  return count;
}
