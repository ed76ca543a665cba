// find_attribute and the map's name in a map window: the map zooms to the feature found, the
// previous extent is kept, and a missing value is reported.

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "map_window_fixture.h"

namespace {

// Tolerance in map units for comparing centres and sizes.
constexpr double kCoordinateTolerance = 1e-6;

class FindAttributeTest : public MapWindowTest {
protected:
  // The window is shown and given a known extent. The history is then cleared, so
  // HasPreviousExtent reports only what the test's own command did.
  void SetUp() override {
    MapWindowTest::SetUp();
    addTheme("vector/NY8_utm18.shp", "Tracts");
    window->show();
    setExtent(0, 0, 1000, 750);
    manager().ExtentHistory.Clear();
  }

  // The box of the tract with that key, as OGR reads it.
  static cv::mc::Rect tractBox(const char* key) {
    // The expected box comes straight from GDAL/OGR rather than from the window. The attribute
    // filter picks the one tract with that key, and the envelope is turned into a left, top,
    // right, bottom rectangle.
    GDALAllRegister();
    GDALDatasetUniquePtr data(
        GDALDataset::Open(testData("vector/NY8_utm18.shp").toUtf8().constData(), GDAL_OF_VECTOR));
    OGRLayer* layer = data->GetLayer(0);
    layer->SetAttributeFilter((std::string("AREAKEY = '") + key + "'").c_str());
    std::unique_ptr<OGRFeature> feature(layer->GetNextFeature());
    OGREnvelope e;
    feature->GetGeometryRef()->getEnvelope(&e);
    return cv::mc::Rect{e.MinX, e.MaxY, e.MaxX, e.MinY};
  }

  QString var(const QString& name) { return window->Interpreter().VariableValue(name); }
};

TEST_F(FindAttributeTest, ZoomsToTwiceTheFeaturesBoxAndKeepsThePreviousExtent) {
  cv::mc::Rect box = tractBox("36007000100");
  // With a scale of 0 the expected view is the tract's box doubled about its centre.
  box.scaleAboutCenter(2);
  run({"find_attribute Tracts,AREAKEY,36007000100,true,0"});
  EXPECT_EQ(var("feature_found"), "true");
  const cv::mc::Rect shown = view().extent();
  EXPECT_NEAR(shown.center().x, box.center().x, kCoordinateTolerance);
  EXPECT_NEAR(shown.center().y, box.center().y, kCoordinateTolerance);
  // The view keeps its aspect: the box fits it exactly in one direction.
  EXPECT_GE(shown.width(), box.width() - kCoordinateTolerance);
  EXPECT_GE(shown.height(), box.height() - kCoordinateTolerance);
  // Because the view keeps its aspect ratio, the shown extent may be larger along one axis, but
  // along the other it must match the doubled box.
  EXPECT_TRUE(std::fabs(shown.width() - box.width()) < kCoordinateTolerance || std::fabs(shown.height() - box.height()) < kCoordinateTolerance);
  EXPECT_TRUE(manager().HasPreviousExtent());
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(FindAttributeTest, WithAScaleTheBoxCentreIsShownAtThatScale) {
  const cv::mc::Rect box = tractBox("36007000100");
  // With a nonzero scale the view is centred on the box and set to exactly that scale, whatever
  // the box's size.
  run({"find_attribute Tracts,AREAKEY,36007000100,true,5000"});
  EXPECT_NEAR(view().extent().center().x, box.center().x, kCoordinateTolerance);
  EXPECT_NEAR(view().extent().center().y, box.center().y, kCoordinateTolerance);
  EXPECT_NEAR(window->Navigator().CurrentScale(), 5000, 1e-6);
}

TEST_F(FindAttributeTest, AValueNotFoundLeavesTheMapAndIsReported) {
  const cv::mc::Rect before = view().extent();
  // The fourth argument decides whether a miss is reported: with false, only feature_found records
  // the miss. In the second call, '$' in the value stands for a space, and the message's lines are
  // joined with '\r'.
  run({"find_attribute Tracts,AREAKEY,nothing,false,0"});
  EXPECT_EQ(var("feature_found"), "false");
  EXPECT_TRUE(messages().isEmpty());
  run({"find_attribute Tracts,AREANAME,No$town's$name,true,0"});
  EXPECT_EQ(messages("ERROR"), QStringList{"No matching record found!\rName : Tracts\rField : AREANAME\r"
                                           "Value : No town's name"});
  EXPECT_EQ(view().extent(), before);
  // A failed search adds no step to the extent history.
  EXPECT_FALSE(manager().HasPreviousExtent());
}

TEST_F(FindAttributeTest, TheMapNameIsTheWindowsTitle) {
  // The name is stored with its '$' characters as written.
  run({"set_map_properties Tracts$of$New$York,false,0,0,900,600,0,210,false,", "variable mapname,name"});
  EXPECT_EQ(var("name"), "Tracts$of$New$York");
}

}  // namespace
