// Running scripts: jumps, conditions, cancellation, progress and sub-scripts.
#include "script_test_fixture.h"

using ControlFlow = ScriptTest;

TEST_F(ControlFlow, GotoJumpsToZeroBasedLines) {
  // A counting loop: lines 1 and 2 repeat until n reaches 3; "goto 5" skips line 4.
  run({"set n,0,+,0,integer",
       "set n,%n%,+,1,integer",
       "ifnot %n%,3,goto 1",
       "goto 5",
       "set skipped,1,+,1",
       "set done,%n%,*,10,integer"});
  EXPECT_EQ(var("n"), "3");
  EXPECT_EQ(var("skipped"), "<unset>");
  EXPECT_EQ(var("done"), "30");
}

TEST_F(ControlFlow, GotoZeroRestartsAndANonNumberRestartsToo) {
  // An unset n counts as 0. Pass one gives n=1 and "goto 0" restarts. Pass two gives n=2 and "goto
  // x" also restarts. Pass three gives n=3 and falls through, so end=3.
  run({"set n,%n%,+,1,integer", "if %n%,1,goto 0", "if %n%,2,goto x", "set end,%n%,+,0,integer"});
  EXPECT_EQ(var("end"), "3");
}

TEST_F(ControlFlow, IfDispatchesTheRestWithItsCommasAndNests) {
  // "if" compares its first two fields and runs the rest of the line, commas included, as a
  // command. "$" gives the space in "1 2", and "A" does not match "a".
  run({"if a,a,variable default,x,1$2",
       "if a,b,variable default,y,no",
       "ifnot a,b,if c,c,variable default,z,nested",
       "if A,a,variable default,w,case"});
  EXPECT_EQ(var("x"), "1 2");
  EXPECT_EQ(var("y"), "<unset>");
  EXPECT_EQ(var("z"), "nested");
  EXPECT_EQ(var("w"), "<unset>");
}

TEST_F(ControlFlow, CancelledPromptStopsAllButTheListedCommandsWhileProgressGoesOn) {
  const QString file = write("f.txt", {"x"});
  const QString copySource = write("src.txt", {"data"});
  QList<int> progress;
  // Progress is reported for every line with a 1-based position and the total of 8, including the
  // lines skipped after cancelling.
  interpreter.OnProgress = [&](TScriptInterpreter*, int position, int count) {
    progress.append(position);
    EXPECT_EQ(count, 8);
  };
  dialogs.setAnswers({"!cancel"});
  // After the cancel, "variable default" and "message" are skipped, while "variable mode", copy,
  // delete and set_mode still run. set_mode then lets the last line run again.
  run({"variable default,name,?Name|Bob",
       "variable default,after,1",
       "message hidden",
       "variable mode,m",
       "copy " + copySource + "," + path("copied.txt"),
       "delete " + file,
       "set_mode ok",
       "variable default,resumed,yes"});
  EXPECT_EQ(var("after"), "<unset>");
  EXPECT_EQ(var("m"), "false");
  EXPECT_TRUE(QFile::exists(path("copied.txt")));
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_EQ(var("resumed"), "yes");
  EXPECT_EQ(messages(), QStringList({"INPUT: Name"}));
  EXPECT_EQ(progress, QList<int>({1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(ControlFlow, ScriptHandlesACancelledPromptByBranching) {
  dialogs.setAnswers({"!cancel"});
  // The script branches on its own mode: "ok" holds false, set_mode resumes, and the jump skips
  // the "entered" line.
  run({"variable default,answer,?Name|Bob",
       "variable mode,ok",
       "set_mode ok",
       "if %ok%,false,goto 5",
       "variable default,path,entered",
       "variable default,path,cancelled"});
  EXPECT_EQ(var("path"), "cancelled");
  EXPECT_EQ(interpreter.Mode(), scriptOk);
}

TEST_F(ControlFlow, CancelAndSetModeAndNextRunStartsOk) {
  // A set_mode value other than "ok" leaves the script cancelled. The next run starts in the ok
  // mode again.
  run({"cancel", "set_mode maybe", "variable mode,m"});
  EXPECT_EQ(var("m"), "false");
  EXPECT_EQ(interpreter.Mode(), scriptCancelled);
  run({"variable mode,m"});
  EXPECT_EQ(var("m"), "true");
}

TEST_F(ControlFlow, CloseOnCompletionIsSetAndClearedByClearScript) {
  run({"close_on_completion"});
  EXPECT_TRUE(interpreter.CloseOnCompletion());
  interpreter.ClearScript();
  EXPECT_FALSE(interpreter.CloseOnCompletion());
}

TEST_F(ControlFlow, SubScriptSharesVariablesBothWaysAndHandsBackItsMode) {
  write("scripts/sub.scr", {"set inner,%outer%,*,2,integer", "variable default,outer,changed"});
  write("scripts/cancel.scr", {"variable default,ran,yes", "cancel"});
  write("scripts/resume.scr", {"variable default,resumed,yes"});
  // Trace: inner = 21*2 = 42, and the sub-script's "outer" is seen here. The missing script is
  // passed over. cancel.scr stops after_cancel. resume.scr, with its condition false, still runs.
  run({"set outer,21,+,0,integer",
       "script " + path("scripts/sub.scr"),
       "script " + path("scripts/missing.scr"),
       "variable default,before_cancel,yes",
       "script " + path("scripts/cancel.scr"),
       "variable default,after_cancel,yes",
       "script " + path("scripts/resume.scr") + ",false"});
  EXPECT_EQ(var("inner"), "42");
  EXPECT_EQ(var("outer"), "changed");
  EXPECT_EQ(var("ran"), "yes");
  EXPECT_EQ(var("after_cancel"), "<unset>");
  EXPECT_EQ(var("resumed"), "yes");
  // While cancelled, a script with the condition false still runs, and its mode is taken over.
  EXPECT_EQ(interpreter.Mode(), scriptOk);
}

TEST_F(ControlFlow, SpawnRunsOnlyWhenItsTwoFieldsAgree) {
  write("scripts/spawned.scr", {"variable default,spawned,%which%"});
  // The first spawn has unequal fields and is skipped, so "spawned" only takes "second".
  run({"variable default,which,first",
       "spawn a,b," + path("scripts/spawned.scr"),
       "variable default,which,second",
       "spawn a,a," + path("scripts/spawned.scr")});
  EXPECT_EQ(var("spawned"), "second");
}

TEST_F(ControlFlow, RunSubScriptReturnsTheFinalMode) {
  write("scripts/ok.scr", {"rem nothing"});
  write("scripts/bad.scr", {"cancel"});
  EXPECT_EQ(interpreter.RunSubScript(path("scripts/ok.scr")), scriptOk);
  EXPECT_EQ(interpreter.RunSubScript(path("scripts/bad.scr")), scriptCancelled);
  // A missing file runs nothing and reports the ok mode.
  EXPECT_EQ(interpreter.RunSubScript(path("scripts/none.scr")), scriptOk);
}

TEST_F(ControlFlow, AFailingCommandEndsItsLineOnly) {
  // Division by zero drops only its own line; x keeps 5.00. Without "integer" results carry two
  // decimals.
  run({"set x,5,+,0", "set x,1,/,0", "set y,1,+,1"});
  EXPECT_EQ(var("x"), "5.00");
  EXPECT_EQ(var("y"), "2.00");
  EXPECT_EQ(interpreter.Mode(), scriptOk);
}

TEST_F(ControlFlow, LineLimitStopsAnEndlessLoop) {
  // Each executed line counts toward the limit. 1000 lines of a two-line loop give n=500, then the
  // script is cancelled and Busy is cleared.
  interpreter.LineLimit = 1000;
  run({"set n,%n%,+,1,integer", "goto 0"});
  EXPECT_TRUE(interpreter.LineLimitReached());
  EXPECT_EQ(interpreter.Mode(), scriptCancelled);
  EXPECT_EQ(var("n"), "500");
  EXPECT_FALSE(interpreter.Busy);
}
