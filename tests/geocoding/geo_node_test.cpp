// The node classes: ordering of siblings, adding children, extents of subtrees.
#include <gtest/gtest.h>

#include <QStringList>

#include "geocoding/geo_located_nodes.h"

namespace {

// Only the sign of a comparison is tested, not its size.
int sign(int v) { return (v > 0) - (v < 0); }

// Makes an unattached node with the given text and compare mode, owned by the caller until
// AddChild takes it.
std::unique_ptr<TGeoNode> node(const char* text, TGeoCompareMode mode = compareString) {
  auto n = std::make_unique<TGeoNode>(QByteArray(text));
  n->Mode = mode;
  return n;
}

QStringList childTexts(const TGeoNode& parent) {
  QStringList texts;
  for (int i = 0; i < parent.ChildCount(); ++i) texts << parent.GetChild(i)->Text();
  return texts;
}

// Runs of digits compare by value. A digit comes before a letter, and a text that is a prefix of
// another comes first. Equal values written with different digits compare as greater for the first
// text.
TEST(GeoNumericCompare, OrdersRunsOfDigitsAsNumbers) {
  struct Case {
    const char *a, *b;
    int expected;
  } cases[] = {
      {"9", "10", -1},      {"10", "9", 1},       {"2", "10", -1},    {"1A", "2", -1},
      {"1A", "10", -1},     {"10", "1A", 1},      {"12", "12A", -1},  {"12A", "12", 1},
      {"12A", "12B", -1},   {"MAIN", "MAIN", 0},  {"A", "B", -1},     {"A1", "B", -1},
      {"ERF 9", "ERF 10", -1}, {"1", "A", -1},    {"A", "1", 1},      {"", "1", -1},
      {"01", "1", 1},       {"1", "01", 1},  // equal numbers written apart: the comparing text is the greater
      {"99999999999", "5", -1},  // a run beyond 32 bits reads as 0
  };
  for (const Case& c : cases) EXPECT_EQ(sign(geoNumericCompare(c.a, c.b)), c.expected) << c.a << " vs " << c.b;
}

// Characters past the 255th are ignored, so texts that differ only at the 256th compare equal.
TEST(GeoNumericCompare, LooksAtTheFirst255CharactersOnly) {
  const QByteArray common(255, 'A');
  EXPECT_EQ(geoNumericCompare((common + "X").constData(), (common + "Y").constData()), 0);
}

// AddChild takes the node, its level, whether duplicates are allowed and whether to keep the
// children sorted. Numeric mode gives 1A, 2, 10; string mode gives byte order 10, 1A, 2.
TEST(GeoNode, SortedChildrenFollowTheirCompareMode) {
  TGeoNode numeric, strings;
  for (const char* text : {"2", "10", "1A"}) {
    auto n = node(text, compareNumeric);
    numeric.AddChild(n, 1, false, true);
    auto s = node(text);
    strings.AddChild(s, 1, false, true);
  }
  EXPECT_EQ(childTexts(numeric), QStringList({"1A", "2", "10"}));
  EXPECT_EQ(childTexts(strings), QStringList({"10", "1A", "2"}));
  EXPECT_EQ(numeric.GetChild(0)->Level, 1);
  // A child number outside the range returns null.
  EXPECT_EQ(numeric.GetChild(-1), nullptr);
  EXPECT_EQ(numeric.GetChild(3), nullptr);
}

// When an equal sibling exists and duplicates are not allowed, the result reports Equal and that
// sibling's position, and the caller still owns the rejected node.
TEST(GeoNode, AnEqualSiblingKeepsANewNodeOutUnlessDuplicatesAreAllowed) {
  TGeoNode parent;
  for (const char* text : {"B", "D", "F"}) {
    auto n = node(text);
    parent.AddChild(n, 1, false, true);
  }
  auto again = node("D");
  const auto kept = parent.AddChild(again, 1, false, true);
  EXPECT_TRUE(kept.Equal);
  EXPECT_EQ(kept.Position, 1);
  ASSERT_NE(again, nullptr);  // not taken over
  EXPECT_EQ(parent.ChildCount(), 3);

  const TGeoNode* first = parent.GetChild(1);
  // With duplicates allowed, the node is taken (the pointer becomes null) and placed before its
  // equal sibling, which moves to position 2.
  const auto added = parent.AddChild(again, 1, true, true);
  EXPECT_FALSE(added.Equal);
  EXPECT_EQ(added.Position, 1);  // before the equal sibling
  EXPECT_EQ(again, nullptr);
  EXPECT_EQ(parent.ChildCount(), 4);
  EXPECT_EQ(parent.GetChild(2), first);
}

// Without sorting, only the last sibling is checked. A repeat of it returns position -1 with
// Equal, while a repeat of an earlier sibling is appended at the end.
TEST(GeoNode, AppendingDropsOnlyARepeatOfTheLastSibling) {
  TGeoNode parent;
  for (const char* text : {"Z", "A"}) {
    auto n = node(text);
    EXPECT_FALSE(parent.AddChild(n, 1, false, false).Equal);
  }
  auto lastAgain = node("A");
  const auto dropped = parent.AddChild(lastAgain, 1, false, false);
  EXPECT_EQ(dropped.Position, -1);
  EXPECT_TRUE(dropped.Equal);
  auto earlierAgain = node("Z");
  EXPECT_EQ(parent.AddChild(earlierAgain, 1, false, false).Position, 2);  // stored order, not sorted
  EXPECT_EQ(childTexts(parent), QStringList({"Z", "A", "Z"}));
}

// The extent is the union of every located node below. One point gives IsPoint with min equal to
// max. Adding the rectangle gives XMin 5.5 and YMax 30.25 from the rectangle, and YMin 20 and XMax
// 10 from the point. SubtreeCount includes the node itself, so 3.
TEST(GeoNode, ExtentCoversEveryLocatedNodeOfTheSubtree) {
  TGeoNode street(QByteArray("MAIN"));
  EXPECT_FALSE(street.GetExtent().HasLocation);  // no located descendants

  auto twelve = std::make_unique<TGeoNodeXY>(QByteArray("12"));
  twelve->X = 10, twelve->Y = 20;
  std::unique_ptr<TGeoNode> twelveNode = std::move(twelve);
  street.AddChild(twelveNode, 1, false, true);
  TGeoExtent one = street.GetExtent();
  EXPECT_TRUE(one.HasLocation);
  EXPECT_TRUE(one.IsPoint);
  EXPECT_EQ(one.XMin, 10);
  EXPECT_EQ(one.YMax, 20);

  auto erf = std::make_unique<TGeoNodeRectDouble>(QByteArray("14"));
  erf->PreciseXMin = 5.5, erf->PreciseYMin = 25, erf->PreciseXMax = 8, erf->PreciseYMax = 30.25;
  std::unique_ptr<TGeoNode> erfNode = std::move(erf);
  street.AddChild(erfNode, 1, false, true);
  const TGeoExtent both = street.GetExtent();
  EXPECT_FALSE(both.IsPoint);
  EXPECT_EQ(both.XMin, 5.5);
  EXPECT_EQ(both.YMin, 20);
  EXPECT_EQ(both.XMax, 10);
  EXPECT_EQ(both.YMax, 30.25);
  EXPECT_EQ(street.SubtreeCount(), 3);
}

TEST(GeoNode, LocatedNodesKeepTheirIntegerAndPreciseFieldsApart) {
  TGeoNodeXYDouble point;
  // SetPoint rounds into the integer fields: 10.5 gives 11 and -3.4 gives -3.
  point.SetPoint(10.5, -3.4);
  EXPECT_EQ(point.X, 11);
  EXPECT_EQ(point.Y, -3);
  TGeoNodeRect rect;
  rect.XMin = 1, rect.YMin = 2, rect.X = 3, rect.Y = 4;
  const TGeoExtent e = rect.GetExtent();
  EXPECT_EQ(e.XMin, 1);
  EXPECT_EQ(e.YMin, 2);
  EXPECT_EQ(e.XMax, 3);
  EXPECT_EQ(e.YMax, 4);
  TGeoNodeRectDouble preciseRect;
  EXPECT_EQ(preciseRect.X, 0);
  EXPECT_EQ(preciseRect.XMin, 0);
}

// The array holds 5 bytes, but Text stops at the first zero.
TEST(GeoNode, TextIsCutAtItsFirstZeroByte) {
  TGeoNode n(QByteArray("AB\0CD", 5));
  EXPECT_STREQ(n.Text(), "AB");
}

}  // namespace
