// Line syntax, variable substitution and placeholder expansion.
#include "script/command_catalogue.h"
#include "script_test_fixture.h"

#include <QSet>

using LinePreparation = ScriptTest;

// The catalogue must hold 174 words with no duplicate, since the set built from them is just as
// big, and each word must resolve. A wrong case, a marked word, an empty word, a near miss and an
// unknown word must not resolve.
TEST(CommandCatalogue, KnowsEveryCommandWordOnceAndNothingElse) {
  const QStringList& words = ScriptCommandWords();
  EXPECT_EQ(words.size(), 174);
  EXPECT_EQ(QSet<QString>(words.begin(), words.end()).size(), 174);
  for (const QString& word : words) EXPECT_NE(FindScriptCommand(word), nullptr) << word.toStdString();
  for (const char* other : {"IF", "Set", "*set", "", "sett", "unknown_command"})
    EXPECT_EQ(FindScriptCommand(QString::fromLatin1(other)), nullptr) << other;
}

// ScriptCommandWord takes what comes before the first blank and ScriptArgumentText what comes
// after it. A line with no blank is all command word, with empty argument text.
TEST(CommandCatalogue, SplitsCommandWordAtFirstBlank) {
  EXPECT_EQ(ScriptCommandWord("set a,1,+,2"), "set");
  EXPECT_EQ(ScriptArgumentText("set a,1,+,2"), "a,1,+,2");
  EXPECT_EQ(ScriptCommandWord("cancel"), "cancel");
  EXPECT_EQ(ScriptArgumentText("cancel"), "");
  EXPECT_EQ(ScriptCommandWord(" set a"), "");              // a leading blank leaves no command word
  EXPECT_EQ(ScriptArgumentText("variable  default,x"), " default,x");  // two blanks: the first field starts with one
}

// Only "set d" runs, so d is 1 + 1 in the default two-decimal form. The lookup is case-sensitive,
// "*" marks a line to skip, a leading blank leaves no command word, and an unknown word is passed
// over without ending the run, since d is still set.
TEST_F(LinePreparation, IgnoresUnknownWordsMarkedLinesAndEmptyLines) {
  run({"Set a,1,+,1", "*set b,1,+,1", "", " set c,1,+,1", "frobnicate x", "set d,1,+,1"});
  EXPECT_EQ(var("a"), "<unset>");
  EXPECT_EQ(var("b"), "<unset>");
  EXPECT_EQ(var("c"), "<unset>");
  EXPECT_EQ(var("d"), "2.00");
}

TEST_F(LinePreparation, TwoBlanksMakeTheFirstFieldStartWithABlank) {
  run({"variable  default,x,value", "variable default,y,value"});
  EXPECT_EQ(var("x"), "<unset>");   // the kind read " default" is no kind
  EXPECT_EQ(var("y"), "value");
}

// The order of these calls matters to the cases below: an inserted value is searched only for
// variables defined after the one it came from, so outer sits before inner and late after Name.
TEST_F(LinePreparation, SubstitutesVariables) {
  interpreter.SetVariable("Name", "Main$Roads");
  interpreter.SetVariable("outer", "<%inner%>");
  interpreter.SetVariable("inner", "in");
  interpreter.SetVariable("late", "[%Name%]");
  interpreter.SetVariable("self", "a%self%b");
  interpreter.SetVariable("word", "set");
  const struct {
    const char* line;
    const char* prepared;
  } cases[] = {
      {"message %name% and %NAME%", "message Main Roads and Main Roads"},  // case-insensitive; "$" becomes a blank
      {"message %outer%", "message <in>"},              // an earlier value may refer to a later variable
      {"message %late%", "message [%Name%]"},           // a later value is not searched for earlier references
      {"message %self%", "message a%self%b"},           // a value holding its own reference is inserted once
      {"%word% x,1,+,1", "set x,1,+,1"},                // a variable may supply the command word
      {"message %unknown% 100%", "message %unknown% 100%"},
      {"message %%name%%", "message %Main Roads%"},
  };
  // The last cases show that text without a known name between percent signs stays as written,
  // including a lone "%". The outer pair around "%name%" survives the replacement.
  for (const auto& c : cases) EXPECT_EQ(interpreter.SubstituteVariables(c.line), c.prepared) << c.line;
}

// Names compare without case, so setting "A" replaces the value of "a" but keeps its first
// spelling and position. In the run, %a% gives 3 and %B% gives 2, so c is 5.00.
TEST_F(LinePreparation, ReplacingAVariableKeepsItsPlaceAndTheRunUsesPreparedLines) {
  interpreter.SetVariable("a", "1");
  interpreter.SetVariable("b", "2");
  interpreter.SetVariable("A", "3");
  EXPECT_EQ(interpreter.Variables(), QStringList({"a", "b"}));
  EXPECT_EQ(interpreter.Values(), QStringList({"3", "2"}));
  run({"set c,%a%,+,%B%"});
  EXPECT_EQ(var("c"), "5.00");
}

// Whether the temp setting ends in nothing, "/" or "\\", the placeholder becomes the absolute
// folder followed by exactly one "/". The placeholder name matches in any case.
TEST_F(LinePreparation, ExpandsPlaceholdersWithExactlyOneSeparator) {
  const QString temp = QDir(path("temp")).absolutePath();
  const struct {
    QString tempSetting;
    QString line;
    QString expected;
  } cases[] = {
      {temp, "delete <TEMPDIR>file.txt", "delete " + temp + "/file.txt"},
      {temp + "/", "delete <TempDir>file.txt", "delete " + temp + "/file.txt"},
      {temp + "\\", "delete <tempdir>file.txt", "delete " + temp + "/file.txt"},
  };
  for (const auto& c : cases) {
    settings->setTempDir(c.tempSetting);
    EXPECT_EQ(interpreter.ExpandPlaceholders(c.line), c.expected) << c.tempSetting.toStdString();
  }
  EXPECT_EQ(interpreter.ExpandPlaceholders("<workdir>a"), QDir(path("work")).absolutePath() + "/a");
  settings->setResourceDir("");
  EXPECT_EQ(interpreter.ExpandPlaceholders("<resourcedir>a"), "<resourcedir>a");   // empty setting: stays
  EXPECT_EQ(interpreter.ExpandPlaceholders("<rundir>a"), "<rundir>a");             // no file loaded
}

// <rundir> in a line of a loaded file expands to the absolute folder holding that file, plus one
// "/".
TEST_F(LinePreparation, RunDirIsTheFolderOfTheLoadedFile) {
  QDir(dir.path()).mkpath("maps/sub");
  write("maps/sub/hello.scr", {"variable default,where,<rundir>data.shp"});
  ASSERT_TRUE(interpreter.LoadScriptFile(path("maps/sub/hello.scr")));
  interpreter.RunScriptLines();
  EXPECT_EQ(var("where"), QDir(path("maps/sub")).absolutePath() + "/data.shp");
}

// A failed load leaves Script as it was, so the line added earlier survives. A successful load
// replaces it, and Filename becomes the absolute name, with <installdir> (matched in any case)
// expanded to the test folder.
TEST_F(LinePreparation, LoadScriptFileExpandsItsNameAndLeavesAMissingFileAlone) {
  write("scripts/a.scr", {"set x,1,+,1"});
  interpreter.AddScriptLines({"rem kept"});
  EXPECT_FALSE(interpreter.LoadScriptFile("<installdir>scripts/missing.scr"));
  EXPECT_EQ(interpreter.Script, QStringList({"rem kept"}));
  EXPECT_TRUE(interpreter.LoadScriptFile("<INSTALLDIR>scripts/a.scr"));
  EXPECT_EQ(interpreter.Script, QStringList({"set x,1,+,1"}));
  EXPECT_EQ(interpreter.Filename, QDir(dir.path()).absolutePath() + "/scripts/a.scr");
}

// A 1 MiB value must be stored whole, and a line holding every byte value from 0 to 255 must not
// stop the lines around it from running.
TEST_F(LinePreparation, SurvivesHugeLinesBinaryBytesAndRunawayValues) {
  QString huge = "variable default,big," + QString(1024 * 1024, QChar('x'));
  QByteArray binary;
  for (int i = 0; i < 256; ++i) binary.append(char(i));
  QFile file(path("binary.scr"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("set before,1,+,1\r\n" + binary + "\r\nset after,1,+,1\r\n");
  file.close();
  interpreter.SetVariable("a", "%b%%b%%b%%b%");
  interpreter.SetVariable("b", "%c%%c%%c%%c%");
  interpreter.SetVariable("c", "%a%%b%%c%");
  run({huge, "variable default,grown,%a%"});
  EXPECT_EQ(var("big").size(), 1024 * 1024);
  // a holds four %b%. Each becomes "%c%%c%%c%%c%", since b is defined later, giving 16 %c%. Each
  // of those becomes "%a%%b%%c%", and those references are not searched again, so the value is 16
  // × 9 = 144 characters rather than growing without end.
  EXPECT_EQ(var("grown").size(), 16 * 9);
  ASSERT_TRUE(interpreter.LoadScriptFile(path("binary.scr")));
  interpreter.RunScriptLines();
  EXPECT_EQ(var("before"), "2.00");
  EXPECT_EQ(var("after"), "2.00");
}
