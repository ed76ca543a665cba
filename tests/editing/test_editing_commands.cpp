// The editing commands: correction against neighbours, shape tokens, keys, confirmations, and
// bad input that must change nothing.
#include "editing_test_support.h"

#include "document/text_encodings.h"
#include "editing/attribute_file.h"
#include "editing/edit_log.h"

namespace {

using cv::mc::Shape;

// Builds on the parcels fixture. `attributes` is an attribute file (NAME=new, CODE=9) for the
// features that tests add, and `readOnly` keeps a ReadOnlyDataSet alive until the fixture is
// destroyed.
class EditingCommandsTest : public ParcelsTest {
protected:
  void SetUp() override {
    ParcelsTest::SetUp();
    attributes = writeLines("new.txt", {"NAME=new", "CODE=9"});
  }
  QString attributes;
  std::unique_ptr<ReadOnlyDataSet> readOnly;
};

// A square half over "east" (x 15..25): corrected, only the half outside is stored; as given, the
// whole square. Neighbours keep their areas either way.
TEST_F(EditingCommandsTest, CorrectionCutsANewPolygonBackToWhereNoNeighbourIs) {
  const struct {
    const char* correct;
    double area;
  } cases[] = {{"true", 50}, {"false", 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.correct);
    run({"add_feature shape,parcels," + square(15, 0, 25, 10) + "," + attributes + "," + c.correct});
    const auto features = stored(shp);
    ASSERT_EQ(features.count("new"), 1u);
    EXPECT_NEAR(features.find("new")->second.area, c.area, 1e-9);
    EXPECT_NEAR(features.find("east")->second.area, 100, 1e-9);
    // Each case is undone so the next starts from the two original records.
    run({"undo parcels"});
  }
  EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
}

TEST_F(EditingCommandsTest, AddFeatureFromAFileTakesItsShapeLineAndStoresTokens) {
  // The SHAPE line supplies the geometry, 4 x 5 = 20, and [SHAPE.AREA] in NAME is filled from it.
  // The blank line does not stop reading, since CODE=4 after it is still stored.
  const QString file = writeLines("f.txt", {"NAME=[SHAPE.AREA] m2", "SHAPE=" + square(30, 0, 34, 5), "", "CODE=4"});
  run({"add_feature file,parcels," + file});
  const auto features = stored(shp);
  ASSERT_EQ(features.count("20.0000 m2"), 1u);
  EXPECT_EQ(features.find("20.0000 m2")->second.code, 4);
}

TEST_F(EditingCommandsTest, AddFeatureShapesAddsOnePerLineAsOneGroup) {
  const QString list = writeLines("shapes.txt", {square(30, 0, 40, 10), square(40, 0, 50, 10), square(50, 0, 60, 10)});
  // Three squares give three records named "new". One undo brings the count back to 2, which shows
  // the three adds were logged as one group.
  run({"add_feature shapes,parcels," + list + "," + attributes + ",false"});
  EXPECT_EQ(stored(shp).count("new"), 3u);
  run({"undo parcels"});
  EXPECT_EQ(storedCount(shp), 2);
}

// The decimals settings decide the digits. Area 10 x 10 = 100 becomes "100.0", perimeter 40
// becomes "40.00", and x 1.5 becomes "1.500". Only the first token is replaced. The token's name
// is reported even when the shape kind leaves the text unchanged: the point's AREA case returns
// the text as is, yet reports "AREA".
TEST(ShapeTokens, OnlyTheFirstTokenFoundIsReplacedAndOnlyForItsKindOfShape) {
  const Shape polygon = Shape::polygon({{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}});
  const Shape point = Shape::point(1.5, 2.25);
  const Shape north = Shape::line({{{0, 0}, {0, 5}}});
  const Shape west = Shape::line({{{0, 0}, {-3, 0}}});
  TMeasureSettings settings;
  settings.areaDecimals = 1;
  settings.distanceDecimals = 2;
  settings.coordinateDecimals = 3;
  const struct {
    QString value;
    Shape shape;
    QString expected;
    QString token;
  } cases[] = {
      {"[SHAPE.AREA] ha", polygon, "100.0 ha", "AREA"},
      {"[SHAPE.AREA] ha", point, "[SHAPE.AREA] ha", "AREA"},
      {"[SHAPE.AREA]/[SHAPE.PERIMETER]", polygon, "100.0/[SHAPE.PERIMETER]", "AREA"},
      {"[SHAPE.PERIMETER]", polygon, "40.00", "PERIMETER"},
      {"[SHAPE.X],[SHAPE.Y]", point, "1.500,[SHAPE.Y]", "X"},
      {"[SHAPE.LENGTH]", north, "5.00", "LENGTH"},
      {"[SHAPE.DIRECTION]", north, "0.000", "DIRECTION"},
      {"[SHAPE.DEGREES]", west, "90.000", "DEGREES"},
      {"[SHAPE.DIRECTIONSOUTH]", north, "180.000", "DIRSOUTH"},
      {"[SHAPE.DEGREESSOUTH]", west, "270.000", "DEGSOUTH"},
      {"no token", polygon, "no token", ""},
  };
  for (const auto& c : cases) {
    QString token;
    EXPECT_EQ(ReplaceShapeTokens(c.value, c.shape, settings, &token), c.expected) << c.value.toStdString();
    EXPECT_EQ(token, c.token) << c.value.toStdString();
  }
}

TEST_F(EditingCommandsTest, CalculateKeyNumbersTextFieldsWithThePrefixInRecordOrder) {
  // Here the start is 1 and the step is 1, so records are numbered in record order: west gets ERF1
  // and east gets ERF2. Other tests use a step of 0, which gives every record the start value.
  run({"calculate_key parcels,NAME,1,1,ERF,false,false"});
  const auto features = stored(shp);
  EXPECT_EQ(features.count("ERF1"), 1u);
  EXPECT_EQ(features.count("ERF2"), 1u);
  EXPECT_EQ(features.find("ERF1")->second.code, 1);  // "west", the first record
}

TEST_F(EditingCommandsTest, CalculateSelectedAttributeFillsFieldReferencesAndMeasures) {
  // Field references take each record's own values and [SHAPE.AREA] its area, so west gives
  // "west:1:100.000".
  run({"select all,parcels", "calculate_selected_attribute parcels,NAME,[NAME]:[CODE]:[SHAPE.AREA]"});
  const auto features = stored(shp);
  EXPECT_EQ(features.count("west:1:100.000"), 1u);
  EXPECT_EQ(features.count("east:2:100.000"), 1u);
}

TEST_F(EditingCommandsTest, DeleteSelectedFeaturesAsksAndNoKeepsEverything) {
  run({"select all,parcels"});
  // The "no" answer is used by the one question box, so both records stay. The run with false asks
  // nothing, deletes both and empties the selection.
  dialogs.setAnswers({"no"});
  run({"delete_selected_features parcels,true"});
  EXPECT_EQ(storedCount(shp), 2);
  EXPECT_EQ(messages("QUESTION"),
            QStringList{"Are you sure that you want\rto delete all of the selected\rrecords from the current "
                        "theme?\rThis information will be lost!"});
  run({"delete_selected_features parcels,false"});
  EXPECT_EQ(storedCount(shp), 0);
  EXPECT_EQ(layer->Selection.Count(), 0);
}

// Deleting records one after the other must not shift the ids of those still to be deleted.
TEST_F(EditingCommandsTest, DeleteSelectedFeaturesDeletesExactlyTheSelectedRecords) {
  // Five points a to e have CODE 1 to 5, so the SQL selects a, c and d. Only b and e may be left.
  theme("row", wkbPoint, {{"a", 1, "POINT (1 0)"}, {"b", 2, "POINT (2 0)"}, {"c", 3, "POINT (3 0)"},
                          {"d", 4, "POINT (4 0)"}, {"e", 5, "POINT (5 0)"}});
  run({"select sql,row,CODE <> 2 AND CODE <> 5", "delete_selected_features row,false"});
  std::vector<std::string> left;
  for (const auto& [name, feature] : stored(path("row.shp"))) left.push_back(name);
  EXPECT_EQ(left, (std::vector<std::string>{"b", "e"}));
  // One undo brings back all three deleted records, so they were logged as one group.
  run({"undo row"});
  EXPECT_EQ(storedCount(path("row.shp")), 5);
}

TEST_F(EditingCommandsTest, DeleteFeatureNamesTheFeatureByItsIdField) {
  // Naming the ID field makes the question show the feature as NAME=east. The "yes" answer lets
  // the delete go ahead.
  layer->IDField = "NAME";
  dialogs.setAnswers({"yes"});
  run({"delete_feature parcels,15,5,,true"});
  EXPECT_EQ(messages("QUESTION"),
            QStringList{"Are you sure that you want to\rdelete the selected feature?\r\rNAME=east\r\rThis change will "
                        "be permanent!"});
  EXPECT_EQ(stored(shp).count("east"), 0u);
}

// Control pairs that shift by (100, 0): the selected feature moves, the other stays; a file whose
// pairs are all equal points does nothing.
TEST_F(EditingCommandsTest, TransformSelectedFeaturesMovesOnlyTheSelection) {
  const auto before = stored(shp);
  // Each pair maps a point onto itself, (5,5) to (5,5) and (1,2) to (1,2), and the blank line is
  // passed over, so the selected west square does not move.
  const QString still = writeLines("still.txt", {"5,5,5,5", "", "1,2,1,2"});
  run({"select sql,parcels,CODE = 1", "transform_selected_features parcels," + still + ",false"});
  EXPECT_EQ(stored(shp), before);
  // The pairs (0,0) to (100,0) and (10,0) to (110,0) describe a shift of 100 in x. The selection
  // of west from the previous run still applies.
  const QString shift = writeLines("shift.txt", {"0,0,100,0", "10,0,110,0"});
  run({"transform_selected_features parcels," + shift + ",false"});
  const auto after = stored(shp);
  EXPECT_NEAR(after.find("west")->second.minX, 100, 1e-9);
  EXPECT_NEAR(after.find("west")->second.minY, 0, 1e-9);
  EXPECT_NEAR(after.find("west")->second.area, 100, 1e-9);
  EXPECT_EQ(after.find("east")->second, before.find("east")->second);
}

// Each long command shows its progress window (where its progress field asks for it); Cancel in
// the window half-way leaves the data set and the edit log as they were.
TEST_F(EditingCommandsTest, LongCommandsShowTheirProgressAndCancelChangesNothing) {
  const QString shift = writeLines("shift.txt", {"0,0,100,0", "10,0,110,0"});
  const struct {
    QString line;
    QString caption;
  } cases[] = {
      {"calculate_key parcels,CODE,10,1,,true,false", "Calculating Key..."},
      {"calculate_centroid parcels,CODE,CODE,true,false", "Calculating Centroid..."},
      {"calculate_selected_attribute parcels,NAME,changed", "Calculating Records..."},
      {"delete_selected_features parcels,false", "Deleting Records..."},
      {"transform_selected_features parcels," + shift + ",false", "Transforming Features..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.toStdString());
    run({"select all,parcels"});
    // The count is read after the select, so the comparison sees only what the command itself
    // logs.
    const int logged = layer->UndoList.Count();
    dialogs.setCancelProgressAt(50);  // after the first of the two records
    run({c.line});
    // value() returns an empty string when no caption was recorded, so a command that shows no
    // window fails here instead of indexing out of range.
    EXPECT_EQ(dialogs.progressCaptions().value(dialogs.progressCaptions().size() - 1), c.caption);
    EXPECT_EQ(stored(shp), before) << "a cancelled run writes nothing";
    EXPECT_EQ(layer->UndoList.Count(), logged) << "and logs nothing";
    dialogs.setCancelProgressAt(-1);
    run({c.line});
    EXPECT_NE(stored(shp), before) << "not cancelled, the command does its work";
    run({"undo parcels"});
    // ASSERT stops the loop if an undo fails, so later cases never compare against a changed
    // starting state.
    ASSERT_EQ(stored(shp), before);
  }
  const int shown = int(dialogs.progressCaptions().size());
  // The fourth field is false here, and with it set to false no caption may be added.
  run({"select all,parcels", "calculate_key parcels,CODE,10,1,,false,false"});
  EXPECT_EQ(dialogs.progressCaptions().size(), shown) << "the progress field off shows no window";
}

TEST_F(EditingCommandsTest, CalculateCentroidStoresEachCentreRoundedIntoIntegerFields) {
  dialogs.setAnswers({"yes"});
  // Both centroid fields are CODE. East's centre is (15, 5), so it also ends with 5, not 15, and
  // the final true argument makes the command ask first.
  run({"calculate_centroid parcels,CODE,CODE,false,true"});
  EXPECT_EQ(messages("QUESTION"), QStringList{"Are you sure that you want to calculate\rthe centroid into the fields "
                                              "(CODE,CODE)?\rThis operation will affect all of the records!"});
  EXPECT_EQ(stored(shp).find("west")->second.code, 5);   // (5, 5): y is written last
  EXPECT_EQ(stored(shp).find("east")->second.code, 5);
}

// Bad input gives a clear message and leaves the data set exactly as it was.
TEST_F(EditingCommandsTest, BadInputChangesNothing) {
  const QString line = ShapeToText(Shape::line({{{0, 0}, {5, 5}}}));
  const QString noShape = writeLines("noshape.txt", {"NAME=x"});
  const struct {
    const char* what;
    std::function<void()> prepare;
    QString line;
    QString message;  // the start of the error shown
  } cases[] = {
      {"editing not allowed", [&] { layer->AllowEditing = false; },
       "add_feature shape,parcels," + square(30, 0, 40, 10) + "," + attributes, "Editing has not been enabled on this\rtheme."},
      {"not a shape", [] {}, "add_feature shape,parcels,hello@world," + attributes, "The text \"hello@world\" is not a shape"},
      {"no SHAPE line", [] {}, "add_feature file,parcels," + noShape, "The attribute file has no SHAPE line"},
      {"correction leaves nothing", [] {}, "add_feature shape,parcels," + square(1, 1, 9, 9) + "," + attributes + ",true",
       "Nothing is left of the shape"},
      {"line into a polygon theme", [] {}, "add_feature shape,parcels," + line + "," + attributes, "The shape (kind 22) does not suit"},
      {"read-only data set",
       [&] { readOnly = std::make_unique<ReadOnlyDataSet>(shp); },
       "add_feature shape,parcels," + square(30, 0, 40, 10) + "," + attributes, "The data set parcels is read-only"},
  };
  const auto before = stored(shp);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared before each case so that the single error counted belongs to that case only.
    dialogs.clear();
    c.prepare();
    run({c.line});
    EXPECT_EQ(stored(shp), before);
    EXPECT_EQ(layer->UndoList.Count(), 0);
    const QStringList errors = messages("ERROR");
    ASSERT_EQ(errors.size(), 1) << errors.join(" | ").toStdString();
    EXPECT_TRUE(errors[0].startsWith(c.message)) << errors[0].toStdString();
    // Restored after every case, so only the first case runs with editing switched off.
    layer->AllowEditing = true;
  }
}

// A read-only data set refuses a run of many records too, and leaves no working copy behind.
TEST_F(EditingCommandsTest, AReadOnlyDataSetRefusesAMultiRecordRun) {
  readOnly = std::make_unique<ReadOnlyDataSet>(shp);
  // The run must be refused with one error, keeping west at 1 and east at 2.
  run({"calculate_key parcels,CODE,1,1,,false,false"});
  EXPECT_EQ(stored(shp).find("west")->second.code, 1);
  EXPECT_EQ(stored(shp).find("east")->second.code, 2);
  EXPECT_EQ(messages("ERROR").size(), 1);
  // This looks for any hidden "cartoveris-edit" folder beside the data set.
  EXPECT_EQ(QDir(path("")).entryList(QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot).filter("cartoveris-edit"), QStringList());
}

}  // namespace
