// Programs and libraries that maps from outside the trusted folders ask to run: one question per
// map before the first such command, No cancels with a message (and every later such command of
// the map), Yes lets the map go on; sub-scripts count with the map that ran them, and the user's
// own programs vouch for what they hand over.
#include "script_test_fixture.h"

#include "script/program_trust.h"

namespace {

class ProgramTrust : public ScriptTest {
protected:
  void SetUp() override {
    ScriptTest::SetUp();
    // The program's own folder is a folder of its own here, and "trusted" the user's.
    QDir(dir.path()).mkpath("install");
    QDir(dir.path()).mkpath("trusted");
    QDir(dir.path()).mkpath("received");
    settings->setInstallDir(path("install"));
    settings->setScriptDir(QString());
    settings->setTrustedFolders({path("trusted")});
    SetUnattendedPrograms(TUnattendedPrograms::Ask);
  }
  void TearDown() override {
    SetUnattendedPrograms(TUnattendedPrograms::Ask);
    ScriptTest::TearDown();
  }

  // A script that touches a file twice through a program; true for each touch that happened.
  QString twoPrograms(const QString& relative) {
    return write(relative, {"system_execute /usr/bin/touch,false," + path(relative + ".first") + ",true",
                            "system_execute /usr/bin/touch,false," + path(relative + ".second") + ",true"});
  }
  void runFile(const QString& file) {
    interpreter.ClearScript();
    ASSERT_TRUE(interpreter.LoadScriptFile(file));
    interpreter.RunScriptLines();
  }
  int questions() const {
    int n = 0;
    for (const QString& m : messages()) n += m.startsWith("QUESTION: This map wants to run programs on this computer.") ? 1 : 0;
    return n;
  }
};

TEST_F(ProgramTrust, AMapFromElsewhereAsksOnceAndNoCancelsIt) {
  const QString map = twoPrograms("received/runs.map");
  dialogs.setAnswers({"no"});
  runFile(map);
  EXPECT_EQ(questions(), 1);
  EXPECT_EQ(interpreter.Mode(), scriptCancelled);
  EXPECT_FALSE(QFile::exists(map + ".first"));
  EXPECT_TRUE(messages().last().contains("this map may not run programs on this computer")) << messages().last().toStdString();
  // The map's answer stands: its next run is refused without asking again.
  dialogs.clear();
  runFile(map);
  EXPECT_EQ(questions(), 0);
  EXPECT_FALSE(QFile::exists(map + ".first"));
  EXPECT_TRUE(messages().last().contains("It was refused when it asked.")) << messages().join('|').toStdString();
}

TEST_F(ProgramTrust, YesLetsTheMapRunItsProgramsWithOneQuestion) {
  const QString map = twoPrograms("received/runs.map");
  dialogs.setAnswers({"yes"});
  runFile(map);
  EXPECT_EQ(questions(), 1);
  EXPECT_TRUE(QFile::exists(map + ".first"));
  EXPECT_TRUE(QFile::exists(map + ".second"));
  EXPECT_EQ(interpreter.Mode(), scriptOk);
}

// Maps of the trusted folders and of the program's own folders never ask; a trusted map that runs
// a script from elsewhere asks for it, and so does a script from elsewhere that runs a trusted one
// (which might start programs with its values).
TEST_F(ProgramTrust, TrustedFoldersDoNotAskAndSubScriptsCountWithTheirCallers) {
  for (const char* own : {"trusted/runs.map", "install/runs.map"}) {
    const QString map = twoPrograms(own);
    dialogs.clear();
    runFile(map);
    EXPECT_EQ(questions(), 0) << own;
    EXPECT_TRUE(QFile::exists(map + ".second")) << own;
  }
  const QString elsewhere = twoPrograms("received/sub.scr");
  const QString trusted = twoPrograms("trusted/sub.scr");
  const struct {
    QString caller;
    QString made;
  } cases[] = {{write("trusted/calls.map", {"script " + elsewhere}), elsewhere + ".first"},
               {write("received/calls.map", {"script " + trusted}), trusted + ".first"}};
  for (const auto& c : cases) {
    QFile::remove(c.made);
    TScriptInterpreter fresh;
    dialogs.clear();
    dialogs.setAnswers({"no"});
    fresh.LoadScriptFile(c.caller);
    fresh.RunScriptLines();
    EXPECT_EQ(questions(), 1) << c.caller.toStdString();
    EXPECT_FALSE(QFile::exists(c.made)) << c.caller.toStdString();
  }
}

TEST_F(ProgramTrust, SettingsAndVouchingDecideWithoutAsking) {
  const QString map = twoPrograms("received/runs.map");
  settings->setProgramsFromElsewhere("refuse");
  runFile(map);
  EXPECT_EQ(questions(), 0);
  EXPECT_FALSE(QFile::exists(map + ".first"));
  settings->setProgramsFromElsewhere("allow");
  runFile(map);
  EXPECT_EQ(questions(), 0);
  EXPECT_TRUE(QFile::exists(map + ".second"));

  settings->setProgramsFromElsewhere("ask");
  const QString vouched = twoPrograms("received/vouched.scr");
  TScriptInterpreter handedOver;
  handedOver.ProgramsVouched = true;
  handedOver.LoadScriptFile(vouched);
  handedOver.RunScriptLines();
  EXPECT_EQ(questions(), 0);
  EXPECT_TRUE(QFile::exists(vouched + ".second"));
}

}  // namespace
