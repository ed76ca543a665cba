// Scripts written to exhaust the interpreter: sub-scripts that run themselves, lines whose nesting
// or variables grow without end, counts and jump targets at the edges of the integers, and waits
// that would last for days. Each must end cleanly, most with a message that names the limit.
#include "script_test_fixture.h"

#include <climits>

using HostileScripts = ScriptTest;

namespace {

// How many of the recorded messages contain the text.
int count(const QStringList& messages, const QString& text) {
  int n = 0;
  for (const QString& message : messages) n += message.contains(text) ? 1 : 0;
  return n;
}

}  // namespace

// A script that runs itself, two that run each other, and one that runs itself twice per level
// with the condition false (which runs even while cancelled): each stops at the depth limit with
// one message, instead of overflowing the stack or running 2^100 times.
TEST_F(HostileScripts, ScriptsRunningThemselvesStopAtTheDepthLimit) {
  const QString self = path("scripts/self.scr");
  write("scripts/self.scr", {"set n,%n%,+,1,integer", "script " + self});
  write("scripts/a.scr", {"set n,%n%,+,1,integer", "spawn x,x," + path("scripts/b.scr")});
  write("scripts/b.scr", {"set n,%n%,+,1,integer", "script " + path("scripts/a.scr")});
  write("scripts/twice.scr", {"set n,%n%,+,1,integer", "script " + path("scripts/twice.scr") + ",false",
                              "script " + path("scripts/twice.scr") + ",false"});
  const struct {
    const char* file;
  } cases[] = {{"scripts/self.scr"}, {"scripts/a.scr"}, {"scripts/twice.scr"}};
  for (const auto& c : cases) {
    dialogs.clear();
    interpreter.SetVariable("n", "0");
    run({"script " + path(c.file), "set after,1,+,1"});
    EXPECT_EQ(var("n"), QString::number(kMaxScriptDepth)) << c.file;
    EXPECT_EQ(interpreter.Mode(), scriptCancelled) << c.file;
    EXPECT_EQ(messages().size(), 1) << c.file;
    EXPECT_EQ(count(messages(), QString("more than %1 levels deep").arg(kMaxScriptDepth)), 1) << c.file;
    EXPECT_FALSE(interpreter.Busy);
  }
  // The next run starts afresh.
  run({"set after,1,+,1"});
  EXPECT_EQ(var("after"), "2.00");
  EXPECT_EQ(interpreter.Mode(), scriptOk);
}

// "if a,a,if a,a,..." nests one line in another; any depth runs in one pass over the line.
TEST_F(HostileScripts, IfChainsOfAnyDepthRunInOnePass) {
  QString deep;
  for (int i = 0; i < 50000; ++i) deep += i % 2 ? "if a,a," : "ifnot a,b,";
  run({deep + "set deep,1,+,1",
       deep + "if a,b," + deep + "set skipped,1,+,1",
       "if a,a,if",                      // a bare if compares two empty fields and runs an empty line
       "if a,a,ifnot x,x,set no,1,+,1",
       "if a,a,iffy,set no,1,+,1"});     // a word that only starts like "if" is just unknown
  EXPECT_EQ(var("deep"), "2.00");
  EXPECT_EQ(var("skipped"), "<unset>");
  EXPECT_EQ(var("no"), "<unset>");
  EXPECT_EQ(interpreter.Mode(), scriptOk);
  EXPECT_TRUE(messages().isEmpty());
}

// One line naming 16,000 distinct variables is substituted in one scan of the line.
TEST_F(HostileScripts, ALineOfManyVariablesIsSubstitutedWhole) {
  QString line = "variable default,all,";
  QString expected;
  for (int i = 0; i < 16000; ++i) {
    interpreter.SetVariable(QString("v%1").arg(i), QString("<%1>").arg(i));
    line += QString("%v%1%").arg(i);
    expected += QString("<%1>").arg(i);
  }
  run({line});
  EXPECT_EQ(var("all"), expected);
}

// Values that double the line at every level, and values that expand to nothing but do so 2^40
// times: both stop at the limit, cancel the script and leave the line unrun.
TEST_F(HostileScripts, LinesThatGrowWithoutEndStopAtTheLimit) {
  const struct {
    const char* label;
    QString last;   // the value at the bottom of 40 doubling levels
  } cases[] = {{"growing", "xy"}, {"empty", ""}};
  for (const auto& c : cases) {
    dialogs.clear();
    TScriptInterpreter fresh;
    for (int level = 0; level < 40; ++level)
      fresh.SetVariable(QString("d%1").arg(level), QString("%d%1%%d%1%").arg(level + 1));
    fresh.SetVariable("d40", c.last);
    fresh.AddScriptLines({"variable default,big,%d0%", "set after,1,+,1", "set_mode ok", "set resumed,1,+,1"});
    fresh.RunScriptLines();
    bool made = true;
    fresh.VariableValue("big", &made);
    EXPECT_FALSE(made) << c.label;
    EXPECT_EQ(fresh.VariableValue("after"), QString()) << c.label;   // cancelled
    EXPECT_EQ(fresh.VariableValue("resumed"), "2.00") << c.label;
    EXPECT_EQ(count(messages(), "grows past"), 1) << c.label;
  }
}

TEST_F(HostileScripts, ColourCountsAreBounded) {
  write("colours.txt", {"255", "65280"});
  run({"variable colours,c," + path("colours.txt") + ",2147483647", "set after,1,+,1"});
  EXPECT_EQ(var("c1"), "<unset>");
  EXPECT_EQ(var("after"), "<unset>");
  EXPECT_EQ(count(messages(), "at most 65536 can be made"), 1);
  run({"variable colours,c," + path("colours.txt") + ",3"});
  EXPECT_EQ(var("c3"), "255");
}

// Results and jump targets beyond the integers hold at the edges instead of wrapping round.
TEST_F(HostileScripts, NumbersAtTheEdgesOfTheIntegersSaturate) {
  run({"set h,4e18,*,4,integer", "set l,-4e18,*,4,integer", "set i,1e308,*,10,integer", "set f,4e18,*,1,integer"});
  EXPECT_EQ(var("h"), "9223372036854775807");
  EXPECT_EQ(var("l"), "-9223372036854775808");
  EXPECT_EQ(var("i"), "9223372036854775807");
  EXPECT_EQ(var("f"), "4000000000000000000");

  // A jump far before the first line restarts the script; far past the last line ends it.
  interpreter.SetVariable("n", "0");
  run({"set n,%n%,+,1,integer", "if %n%,1,goto -2147483648", "if %n%,2,goto -99999999999999999999",
       "set after,1,+,1"});
  EXPECT_EQ(var("n"), "3");
  EXPECT_EQ(var("after"), "2.00");
  for (const char* target : {"2147483647", "2147483648", "99999999999999999999"}) {
    interpreter.SetVariable("x", "none");
    run({QString("goto ") + target, "variable default,x,reached"});
    EXPECT_EQ(var("x"), "none") << target;
    EXPECT_EQ(interpreter.ExecutedLines(), 1) << target;
  }
}

// A batch run bounds every wait: 2^31 attempts of nothing, or of a second each, end at the limit
// with a message that says so, then the script's own message.
TEST_F(HostileScripts, WaitsEndAtTheWaitLimit) {
  interpreter.WaitLimit = 300;
  for (const char* wait : {"0,2147483647", "1,2147483647", "2147483647,2"}) {
    dialogs.clear();
    run({"wait_for_file " + path("never.txt") + "," + wait + ",Gone,false", "variable mode,m"});
    EXPECT_EQ(var("m"), "false") << wait;
    EXPECT_EQ(messages(), QStringList({"ERROR: Stopped waiting for " + path("never.txt") +
                                           " after 0.3 seconds, the wait limit of this run.",
                                       "ERROR: Gone"}))
        << wait;
  }
}
