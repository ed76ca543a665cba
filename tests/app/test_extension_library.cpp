// Extension libraries seen from the frame: two maps share one loaded library, every library hears
// of each map window that closes and of the frame being minimised, and an interactive procedure
// gets the calling map window.

#include "frame_test_support.h"
#include "script/extension_library.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>

#include <cstdio>

namespace {

class ExtensionLibraryTest : public FrameTest {
protected:
  void SetUp() override {
    FrameTest::SetUp();
    library = path("work/example.so");   // a copy of its own: the process loads it afresh
    ASSERT_TRUE(QFile::copy(CARTOVERIS_EXAMPLE_EXTENSION, library));
    qputenv("CARTOVERIS_EXTENSION_LOG", path("calls.log").toLocal8Bit());
  }
  void TearDown() override {
    FrameTest::TearDown();
    qunsetenv("CARTOVERIS_EXTENSION_LOG");
  }
  QStringList calls() const {
    QFile log(path("calls.log"));
    if (!log.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }
  QStringList only(const QString& prefix) const { return calls().filter(QRegularExpression("^" + prefix)); }

  QString library;
};

TEST_F(ExtensionLibraryTest, MapsShareOneLibraryThatHearsOfClosingAndMinimising) {
  TfrmCartoveris& f = createFrame();
  const QString script = write("scripts/call.scr", {"execute_interactive " + library + ",record_window,%who%"});
  ASSERT_NE(f.RunScriptInNewMap(script, "who=first", false), nullptr);
  ASSERT_NE(f.RunScriptInNewMap(script, "who=second", false), nullptr);
  ASSERT_EQ(f.MapWindowCount(), 2);

  char first[64], second[64];
  std::snprintf(first, sizeof first, "%p %p", static_cast<void*>(qApp), static_cast<void*>(map(0)->Window()));
  std::snprintf(second, sizeof second, "%p %p", static_cast<void*>(qApp), static_cast<void*>(map(1)->Window()));
  EXPECT_EQ(only("initproc"), QStringList{"initproc 0"});
  EXPECT_EQ(only("record_window"),
            (QStringList{QString("record_window ") + first + " first", QString("record_window ") + second + " second"}));

  // Every loaded library hears of it, also libraries other tests of this process loaded.
  const int loaded = DLLList().Count();
  f.CloseActiveMap();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(f.MapWindowCount(), 1);
  EXPECT_EQ(only("closeproc").size(), loaded);

  f.showMinimized();
  QCoreApplication::processEvents();
  EXPECT_EQ(only("minimizeproc").size(), loaded);
  EXPECT_EQ(only("closeproc").size(), loaded);
}

}  // namespace
