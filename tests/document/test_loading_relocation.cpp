// Finding theme files that moved: remembered folder substitutions, with and without prompting,
// for files and coverages.

#include "test_layer_support.h"

namespace {

// Fixture with no members of its own; each test uses the shared manager, dialogs and messages of
// the layer test setup.
class RelocationTest : public LayerTest {};

TEST_F(RelocationTest, AnExistingFileIsFoundAsItIs) {
  QString file = testData("vector/world.shp");
  // LocateFile takes the path by reference and may rewrite it; as these tests use it, the second
  // argument marks a coverage and the third allows questions.
  EXPECT_TRUE(manager.LocateFile(file, false, true));
  EXPECT_EQ(file, testData("vector/world.shp"));
  QString coverage = testData("coverage/testpoly_ws/testpoly.PAT");
  EXPECT_TRUE(manager.LocateFile(coverage, true, true));
  QString folderAsFile = testData("coverage/testpoly_ws/testpoly");
  // An existing folder named as a plain file is not found, and with questions off nothing is
  // asked.
  EXPECT_FALSE(manager.LocateFile(folderAsFile, false, false));
  // Every lookup above found its file where named, so no dialog was raised even with questions
  // allowed.
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(RelocationTest, WithoutPromptingARememberedFolderIsTakenSilently) {
  copyShapefile("vector/cycle_hire", "moved/set", "docks");
  // The two lists are parallel: index i replaces prefix From[i] with To[i]. The first pair yields
  // no existing file, so the second maps original/set/docks.shp to moved/set/docks.shp.
  manager.RelocatedFrom() << path("gone/nowhere/") << path("original/");
  manager.RelocatedTo() << path("elsewhere/") << path("moved/");
  QString file = path("original/set/docks.shp");
  EXPECT_TRUE(manager.LocateFile(file, false, false));
  EXPECT_EQ(file, path("moved/set/docks.shp"));
  QString missing = path("original/set/none.shp");
  // When no pair yields an existing file the path is left as it was and false comes back.
  EXPECT_FALSE(manager.LocateFile(missing, false, false));
  EXPECT_EQ(missing, path("original/set/none.shp"));
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(RelocationTest, DecliningACandidateTriesTheNextPair) {
  copyShapefile("vector/cycle_hire", "first", "docks");
  copyShapefile("vector/cycle_hire", "second", "docks");
  // The second pair differs from the first only in case, yet it also matches "old/docks.shp",
  // giving a second candidate.
  manager.RelocatedFrom() << path("old/") << path("OLD/");
  manager.RelocatedTo() << path("first/") << path("second/");
  // Answers are used in order: "no" declines first/docks.shp, "yes" takes second/docks.shp, so two
  // questions are asked.
  dialogs.setAnswers({"no", "yes"});
  QString file = path("old/docks.shp");
  EXPECT_TRUE(manager.LocateFile(file, false, true));
  EXPECT_EQ(file, path("second/docks.shp"));
  EXPECT_EQ(messages("QUESTION").size(), 2);

  // Declining every candidate and the browse question leaves the file missing.
  dialogs.clear();
  // Two answers decline both candidates and the third declines browsing.
  dialogs.setAnswers({"no", "no", "no"});
  QString again = path("old/docks.shp");
  EXPECT_FALSE(manager.LocateFile(again, false, true));
  EXPECT_EQ(messages("QUESTION").last(), "The Cartoveris theme file : \r\r" + path("old/docks.shp") +
                                             "\r\rdoes not exist or has been moved. would you like to\r"
                                             "browse for the file now?");
}

TEST_F(RelocationTest, BrowsingLearnsTheDifferingPrefixes) {
  const QString found = copyShapefile("vector/cycle_hire", "Data 2024/roads", "docks");
  // "yes" accepts browsing; the second answer is the path the file dialog returns.
  dialogs.setAnswers({"yes", found});
  QString file = path("data/roads/docks.shp");
  EXPECT_TRUE(manager.LocateFile(file, false, true));
  EXPECT_EQ(file, found);
  // Only the differing leading parts are learnt: data/roads/docks.shp and Data
  // 2024/roads/docks.shp share roads/docks.shp, leaving path("data") and path("Data 2024") with no
  // trailing separator.
  EXPECT_EQ(manager.RelocatedFrom(), QStringList{path("data")});
  EXPECT_EQ(manager.RelocatedTo(), QStringList{path("Data 2024")});
  ASSERT_EQ(dialogs.records().size(), 2);
  EXPECT_EQ(dialogs.records()[1].kind, "INPUT");  // the file dialog
  // ClearRelocations empties both lists together.
  manager.ClearRelocations();
  EXPECT_TRUE(manager.RelocatedFrom().isEmpty());
  EXPECT_TRUE(manager.RelocatedTo().isEmpty());
}

TEST_F(RelocationTest, CoveragesAreShownAndLearntWithoutTheirTableExtension) {
  const QString workspace = path("ws");
  // A coverage is a folder in its workspace, so making ws/testpoly is enough for it to be found.
  QDir().mkpath(workspace + "/testpoly");
  manager.RelocatedFrom() << path("old_ws/");
  manager.RelocatedTo() << path("ws/");
  dialogs.setAnswers({"yes"});
  QString coverage = path("old_ws/testpoly.PAT");
  EXPECT_TRUE(manager.LocateFile(coverage, true, true));
  // The table extension is kept on the rewritten path while the question shows the coverage
  // without it.
  EXPECT_EQ(coverage, path("ws/testpoly.PAT"));
  EXPECT_EQ(messages("QUESTION"),
            QStringList{"The Cartoveris coverage : \r\r" + path("old_ws/testpoly") +
                        "\r\rdoes not exist or has been moved. Another\rcoverage with the same name was found at :\r\r" +
                        path("ws/testpoly") + "\r\rWould you like to use this coverage instead?"});

  dialogs.clear();
  // The second answer is the coverage folder picked when browsing; ".AAT" is put back on the
  // result.
  dialogs.setAnswers({"yes", path("new_ws/testpoly")});
  QDir().mkpath(path("new_ws/testpoly"));
  // No pair matches lost_ws, so the question offers browsing rather than a candidate.
  QString lost = path("lost_ws/testpoly.AAT");
  EXPECT_TRUE(manager.LocateFile(lost, true, true));
  EXPECT_EQ(lost, path("new_ws/testpoly.AAT"));
  EXPECT_EQ(messages("QUESTION"),
            QStringList{"The Cartoveris coverage : \r\r" + path("lost_ws/testpoly") +
                        "\r\rdoes not exist or has been moved. Would you like to\rbrowse for the coverage now?"});
  // The common ending "_ws/testpoly" is removed from both.
  EXPECT_EQ(manager.RelocatedFrom().last(), path("lost"));
  EXPECT_EQ(manager.RelocatedTo().last(), path("new"));
}

}  // namespace
