// run, execute and execute_interactive against the example extension library, a real shared
// object: each test calls its own copy, so the process loads a fresh library for it.

#include "script/extension_library.h"
#include "script_test_fixture.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

class LibraryCommandsTest : public ScriptTest {
protected:
  void SetUp() override {
    ScriptTest::SetUp();
    library = path("work/example.so");
    ASSERT_TRUE(QFile::copy(CARTOVERIS_EXAMPLE_EXTENSION, library));
    qputenv("CARTOVERIS_EXTENSION_LOG", path("calls.log").toLocal8Bit());
  }
  void TearDown() override {
    qunsetenv("CARTOVERIS_EXTENSION_LOG");
    ScriptTest::TearDown();
  }
  QStringList calls() const {
    QFile log(path("calls.log"));
    if (!log.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }

  QString library;
};

TEST_F(LibraryCommandsTest, MissingLibraryCancelsTheScript) {
  for (const QString word : {"run", "execute", "execute_interactive"}) {
    dialogs.clear();
    run({word + " " + path("work/missing.so") + ",record,a$b", "variable default,after,reached"});
    EXPECT_EQ(interpreter.Mode(), scriptCancelled) << word.toStdString();
    EXPECT_EQ(messages(), QStringList{"ERROR: Unable to locate library...\r" + path("work/missing.so")});
  }
  EXPECT_EQ(var("after"), "<unset>");
}

TEST_F(LibraryCommandsTest, ProcedureAnswerDecidesWhetherTheScriptGoesOn) {
  run({"execute " + library + ",record,first text", "run " + library + ",record,second", "variable default,middle,reached",
       "execute " + library + ",refuse,stop here", "variable default,after,reached"});
  EXPECT_EQ(interpreter.Mode(), scriptCancelled);
  EXPECT_EQ(var("middle"), "reached");
  EXPECT_EQ(var("after"), "<unset>");
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  // Loaded once for all three calls: one initproc.
  EXPECT_EQ(calls(), (QStringList{"initproc 0", "record first text", "record second", "refuse stop here"}));
  ASSERT_NE(DLLList().FindLibrary(library), nullptr);
}

TEST_F(LibraryCommandsTest, UnloadableLibraryOrMissingProcedureIsReportedAndTheScriptGoesOn) {
  const QString notALibrary = write("work/tools.so", {"not really a library"});
  run({"execute " + notALibrary + ",record,x", "execute " + library + ",no_such_procedure,x",
       "variable default,after,reached"});
  EXPECT_EQ(interpreter.Mode(), scriptOk);
  EXPECT_EQ(var("after"), "reached");
  const QStringList shown = messages();
  ASSERT_EQ(shown.size(), 2);
  EXPECT_TRUE(shown[0].startsWith("ERROR: Unable to load library...\r" + notALibrary + "\r")) << shown[0].toStdString();
  EXPECT_EQ(shown[1], "ERROR: Unable to find no_such_procedure in the library...\r" + library);
  EXPECT_EQ(DLLList().FindLibrary(notALibrary), nullptr);
  EXPECT_EQ(calls(), QStringList{"initproc 0"});
}

// The library loaded is the very file that was found: a name in another case, or a bare name in
// the current folder, loads that file, never another name or one of the system's library path.
TEST_F(LibraryCommandsTest, TheFileFoundIsTheFileLoaded) {
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(path("work")));
  run({"execute " + path("work/EXAMPLE.so") + ",record,by its name in capitals", "execute example.so,record,by a bare name",
       "variable default,after,reached"});
  QDir::setCurrent(previous);
  EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
  EXPECT_EQ(var("after"), "reached");
  EXPECT_EQ(calls(), (QStringList{"initproc 0", "record by its name in capitals", "record by a bare name"}));
  EXPECT_NE(DLLList().FindLibrary(library), nullptr);
}

TEST_F(LibraryCommandsTest, InteractiveProcedureGetsTheApplicationAndTheWindow) {
  run({"execute_interactive " + library + ",record_window,hello"});
  char expected[64];
  std::snprintf(expected, sizeof expected, "%p %p", static_cast<void*>(QCoreApplication::instance()), nullptr);
  EXPECT_EQ(calls(), (QStringList{"initproc 0", QString("record_window ") + expected + " hello"}));
  EXPECT_EQ(interpreter.Mode(), scriptOk);
}

// Libraries that earlier tests of this process loaded write to this test's log as well.
TEST_F(LibraryCommandsTest, NotificationsReachEveryLoadedLibrary) {
  run({"execute " + library + ",record,x"});
  DLLList().NotifyMinimize();
  DLLList().NotifyClose();
  QStringList expected{"initproc 0", "record x"};
  for (const char* notification : {"minimizeproc 0", "closeproc 0"})
    for (int i = 0; i < DLLList().Count(); ++i) expected.append(notification);
  EXPECT_EQ(calls(), expected);
}

}  // namespace
