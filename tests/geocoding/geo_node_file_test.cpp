// Reading geocode node files, sound and damaged.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "geocode_fixture.h"
#include "geocoding/geo_index.h"
#include "geocoding/geo_located_nodes.h"

namespace {

using geofixture::NodeRecord;

// Level 1 compares as strings and shows image 3. Level 2 is located and numeric and shows image 5.
// Nodes read from a file take their image and mode from their level.
TGeoIndex& withLevels(TGeoIndex& index) {
  index.SetParameters({",SUBURB,1,false,false,false,false,3", ",NUMBER,1,false,false,true,true,5"});
  return index;
}

// Record types 1 to 4 give the same four located classes as entry lines do. The children are kept
// in file order, not sorted.
TEST(GeoNodeFile, ReadsEveryRecordTypeInStoredOrder) {
  const QByteArray file = geofixture::nodeFileOf(
      {{0, "ZETA", {}, {{1, "10", {100, 200}}, {2, "9", {1, 2, 3, 4}}, {3, "2", {1.5, 2.5}}, {4, "1", {1, 2, 3.5, 4.5}}}},
       {0, "ALPHA", {}, {}, true}},
      7);
  TGeoIndex index;
  withLevels(index);
  qint64 lastPosition = 0, lastCount = 0;
  index.OnProgress = [&](TGeoIndex*, qint64 position, qint64 count, const QString& information) {
    lastPosition = position, lastCount = count;
    EXPECT_EQ(information, "Loading Geocode...");
  };
  ASSERT_TRUE(index.LoadNodes(file, "streets.idx")) << index.Error().toStdString();
  // The last progress call reports position 6 with count 7, and the finished tree holds 7 nodes:
  // the root, ZETA with four children, and ALPHA.
  EXPECT_EQ(lastPosition, 6);
  EXPECT_EQ(lastCount, 7);
  EXPECT_EQ(index.Count(), 7);
  const TGeoNode* zeta = index.Root()->GetChild(0);
  ASSERT_STREQ(zeta->Text(), "ZETA");  // stored order, not re-sorted
  EXPECT_STREQ(index.Root()->GetChild(1)->Text(), "ALPHA");
  EXPECT_EQ(zeta->Image, 3);
  EXPECT_EQ(zeta->Mode, compareString);
  ASSERT_EQ(zeta->ChildCount(), 4);
  EXPECT_GE(zeta->Capacity(), 4);

  auto* ten = dynamic_cast<const TGeoNodeXY*>(zeta->GetChild(0));
  ASSERT_TRUE(ten && !dynamic_cast<const TGeoNodeRect*>(ten) && !dynamic_cast<const TGeoNodeXYDouble*>(ten));
  EXPECT_EQ(ten->X, 100);
  EXPECT_EQ(ten->Y, 200);
  EXPECT_EQ(ten->Level, 2);
  EXPECT_EQ(ten->Mode, compareNumeric);
  EXPECT_EQ(ten->Image, 5);
  auto* nine = dynamic_cast<const TGeoNodeRect*>(zeta->GetChild(1));
  ASSERT_TRUE(nine && !dynamic_cast<const TGeoNodeRectDouble*>(nine));
  EXPECT_EQ(nine->XMin, 1);
  EXPECT_EQ(nine->Y, 4);
  auto* two = dynamic_cast<const TGeoNodeXYDouble*>(zeta->GetChild(2));
  ASSERT_TRUE(two);
  EXPECT_EQ(two->PreciseY, 2.5);
  auto* one = dynamic_cast<const TGeoNodeRectDouble*>(zeta->GetChild(3));
  ASSERT_TRUE(one);
  EXPECT_EQ(one->PreciseXMax, 3.5);
  EXPECT_EQ(one->PreciseYMax, 4.5);
  // ZETA's extent covers every child: XMin 1 comes from the rectangles and YMax 200 from the first
  // point.
  const TGeoExtent extent = zeta->GetExtent();
  EXPECT_EQ(extent.XMin, 1);
  EXPECT_EQ(extent.YMax, 200);
}

// When a second MAIN appears under the root, its children move to the MAIN already read. The root
// ends with MAIN holding two numbers, followed by NEXT.
TEST(GeoNodeFile, ARepeatedSiblingHandsItsChildrenToTheOneKept) {
  const QByteArray file = geofixture::nodeFileOf(
      {{0, "MAIN", {}, {{1, "1", {1, 1}}}}, {0, "MAIN", {}, {{1, "3", {3, 3}}}}, {0, "NEXT", {}, {{1, "5", {5, 5}}}}});
  TGeoIndex index;
  withLevels(index);
  ASSERT_TRUE(index.LoadNodes(file, "streets.idx")) << index.Error().toStdString();
  ASSERT_EQ(index.Root()->ChildCount(), 2);
  EXPECT_EQ(index.Root()->GetChild(0)->ChildCount(), 2);
  EXPECT_STREQ(index.Root()->GetChild(1)->Text(), "NEXT");  // the file stayed in step
  EXPECT_EQ(index.Root()->GetChild(1)->ChildCount(), 1);
}

// Each variant breaks the sound file in one way. The loop checks that the error names the file and
// describes the fault, and that the index falls back to its named root alone.
TEST(GeoNodeFile, ADamagedFileIsRefusedWithAClearError) {
  const QByteArray sound = geofixture::nodeFileOf({{0, "MAIN", {}, {{1, "12", {1, 2}}}}});
  QByteArray hugeCount = sound;
  qToLittleEndian<qint32>(0x7fffffff, hugeCount.data() + 4);
  QByteArray negativeCount = sound;
  qToLittleEndian<qint32>(-1, negativeCount.data() + 4);
  QByteArray badType = sound;
  badType[8] = 5;
  QByteArray longText = sound;
  qToLittleEndian<qint32>(257, longText.data() + 10);
  QByteArray zeroLength = sound;
  qToLittleEndian<qint32>(0, zeroLength.data() + 10);
  QByteArray unterminated = sound;
  unterminated[14 + 4] = 'X';  // the zero after "MAIN"
  QByteArray deep;             // every record opens a block of one more
  geofixture::appendInt32(deep, 0);
  // Each of the 100000 records opens a child block inside the previous one, far deeper than a
  // sound file nests.
  for (int i = 0; i < 100000; ++i) {
    geofixture::appendInt32(deep, 1);
    deep.append(char(0)).append(char(0));
    geofixture::appendInt32(deep, 2);
    deep.append("A", 2);
  }
  geofixture::appendInt32(deep, 0);

  struct Case {
    const char* name;
    QByteArray bytes;
    const char* says;
  } cases[] = {
      {"empty", QByteArray(), "shorter"},
      {"no root block", sound.left(4), "ends"},
      {"cut inside a record", sound.left(sound.size() - 5), "ends"},
      {"cut before a child block", sound.left(19), "ends"},
      {"child count beyond the file", hugeCount, "more than the file could hold"},
      {"negative child count", negativeCount, "more than the file could hold"},
      {"unknown node type", badType, "type 5"},
      {"text longer than 256", longText, "257"},
      {"text length zero", zeroLength, "text length of 0"},
      {"text without its zero", unterminated, "terminating zero"},
      {"nesting without end", deep, "nested deeper"},
  };
  // A new index for each case, so one failure cannot affect the next.
  for (const Case& c : cases) {
    TGeoIndex index;
    withLevels(index);
    index.SetIndexName("Streets");
    EXPECT_FALSE(index.LoadNodes(c.bytes, "/data/streets.idx")) << c.name;
    EXPECT_TRUE(index.Error().contains("/data/streets.idx")) << c.name;
    EXPECT_TRUE(index.Error().contains(c.says)) << c.name << ": " << index.Error().toStdString();
    EXPECT_EQ(index.Count(), 1) << c.name;  // nothing half-read is kept
    EXPECT_STREQ(index.Root()->Text(), "Streets");
  }
}

// A node file one byte short makes the header fail to load, with the node file's path in the
// error. After the file is rewritten whole, the same index object loads: root plus MAIN.
TEST(GeoNodeFile, AHeaderWithADamagedNodeFileIsNotLoaded) {
  QTemporaryDir dir;
  geofixture::writeFile(dir.filePath("streets.idx"), geofixture::nodeFileOf({{0, "MAIN", {}, {}}}).chopped(1));
  geofixture::writeFile(dir.filePath("streets.gix"), "[Main]\r\nName=Streets\r\nIdxName=streets.idx\r\n");
  TGeoIndex index;
  EXPECT_FALSE(index.LoadFromFile(dir.filePath("streets.gix"), true));
  EXPECT_TRUE(index.Error().contains(dir.filePath("streets.idx"))) << index.Error().toStdString();

  geofixture::writeFile(dir.filePath("streets.idx"), geofixture::nodeFileOf({{0, "MAIN", {}, {}}}));
  EXPECT_TRUE(index.LoadFromFile(dir.filePath("streets.gix"), true)) << index.Error().toStdString();
  EXPECT_EQ(index.Count(), 2);
}

}  // namespace
