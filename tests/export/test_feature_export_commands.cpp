// The feature export commands run as script lines against real shapefiles, their results read back
// with OGR.

#include <QFile>

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "../document/test_layer_support.h"
#include "component/coordinate_system.h"
#include "component/map_view.h"
#include "common/textcodec.h"
#include "document/text_encodings.h"
#include "dxf_support.h"

namespace {

// One feature copied out of OGR. The geometry is cloned so it outlives the feature iterator, and
// every field value is held as text, keyed by field name.
struct ReadFeature {
  std::unique_ptr<OGRGeometry> geometry;
  QMap<QString, QString> values;
};

// The field pointers stay usable only while data keeps the data set open, so they are read only
// through the same ReadShapefile that holds it.
struct ReadShapefile {
  bool opened = false;
  QList<OGRFieldDefn*> fields;  // owned by the data set
  std::vector<ReadFeature> features;
  OGRwkbGeometryType type = wkbUnknown;
  GDALDatasetUniquePtr data;
};

// Opens the file read-only as vector data and reads only its first layer. If the open fails,
// opened stays false and every other member stays empty.
ReadShapefile readShapefile(const QString& file) {
  GDALAllRegister();
  ReadShapefile result;
  result.data.reset(GDALDataset::Open(file.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
  if (!result.data) return result;
  result.opened = true;
  OGRLayer* layer = result.data->GetLayer(0);
  // wkbFlatten drops any Z or M flag, so the type compares equal to plain wkbPoint, wkbLineString
  // or wkbPolygon.
  result.type = wkbFlatten(layer->GetGeomType());
  OGRFeatureDefn* definition = layer->GetLayerDefn();
  for (int i = 0; i < definition->GetFieldCount(); ++i) result.fields << definition->GetFieldDefn(i);
  for (auto& feature : *layer) {
    ReadFeature read;
    // A feature with no geometry keeps a null geometry pointer.
    if (const OGRGeometry* g = feature->GetGeometryRef()) read.geometry.reset(g->clone());
    for (int i = 0; i < definition->GetFieldCount(); ++i)
      read.values[QString::fromUtf8(definition->GetFieldDefn(i)->GetNameRef())] = QString::fromUtf8(feature->GetFieldAsString(i));
    result.features.push_back(std::move(read));
  }
  return result;
}

// Buffer and dissolve results may be stored as polygons or multipolygons; any type other than a
// plain polygon is read as a multipolygon.
double areaOf(const OGRGeometry& g) {
  return wkbFlatten(g.getGeometryType()) == wkbPolygon ? g.toPolygon()->get_Area() : g.toMultiPolygon()->get_Area();
}

// Gives the manager a 400 × 400 map view, so that commands working from the view's extent or
// centre have one to use.
class FeatureExportTest : public ScriptLayerTest {
protected:
  void SetUp() override {
    ScriptLayerTest::SetUp();
    view.resize(400, 400);
    manager.SetMap(&view);
  }
  // The view is detached before the base teardown, so the manager no longer refers to it from that
  // point on.
  void TearDown() override {
    manager.SetMap(nullptr);
    ScriptLayerTest::TearDown();
  }

  // A point theme named "points": NAME and CODE per point.
  TLayer* points(const std::vector<std::tuple<const char*, int, const char*>>& features) {
    // EXPECT rather than ASSERT is used here, because googletest's ASSERT macros only work in
    // functions that return void.
    EXPECT_TRUE(add(makeShapefile("points", wkbPoint, features), "points"));
    return manager.FindLayer("points", false);
  }

  // A failed script command puts the interpreter in the cancelled mode; the tests use that mode as
  // their sign of failure.
  bool cancelled() const { return interpreter.Mode() == scriptCancelled; }

  cv::mc::MapView view;
};

TEST_F(FeatureExportTest, ShapefileAllCopiesEveryFieldUnderShapefileNames) {
  // A source with a blank and "#" in a field name, and a real field.
  GDALAllRegister();
  // The block closes the data set before the theme is added, so the shapefile is complete on disk
  // when the command reads it.
  const QString source = path("roads.shp");
  {
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    GDALDatasetUniquePtr data(driver->Create(source.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr));
    OGRLayer* layer = data->CreateLayer("roads", nullptr, wkbLineString, nullptr);
    OGRFieldDefn name("ROAD NAME#1", OFTString);
    name.SetWidth(24);
    layer->CreateField(&name);
    OGRFieldDefn length("LEN", OFTReal);
    length.SetWidth(12);
    length.SetPrecision(3);
    layer->CreateField(&length);
    OGRFeature feature(layer->GetLayerDefn());
    feature.SetField(0, "High Street");
    feature.SetField(1, 12.625);
    OGRGeometry* g = nullptr;
    OGRGeometryFactory::createFromWkt("LINESTRING(0 0,10 10)", nullptr, &g);
    // SetGeometryDirectly hands ownership of g to the feature, so g is not destroyed here.
    feature.SetGeometryDirectly(g);
    ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
  }
  ASSERT_TRUE(add(source, "roads"));
  // The script line gives the export kind, the output path and the theme name.
  run({"shapefile all," + path("out/all.shp") + ",roads"});
  EXPECT_FALSE(cancelled());
  const ReadShapefile out = readShapefile(path("out/all.shp"));
  ASSERT_TRUE(out.opened);
  EXPECT_EQ(out.type, wkbLineString);
  ASSERT_EQ(out.fields.size(), 2);
  // "ROAD NAME#1" has its blank and "#" replaced, giving "ROAD_NAME_1", and is then cut to the
  // shapefile's ten-character limit.
  EXPECT_STREQ(out.fields[0]->GetNameRef(), "ROAD_NAME_");
  EXPECT_EQ(out.fields[0]->GetWidth(), 24);
  EXPECT_STREQ(out.fields[1]->GetNameRef(), "LEN");
  // The real field comes back widened from width 12 and precision 3 to width 19 and precision 8.
  EXPECT_EQ(out.fields[1]->GetWidth(), 19);
  EXPECT_EQ(out.fields[1]->GetPrecision(), 8);
  ASSERT_EQ(out.features.size(), 1u);
  EXPECT_EQ(out.features[0].values["ROAD_NAME_"], "High Street");
  EXPECT_DOUBLE_EQ(out.features[0].values["LEN"].toDouble(), 12.625);
  // No staging files are left behind.
  EXPECT_EQ(QDir(path("out")).entryList(QDir::Files).filter("cvexport").size(), 0);
}

// The view runs from (-5, -5) to (20, 20), so d at (100, 100) is outside it. The sql kind ignores
// the view and still finds d. The rectangle from (-1, -1) to (11, 1) holds a and b. From (9, 9), c
// lies about 1.41 away, within 5. The view centre (7.5, 7.5) is about 7.9 from b and 10.6 from a;
// with c filtered out, the single nearest point, b, is written.
TEST_F(FeatureExportTest, ShapefileKindsChooseTheirRecords) {
  points({{"a", 1, "POINT(0 0)"}, {"b", 2, "POINT(10 0)"}, {"c", 3, "POINT(10 10)"}, {"d", 4, "POINT(100 100)"}});
  view.setExtent(cv::mc::Rect{-5, 20, 20, -5});
  const struct {
    QString line;
    QStringList names;
  } cases[] = {
      {"shapefile extent,<out>,points,0,", {"a", "b", "c"}},
      {"shapefile extent,<out>,points,0,CODE > 1", {"b", "c"}},
      {"shapefile sql,<out>,points,CODE >= 3", {"c", "d"}},
      {"shapefile point,<out>,points,0,10,5,2,12,", {"b", "c"}},
      {"shapefile rectangle,<out>,points,0,-1,-1,11,1", {"a", "b"}},
      {"shapefile xy,<out>,points,5,,9,9", {"c"}},         // the nearest point within the distance
      {"shapefile center,<out>,points,20,CODE <> 3", {"b"}},  // the view's centre is (7.5, 7.5)
      {"shapefile all,<out>,points", {"a", "b", "c", "d"}},
  };
  // Numbering the outputs gives each case its own file, so no case reads a file left by an earlier
  // one.
  int n = 0;
  for (const auto& c : cases) {
    const QString out = path(QStringLiteral("kinds/out%1.shp").arg(++n));
    QString line = c.line;
    // replace changes the local copy; the substituted line is also what failure messages print.
    run({line.replace("<out>", out)});
    EXPECT_FALSE(cancelled()) << line.toStdString();
    const ReadShapefile read = readShapefile(out);
    ASSERT_TRUE(read.opened) << line.toStdString();
    QStringList names;
    for (const ReadFeature& f : read.features) names << f.values["NAME"];
    // Sorting makes the check independent of the order in which features are written.
    names.sort();
    EXPECT_EQ(names, c.names) << line.toStdString();
  }
}

TEST_F(FeatureExportTest, ShapefileXyOnAreasTakesThePolygonUnderThePoint) {
  ASSERT_TRUE(add(makeShapefile("zones", wkbPolygon,
                                {{"left", 1, "POLYGON((0 0,10 0,10 10,0 10,0 0))"},
                                 {"right", 2, "POLYGON((10 0,20 0,20 10,10 10,10 0))"}}),
                  "zones"));
  // The point (14, 3) lies inside the right-hand square, so that polygon is chosen.
  run({"shapefile xy," + path("xy.shp") + ",zones,0,,14,3"});
  const ReadShapefile read = readShapefile(path("xy.shp"));
  ASSERT_EQ(read.features.size(), 1u);
  EXPECT_EQ(read.features[0].values["NAME"], "right");
}

// An unknown theme name cancels the script with one error message.
TEST_F(FeatureExportTest, ShapefileErrors) {
  points({{"a", 1, "POINT(0 0)"}});
  run({"shapefile all," + path("x.shp") + ",nothing"});
  EXPECT_TRUE(cancelled());
  EXPECT_EQ(messages("ERROR"), QStringList({"No theme selected!"}));

  // With no selection and a final false, the command cancels and writes no file.
  run({"shapefile selected," + path("sel.shp") + ",points,false"});
  EXPECT_TRUE(cancelled());
  EXPECT_EQ(messages("ERROR").last(), "There are no selected features for points.");
  EXPECT_FALSE(QFileInfo::exists(path("sel.shp")));

  // Asked to write even so: an empty shapefile.
  run({"shapefile selected," + path("sel.shp") + ",points,true"});
  EXPECT_FALSE(cancelled());
  const ReadShapefile empty = readShapefile(path("sel.shp"));
  ASSERT_TRUE(empty.opened);
  EXPECT_TRUE(empty.features.empty());
}

// Only a and c match CODE <> 2, and they are written in their source order.
TEST_F(FeatureExportTest, ShapefileSelectedWritesTheSelection) {
  TLayer* theme = points({{"a", 1, "POINT(0 0)"}, {"b", 2, "POINT(10 0)"}, {"c", 3, "POINT(10 10)"}});
  theme->SelectByExpression("CODE <> 2", 0);
  ASSERT_EQ(theme->Selection.Count(), 2);
  run({"shapefile selected," + path("sel.shp") + ",points,false"});
  const ReadShapefile read = readShapefile(path("sel.shp"));
  ASSERT_EQ(read.features.size(), 2u);
  EXPECT_EQ(read.features[0].values["NAME"], "a");
  EXPECT_EQ(read.features[1].values["NAME"], "c");
}

// The docks theme carries its own coordinate system, so its shapes are written as they are until
// an export system is set.
TEST_F(FeatureExportTest, ShapesGoIntoTheOutputCoordinateSystemOnlyWhenBothAreSet) {
  ASSERT_TRUE(add(testData("vector/cycle_hire.shp"), "docks"));
  TLayer* docks = manager.FindLayer("docks", false);
  ASSERT_TRUE(docks->CoordinateSystem);
  run({"shapefile sql," + path("own.shp") + ",docks,id = 1"});
  const ReadShapefile own = readShapefile(path("own.shp"));
  ASSERT_EQ(own.features.size(), 1u);
  // Setting only the map's system, here EPSG 3857, must not change the output.
  manager.MapCoordinateSystem = std::make_shared<cv::mc::CoordinateSystem>(cv::mc::CoordinateSystem::fromEpsg(3857));
  run({"shapefile sql," + path("still_own.shp") + ",docks,id = 1",  // the map's system alone changes nothing
       "set_export_coordinatesystem MAP", "shapefile sql," + path("web.shp") + ",docks,id = 1",
       "set_export_coordinatesystem none", "shapefile sql," + path("own_again.shp") + ",docks,id = 1"});
  // After "none" the interpreter holds no output system at all.
  EXPECT_FALSE(interpreter.OutputCoordinateSystem);
  for (const char* file : {"still_own.shp", "own_again.shp"}) {
    const ReadShapefile again = readShapefile(path(file));
    ASSERT_EQ(again.features.size(), 1u) << file;
    // Both files written without an export system must hold exactly the geometry of the first
    // export.
    EXPECT_TRUE(again.features[0].geometry->Equals(own.features[0].geometry.get())) << file;
  }
  const ReadShapefile web = readShapefile(path("web.shp"));
  ASSERT_EQ(web.features.size(), 1u);
  const OGRPoint* lonLat = own.features[0].geometry->toPoint();
  const OGRPoint* metres = web.features[0].geometry->toPoint();
  // Web Mercator: x = R λ, y = R ln tan(π/4 + φ/2).
  const double r = 6378137, rad = std::numbers::pi / 180;
  EXPECT_NEAR(metres->getX(), r * lonLat->getX() * rad, 0.01);
  EXPECT_NEAR(metres->getY(), r * std::log(std::tan(std::numbers::pi / 4 + lonLat->getY() * rad / 2)), 0.01);
  // The projection file says where the coordinates are.
  const cv::mc::CoordinateSystem written = cv::mc::CoordinateSystem::fromFile(path("web.prj"));
  EXPECT_TRUE(written.isValid());
  EXPECT_TRUE(written.isProjected());
}

TEST_F(FeatureExportTest, BufferByFieldValues) {
  points({{"A", 1, "POINT(0 0)"}, {"B", 2, "POINT(100 0)"}, {"C", 3, "POINT(200 0)"}, {"a", 4, "POINT(300 0)"}});
  // The last argument pairs values with radii, joined by @: "a" with 5 and "B" with 20. The false
  // before the field name leaves unmatched features out, so C is skipped.
  run({"export_selected_special points,buffer," + path("b1.shp") + ",false,10,false,false,NAME,a@5@B@20"});
  EXPECT_FALSE(cancelled());
  // With true in that position, unmatched features are buffered by the default 10, so C is written
  // too.
  run({"export_selected_special points,buffer," + path("b2.shp") + ",false,10,true,false,NAME,a@5@B@20"});
  const double pi = std::numbers::pi;
  const struct {
    const char* file;
    std::vector<std::pair<const char*, double>> radii;
  } cases[] = {{"b1.shp", {{"A", 5}, {"B", 20}, {"a", 5}}},  // values match without regard to case; C skipped
               {"b2.shp", {{"A", 5}, {"B", 20}, {"C", 10}, {"a", 5}}}};
  for (const auto& c : cases) {
    const ReadShapefile read = readShapefile(path(c.file));
    ASSERT_EQ(read.type, wkbPolygon) << c.file;
    ASSERT_EQ(read.features.size(), c.radii.size()) << c.file;
    for (std::size_t i = 0; i < c.radii.size(); ++i) {
      EXPECT_EQ(read.features[i].values["NAME"], c.radii[i].first);
      // The buffer only approximates a circle with a polygon, so its area is checked against πr²
      // within 2 %.
      EXPECT_NEAR(areaOf(*read.features[i].geometry), pi * c.radii[i].second * c.radii[i].second,
                  0.02 * pi * c.radii[i].second * c.radii[i].second)
          << c.file << " " << c.radii[i].first;
    }
  }
}

TEST_F(FeatureExportTest, DissolveWritesOneUnionPerValue) {
  ASSERT_TRUE(add(makeShapefile("parcels", wkbPolygon,
                                {{"x", 1, "POLYGON((0 0,10 0,10 10,0 10,0 0))"},
                                 {"y", 2, "POLYGON((50 0,60 0,60 10,50 10,50 0))"},
                                 {"X", 3, "POLYGON((10 0,20 0,20 10,10 10,10 0))"},
                                 {"x", 4, "POLYGON((20 0,30 0,30 10,20 10,20 0))"}}),
                  "parcels"));
  // Features are grouped by NAME, and only the NAME field is carried into the output.
  run({"export_selected_special parcels,dissolve," + path("d.shp") + ",false,NAME"});
  EXPECT_FALSE(cancelled());
  const ReadShapefile read = readShapefile(path("d.shp"));
  ASSERT_EQ(read.fields.size(), 1);
  EXPECT_STREQ(read.fields[0]->GetNameRef(), "NAME");
  ASSERT_EQ(read.features.size(), 2u);
  // Values are one value without regard to case: x, X and x make one feature, the union of three.
  EXPECT_EQ(read.features[0].values["NAME"], "x");
  // x, X and x cover x from 0 to 30 and y from 0 to 10, a union of area 30 × 10 = 300.
  EXPECT_DOUBLE_EQ(areaOf(*read.features[0].geometry), 300);
  EXPECT_EQ(read.features[1].values["NAME"], "y");
  EXPECT_DOUBLE_EQ(areaOf(*read.features[1].geometry), 100);
}

TEST_F(FeatureExportTest, ContoursOfOneHeightBecomeOneLine) {
  ASSERT_TRUE(add(makeShapefile("contours", wkbLineString,
                                {{"100", 1, "LINESTRING(0 0,10 0)"},
                                 {"200", 2, "LINESTRING(0 50,10 50)"},
                                 {"100", 3, "LINESTRING(20 0,10.01 0)"}}),
                  "contours"));
  // The third line ends at (10.01, 0), 0.01 from the first line's end at (10, 0), which lies
  // within the tolerance of 0.1.
  run({"export_selected_special contours,contours," + path("c.shp") + ",false,NAME,0.1,0"});
  EXPECT_FALSE(cancelled());
  // The join must run without producing any message.
  EXPECT_TRUE(messages().isEmpty()) << messages().join(" | ").toStdString();
  const ReadShapefile read = readShapefile(path("c.shp"));
  ASSERT_EQ(read.features.size(), 2u);
  EXPECT_EQ(read.features[0].values["NAME"], "100");
  const OGRLineString* joined = read.features[0].geometry->toLineString();
  // Two points from the first line and two from the reversed second make four, ending at x = 20.
  ASSERT_EQ(joined->getNumPoints(), 4);
  EXPECT_DOUBLE_EQ(joined->getX(3), 20);
  EXPECT_EQ(read.features[1].values["NAME"], "200");
}

TEST_F(FeatureExportTest, NoDuplicatesComparesRoundedShapeTexts) {
  // Two pairs of points: at 0 decimals the first pair rounds to one text, the second to two.
  ASSERT_TRUE(add(makeShapefile("near", wkbPoint, {{"p1", 1, "POINT(1.1 2.1)"}, {"p2", 2, "POINT(1.3 2.3)"}}), "near"));
  // (1.4, 2.4) rounds to "1 2" and (1.6, 2.6) to "2 3", so both points are kept.
  ASSERT_TRUE(add(makeShapefile("apart", wkbPoint, {{"p3", 3, "POINT(1.4 2.4)"}, {"p4", 4, "POINT(1.6 2.6)"}}), "apart"));
  run({"export_selected_special near,no_duplicates," + path("n1.shp") + ",false,0",
       "export_selected_special apart,no_duplicates," + path("n2.shp") + ",false,0"});
  const struct {
    const char* file;
    QStringList names;
  } cases[] = {{"n1.shp", {"p1"}}, {"n2.shp", {"p3", "p4"}}};
  for (const auto& c : cases) {
    QStringList names;
    for (const ReadFeature& f : readShapefile(path(c.file)).features) names << f.values["NAME"];
    EXPECT_EQ(names, c.names) << c.file;
  }
}

TEST_F(FeatureExportTest, LabelPointsWithMeasureFields) {
  ASSERT_TRUE(add(makeShapefile("zones", wkbPolygon,
                                {{"square", 1, "POLYGON((0 0,10 0,10 10,0 10,0 0))"},
                                 // A U shape whose centroid lies outside it.
                                 {"u", 2, "POLYGON((20 0,50 0,50 30,40 30,40 10,30 10,30 30,20 30,20 0))"},
                                 // Islands whose centroid sees neither across nor up and down.
                                 {"islands", 3, "MULTIPOLYGON(((0 0,2 0,2 2,0 2,0 0)),((10 10,13 10,13 13,10 13,10 10)))"}}),
                  "zones"));
  // The area field is formatted with this one decimal, giving texts such as "100.0".
  manager.AreaDecimals = 1;
  // The field list pairs NAME with the area measure; the measure becomes a field named AREA_ with
  // width 30.
  run({"export_selected_special zones,labels," + path("l.shp") + ",false,false,NAME@[SHAPE.AREA]"});
  EXPECT_FALSE(cancelled());
  const ReadShapefile read = readShapefile(path("l.shp"));
  EXPECT_EQ(read.type, wkbPoint);
  ASSERT_EQ(read.fields.size(), 2);
  EXPECT_STREQ(read.fields[1]->GetNameRef(), "AREA_");
  EXPECT_EQ(read.fields[1]->GetWidth(), 30);
  ASSERT_EQ(read.features.size(), 3u);
  EXPECT_EQ(read.features[0].values["AREA_"], "100.0");
  // The U's area is 30 × 30 minus its 10 × 20 notch, that is 900 - 200 = 700.
  EXPECT_EQ(read.features[1].values["AREA_"], "700.0");
  const OGRPoint* centre = read.features[0].geometry->toPoint();
  EXPECT_DOUBLE_EQ(centre->getX(), 5);
  EXPECT_DOUBLE_EQ(centre->getY(), 5);
  OGRGeometry* u = nullptr;
  OGRGeometryFactory::createFromWkt("POLYGON((20 0,50 0,50 30,40 30,40 10,30 10,30 30,20 30,20 0))", nullptr, &u);
  // The U's centroid lies in its notch, so the label point must be moved into the shape itself.
  EXPECT_TRUE(u->Contains(read.features[1].geometry.get()));
  OGRGeometryFactory::destroyGeometry(u);
  const OGRPoint* island = read.features[2].geometry->toPoint();
  // The point is the centre of the larger island, the 3 × 3 square from 10 to 13.
  EXPECT_EQ(QStringLiteral("%1 %2").arg(island->getX()).arg(island->getY()), "11.5 11.5");  // in the larger island
}

TEST_F(FeatureExportTest, ExplodeWritesEveryPart) {
  ASSERT_TRUE(add(makeShapefile("islands", wkbMultiPolygon,
                                {{"two", 1, "MULTIPOLYGON(((0 0,1 0,1 1,0 0)),((5 5,6 5,6 6,5 5)))"}}),
                  "islands"));
  // Each part of the multipolygon becomes its own polygon feature, carrying the original
  // attributes.
  run({"export_selected_special islands,explode," + path("e.shp") + ",false,"});
  const ReadShapefile read = readShapefile(path("e.shp"));
  ASSERT_EQ(read.features.size(), 2u);
  EXPECT_EQ(read.features[1].values["NAME"], "two");
  EXPECT_EQ(wkbFlatten(read.features[1].geometry->getGeometryType()), wkbPolygon);
}

TEST_F(FeatureExportTest, DanglesAndIntersectionsOfLines) {
  // A crosses B in its middle; C starts where A ends.
  ASSERT_TRUE(add(makeShapefile("lines", wkbLineString,
                                {{"A", 1, "LINESTRING(0 0,10 0)"},
                                 {"B", 2, "LINESTRING(5 -5,5 5)"},
                                 {"C", 3, "LINESTRING(10 0,10 10)"}}),
                  "lines"));
  // The dangle tolerance is 1. The intersections kind is asked for with true as its last argument.
  run({"export_selected_special lines,dangles," + path("dangles.shp") + ",false,1",
       "export_selected_special lines,intersections," + path("cross.shp") + ",false,true"});
  EXPECT_FALSE(cancelled());
  auto pointsOf = [&](const char* file) {
    QStringList points;
    const ReadShapefile read = readShapefile(path(file));
    EXPECT_EQ(read.type, wkbPoint) << file;
    for (const ReadFeature& f : read.features)
      points << QStringLiteral("%1 %2 %3").arg(f.values["NAME"]).arg(f.geometry->toPoint()->getX()).arg(f.geometry->toPoint()->getY());
    return points;
  };
  // The shared end (10, 0) is no dangle.
  EXPECT_EQ(pointsOf("dangles.shp"), QStringList({"A 0 0", "B 5 -5", "B 5 5", "C 10 10"}));
  // Every crossing is written once from each line.
  EXPECT_EQ(pointsOf("cross.shp"), QStringList({"A 5 0", "A 10 0", "B 5 0", "C 10 0"}));
}

TEST_F(FeatureExportTest, SimpleLinesAreCutAtEveryCrossing) {
  // A crosses B and C in their middles; D touches nothing.
  ASSERT_TRUE(add(makeShapefile("lines", wkbLineString,
                                {{"A", 1, "LINESTRING(0 0,10 0,20 0)"},
                                 {"B", 2, "LINESTRING(5 -5,5 5)"},
                                 {"C", 3, "LINESTRING(15 -5,15 5)"},
                                 {"D", 4, "LINESTRING(0 50,10 50)"}}),
                  "lines"));
  // The tolerance is 0.001. A is split at x = 5 and x = 15, and its inner vertex (10, 0) stays in
  // the middle piece; D crosses nothing and stays whole.
  run({"export_selected_special lines,simple_lines," + path("clean.shp") + ",false,0.001"});
  EXPECT_FALSE(cancelled());
  const ReadShapefile read = readShapefile(path("clean.shp"));
  QStringList pieces;
  for (const ReadFeature& f : read.features) {
    const OGRLineString* line = f.geometry->toLineString();
    QStringList points;
    for (int i = 0; i < line->getNumPoints(); ++i) points << QStringLiteral("%1 %2").arg(line->getX(i)).arg(line->getY(i));
    pieces << f.values["NAME"] + ": " + points.join(", ");
  }
  EXPECT_EQ(pieces, QStringList({"A: 0 0, 5 0", "A: 5 0, 10 0, 15 0", "A: 15 0, 20 0", "B: 5 -5, 5 0", "B: 5 0, 5 5",
                                 "C: 15 -5, 15 0", "C: 15 0, 15 5", "D: 0 50, 10 50"}));
}

// "past" runs beyond x = 10 to x = 11, so its end is pulled back onto the boundary. "far" at y =
// 50 never meets the boundary and is left out of the output.
TEST_F(FeatureExportTest, ExtendLinesMovesEndsOntoTheOutline) {
  ASSERT_TRUE(add(makeShapefile("streets", wkbLineString,
                                {{"past", 1, "LINESTRING(0 0,5 0,11 0)"}, {"far", 2, "LINESTRING(0 50,11 50)"}}),
                  "streets"));
  // The boundary x = 10 from y = -10 to 10: only the line that meets it is found, and pulled back.
  run({"export_selected_special streets,extend_lines," + path("x.shp") + ",false," +
       ShapeToText(cv::mc::Shape::line({{{10, -10}, {10, 10}}})) + ",2"});
  EXPECT_FALSE(cancelled());
  const ReadShapefile read = readShapefile(path("x.shp"));
  ASSERT_EQ(read.features.size(), 1u);
  const OGRLineString* line = read.features[0].geometry->toLineString();
  ASSERT_EQ(line->getNumPoints(), 3);
  EXPECT_DOUBLE_EQ(line->getX(2), 10);
  EXPECT_DOUBLE_EQ(line->getY(2), 0);
}

TEST_F(FeatureExportTest, DegreeSheetClipsToTheSheet) {
  ASSERT_TRUE(add(makeShapefile("farms", wkbPolygon,
                                {{"across", 1, "POLYGON((28.2 -26.1,28.4 -26.1,28.4 -25.9,28.2 -25.9,28.2 -26.1))"},
                                 {"away", 2, "POLYGON((30 -20,31 -20,31 -19,30 -20))"}}),
                  "farms"));
  // Sheet 2628AB spans x from 28.25 to 28.5 and y from -26 to -26.25. The farm is cut to x 28.25
  // to 28.4 and y -26.1 to -26, and "away" lies outside the sheet.
  run({"export_selected_special farms,degree_sheet," + path("s.shp") + ",false,mapping,2628AB,false,"});
  EXPECT_FALSE(cancelled());
  const ReadShapefile read = readShapefile(path("s.shp"));
  ASSERT_EQ(read.features.size(), 1u);
  OGREnvelope box;
  read.features[0].geometry->getEnvelope(&box);
  EXPECT_NEAR(box.MinX, 28.25, 1e-9);
  EXPECT_NEAR(box.MaxX, 28.4, 1e-9);
  EXPECT_NEAR(box.MinY, -26.1, 1e-9);
  EXPECT_NEAR(box.MaxY, -26, 1e-9);

  // Several sheets go to one file each, in the output folder.
  QDir().mkpath(path("sheets"));
  // Sheet names are joined by @ and each sheet is written as <name>.shp in the folder. 2628AA
  // spans x 28 to 28.25, which also overlaps the farm.
  run({"export_selected_special farms,degree_sheets," + path("sheets") + ",false,mapping,2628AB@2628AA,false,false,"});
  EXPECT_FALSE(cancelled());
  EXPECT_EQ(readShapefile(path("sheets/2628AB.shp")).features.size(), 1u);
  EXPECT_EQ(readShapefile(path("sheets/2628AA.shp")).features.size(), 1u);

  // 2628E is not a valid mapping sheet name, so the command cancels before any file is written.
  run({"export_selected_special farms,degree_sheet," + path("bad.shp") + ",false,mapping,2628E,false,"});
  EXPECT_TRUE(cancelled());
  EXPECT_FALSE(QFileInfo::exists(path("bad.shp")));
}

TEST_F(FeatureExportTest, FailedExportCancelsAndKeepsTheOldFile) {
  points({{"a", 1, "POINT(0 0)"}});
  run({"export_selected_special points,no_duplicates," + path("keep.shp") + ",false,2"});
  ASSERT_EQ(readShapefile(path("keep.shp")).features.size(), 1u);
  // A file in the way of the working folder: the export fails and the old file stays whole.
  QFile blocker(path(".keep.cartoveris-edit"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  run({"export_selected_special points,buffer," + path("keep.shp") + ",false,10,false,false,,"});
  EXPECT_TRUE(cancelled());
  const ReadShapefile kept = readShapefile(path("keep.shp"));
  EXPECT_EQ(kept.type, wkbPoint);
  EXPECT_EQ(kept.features.size(), 1u);

  // An unknown export kind cancels, and so does an unknown theme name in the next line.
  run({"export_selected_special points,stretch," + path("c.shp") + ",false,1"});
  EXPECT_TRUE(cancelled());
  run({"export_selected_special nothing,buffer," + path("c.shp") + ",false,1,false,false,,"});
  EXPECT_TRUE(cancelled());
}

TEST_F(FeatureExportTest, AttributeTextWithShapes) {
  TLayer* theme = points({{"a", 1, "POINT(0 0)"}, {"b", 2, "POINT(10 0.5)"}, {"c", 3, "POINT(10 10)"}});
  // An empty field list writes every field, with the header "NAME,CODE".
  run({"export_selected_attributes points," + path("all.txt") + ",,layer,false"});
  theme->SelectByExpression("CODE = 2", 0);
  // The field names are matched regardless of case and written in capitals. The SHAPE column holds
  // the shape as script text, and only the one selected feature is written.
  run({"export_selected_attributes points," + path("sel.txt") + ",code@Shape@NAME,map,false"});
  EXPECT_FALSE(cancelled());
  QStringList all, selected;
  ASSERT_TRUE(cv::readTextFile(path("all.txt"), all));
  ASSERT_TRUE(cv::readTextFile(path("sel.txt"), selected));
  EXPECT_EQ(all, QStringList({"NAME,CODE", "a,1", "b,2", "c,3"}));
  ASSERT_EQ(selected.size(), 2);
  EXPECT_EQ(selected[0], "CODE,SHAPE,NAME");
  EXPECT_EQ(selected[1], "2," + ShapeToText(cv::mc::Shape::point(10, 0.5)) + ",b");
  // An unknown theme name cancels the command.
  run({"export_selected_attributes nothing," + path("none.txt") + ",,layer,false"});
  EXPECT_TRUE(cancelled());
}

TEST_F(FeatureExportTest, DxfCommandWritesTheThemesInView) {
  points({{"a", 1, "POINT(0 0)"}, {"b", 2, "POINT(10 0)"}, {"far", 3, "POINT(1000 0)"}});
  ASSERT_TRUE(add(makeShapefile("roads", wkbLineString, {{"r", 1, "LINESTRING(0 0,10 10)"}}), "main roads"));
  view.setExtent(cv::mc::Rect{-5, 20, 20, -5});
  // An empty theme list takes every theme in view. The point "far" at (1000, 0) lies outside the
  // view and is left out.
  run({"dxf extent," + path("view.dxf") + ",,true,false,10", "dxf extent," + path("one.dxf") + ",points,true,false,10",
       "dxf window," + path("none.dxf") + ",,true,false,10"});
  EXPECT_FALSE(cancelled());
  bool opened = false;
  const std::vector<ReadEntity> all = readDxf(path("view.dxf"), &opened);
  ASSERT_TRUE(opened);
  QStringList layers;
  for (const ReadEntity& e : all) layers << e.layer;
  // Roads come first because they were added last. "main roads" becomes "MAIN_ROADS" and "points"
  // becomes "POINTS".
  EXPECT_EQ(layers, QStringList({"MAIN_ROADS", "POINTS", "POINTS"}));
  EXPECT_EQ(readDxf(path("one.dxf")).size(), 2u);
  // The window kind writes no file in this setup.
  EXPECT_FALSE(QFileInfo::exists(path("none.dxf")));

  // A missing folder gives exactly one error message, which names the DXF file.
  run({"dxf extent," + path("no/such/folder/x.dxf") + ",,true,false,10"});
  ASSERT_EQ(messages("ERROR").size(), 1);
  EXPECT_TRUE(messages("ERROR")[0].startsWith("The DXF file "));
}

}  // namespace
