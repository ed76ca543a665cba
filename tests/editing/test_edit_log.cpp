// The edit log: every change made by the editing commands and the attribute table is undone
// exactly, a linked group at once, and the undo file writes the last group.
#include "editing_test_support.h"

#include "document/text_encodings.h"
#include "editing/edit_log.h"
#include "editing/edit_log_attribute_editor.h"
#include "document/attribute_editor.h"

namespace {

using cv::mc::Shape;

// Each test starts from the parcels theme with two records, "west" and "east", and with the link
// setting off; `before` holds the records as OGR reads them, so an undo can be checked against the
// exact starting state.
class EditLogTest : public EditingTest {
protected:
  void SetUp() override {
    EditingTest::SetUp();
    // Turned off here and again in TearDown so that a true value left by one test cannot link the
    // first change of the next test to an earlier group.
    SetEditLinkSetting(false);
    layer = parcels();
    ASSERT_NE(layer, nullptr);
    shp = shapefileOf(*layer);
    // Read after the theme is opened and before any command runs. The map is keyed by NAME, and a
    // multimap keeps both entries if two records share a name.
    before = stored(shp);
  }
  void TearDown() override {
    SetEditLinkSetting(false);
    EditingTest::TearDown();
  }

  TLayer* layer = nullptr;
  QString shp;
  std::multimap<std::string, StoredFeature> before;
};

// Each kind of change, then one undo: the data set is exactly as before, shapes and values alike.
TEST_F(EditLogTest, EachKindOfChangeIsUndoneExactly) {
  // One attribute file changes the name, the code and the shape at once, so the undo of the "edit"
  // case must restore all three.
  const QString attributes = writeLines("changed.txt", {"NAME=moved", "CODE=7", "SHAPE=" + square(0, 0, 5, 5)});
  const QString added = writeLines("added.txt", {"NAME=new", "CODE=3"});
  const struct {
    const char* what;
    QString line;
  } cases[] = {
      {"edit", "edit_feature parcels,5,5,,false," + attributes + ",false"},
      {"delete", "delete_feature parcels,15,5,,false"},
      {"add", "add_feature shape,parcels," + square(30, 0, 40, 10) + "," + added},
  };
  // Each case must log exactly one entry and leave the log empty again after its undo, so no case
  // depends on the one before it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    run({c.line});
    EXPECT_NE(stored(shp), before) << "the command changed nothing";
    EXPECT_EQ(layer->UndoList.Count(), 1);
    run({"undo parcels,true"});
    EXPECT_EQ(stored(shp), before);
    EXPECT_EQ(layer->UndoList.Count(), 0);
  }
  // This uses messages() with no kind, so no box of any sort may appear in any of the three
  // commands or undos.
  EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
}

TEST_F(EditLogTest, DeleteThenUndoRestoresTheRecordWithItsShapeAndValues) {
  run({"delete_feature parcels,5,5,,false"});
  // The point (5, 5) lies in "west", so one record remains.
  EXPECT_EQ(storedCount(shp), 1);
  run({"undo parcels"});
  EXPECT_EQ(storedCount(shp), 2);
  // This compares the whole stored record, meaning its shape measures and CODE as well as its
  // name.
  EXPECT_EQ(stored(shp).find("west")->second, before.find("west")->second);
}

// Three changes logged with the link setting false, true, true go back with one undo; the
// change logged before them stays.
TEST_F(EditLogTest, ALinkedGroupIsUndoneAtOnce) {
  run({"delete_feature parcels,15,5,,false"});  // stays: logged before the group
  const auto afterDelete = stored(shp);
  const QString file = writeLines("a.txt", {"CODE=11"});
  run({"set_edit_linked false", "edit_feature parcels,5,5,,false," + file + ",false", "set_edit_linked true",
       "add_feature shape,parcels," + square(30, 0, 40, 10) + "," + file,
       "add_feature shape,parcels," + square(50, 0, 60, 10) + "," + file});
  // The count is 4 because the delete is one entry and the edit plus two adds are three more. The
  // edit is logged with linking off, so it opens the group that the two linked adds join.
  ASSERT_EQ(layer->UndoList.Count(), 4);
  EXPECT_EQ(storedCount(shp), 3);
  // One undo takes back the edit and both adds, so 3 records return to 2 and one entry (the
  // delete) stays in the log.
  run({"undo parcels"});
  EXPECT_EQ(stored(shp), afterDelete);
  EXPECT_EQ(layer->UndoList.Count(), 1);
}

// One command that changes many records logs them as one group.
TEST_F(EditLogTest, AMultiRecordCommandIsOneGroup) {
  // Two records give two entries. The first is unlinked and opens the group, and the second is
  // linked into it, so one undo reverts both.
  run({"calculate_key parcels,CODE,100,1,,false,false"});
  ASSERT_EQ(layer->UndoList.Count(), 2);
  EXPECT_FALSE(layer->UndoList.At(0).Linked);
  EXPECT_TRUE(layer->UndoList.At(1).Linked);
  run({"undo parcels"});
  EXPECT_EQ(stored(shp), before);
}

TEST_F(EditLogTest, TheAttributeTablesEditsAreLoggedAndUndone) {
  // This routes the attribute table's SetAttribute through the edit log. It is cleared straight
  // after the single edit.
  InstallLoggingAttributeEditor();
  QString error;
  // The point (5, 5) is contained by west's square, so the search returns west's record.
  const qint64 west = layer->MapLayer()->searchShape(Shape::point(5, 5), cv::mc::relationContainedBy)->currentId();
  EXPECT_TRUE(AttributeEditor().SetAttribute(*layer, west, "NAME", QStringLiteral("renamed"), error)) << error.toStdString();
  SetAttributeEditor(nullptr);
  EXPECT_EQ(stored(shp).count("renamed"), 1u);
  ASSERT_EQ(layer->UndoList.Count(), 1);
  run({"undo parcels"});
  EXPECT_EQ(stored(shp), before);
}

TEST_F(EditLogTest, WithoutAllowUndoNothingIsLoggedAndUndoReportsFailure) {
  // With undo disallowed the delete still happens but is not logged, so the undo that follows
  // fails and shows the error box.
  layer->SetAllowUndo(false);
  run({"delete_feature parcels,5,5,,false", "undo parcels,true"});
  EXPECT_EQ(storedCount(shp), 1);
  EXPECT_EQ(layer->UndoList.Count(), 0);
  EXPECT_EQ(messages("ERROR"),
            QStringList{"There was an error trying to `undo` the previous\roperation. You should not proceed with any "
                        "more\rediting as the Theme may have become unstable.\rPlease shutdown Cartoveris and "
                        "restart the editing\rfrom scratch."});
}

TEST_F(EditLogTest, TheUndoFileHoldsTheLastGroup) {
  run({"delete_feature parcels,15,5,,false", "undo_file parcels," + path("undo.txt")});
  QStringList lines;
  ASSERT_TRUE(cv::readTextFile(path("undo.txt"), lines));
  // Indexes 0 to 7 are read below, so at least 8 lines are needed.
  ASSERT_GE(lines.size(), 8);
  EXPECT_EQ(lines.mid(0, 2), (QStringList{"1", "delete"}));
  // The second and third lines are the group's kind and the deleted shape in text form; that
  // shape's extent must be east's square.
  EXPECT_EQ(TextToShape(lines[2])->extent(), (cv::mc::Rect{10, 10, 20, 0}));
  EXPECT_EQ(lines.mid(3, 5), (QStringList{"", "false", "2", "NAME=east", "CODE=2"}));
}

TEST_F(EditLogTest, UndoFileWithAnEmptyLogCancelsTheScript) {
  // With nothing logged, undo_file cancels the script and creates no file.
  run({"undo_file parcels," + path("undo.txt")});
  EXPECT_EQ(interpreter.Mode(), scriptCancelled);
  EXPECT_FALSE(QFileInfo::exists(path("undo.txt")));
}

TEST_F(EditLogTest, AnUndoFileThatCannotBeWrittenIsReported) {
  // The folder does not exist, so writing fails. The script is cancelled with exactly one error
  // box.
  run({"delete_feature parcels,15,5,,false", "undo_file parcels," + path("no/such/folder/undo.txt")});
  EXPECT_EQ(interpreter.Mode(), scriptCancelled);
  ASSERT_EQ(messages("ERROR").size(), 1);
  EXPECT_TRUE(messages("ERROR")[0].startsWith("The undo file")) << messages("ERROR")[0].toStdString();
}

}  // namespace
