// run, execute and execute_interactive: a missing library is reported as such; a library that
// exists cannot be called in this version, which the script learns by being cancelled.

#include "script_test_fixture.h"

namespace {

class LibraryCommandsTest : public ScriptTest {};

TEST_F(LibraryCommandsTest, EveryLibraryCallCancelsTheScriptWithItsReason) {
  const QString library = write("work/tools.so", {"not really a library"});
  for (const QString word : {"run", "execute", "execute_interactive"}) {
    dialogs.clear();
    run({word + " " + path("work/missing.so") + ",convert,a$b", "variable default,after,reached"});
    EXPECT_EQ(interpreter.Mode(), scriptCancelled) << word.toStdString();
    EXPECT_EQ(messages(), QStringList{"ERROR: Unable to locate library...\r" + path("work/missing.so")});

    dialogs.clear();
    run({word + " " + library + ",convert,a$b"});
    EXPECT_EQ(interpreter.Mode(), scriptCancelled) << word.toStdString();
    EXPECT_EQ(messages(), QStringList{"ERROR: Unable to call convert in the library...\r" + library +
                                      "\rExtension libraries cannot be called in this version."});
  }
  EXPECT_EQ(var("after"), "<unset>");
}

}  // namespace
