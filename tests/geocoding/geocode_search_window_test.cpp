// The Geocode Search window: browsing an index level by level from the keyboard.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "common/dialogs.h"
#include "common/scripteddialogs.h"
#include "geocoding/geo_index_manager.h"
#include "geocodingwindows/geo_list_view.h"
#include "geocodingwindows/geocode_search_window.h"

namespace {

// Suburbs (1, by text) and erf numbers (2, numeric, located points).
std::unique_ptr<TGeoIndex> erfIndex(const QString& name) {
  // Each entry is suburb, erf, then the erf's values. The erfs of ARCADIA are added out of order,
  // 10, 2, 1, so the tests can show the ordering.
  auto index = std::make_unique<TGeoIndex>();
  index->SetIndexName(name);
  index->SetParameters({",SUBURB", ",ERF,1,false,false,true,true"});
  for (const char* entry : {"ARCADIA@10@1@10@10", "ARCADIA@2@1@2@10", "ARCADIA@1@1@1@10", "MAYVILLE@7@1@7@70",
                            "MARKET@3@1@3@30"})
    index->AddEntry(entry);
  // Suburbs end up ordered ARCADIA, MARKET, MAYVILLE, and the erfs numerically as 1, 2, 10.
  return index;
}

class GeocodeSearchWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    cv::setDialogs(&dialogs);
    manager.AddIndex(erfIndex("Erven"));
    manager.AddIndex(erfIndex("Farms"));
    // The manager must be set before FillIndices, which fills the index combo and the tree from
    // it.
    window.SetManager(&manager);
    window.FillIndices();
  }
  void TearDown() override { cv::setDialogs(nullptr); }

  // Returns the text of the current tree item, or an empty string when none is current.
  QString selected() const {
    const QTreeWidgetItem* item = window.treeNodes->currentItem();
    return item ? item->text(0) : QString();
  }
  // Types the text into the search box, one released key per character.
  void type(const QString& text) {
    // The box is cleared first, so each call searches for the new text alone.
    window.editSearch->clear();
    QTest::keyClicks(window.editSearch, text);
  }

  cv::ScriptedDialogs dialogs;
  TGeoIndexManager manager;
  TformGeocodeSearch window;
};

TEST_F(GeocodeSearchWindowTest, ShowsTheFirstLevelOfTheChosenIndex) {
  EXPECT_EQ(window.comboIndices->count(), 2);
  EXPECT_EQ(window.Index(), manager.Index(0));
  // The tree starts with the three suburbs of the first index.
  ASSERT_EQ(window.treeNodes->topLevelItemCount(), 3);
  EXPECT_EQ(window.treeNodes->topLevelItem(0)->text(0), "ARCADIA");
  EXPECT_EQ(window.treeNodes->topLevelItem(0)->childCount(), 1);  // opened only when asked

  window.comboIndices->setCurrentIndex(1);
  window.FillIndices();  // the chosen position stays
  EXPECT_EQ(window.Index(), manager.Index(1));
  // Asking for a name the manager lacks shows a message, and it is the only one recorded.
  window.ChooseIndex("Gone");
  QStringList texts;
  for (const auto& record : dialogs.records()) texts << record.text;
  EXPECT_EQ(texts, QStringList{"The index no longer exists!"});
}

TEST_F(GeocodeSearchWindowTest, TypingSelectsTheMatchingSibling) {
  struct Case {
    const char* typed;
    const char* selected;
  } topLevel[] = {{"MAR", "MARKET"}, {"MAY", "MAYVILLE"}, {"B", "ARCADIA"}, {"MARKET", "MARKET"}};
  for (const Case& c : topLevel) {
    // Clearing the current item makes each case search the top level.
    window.treeNodes->setCurrentItem(nullptr);
    type(c.typed);
    EXPECT_EQ(selected(), c.selected) << c.typed;
  }

  window.treeNodes->setCurrentItem(window.treeNodes->topLevelItem(0));
  QTest::keyClick(window.editSearch, Qt::Key_Return);  // opens ARCADIA at its first erf
  EXPECT_EQ(selected(), "1");
  // Opening a level empties the search box so typing starts over at the new level.
  EXPECT_TRUE(window.editSearch->text().isEmpty());
  // The status line shows the path from the top level to the current item, joined by "->".
  EXPECT_EQ(window.statusPath->text(), "ARCADIA->1");
  // Numeric level 1, 2, 10: "1" is 1 itself; "15" is the last erf not greater than it.
  type("15");
  EXPECT_EQ(selected(), "10");
  type("1");
  EXPECT_EQ(selected(), "1");
  type("2");
  EXPECT_EQ(selected(), "2");
  // The status path follows the selection as it moves.
  EXPECT_EQ(window.statusPath->text(), "ARCADIA->2");
}

TEST_F(GeocodeSearchWindowTest, UpAndDownStepThroughSiblingsAndOutToTheParent) {
  QTest::keyClick(window.editSearch, Qt::Key_Down);  // nothing selected: the first item
  EXPECT_EQ(selected(), "ARCADIA");
  // Right opens the selected suburb at its first erf.
  QTest::keyClick(window.editSearch, Qt::Key_Right);
  EXPECT_EQ(selected(), "1");
  QTest::keyClick(window.editSearch, Qt::Key_Down);
  QTest::keyClick(window.editSearch, Qt::Key_Down);
  EXPECT_EQ(selected(), "10");
  QTest::keyClick(window.editSearch, Qt::Key_Down);  // past the last erf: the next suburb
  EXPECT_EQ(selected(), "MARKET");
  // Up from MARKET goes to the previous sibling, ARCADIA, not into ARCADIA's erfs.
  QTest::keyClick(window.editSearch, Qt::Key_Up);
  EXPECT_EQ(selected(), "ARCADIA");
  QTest::keyClick(window.editSearch, Qt::Key_Right);
  QTest::keyClick(window.editSearch, Qt::Key_Up);  // before the first erf: its suburb
  EXPECT_EQ(selected(), "ARCADIA");
  QTest::keyClick(window.editSearch, Qt::Key_Up);  // the first top item stays
  EXPECT_EQ(selected(), "ARCADIA");
}

TEST_F(GeocodeSearchWindowTest, EnterOnALeafShowsItWithThisIndexAndCollapsesTheTree) {
  // The spy records each showNodeRequested emission with its node and index arguments.
  QSignalSpy shown(&window, &TformGeocodeSearch::showNodeRequested);
  type("MAY");
  // Return on a suburb opens it, and its only erf, 7, becomes current.
  QTest::keyClick(window.editSearch, Qt::Key_Return);
  EXPECT_EQ(selected(), "7");
  EXPECT_EQ(window.statusPath->text(), "MAYVILLE->7");
  // Return on a leaf asks for it to be shown instead of opening it.
  QTest::keyClick(window.editSearch, Qt::Key_Return);
  ASSERT_EQ(shown.count(), 1);
  const TGeoNode* node = shown[0][0].value<TGeoNode*>();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(QByteArray(node->Text()), "7");
  // The emitted node is the located erf at (7, 70), so its extent starts at x 7.
  EXPECT_EQ(node->GetExtent().XMin, 7);
  EXPECT_EQ(shown[0][1].value<TGeoIndex*>(), manager.Index(0));
  // MAYVILLE, top item 2, is collapsed again after the request.
  EXPECT_FALSE(window.treeNodes->topLevelItem(2)->isExpanded());
}

TEST_F(GeocodeSearchWindowTest, ZoomWithoutASelectionSaysSo) {
  QSignalSpy shown(&window, &TformGeocodeSearch::showNodeRequested);
  window.buttonZoom->click();
  EXPECT_EQ(shown.count(), 0);
  // Exactly one message is recorded and no node is shown.
  ASSERT_EQ(dialogs.records().size(), 1);
  EXPECT_EQ(dialogs.records()[0].text, "You must select an item in the list!");
}

TEST_F(GeocodeSearchWindowTest, DeletingTheBrowsedIndexEmptiesTheTree) {
  type("MAY");
  QTest::keyClick(window.editSearch, Qt::Key_Return);
  // The deleted index is the one being browsed, at position 0.
  manager.DeleteIndex(0);
  // The window drops its index, clears the tree and removes the name from the combo.
  EXPECT_EQ(window.Index(), nullptr);
  EXPECT_EQ(window.treeNodes->topLevelItemCount(), 0);
  EXPECT_EQ(window.comboIndices->count(), 1);
  QTest::keyClick(window.editSearch, Qt::Key_Return);  // nothing left to reach
  window.buttonZoom->click();
  // After both attempts there is still only one message in all.
  EXPECT_EQ(dialogs.records().size(), 1);
}

}  // namespace
