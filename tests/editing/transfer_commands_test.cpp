// import_selected and transfer through the interpreter: features and attribute values copied
// between two themes, read back with OGR, undone, and refused where the themes do not fit.
#include "editing_test_support.h"

namespace {

const QString kImportRefusal =
    "Unable to import the features between the\rtwo themes. Please ensure that the destination\rtheme is in edit mode "
    "and that the feature\rtypes match.";
const QString kTransferRefusal =
    "Unable to transfer attributes between the\rtwo themes. Please ensure that the destination\rtheme is in edit mode "
    "and that the search\rcriteria have been specified correctly.";

class TransferCommandsTest : public ParcelsTest {
protected:
  void SetUp() override {
    ParcelsTest::SetUp();
    // A zone over the western part of "west" only.
    zone = theme("zone", wkbPolygon, {{"Z", 7, "POLYGON ((0 0,0 10,4 10,4 0,0 0))"}});
    ASSERT_NE(zone, nullptr);
  }

  TLayer* zone = nullptr;
};

// The selected parcel (all without a selection) joins the zone theme with the listed fields
// copied position by position; one undo takes the whole import back.
TEST_F(TransferCommandsTest, ImportSelectedCopiesTheFeaturesWithTheListedFields) {
  const QString zones = shapefileOf(*zone);
  const auto original = stored(zones);
  ASSERT_TRUE(layer->SelectByExpression("NAME = 'east'", selectionAdd, nullptr, true));
  run({"import_selected parcels,zone,NAME@CODE,NAME@CODE,true"});
  auto imported = stored(zones);
  ASSERT_EQ(imported.size(), 2u);
  EXPECT_EQ(imported.find("east")->second.code, 2);
  EXPECT_EQ(imported.find("east")->second.wkt, before.find("east")->second.wkt);

  layer->ClearSelection();
  run({"import_selected parcels,zone,CODE,CODE,false"});
  imported = stored(zones);
  EXPECT_EQ(imported.count(""), 2u) << "only CODE was copied";
  run({"undo zone"});
  EXPECT_EQ(stored(zones).size(), 2u);
  run({"undo zone"});
  EXPECT_EQ(stored(zones), original);
  EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
}

// Points into polygons, or into a theme without editing: the error box, nothing added.
TEST_F(TransferCommandsTest, ImportSelectedRefusesThemesThatDoNotFit) {
  TLayer* points = theme("points", wkbPoint, {{"p", 1, "POINT (1 1)"}});
  ASSERT_NE(points, nullptr);
  run({"import_selected points,parcels,NAME,NAME,false"});
  layer->AllowEditing = false;
  run({"import_selected zone,parcels,NAME,NAME,false"});
  EXPECT_EQ(messages("ERROR"), (QStringList{kImportRefusal, kImportRefusal}));
  EXPECT_EQ(stored(shp), before);
}

// The zone's CODE goes into the parcels whose area its own meets (relation 6): "west" only. One
// undo takes it back.
TEST_F(TransferCommandsTest, TransferCopiesValuesIntoTheFeaturesTheSourceMeets) {
  run({"transfer zone,parcels,CODE@NAME,CODE@NAME,6,true"});
  auto features = stored(shp);
  ASSERT_EQ(features.count("Z"), 1u);
  EXPECT_EQ(features.find("Z")->second.code, 7);
  EXPECT_EQ(features.find("Z")->second.wkt, before.find("west")->second.wkt);
  EXPECT_EQ(features.find("east")->second, before.find("east")->second);
  run({"undo parcels"});
  EXPECT_EQ(stored(shp), before);

  // With a selection in the destination only selected features take the values.
  ASSERT_TRUE(layer->SelectByExpression("NAME = 'east'", selectionAdd, nullptr, true));
  run({"transfer zone,parcels,CODE,CODE,5,false"});
  EXPECT_EQ(stored(shp), before) << "the zone meets only \"west\", which is not selected";
}

// Lists of different lengths do nothing, without a message; a destination without editing gets
// the error box.
TEST_F(TransferCommandsTest, TransferDoesNothingForUnequalListsAndRefusesAThemeWithoutEditing) {
  run({"transfer zone,parcels,CODE@NAME,CODE,6,false"});
  EXPECT_TRUE(messages().isEmpty());
  layer->AllowEditing = false;
  run({"transfer zone,parcels,CODE,CODE,6,false"});
  EXPECT_EQ(messages("ERROR"), QStringList{kTransferRefusal});
  EXPECT_EQ(stored(shp), before);
  EXPECT_EQ(layer->UndoList.Count(), 0);
}

}  // namespace
