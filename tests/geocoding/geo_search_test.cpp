// Searching geocode indices with their masks, alone and through the manager.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "geocode_fixture.h"
#include "geocoding/geo_index_manager.h"
#include "geocoding/geo_match.h"
#include "geocoding/geo_search.h"

namespace {

// In the search text, '?' accepts any one character and '*' accepts everything from that point on,
// so "M*X" accepts "MAIN". Otherwise both texts must have the same length and characters.
TEST(GeoSearchCompare, WildcardsOfTheSearchText) {
  struct Case {
    const char *text, *filled;
    bool accepted;
  } cases[] = {
      {"MAIN 12", "MAIN 12", true},   {"MAIN 12", "MAIN 1", false},  {"MAIN 1", "MAIN 12", false},
      {"MAIN*", "MAIN ROAD 12", true}, {"MA?N 12", "MAIN 12", true}, {"*", "ANYTHING", true},
      {"MAIN 12*", "MAIN 12", false},  // a "*" beyond the template's length never matches
      {"?AIN", "MAIN", true},         {"MAIN", "MAINS", false},      {"", "", true},
      {"MAIN 13", "MAIN 12", false},  {"M*X", "MAIN", true},
  };
  for (const Case& c : cases) EXPECT_EQ(TGeoSearch::accepts(c.text, c.filled), c.accepted) << c.text << " / " << c.filled;
}

// Streets (1) and numbers (2); the numbers carry points, except those of NOWHERE.
std::unique_ptr<TGeoIndex> streetIndex(const QString& name = "Streets", bool caseSensitive = false) {
  // The index is case-insensitive unless asked otherwise. Its only mask fills "%1% %2%" from the
  // street and number, shows the same text, and tests down to level 2.
  auto index = std::make_unique<TGeoIndex>();
  index->SetIndexName(name);
  index->CaseSensitive = caseSensitive;
  index->SetParameters({",STREET", ",NUMBER,1,false,false,true,true"});
  index->SearchMasks = {"%1% %2%,%1% %2%,2"};
  for (const char* entry : {"MAIN@1@1@10@10", "MAIN@12@1@12@10", "MAIN@14@1@14@10", "HIGH@12@1@50@50", "MAINS@12@1@70@70"})
    index->AddEntry(entry);
  // NOWHERE is added while the number level is not located, so its number has no location. The
  // located parameters are then restored.
  index->SetParameters({",STREET", ",NUMBER"});
  index->AddEntry("NOWHERE@12");
  index->SetParameters({",STREET", ",NUMBER,1,false,false,true,true"});
  return index;
}

// Collects display texts in list order, front first.
QStringList texts(const TGeoMatchList& matches) {
  QStringList list;
  for (int i = 0; i < matches.Count(); ++i) list << matches.At(i)->DisplayText;
  return list;
}

TEST(GeoSearch, FindsTheNodeWhoseFilledMaskEqualsTheText) {
  auto index = streetIndex();
  TGeoMatchList matches;
  EXPECT_TRUE(index->Search("MAIN 12", matches));
  ASSERT_EQ(texts(matches), QStringList{"MAIN 12"});
  // The match records the index it came from and points at the number node at level 2.
  EXPECT_EQ(matches.At(0)->GeoIndex, index.get());
  EXPECT_STREQ(matches.At(0)->Node->Text(), "12");
  EXPECT_EQ(matches.At(0)->Node->Level, 2);
}

TEST(GeoSearch, WildcardsEnterEveryStreetAndUnlocatedMatchesAreDropped) {
  auto index = streetIndex();
  TGeoMatchList matches;
  // The five located numbers are MAIN 1, 12 and 14, HIGH 12 and MAINS 12.
  EXPECT_TRUE(index->Search("* 12", matches));  // "*" accepts everything: every located number
  EXPECT_EQ(matches.Count(), 5);
  TGeoMatchList twelves;
  // Four '?' accept only four-letter streets, which leaves out MAINS.
  EXPECT_TRUE(index->Search("???? 12", twelves));
  QStringList found = texts(twelves);
  found.sort();
  EXPECT_EQ(found, QStringList({"HIGH 12", "MAIN 12"}));  // NOWHERE 12 has no location
}

// A case-insensitive index finds lower-case text. A case-sensitive one finds nothing and returns
// false.
TEST(GeoSearch, CaseSensitivityDecidesWhetherLowerCaseFinds) {
  TGeoMatchList insensitive;
  EXPECT_TRUE(streetIndex("Streets", false)->Search("main 12", insensitive));
  EXPECT_EQ(texts(insensitive), QStringList{"MAIN 12"});
  TGeoMatchList sensitive;
  EXPECT_FALSE(streetIndex("Streets", true)->Search("main 12", sensitive));
}

// Each new match goes to the front of an existing list. A match already in the list is moved to
// the front, not added twice.
TEST(GeoSearch, SearchingAgainMovesTheFoundMatchToTheFront) {
  auto index = streetIndex();
  TGeoMatchList matches;
  index->Search("MAIN 12", matches);
  index->Search("HIGH 12", matches);
  EXPECT_EQ(texts(matches), QStringList({"HIGH 12", "MAIN 12"}));
  index->Search("MAIN 12", matches);
  EXPECT_EQ(texts(matches), QStringList({"MAIN 12", "HIGH 12"}));
}

TEST(GeoSearch, TheDeepestLevelAndTheDisplayTemplateOfTheMaskApply) {
  auto index = streetIndex();
  index->SearchMasks = {"%1%,Street %1%,1", "%1% %2%,%2% %1%,1"};
  TGeoMatchList matches;
  // The first mask tests level 1 only and shows its display template, "Street %1%".
  EXPECT_TRUE(index->Search("MAIN", matches));
  EXPECT_EQ(texts(matches), QStringList{"Street MAIN"});
  index->Search("MAIN 12", matches);  // level 2 is not tested
  EXPECT_EQ(texts(matches), QStringList{"Street MAIN"});
  index->SearchMasks = {"%1% %2%,%2% %1%,2"};
  // The display template reverses the keys, so the match shows "12 MAIN".
  index->Search("MAIN 12", matches);
  EXPECT_EQ(matches.At(0)->DisplayText, "12 MAIN");
  index->SearchMasks = {"%1% %2%,%1% %2%,abc"};  // a level that does not convert is 0
  TGeoMatchList none;
  EXPECT_FALSE(index->Search("MAIN 12", none));
}

// Each test gets its own temporary folder and an empty manager.
class GeoManager : public ::testing::Test {
protected:
  QString header(const QString& name, const QString& indexName) { return geofixture::streetHeader(dir, name, indexName); }
  QTemporaryDir dir;
  TGeoIndexManager manager;
};

TEST_F(GeoManager, LoadsAHeaderOnceAndReportsAMissingOne) {
  const QString path = header("streets", "Streets");
  EXPECT_EQ(manager.LoadIndex(path, true), 0);
  // Only the file-name part of the path is upper-cased. It still reaches the loaded index 0 and
  // loads nothing new.
  EXPECT_EQ(manager.LoadIndex(path.toUpper().replace(dir.path().toUpper(), dir.path()), true), 0);
  EXPECT_EQ(manager.Count(), 1);
  EXPECT_EQ(manager.Index(0)->Count(), 5);
  // A missing header returns -1. Index numbers past the end give null.
  EXPECT_EQ(manager.LoadIndex(dir.filePath("absent.gix"), true), -1);
  EXPECT_EQ(manager.Count(), 1);
  EXPECT_EQ(manager.Index(1), nullptr);
}

// A second header with the same name still gets its own slot. FindByName returns the first one and
// matches case exactly.
TEST_F(GeoManager, NamesReachTheFirstIndexOfThatName) {
  ASSERT_EQ(manager.LoadIndex(header("a", "Streets"), true), 0);
  ASSERT_EQ(manager.LoadIndex(header("b", "Streets"), true), 1);
  EXPECT_EQ(manager.FindByName("Streets"), manager.Index(0));
  EXPECT_EQ(manager.FindByName("streets"), nullptr);  // case counts
}

// An empty text or "*" gives one match per index, pointing at its root and showing the index name.
TEST_F(GeoManager, AnEmptyTextOrAStarListsTheWholeIndex) {
  manager.AddIndex(streetIndex("Streets"));
  manager.AddIndex(streetIndex("Roads"));
  for (const QString text : {"", "*"}) {
    TGeoMatchList matches;
    EXPECT_TRUE(manager.SearchIndices({"Streets", "Gone", "Roads"}, text, matches));
    EXPECT_EQ(texts(matches), QStringList({"Roads", "Streets"}));  // newer in front; unknown names skipped
    EXPECT_EQ(matches.At(1)->Node, manager.Index(0)->Root());
    const TGeoExtent whole = matches.At(0)->Node->GetExtent();
    // The root's extent spans every located number: X runs from 10 (MAIN 1) to 70 (MAINS 12).
    EXPECT_EQ(whole.XMin, 10);
    EXPECT_EQ(whole.XMax, 70);
  }
  TGeoMatchList matches;
  // An unknown index name makes SearchIndex return false.
  EXPECT_FALSE(manager.SearchIndex("Gone", "MAIN 12", matches));
  EXPECT_TRUE(manager.SearchIndices({"Streets", "Roads"}, "MAIN 12", matches));
  EXPECT_EQ(matches.Count(), 2);
  // The match from Roads, which was searched last, is in front.
  EXPECT_EQ(matches.At(0)->GeoIndex, manager.Index(1));
}

TEST_F(GeoManager, DeletingAnIndexLetsMatchListsForgetIt) {
  manager.AddIndex(streetIndex("Streets"));
  manager.AddIndex(streetIndex("Roads"));
  TGeoMatchList matches;
  // The manager signals before it deletes an index. The list drops that index's matches there, so
  // it never points into a deleted tree.
  QObject::connect(&manager, &TGeoIndexManager::indexAboutToBeDeleted,
                   [&](TGeoIndex* index) { matches.RemoveIndex(index); });
  manager.SearchIndices({"Streets", "Roads"}, "MAIN 12", matches);
  ASSERT_EQ(matches.Count(), 2);
  const TGeoIndex* roads = manager.Index(1);
  manager.DeleteIndex(0);
  ASSERT_EQ(matches.Count(), 1);
  EXPECT_EQ(matches.At(0)->GeoIndex, roads);
  EXPECT_EQ(manager.Count(), 1);
}

// MatchHolding returns the first match whose node is the given node or one of its ancestors. The
// root match at the front therefore wins over the exact match behind it, while IndexOfNode finds
// the exact node.
TEST(GeoMatchList, TheMatchOfANodeIsTheFirstHoldingItInItsSubtree) {
  auto index = streetIndex();
  TGeoMatchList matches;
  index->Search("MAIN 12", matches);
  matches.InsertFront(index->Root(), index.get(), "Streets");
  const TGeoNode* main12 = matches.At(1)->Node;
  EXPECT_EQ(matches.MatchHolding(main12), matches.At(0));  // the whole index comes first
  EXPECT_EQ(matches.IndexOfNode(main12), 1);
  TGeoNode stranger;
  EXPECT_EQ(matches.MatchHolding(&stranger), nullptr);
}

}  // namespace
