// The geocode index: its header file, level parameter lines and entry lines.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/inifile.h"
#include "geocode_fixture.h"
#include "geocoding/geo_index.h"
#include "geocoding/geo_located_nodes.h"

namespace {

// Suburb (1), street (2, duplicates allowed only when asked) and number (3, located, numeric).
QStringList suburbStreetNumber(bool streetDuplicates = false) {
  // The field before the first comma is not used here. The fields after it are expression, growth,
  // allow-empty, duplicates, located, numeric and image, in the order the parameter test reads
  // them.
  return {",SUBURB,1,false,false,false,false,3",
          QStringLiteral(",STREET,1,false,%1,false,false,4").arg(streetDuplicates ? "true" : "false"),
          ",NUMBER,1,false,false,true,true,5"};
}

// Walks down from the root one key per level, taking the first child whose text equals the key
// byte for byte. It returns null as soon as a key has no child, so tests can check both that a
// branch exists and that it does not.
const TGeoNode* path(const TGeoIndex& index, std::initializer_list<const char*> keys) {
  const TGeoNode* node = index.Root();
  for (const char* key : keys) {
    const TGeoNode* found = nullptr;
    for (int i = 0; i < node->ChildCount() && !found; ++i)
      if (qstrcmp(node->GetChild(i)->Text(), key) == 0) found = node->GetChild(i);
    if (!found) return nullptr;
    node = found;
  }
  return node;
}

// A new index already counts one node, its root, and has no levels. A name set later becomes the
// root's text.
TEST(GeoIndex, StartsEmptyWithItsDefaults) {
  TGeoIndex index;
  EXPECT_EQ(index.Count(), 1);
  EXPECT_EQ(index.LevelCount(), 0);
  EXPECT_FALSE(index.HighPrecision);
  EXPECT_FALSE(index.CaseSensitive);
  EXPECT_EQ(index.ZoomScale, 1000);
  EXPECT_EQ(index.ZoomMode, geoToScale);
  EXPECT_EQ(index.FieldSeperator, QLatin1Char('@'));
  index.SetIndexName("Streets");
  EXPECT_STREQ(index.Root()->Text(), "Streets");
}

TEST(GeoLevelParameters, ReadsEachFieldOrItsDefault) {
  TGeoIndex index;
  // The third line has only its first field, so every value of level 2 is a default.
  index.SetParameters({"x,SUBURB|TOWN,20,true,true,true,true,7", "x,STREET,many,True,yes,1,TRUE,img", "x"});
  ASSERT_EQ(index.LevelCount(), 3);
  EXPECT_EQ(index.LevelExpression(0), "SUBURB|TOWN");
  EXPECT_EQ(index.LevelGrowth(0), 20);
  EXPECT_TRUE(index.LevelAllowEmpty(0) && index.LevelDuplicates(0) && index.LevelLocated(0) && index.LevelNumeric(0));
  EXPECT_EQ(index.LevelImage(0), 7);
  // Only "true" in lower case is true; an integer that does not convert is the default.
  EXPECT_EQ(index.LevelGrowth(1), 1);
  EXPECT_FALSE(index.LevelAllowEmpty(1) || index.LevelDuplicates(1) || index.LevelLocated(1) || index.LevelNumeric(1));
  EXPECT_EQ(index.LevelImage(1), 0);
  EXPECT_EQ(index.LevelExpression(2), "");
  // Level numbers before 0 or past the last level return the same defaults as a missing field;
  // they do not fail.
  for (int outside : {-1, 3}) {
    EXPECT_EQ(index.LevelExpression(outside), "");
    EXPECT_EQ(index.LevelGrowth(outside), 1);
    EXPECT_FALSE(index.LevelLocated(outside));
  }
}

// Writes each header into a temporary folder as Latin-1 bytes, with every line, the last included,
// ending in CRLF.
class GeoIndexFiles : public ::testing::Test {
protected:
  QString file(const QString& name) const { return dir.filePath(name); }
  QString header(const QStringList& lines, const QString& name = "index.gix") const {
    geofixture::writeFile(file(name), lines.join("\r\n").toLatin1() + "\r\n");
    return file(name);
  }
  QTemporaryDir dir;
};

// This header gives no separator, case, zoom, table or node-file keys, so only the name, levels
// and masks come from the file.
TEST_F(GeoIndexFiles, AHeaderWithoutOptionalKeysGivesTheirDefaults) {
  const QString path = header({"[Main]", "Name=Suburbs", "[Parameters]", "1=,A", "2=,B", "4=,D", "[SearchMasks]",
                               "1=%1%,%1%,1", "2="});
  TGeoIndex index;
  ASSERT_TRUE(index.LoadFromFile(path, false));
  EXPECT_EQ(index.IndexName(), "Suburbs");
  EXPECT_STREQ(index.Root()->Text(), "Suburbs");
  EXPECT_EQ(index.FieldSeperator, QLatin1Char('@'));
  EXPECT_TRUE(index.CaseSensitive);  // case-sensitive unless the header says otherwise
  EXPECT_EQ(index.ZoomScale, 1000);
  EXPECT_EQ(index.ZoomMode, geoToScale);
  EXPECT_EQ(index.LevelCount(), 2);  // reading stops at the missing "3"
  // The empty second mask is not kept in the list.
  EXPECT_EQ(index.SearchMasks, QStringList{"%1%,%1%,1"});
  // HeaderName records the path the header was read from.
  EXPECT_EQ(index.HeaderName, path);
}

// A header that does not exist makes loading return false, but the name and the error stay as they
// were. The test further down shows a header whose tree cannot be found, which does set an error.
TEST_F(GeoIndexFiles, AMissingHeaderChangesNothing) {
  TGeoIndex index;
  index.SetIndexName("Kept");
  EXPECT_FALSE(index.LoadFromFile(file("absent.gix"), true));
  EXPECT_EQ(index.IndexName(), "Kept");
  EXPECT_TRUE(index.Error().isEmpty());
}

// Every header field is set to a value other than its default, so the round trip shows that each
// one is written and read back.
TEST_F(GeoIndexFiles, SavedHeaderReadsBackTheSame) {
  TGeoIndex saved;
  saved.SetIndexName("Erven");
  saved.TableName = file("erven.dbf");
  saved.FileName = file("erven.idx");
  saved.FieldSeperator = QLatin1Char('#');
  saved.HighPrecision = true;
  saved.CaseSensitive = false;
  saved.ZoomScale = 2500.5;
  saved.ZoomMode = geoToShape;
  saved.SetParameters(suburbStreetNumber());
  saved.SearchMasks = {"%1% %2%,%2% %1%,2", "%3%,%3%,3"};
  ASSERT_TRUE(saved.SaveToFile(file("erven.gix"))) << saved.Error().toStdString();
  EXPECT_EQ(saved.HeaderName, file("erven.gix"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"erven.gix"});  // no temporary left over

  // The flags are stored as "1" and "0", and the separator as its single character.
  const cv::IniFile ini(file("erven.gix"));
  EXPECT_EQ(ini.readString("Main", "HighPrecision", ""), "1");
  EXPECT_EQ(ini.readString("Main", "CaseSensitive", ""), "0");
  EXPECT_EQ(ini.readString("Main", "Seperator", ""), "#");

  TGeoIndex loaded;
  ASSERT_TRUE(loaded.LoadFromFile(file("erven.gix"), false));
  EXPECT_EQ(loaded.IndexName(), "Erven");
  EXPECT_EQ(loaded.TableName, saved.TableName);
  EXPECT_EQ(loaded.FileName, saved.FileName);
  EXPECT_EQ(loaded.FieldSeperator, QLatin1Char('#'));
  EXPECT_TRUE(loaded.HighPrecision);
  EXPECT_FALSE(loaded.CaseSensitive);
  EXPECT_EQ(loaded.ZoomScale, 2500.5);
  EXPECT_EQ(loaded.ZoomMode, geoToShape);
  EXPECT_EQ(loaded.Parameters(), saved.Parameters());
  EXPECT_EQ(loaded.SearchMasks, saved.SearchMasks);
}

// Saving writes the file anew. Keys the index does not have, such as "Extra" or a second
// parameter, do not survive from the old file.
TEST_F(GeoIndexFiles, SavingOverAnExistingHeaderReplacesItWhole) {
  const QString path = header({"[Main]", "Name=Old", "Extra=1", "[Parameters]", "1=,A", "2=,B"});
  TGeoIndex index;
  index.SetIndexName("New");
  index.SetParameters({",A"});
  ASSERT_TRUE(index.SaveToFile(path));
  const cv::IniFile ini(path);
  EXPECT_EQ(ini.readString("Main", "Name", ""), "New");
  EXPECT_FALSE(ini.valueExists("Main", "Extra"));
  EXPECT_FALSE(ini.valueExists("Parameters", "2"));
}

// The header's table path does not exist, so the file of that name beside the header is used, and
// the header's DBFName is rewritten to point there. IdxName stays as it was because no file of
// that name is beside the header. The count of 3 is the root plus the table's two rows.
TEST_F(GeoIndexFiles, ATableThatMovedIsFoundBesideTheHeaderAndTheHeaderIsToldSo) {
  geofixture::writeFile(file("streets.dbf"), geofixture::tableOf({"STREET"}, {{"MAIN"}, {"HIGH"}}));
  const QString path = header({"[Main]", "Name=Streets", "DBFName=/no/such/folder/streets.dbf", "IdxName=/gone/streets.idx",
                               "[Parameters]", "1=,STREET"});
  TGeoIndex index;
  ASSERT_TRUE(index.LoadFromFile(path, true)) << index.Error().toStdString();
  EXPECT_EQ(index.TableName, file("streets.dbf"));
  EXPECT_EQ(cv::IniFile(path).readString("Main", "DBFName", ""), file("streets.dbf"));
  EXPECT_EQ(cv::IniFile(path).readString("Main", "IdxName", ""), "/gone/streets.idx");  // not beside it either
  EXPECT_EQ(index.Count(), 3);
}

// The path uses backslashes and upper case, yet it reaches the lower-case folder and file on disk,
// starting from the header's folder. Because the table was found where the header said, the header
// is not rewritten.
TEST_F(GeoIndexFiles, ARelativeTablePathStartsAtTheHeadersFolder) {
  QDir(dir.path()).mkpath("vector");
  QDir(dir.path()).mkpath("maps");
  geofixture::writeFile(file("vector/docks.dbf"), geofixture::tableOf({"NAME"}, {{"EAST"}, {"WEST"}}));
  const QString path = header({"[Main]", "Name=Docks", "DBFName=..\\VECTOR\\DOCKS.DBF", "[Parameters]", "1=,NAME"},
                              "maps/docks.gix");
  TGeoIndex index;
  ASSERT_TRUE(index.LoadFromFile(path, true)) << index.Error().toStdString();
  EXPECT_EQ(index.Count(), 3);
  EXPECT_EQ(cv::IniFile(path).readString("Main", "DBFName", ""), "..\\VECTOR\\DOCKS.DBF");  // found where it said
}

// Neither the table nor the node file exists. Loading with the tree fails with an error naming
// both the header and the table, while loading only the header succeeds.
TEST_F(GeoIndexFiles, AHeaderWhoseTreeCannotBeFoundIsNotLoaded) {
  const QString path = header({"[Main]", "Name=Lost", "DBFName=lost.dbf", "IdxName=lost.idx"});
  TGeoIndex index;
  EXPECT_FALSE(index.LoadFromFile(path, true));
  EXPECT_TRUE(index.Error().contains(path)) << index.Error().toStdString();
  EXPECT_TRUE(index.Error().contains("lost.dbf"));
  TGeoIndex headerOnly;
  EXPECT_TRUE(headerOnly.LoadFromFile(path, false));
}

// The two entries differ only in their number. Without duplicates, MAIN is shared: root, suburb,
// street and two numbers make 5 nodes. With duplicates, each entry makes its own street, giving 6
// nodes and two streets with one number each.
TEST(GeoIndexEntries, RepeatedKeysShareANodeUnlessDuplicatesAreAllowed) {
  for (bool duplicates : {false, true}) {
    TGeoIndex index;
    index.SetParameters(suburbStreetNumber(duplicates));
    // An entry has one key per level, then a location type and its coordinates, all split by the
    // separator.
    EXPECT_TRUE(index.AddEntry("ROSEBANK@MAIN@12@1@100@200"));
    EXPECT_TRUE(index.AddEntry("ROSEBANK@MAIN@14@1@110@200"));
    const TGeoNode* suburb = path(index, {"ROSEBANK"});
    ASSERT_NE(suburb, nullptr);
    ASSERT_EQ(suburb->ChildCount(), duplicates ? 2 : 1);
    EXPECT_EQ(suburb->GetChild(0)->ChildCount(), duplicates ? 1 : 2);
    EXPECT_EQ(index.Count(), duplicates ? 6 : 5);
  }
}

// The padded keys of the first entry are trimmed, so the second entry joins the same suburb and
// street. Levels count from 1 below the root, so the street is level 2 and takes image 4 from its
// parameters.
TEST(GeoIndexEntries, KeysAreTrimmedAndLevelsTakeTheirImageAndMode) {
  TGeoIndex index;
  index.SetParameters(suburbStreetNumber());
  index.AddEntry(" ROSEBANK @ MAIN @ 10 @1@0@0");
  index.AddEntry("ROSEBANK@MAIN@9@1@0@0");
  const TGeoNode* street = path(index, {"ROSEBANK", "MAIN"});
  ASSERT_NE(street, nullptr);
  EXPECT_EQ(street->Image, 4);
  EXPECT_EQ(street->Level, 2);
  // Numeric order puts "9" before "10"; plain string order would put "10" first.
  EXPECT_STREQ(street->GetChild(0)->Text(), "9");  // numeric order
  EXPECT_EQ(street->GetChild(0)->Mode, compareNumeric);
  EXPECT_EQ(street->GetChild(0)->Image, 5);
}

// Location type 1 makes an integer point, 2 an integer rectangle, 3 a point of doubles and 4 a
// rectangle of doubles. Any other type leaves a plain node with no location.
TEST(GeoIndexEntries, EachLocationTypeMakesItsNodeClass) {
  TGeoIndex index;
  index.SetParameters({",KEY,1,false,false,true"});
  ASSERT_TRUE(index.AddEntry("A@1@10@20"));
  ASSERT_TRUE(index.AddEntry("B@2@1@2@3@4"));
  ASSERT_TRUE(index.AddEntry("C@3@10.6@20.25"));
  ASSERT_TRUE(index.AddEntry("D@4@1.5@2.5@3.5@4.5"));
  ASSERT_TRUE(index.AddEntry("E@1@ten@20"));  // an integer that does not convert reads as 0
  ASSERT_TRUE(index.AddEntry("F@9"));         // an unknown type leaves the level unlocated

  auto* a = dynamic_cast<const TGeoNodeXY*>(path(index, {"A"}));
  ASSERT_TRUE(a && !dynamic_cast<const TGeoNodeRect*>(a) && !dynamic_cast<const TGeoNodeXYDouble*>(a));
  EXPECT_EQ(a->X, 10);
  EXPECT_EQ(a->Y, 20);
  // In an integer rectangle, X and Y hold the upper corner next to XMin and YMin.
  auto* b = dynamic_cast<const TGeoNodeRect*>(path(index, {"B"}));
  ASSERT_TRUE(b && !dynamic_cast<const TGeoNodeRectDouble*>(b));
  EXPECT_EQ(b->XMin, 1);
  EXPECT_EQ(b->YMin, 2);
  EXPECT_EQ(b->X, 3);
  EXPECT_EQ(b->Y, 4);
  auto* c = dynamic_cast<const TGeoNodeXYDouble*>(path(index, {"C"}));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->PreciseX, 10.6);
  // The integer fields of a precise point are rounded: 10.6 gives 11 and 20.25 gives 20.
  EXPECT_EQ(c->X, 11);
  EXPECT_EQ(c->Y, 20);
  auto* d = dynamic_cast<const TGeoNodeRectDouble*>(path(index, {"D"}));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->PreciseYMax, 4.5);
  // A precise rectangle leaves its integer fields at 0.
  EXPECT_EQ(d->X, 0);
  auto* e = dynamic_cast<const TGeoNodeXY*>(path(index, {"E"}));
  ASSERT_TRUE(e);
  EXPECT_EQ(e->X, 0);
  EXPECT_EQ(e->Y, 20);
  EXPECT_FALSE(path(index, {"F"})->GetExtent().HasLocation);
}

// An empty street on a level that does not allow empty keys stops the entry below the suburb. An
// entry with too few fields keeps every key it has. Both return false. The count of 4 is the root,
// ROSEBANK, MELVILLE and FIRST.
TEST(GeoIndexEntries, AnIncompleteEntryKeepsTheLevelsAboveAndReportsFalse) {
  TGeoIndex index;
  index.SetParameters(suburbStreetNumber());
  EXPECT_FALSE(index.AddEntry("ROSEBANK@@12@1@0@0"));  // empty street: nothing below the suburb
  EXPECT_FALSE(index.AddEntry("MELVILLE@FIRST"));      // too few fields
  EXPECT_EQ(index.Count(), 4);
  ASSERT_NE(path(index, {"ROSEBANK"}), nullptr);
  EXPECT_EQ(path(index, {"ROSEBANK"})->ChildCount(), 0);
  EXPECT_NE(path(index, {"MELVILLE", "FIRST"}), nullptr);

  TGeoIndex allowsEmpty;
  // The second level allows empty keys, so the trailing empty field becomes a child whose text is
  // empty, and the entry succeeds.
  allowsEmpty.SetParameters({",A,1,false", ",B,1,true"});
  EXPECT_TRUE(allowsEmpty.AddEntry("X@"));
  EXPECT_NE(path(allowsEmpty, {"X", ""}), nullptr);
}

// With ';' as separator, '@' is an ordinary character inside a key.
TEST(GeoIndexEntries, TheHeadersSeparatorSplitsTheLine) {
  TGeoIndex index;
  index.SetParameters({",A", ",B"});
  index.FieldSeperator = QLatin1Char(';');
  EXPECT_TRUE(index.AddEntry("ONE;TWO@THREE"));
  EXPECT_NE(path(index, {"ONE", "TWO@THREE"}), nullptr);
}

}  // namespace
