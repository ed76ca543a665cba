// The emf command of the script language in all its kinds, run as script lines against a map of
// polygons in metres; the metafiles are read back with libUEMF's record checks.

#include <QFile>
#include <QFontMetrics>
#include <QLocale>

#include <gtest/gtest.h>

#include "../document/test_layer_support.h"
#include "component/coordinate_system.h"
#include "component/map_view.h"
#include "metafile_support.h"

namespace {

std::vector<QString> texts(const EmfFile& emf) {
  std::vector<QString> found;
  for (const char* record : emf.of(U_EMR_EXTTEXTOUTW)) found.push_back(emfText(record));
  return found;
}

bool hasText(const EmfFile& emf, const QString& text) {
  for (const QString& t : texts(emf))
    if (t == text) return true;
  return false;
}

// A grid label's number without the locale's grouping.
QString label(int value) { return u' ' + QLocale().toString(value) + u' '; }

class MetafileCommandTest : public ScriptLayerTest {
protected:
  void SetUp() override {
    ScriptLayerTest::SetUp();
    showTwoParcels(view);
  }
  void TearDown() override {
    manager.SetMap(nullptr);
    ScriptLayerTest::TearDown();
  }
  cv::mc::MapView view;
};

TEST_F(MetafileCommandTest, ViewSizeFollowsPaperResolutionAndTheLimit) {
  const struct {
    const char* fields;
    int width, height;
  } cases[] = {
      {"200,150,300,true", 2362, 1772},
      {"200,150,300,false", 2362, 1772},
      // Limited: the wider side becomes 16384 pixels and the other keeps the paper's shape.
      {"2000,150,300,false", 16384, 1229},
      {"150,2000,300,false", 1229, 16384},
  };
  for (const auto& c : cases) {
    const QString file = path("view.emf");
    run({"emf view," + file + ",10000," + c.fields});
    const EmfFile emf = readEmf(file);
    ASSERT_TRUE(emf.valid) << c.fields;
    EXPECT_EQ(emf.header.rclBounds.right + 1, c.width) << c.fields;
    EXPECT_EQ(emf.header.rclBounds.bottom + 1, c.height) << c.fields;
    EXPECT_EQ(emf.of(U_EMR_POLYGON).size(), 3u) << "the background and both parcels: " << c.fields;
    EXPECT_FALSE(manager.Printing);
    EXPECT_EQ(manager.PrintScale, 0.0);
  }
}

TEST_F(MetafileCommandTest, GridLinesTicksAndCrossesFollowTheStyle) {
  // 200 x 200 mm at 1:10000 shows 1000..3000 each way: grid values 1000 and 2000 on both axes.
  // At 300 dpi a 20 mm tick is t = 118 pixels; crosses keep 2t away from the edges, so only the
  // point (2000, 2000) gets one.
  const QString head = "emf view," + path("grid.emf") + ",10000,200,200,300,true";
  const struct {
    QString tail;
    size_t lines;  // grid lines, ticks, cross arms and circle outlines
  } cases[] = {
      {"", 0},                                           // 7 fields: no grid
      {",true,1000,10", 4},                              // full lines
      {",true,0,10", 0},                                 // interval 0 draws nothing
      {",true,1000,10,1,2,20,0,Arial,0,false", 8},       // edge ticks, no labels
      {",true,1000,10,2,2,20,0,Arial,0,false", 8 + 2},   // ticks and one cross
      {",true,1000,10,3,2,20,0,Arial,0,false", 8 + 3},   // and its circle
  };
  for (const auto& c : cases) {
    run({head + c.tail});
    const EmfFile emf = readEmf(path("grid.emf"));
    ASSERT_TRUE(emf.valid) << c.tail.toStdString();
    EXPECT_EQ(emf.of(U_EMR_POLYLINE).size(), c.lines) << c.tail.toStdString();
    EXPECT_EQ(emf.of(U_EMR_POLYGON).size(), 3u) << "the background and the parcels: " << c.tail.toStdString();
  }
}

TEST_F(MetafileCommandTest, GridLabelsInMapUnitsAlongBottomAndLeftOrAllEdges) {
  run({"emf view," + path("labels.emf") + ",10000,200,200,300,true,true,1000,10"});
  EmfFile emf = readEmf(path("labels.emf"));
  ASSERT_TRUE(emf.valid);
  // Bottom and left: the two x and the two y values, in "Courier New", turned upwards at the bottom.
  EXPECT_EQ(texts(emf).size(), 4u);
  EXPECT_TRUE(hasText(emf, label(1000)));
  EXPECT_TRUE(hasText(emf, label(2000)));
  bool courier = false, upwards = false;
  for (const char* record : emf.of(U_EMR_EXTCREATEFONTINDIRECTW)) {
    U_EMREXTCREATEFONTINDIRECTW font;
    std::memcpy(&font, record, sizeof(font));
    courier |= QString(reinterpret_cast<const QChar*>(font.elfw.elfLogFont.lfFaceName)).startsWith("Courier New");
    upwards |= font.elfw.elfLogFont.lfEscapement == 900;
  }
  EXPECT_TRUE(courier);
  EXPECT_TRUE(upwards);

  // Placement 1 labels all four edges; negated display X shows negative x labels.
  manager.NegateX = true;
  run({"emf view," + path("labels.emf") + ",10000,200,200,300,true,true,1000,10,0,1,20,0,Arial,255,true"});
  emf = readEmf(path("labels.emf"));
  EXPECT_EQ(texts(emf).size(), 8u);
  EXPECT_TRUE(hasText(emf, label(-2000)));
  EXPECT_TRUE(emf.has(U_EMR_SETTEXTCOLOR));
}

TEST_F(MetafileCommandTest, DegreeLabelsComeFromTheDisplayCoordinateSystem) {
  // UTM zone 33 north: x 1000..3000 lies near 10.5 degrees east, y near the equator.
  manager.MapCoordinateSystem = std::make_shared<cv::mc::CoordinateSystem>(cv::mc::CoordinateSystem::fromEpsg(32633));
  manager.DisplayCoordinateSystem = std::make_shared<cv::mc::CoordinateSystem>(cv::mc::CoordinateSystem::fromEpsg(4326));
  run({"emf view," + path("degrees.emf") + ",10000,200,200,300,true,true,1000,10,0,0,20,0,Arial,0,false,1"});
  const EmfFile emf = readEmf(path("degrees.emf"));
  ASSERT_TRUE(emf.valid);
  // Bottom labels give the longitude of (x, ymin), left labels the latitude of (xmin, y).
  EXPECT_EQ(texts(emf), (std::vector<QString>{" 10°31'13\"E ", " 10°31'45\"E ", " 0°00'32\"N ", " 0°01'05\"N "}));
}

TEST_F(MetafileCommandTest, SymbolsScaleWithTheResolutionAgainstThePrintResolution) {
  // The parcels' outline is one pixel wide on screen; at the print resolution it stays one pixel.
  const struct {
    double printResolution;
    int resolution;
    uint32_t width;
  } cases[] = {{120, 120, 1}, {120, 240, 2}, {120, 480, 4}, {300, 300, 1}, {300, 600, 2}};
  for (const auto& c : cases) {
    manager.PrintResolution = c.printResolution;
    run({"emf view," + path("symbols.emf") + ",10000,100,100," + QString::number(c.resolution) + ",true"});
    const EmfFile emf = readEmf(path("symbols.emf"));
    ASSERT_TRUE(emf.valid);
    std::vector<uint32_t> outlines;
    for (const char* record : emf.of(U_EMR_EXTCREATEPEN)) {
      U_EMREXTCREATEPEN pen;
      std::memcpy(&pen, record, sizeof(pen));
      outlines.push_back(pen.elp.elpWidth);
    }
    EXPECT_EQ(outlines, std::vector<uint32_t>{c.width}) << c.resolution << " at " << c.printResolution;
  }
}

TEST_F(MetafileCommandTest, SizesBeyondReasonAndSizesOfZeroAreRefused) {
  for (const QString& sizes : {QString("100000,100000,600,true"), QString("0,100,300,true"), QString("100,100,0,false")}) {
    dialogs.clear();
    run({"emf view," + path("huge.emf") + ",10000," + sizes});
    EXPECT_FALSE(QFileInfo::exists(path("huge.emf"))) << sizes.toStdString();
    EXPECT_EQ(messages("ERROR").size(), 1) << sizes.toStdString();
  }
}

TEST_F(MetafileCommandTest, SnapshotScaleDecidesWhatIsPrinted) {
  // The parcels show only up to 1:9000. A rectangle 2000 x 1000 on 200 x 200 mm is 1:10000; half
  // as large it is 1:5000.
  TLayer* parcels = manager.FindLayer("parcels", false);
  parcels->MaxScale = 9000;
  parcels->AlwaysVisibleInPrint = false;
  run({"emf snapshot," + path("far.emf") + ",1000,1500,3000,2500,200,200,1,100,false,false,0,0",
       "emf snapshot," + path("near.emf") + ",1500,1750,2500,2250,200,200,1,100,false,false,0,0"});
  EXPECT_TRUE(readEmf(path("far.emf")).valid);
  // The background is a polygon of its own.
  EXPECT_EQ(readEmf(path("far.emf")).of(U_EMR_POLYGON).size(), 1u);
  EXPECT_EQ(readEmf(path("near.emf")).of(U_EMR_POLYGON).size(), 3u);
  // emf print takes its scale as given.
  run({"emf print," + path("print.emf") + ",1000,1500,3000,2500,5000,200,200,100,false"});
  EXPECT_EQ(readEmf(path("print.emf")).of(U_EMR_POLYGON).size(), 3u);
  EXPECT_FALSE(manager.Printing);
  // A theme always visible in print shows at any scale.
  parcels->AlwaysVisibleInPrint = true;
  run({"emf snapshot," + path("far.emf") + ",1000,1500,3000,2500,200,200,1,100,false,false,0,0"});
  EXPECT_EQ(readEmf(path("far.emf")).of(U_EMR_POLYGON).size(), 3u);
}

TEST_F(MetafileCommandTest, LegendHasAHeadingAndRowsPerPrintedTheme) {
  manager.FindLayer("parcels", false)->PrintInLegend = false;
  run({"emf legend," + path("empty.emf") + ",true,true"});
  EmfFile emf = readEmf(path("empty.emf"));
  ASSERT_TRUE(emf.valid);
  EXPECT_EQ(emf.header.rclBounds.right + 1, 200);
  EXPECT_EQ(emf.header.rclBounds.bottom + 1, 10);

  TLayer* parcels = manager.FindLayer("parcels", false);
  parcels->PrintInLegend = true;
  parcels->Accessible = true;
  run({"emf legend," + path("legend.emf") + ",false,false"});
  emf = readEmf(path("legend.emf"));
  ASSERT_TRUE(emf.valid);
  // 10 + one row of the single symbol + the heading and spacing.
  EXPECT_EQ(emf.header.rclBounds.bottom + 1, 10 + 18 + 24);
  EXPECT_TRUE(hasText(emf, "parcels"));
  EXPECT_FALSE(emf.of(U_EMR_POLYGON).empty()) << "the swatch";
}

TEST_F(MetafileCommandTest, TableLaysRowsOutInBlocks) {
  std::vector<std::tuple<const char*, int, const char*>> rows;
  static const char* const names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
  for (int i = 0; i < 10; ++i) rows.emplace_back(names[i], i * 11, "POINT (0 0)");
  makeShapefile("table", wkbPoint, rows);
  const QString columns = ",2,NAME|60|0,CODE|40|1";
  const QString font = ",Arial|10|0|true|false,Arial|8|255|false|false";
  const struct {
    QString table;
    int split;
    int width, height;
  } cases[] = {
      {path("table.dbf"), 5, 100 + 105, 7 * 20},
      {path("table.dbf"), -2, 100 + 105, 7 * 20},
      {path("table.dbf"), 0, 100, 12 * 20},
      // A table that does not exist: the heading band and the column headings alone.
      {path("missing.dbf"), 0, 100, 2 * 20},
  };
  for (const auto& c : cases) {
    run({"emf table," + path("table.emf") + "," + c.table + ",Parcels" + font + ",20," + QString::number(c.split) +
         columns});
    const EmfFile emf = readEmf(path("table.emf"));
    ASSERT_TRUE(emf.valid) << c.split;
    EXPECT_EQ(emf.header.rclBounds.right, c.width) << c.split;
    EXPECT_EQ(emf.header.rclBounds.bottom, c.height) << c.split;
    EXPECT_TRUE(hasText(emf, "Parcels"));
    EXPECT_TRUE(hasText(emf, "CODE"));
    const bool rowsExpected = c.table.endsWith("table.dbf");
    EXPECT_EQ(hasText(emf, "j"), rowsExpected);
    EXPECT_EQ(hasText(emf, "99"), rowsExpected);
  }
}

TEST_F(MetafileCommandTest, TitleIsExactlyAsLargeAsItsText) {
  run({"emf title," + path("title.emf") + ",Liberation Serif,48,true,North$Harbour"});
  const EmfFile emf = readEmf(path("title.emf"));
  ASSERT_TRUE(emf.valid);
  EXPECT_TRUE(hasText(emf, "North Harbour"));
  QFont font("Liberation Serif");
  font.setPixelSize(64);
  font.setBold(true);
  const QFontMetrics metrics(font);
  EXPECT_EQ(emf.header.rclBounds.right + 1, metrics.horizontalAdvance("North Harbour"));
  EXPECT_EQ(emf.header.rclBounds.bottom + 1, metrics.height());
}

TEST_F(MetafileCommandTest, AFolderThatCannotBeWrittenIsReportedAndLeavesNoFile) {
  QFile plain(path("plain.txt"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  const QString file = path("plain.txt/view.emf");
  run({"emf view," + file + ",5000,200,150,300,true", "emf legend," + file + ",true,true",
       "emf title," + file + ",Arial,12,false,x", "set a,2,+,0,integer"});
  EXPECT_EQ(messages("ERROR").size(), 3) << messages().join(" | ").toStdString();
  EXPECT_FALSE(QFileInfo::exists(file));
  EXPECT_EQ(var("a"), "2") << "the script goes on";
}

TEST_F(MetafileCommandTest, UnknownKindAndMissingManagerDoNothing) {
  run({"emf nothing," + path("x.emf")});
  EXPECT_FALSE(QFileInfo::exists(path("x.emf")));
  interpreter.Manager = nullptr;
  run({"emf view," + path("v.emf") + ",5000,200,150,300,true",
       "emf title," + path("t.emf") + ",Arial,12,false,x"});
  EXPECT_FALSE(QFileInfo::exists(path("v.emf")));
  EXPECT_TRUE(QFileInfo::exists(path("t.emf"))) << "a title needs no map";
  interpreter.Manager = &manager;
}

}  // namespace
