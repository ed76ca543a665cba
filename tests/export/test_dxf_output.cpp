// DXF drawings: the file layout, and map themes exported as base and rendered features, read back
// with GDAL's DXF reader.

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../document/test_layer_support.h"
#include "component/label_renderer.h"
#include "component/map_view.h"
#include "component/value_map_renderer.h"
#include "dxf_support.h"
#include "export/dxf_drawing.h"
#include "export/dxf_export.h"
#include "export/dxf_writer.h"

namespace {

QStringList groupLines(const QByteArray& bytes) {
  QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

TEST(DxfDrawing, EmptyDrawingStillHasItsHeader) {
  const QStringList lines = groupLines(cv::dxf::Writer::write(cv::dxf::Drawing()));
  const QStringList expected = {"0",  "SECTION", "2",  "HEADER", "9",  "$ACADVER", "1",  "AC1009",
                                "9",  "$EXTMIN", "10", "1e+10",  "20", "1e+10",    "30", "1e+10",
                                "9",  "$EXTMAX", "10", "-1e+10", "20", "-1e+10",   "30", "-1e+10",
                                "0",  "ENDSEC",  "0",  "SECTION", "2", "ENTITIES", "0",  "ENDSEC",
                                "0",  "EOF"};
  EXPECT_EQ(lines, expected);
}

TEST(DxfDrawing, EntitiesAreWrittenGroupByGroup) {
  cv::dxf::Drawing drawing;
  drawing.createLayer("ROADS", false);
  // A line whose last vertex repeats its first becomes a closed polyline one vertex shorter.
  drawing.addEntity(cv::dxf::Entity::makePolyline({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 0, 0}}, false, 2), "ROADS");
  cv::dxf::Entity label = cv::dxf::Entity::makeText(1.5, -2, 10, "Main", 3);
  label.alignment = 3 + 3 * 2;  // left, top
  drawing.addEntity(label, "ROADS");
  const QStringList lines = groupLines(cv::dxf::Writer::write(drawing));
  const int start = lines.indexOf("ENTITIES") + 1;
  const QStringList polyline = lines.mid(start, 6 + 3 * 10 + 2);
  EXPECT_EQ(polyline.mid(0, 10), QStringList({"0", "POLYLINE", "8", "ROADS", "62", "2", "66", "1", "70", "9"}));
  EXPECT_EQ(polyline.mid(10, 10), QStringList({"0", "VERTEX", "8", "ROADS", "10", "0.000000000000000", "20",
                                               "0.000000000000000", "30", "0.000000000000000"}));
  EXPECT_EQ(lines.mid(start + 10 + 3 * 12, 2), QStringList({"0", "SEQEND"}));
  const int text = lines.indexOf("TEXT");
  ASSERT_GT(text, 0);
  EXPECT_EQ(lines.mid(text - 1, 26),
            QStringList({"0", "TEXT", "8", "ROADS", "62", "3", "10", "1.500000000000000", "20", "-2.000000000000000",
                         "30", "0.000000000000000", "40", "10.000000000000000", "50", "0.000000000000000", "1", "Main",
                         "72", "0", "73", "3", "11", "1.500000000000000", "21", "-2.000000000000000"}));
  // The extents cover every entity.
  EXPECT_EQ(lines.mid(lines.indexOf("$EXTMIN") + 1, 6), QStringList({"10", "0", "20", "-2", "30", "0"}));
  EXPECT_EQ(lines.mid(lines.indexOf("$EXTMAX") + 1, 6), QStringList({"10", "10", "20", "5", "30", "0"}));
}

// A text is one group value whatever it holds: a line break, another control character or a
// caret is written in caret form, so no reader sees the file end early or entities it never held;
// a layer's name, which has no such form, has its control characters replaced.
TEST(DxfDrawing, LineBreaksAndControlCharactersInTextsStayInsideTheirValue) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QStringList texts = {"Line one\nLine two", "x\r\n0\r\nEOF\r\n0\r\nCIRCLE", "tab\there", "2^3"};
  cv::dxf::Drawing drawing;
  drawing.createLayer("LABELS\nEXTRA", false);
  for (int i = 0; i < texts.size(); ++i)
    drawing.addEntity(cv::dxf::Entity::makeText(i, 0, 1, texts[i], 1), "LABELS\nEXTRA");
  const QString file = dir.filePath("labels.dxf");
  ASSERT_TRUE(cv::dxf::Writer::saveToFile(drawing, file));
  bool opened = false;
  const std::vector<ReadEntity> entities = readDxf(file, &opened);
  ASSERT_TRUE(opened);
  ASSERT_EQ(entities.size(), std::size_t(texts.size()));
  for (int i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(entities[i].text, texts[i]);
    EXPECT_EQ(entities[i].layer, "LABELS_EXTRA");
  }
  const QStringList lines = groupLines(cv::dxf::Writer::write(drawing));
  EXPECT_EQ(lines.count("EOF"), 1);
  EXPECT_TRUE(lines.contains("Line one^JLine two"));
  EXPECT_TRUE(lines.contains("2^ 3"));
}

TEST(DxfDrawing, ModelErrors) {
  cv::dxf::Drawing drawing;
  drawing.createLayer("A", false);
  EXPECT_THROW(drawing.createLayer("A", false), cv::dxf::Error);
  EXPECT_NO_THROW(drawing.createLayer("A", true));
  EXPECT_THROW(drawing.addEntity(cv::dxf::Entity::makePoint(0, 0, 1), "B"), cv::dxf::Error);
  EXPECT_EQ(drawing.layers().size(), 1u);
}

class DxfExportTest : public LayerTest {
protected:
  void SetUp() override {
    LayerTest::SetUp();
    view.resize(400, 400);
    manager.SetMap(&view);
  }
  void TearDown() override {
    manager.SetMap(nullptr);
    LayerTest::TearDown();
  }

  cv::mc::MapView view;
};

TEST_F(DxfExportTest, BaseFeaturesInViewOneLayerPerTheme) {
  ASSERT_TRUE(add(makeShapefile("parcels", wkbPolygon,
                                {{"a", 1, "POLYGON((0 0,10 0,10 10,0 10,0 0))"},
                                 {"b", 2, "POLYGON((20 0,30 0,30 10,20 0))"},
                                 {"far", 3, "POLYGON((500 500,510 500,510 510,500 500))"}}),
                  "Parcels, v1.2 east"));
  ASSERT_TRUE(add(makeShapefile("roads", wkbLineString,
                                {{"ring", 1, "LINESTRING(0 0,5 5,10 0,0 0)"}, {"open", 2, "LINESTRING(0 20,40 20)"}}),
                  "roads"));
  ASSERT_TRUE(add(makeShapefile("wells", wkbPoint, {{"w1", 1, "POINT(3 4)"}}), "wells"));
  manager.GetLayer(0)->SetSize(8);
  view.setExtent(cv::mc::Rect{-5, 50, 45, -5});

  const QString file = path("out.dxf");
  QString error;
  ASSERT_TRUE(ExportDXF(manager, file, std::nullopt, nullptr, 10, dxfBaseFeatures, &error)) << error.toStdString();
  QFile raw(file);
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  const QStringList lines = groupLines(raw.readAll());
  bool opened = false;
  const std::vector<ReadEntity> entities = readDxf(file, &opened);
  ASSERT_TRUE(opened);
  ASSERT_EQ(entities.size(), 5u);  // the feature out of view stays out

  // Layers in layer order (wells on top), names cleaned.
  QStringList layers;
  for (const ReadEntity& e : entities) layers << e.layer;
  EXPECT_EQ(layers, QStringList({"WELLS", "ROADS", "ROADS", "PARCELS__V1_2_EAST", "PARCELS__V1_2_EAST"}));

  // A point symbol of size 8 gives a circle of radius 2 about the point.
  ASSERT_TRUE(entities[0].geometry);
  OGREnvelope circle;
  entities[0].geometry->getEnvelope(&circle);
  // (the reader draws the circle as a polygon of short chords)
  EXPECT_NEAR(circle.MinX, 1, 0.01);
  EXPECT_NEAR(circle.MaxX, 5, 0.01);
  EXPECT_NEAR(circle.MinY, 2, 0.01);
  EXPECT_NEAR(circle.MaxY, 6, 0.01);

  // The line that returns to its start is closed and one vertex shorter; the open one stays open.
  int closedFlags = 0, openFlags = 0;
  for (int i = 0; i + 1 < lines.size(); i += 2) {
    if (lines[i] != "70") continue;
    if (lines[i + 1] == "9") ++closedFlags;
    if (lines[i + 1] == "8") ++openFlags;
  }
  EXPECT_EQ(closedFlags, 3);  // the ring and both polygons
  EXPECT_EQ(openFlags, 1);
  const auto* ring = entities[1].geometry->toLineString();
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->getNumPoints(), 4);  // OGR repeats the first vertex to close it: 3 were written
  EXPECT_DOUBLE_EQ(ring->getX(1), 5);
  EXPECT_DOUBLE_EQ(ring->getY(1), 5);

  // The polygon ring is written with all its vertices, closed.
  OGREnvelope parcel;
  entities[3].geometry->getEnvelope(&parcel);
  EXPECT_DOUBLE_EQ(parcel.MinX, 0);
  EXPECT_DOUBLE_EQ(parcel.MaxX, 10);
}

TEST_F(DxfExportTest, RenderedFeaturesByValueWithLabels) {
  ASSERT_TRUE(add(makeShapefile("zones", wkbPolygon,
                                {{"a", 1, "POLYGON((0 0,10 0,10 10,0 10,0 0))"},
                                 {"b", 2, "POLYGON((20 0,30 0,30 10,20 0))"},
                                 {"c", 3, "POLYGON((40 0,50 0,50 10,40 0))"}}),
                  "zones"));
  auto valueMap = std::make_shared<cv::mc::ValueMapRenderer>();
  valueMap->setField("NAME");
  valueMap->setValueCount(2);
  valueMap->setValue(0, "a");
  valueMap->setValue(1, "b");
  valueMap->setUseDefault(true);
  manager.GetLayer(0)->SetRenderer(valueMap, rendererValueMap);

  ASSERT_TRUE(add(makeShapefile("towns", wkbPoint, {{"Alpha", 1, "POINT(3 4)"}, {"Beta", 2, "POINT(33 4)"}}),
                  "towns"));
  auto labels = std::make_shared<cv::mc::LabelRenderer>();
  labels->setField("NAME");
  labels->setDrawBackground(true);
  manager.GetLayer(0)->SetRenderer(labels, rendererLabel);
  view.setExtent(cv::mc::Rect{-5, 50, 55, -5});

  const QString file = path("rendered.dxf");
  ASSERT_TRUE(ExportDXF(manager, file, QStringList{"TOWNS", "zones"}, nullptr, 7,
                        dxfBaseFeatures | dxfRenderedFeatures));
  bool opened = false;
  const std::vector<ReadEntity> entities = readDxf(file, &opened);
  ASSERT_TRUE(opened);
  QMap<QString, int> perLayer;
  QStringList texts;
  for (const ReadEntity& e : entities) {
    ++perLayer[e.layer];
    if (!e.text.isEmpty()) texts << e.text;
  }
  const QMap<QString, int> expected = {
      {"TOWNS", 2},           {"TOWNS_REN_BKG", 2}, {"TOWNS_REN", 2},    // base, background, labels
      {"ZONES", 3},           {"ZONES_REN", 3},                          // base, every feature
      {"ZONES_REN_A", 1},     {"ZONES_REN_B", 1},   {"ZONES_REN_DEF", 1}};  // by value
  EXPECT_EQ(perLayer, expected);
  EXPECT_EQ(texts, QStringList({"Alpha", "Beta"}));
  // A point label without a height of its own takes the export's text height.
  QFile raw(file);
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  const QStringList lines = groupLines(raw.readAll());
  const int text = lines.indexOf("TEXT");
  ASSERT_GT(text, 0);
  EXPECT_EQ(lines[lines.indexOf("40", text) + 1], "7.000000000000000");
}

TEST_F(DxfExportTest, UnwritableFolderFailsAndLeavesNothing) {
  ASSERT_TRUE(add(makeShapefile("wells", wkbPoint, {{"w1", 1, "POINT(3 4)"}}), "wells"));
  view.setExtent(cv::mc::Rect{0, 10, 10, 0});
  QString error;
  EXPECT_FALSE(ExportDXF(manager, path("missing/folder/out.dxf"), std::nullopt, nullptr, 10, dxfBaseFeatures, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(path("missing/folder/out.dxf")));
}

}  // namespace
