// Map windows in the frame: opened from map files, hosting their toolbar panel and menus while
// active, closing each other through scripts, and sharing the frame's data connections.
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

#include "app/frame.h"
#include "mapwindow/map_window_factory.h"
#include "map_window_fixture.h"

namespace {

class FrameMapsTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    settings = std::make_unique<TServerInitialize>(dir.filePath("machine.ini"), dir.filePath("user.ini"));
    settings->setTempDir(dir.filePath("temp"));
    SetServerInitialize(settings.get());
    cv::setDialogs(&dialogs);
    frame = std::make_unique<TfrmCartoveris>();
    frame->SetMapWindowFactory(std::make_unique<TMapWindows>());
    frame->resize(1200, 800);
    frame->show();
  }

  void TearDown() override {
    frame->close();
    frame.reset();
    cv::setDialogs(nullptr);
    SetServerInitialize(nullptr);
  }

  static TfrmMap* mapOf(TMapWindowHost* host) { return host ? static_cast<TfrmMap*>(host->Window()) : nullptr; }

  QStringList menuTitles() const {
    QStringList titles;
    for (QAction* a : frame->menuMain->actions()) titles << a->text();
    return titles;
  }

  void settle() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QTest::qWait(10);
    }
  }

  QTemporaryDir dir;
  std::unique_ptr<TServerInitialize> settings;
  cv::ScriptedDialogs dialogs;
  std::unique_ptr<TfrmCartoveris> frame;
  const QString example = QStringLiteral(CARTOVERIS_SOURCE_DIR "/examples/world.map");
};

TEST_F(FrameMapsTest, TheActiveMapShowsItsToolbarPanelAndMenusInTheFrame) {
  TfrmMap* first = mapOf(frame->OpenMapFile(example, QString(), QString()));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->MapTitle(), "The World and London's Cycle Hire");
  EXPECT_EQ(first->layertocView->Count(), 2);
  EXPECT_EQ(frame->RecentMaps().Files().value(0), example);
  TfrmMap* second = mapOf(frame->OpenMapFile(example, QString(), QString()));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(frame->MapWindowCount(), 2);
  EXPECT_EQ(frame->HostedForm(), second);
  EXPECT_EQ(frame->HostedPanel(), second->pnlToolbar);
  EXPECT_TRUE(menuTitles().contains("The&mes"));
  EXPECT_EQ(menuTitles().count("The&mes"), 1);

  frame->Workspace()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
  EXPECT_EQ(frame->HostedForm(), first);
  EXPECT_EQ(menuTitles().count("The&mes"), 1);
  EXPECT_EQ(frame->ActiveMap(), first);
}

TEST_F(FrameMapsTest, ScriptsCloseOtherMapsAndTheirOwn) {
  QPointer<TfrmMap> first = mapOf(frame->OpenMapFile(example, QString(), QString()));
  QPointer<TfrmMap> second = mapOf(frame->OpenMapFile(example, QString(), QString()));
  ASSERT_TRUE(first && second);
  TScriptInterpreter& interpreter = first->Interpreter();
  interpreter.ClearScript();
  interpreter.AddScriptLines({"close_other_maps"});
  interpreter.RunScriptLines();
  settle();
  EXPECT_TRUE(second.isNull());
  EXPECT_EQ(frame->MapWindowCount(), 1);

  interpreter.ClearScript();
  interpreter.AddScriptLines({"close_map", "info after$the$request"});
  interpreter.RunScriptLines();
  ASSERT_FALSE(first.isNull()) << "still there right after the run";
  EXPECT_EQ(first->InfoLines, QStringList{"after the request"});
  settle();
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(frame->MapWindowCount(), 0);
  EXPECT_EQ(frame->HostedForm(), nullptr);
  EXPECT_FALSE(frame->imgLogo->isHidden()) << "the logo is back in the toolbar area";
}

TEST_F(FrameMapsTest, AMapThatCannotBeReadLeavesNoWindowBehind) {
  EXPECT_EQ(frame->OpenMapFile(dir.filePath("missing.map"), QString(), QString()), nullptr);
  EXPECT_EQ(frame->MapWindowCount(), 0);
  TfrmMap* created = mapOf(frame->CreateNewMap("Cartoveris Map 1"));
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->windowTitle(), "Cartoveris Map 1");
  EXPECT_EQ(frame->HostedForm(), created);
}

TEST_F(FrameMapsTest, MapsOfOneFrameShareTheirDataConnections) {
  TfrmMap* first = mapOf(frame->OpenMapFile(example, QString(), QString()));
  TfrmMap* second = mapOf(frame->OpenMapFile(example, QString(), QString()));
  ASSERT_TRUE(first && second);
  ASSERT_NE(first->layermanagerMap->DataConnections, nullptr);
  EXPECT_EQ(first->layermanagerMap->DataConnections, second->layermanagerMap->DataConnections);
}

}  // namespace
