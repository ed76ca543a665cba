/*
 * Checks the list of startup items, where each line of a text file becomes one item with a name,
 * an enabled flag, a kind and a script file, and a later line replaces an earlier item of the same
 * name. The fixture writes each set of lines to a new numbered file in a temporary folder. names()
 * turns a list into its names in order, so one comparison checks both order and duplicates.
 */
#include "app/startup_items.h"

#include "common/textcodec.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Follows the list's own order through Count and Item.
QStringList names(const GStartupItemList& list) {
  QStringList out;
  for (int i = 0; i < list.Count(); ++i) out.append(list.Item(i).ItemName);
  return out;
}

class StartupItemsTest : public ::testing::Test {
protected:
  // ++count gives items1.sys, items2.sys and so on, so no file overwrites another. EXPECT is used
  // because gtest allows ASSERT only in functions that return void.
  QString file(const QStringList& lines) {
    const QString path = dir.filePath(QStringLiteral("items%1.sys").arg(++count));
    EXPECT_TRUE(cv::writeTextFile(path, lines));
    return path;
  }
  QTemporaryDir dir;
  int count = 0;
};


// ResetToDefaults replaces what was there, so the open_previous item added first is gone and only
// the seven defaults remain.
TEST_F(StartupItemsTest, DefaultsAreTheSevenFrameCommandsEnabledAndNormal) {
  GStartupItemList list;
  list.Add(GStartupItem::FromLine(QStringLiteral("open_previous,disabled")));
  list.ResetToDefaults();
  EXPECT_EQ(names(list), QStringList({"new", "open", "save", "save_as", "close", "close_all", "setup"}));
  for (int i = 0; i < list.Count(); ++i) {
    EXPECT_TRUE(list.Item(i).ItemEnabled);
    EXPECT_EQ(list.Item(i).ItemKind, itemNormal);
    EXPECT_TRUE(list.Item(i).ScriptFile.isEmpty());
  }
}

// The comma-separated fields are name, state word, kind word and script file. Only an exact
// "disabled" disables an item, so " disabled" and "Disabled" stay enabled. The kind is script only
// for an enabled item whose third field is exactly "script", and only then is the fourth field
// read.
TEST_F(StartupItemsTest, LinesBecomeItemsFieldByField) {
  struct Case {
    const char* line;
    const char* name;
    bool enabled;
    GStartupItemKind kind;
    const char* script;
  } cases[] = {
      {"close,disabled", "close", false, itemNormal, ""},            // fields 3 and 4 absent
      {"open,enabled,script,site.scr", "open", true, itemScript, "site.scr"},
      {"open,on,script,C:\\Sites\\site.scr", "open", true, itemScript, "C:\\Sites\\site.scr"},
      {"open,disabled,script,site.scr", "open", false, itemNormal, ""},   // script ignored when disabled
      {"save,enabled,normal,ignored.scr", "save", true, itemNormal, ""},  // field 4 read only for scripts
      {"save,enabled,Script,x.scr", "save", true, itemNormal, ""},        // words are exact
      {"new, disabled", "new", true, itemNormal, ""},                     // not trimmed
      {" new,Disabled", " new", true, itemNormal, ""},
      {"", "", true, itemNormal, ""},
      {"setup", "setup", true, itemNormal, ""},
  };
  for (const Case& c : cases) {
    const GStartupItem item = GStartupItem::FromLine(QString::fromLatin1(c.line));
    EXPECT_EQ(item.ItemName, QString::fromLatin1(c.name)) << c.line;
    EXPECT_EQ(item.ItemEnabled, c.enabled) << c.line;
    EXPECT_EQ(item.ItemKind, c.kind) << c.line;
    EXPECT_EQ(item.ScriptFile, QString::fromLatin1(c.script)) << c.line;
  }
}

// Loading a name that is already present removes the old item and appends the new one. So open
// moves from index 1 to index 5, behind the five defaults left, and the second close line decides
// that close is enabled.
TEST_F(StartupItemsTest, NamesAreUniqueAndTheLaterNamesakeMovesToTheEnd) {
  GStartupItemList list;
  list.ResetToDefaults();
  ASSERT_TRUE(list.LoadItems(file({"close,disabled", "open,enabled,script,a.scr", "close,enabled,normal"})));
  EXPECT_EQ(names(list), QStringList({"new", "save", "save_as", "close_all", "setup", "open", "close"}));
  EXPECT_TRUE(list.IsItemEnabled(QStringLiteral("close"), false));
  // Starts at -2 so the test can see that FindItem wrote the position.
  int position = -2;
  const GStartupItem* open = list.FindItem(QStringLiteral("open"), &position);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(position, 5);
  EXPECT_EQ(open->ItemKind, itemScript);
  EXPECT_EQ(open->ScriptFile, QStringLiteral("a.scr"));
}

// "Close" is added as an eighth item and answers with its own disabled state, while "close" keeps
// its default enabled state.
TEST_F(StartupItemsTest, NamesCompareWithCase) {
  GStartupItemList list;
  list.ResetToDefaults();
  list.LoadItems(file({"Close,disabled"}));
  EXPECT_TRUE(list.IsItemEnabled(QStringLiteral("close"), false));
  EXPECT_FALSE(list.IsItemEnabled(QStringLiteral("Close"), true));
  EXPECT_EQ(list.Count(), 8);
}

// The unnamed item can be found with an empty name.
TEST_F(StartupItemsTest, AnEmptyLineIsAnEnabledNormalItemWithoutName) {
  GStartupItemList list;
  ASSERT_TRUE(list.LoadItems(file({"new,disabled", "", "open,disabled"})));
  EXPECT_EQ(names(list), QStringList({"new", "", "open"}));
  int position = -2;
  const GStartupItem* unnamed = list.FindItem(QString(), &position);
  ASSERT_NE(unnamed, nullptr);
  EXPECT_EQ(position, 1);
  EXPECT_TRUE(unnamed->ItemEnabled);
}

// A missing file, a folder and an empty path each make LoadItems return false, and the seven
// defaults stay.
TEST_F(StartupItemsTest, AMissingFileIsIgnored) {
  GStartupItemList list;
  list.ResetToDefaults();
  EXPECT_FALSE(list.LoadItems(dir.filePath(QStringLiteral("absent.sys"))));
  EXPECT_FALSE(list.LoadItems(dir.path()));   // a folder is not a file
  EXPECT_FALSE(list.LoadItems(QString()));
  EXPECT_EQ(list.Count(), 7);
}

// The bytes are not valid UTF-8. The loader reads them in a single-byte encoding, so the script
// name equals the UTF-8 literal below. The CRLF endings leave no carriage return in the last
// field, so "disabled" is still recognised.
TEST_F(StartupItemsTest, FileInWindowsEncodingWithCrLf) {
  const QString path = dir.filePath(QStringLiteral("kiosk.sys"));
  QFile out(path);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("open,enabled,script,Carte g\xe9ologique.scr\r\nsave_as,disabled\r\n");
  out.close();
  GStartupItemList list;
  ASSERT_TRUE(list.LoadItems(path));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Item(0).ScriptFile, QString::fromUtf8("Carte g\xc3\xa9ologique.scr"));
  EXPECT_FALSE(list.IsItemEnabled(QStringLiteral("save_as"), true));
}

// A name that is not found gives null and sets the position to -1. IsItemEnabled then returns the
// default it was given. DeleteItem ignores -1 and 7 on a list of seven, and deleting index 0 moves
// open to the front.
TEST_F(StartupItemsTest, FindIsEnabledDeleteAndClear) {
  GStartupItemList list;
  list.ResetToDefaults();
  int position = 7;
  EXPECT_EQ(list.FindItem(QStringLiteral("open_previous"), &position), nullptr);
  EXPECT_EQ(position, -1);
  EXPECT_TRUE(list.IsItemEnabled(QStringLiteral("open_previous"), true));
  EXPECT_FALSE(list.IsItemEnabled(QStringLiteral("open_previous"), false));

  list.DeleteItem(-1);
  list.DeleteItem(7);
  EXPECT_EQ(list.Count(), 7);
  list.DeleteItem(0);
  EXPECT_EQ(list.FindItem(QStringLiteral("new")), nullptr);
  EXPECT_EQ(list.Item(0).ItemName, QStringLiteral("open"));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
