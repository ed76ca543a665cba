// The map window's attribute index commands: building an index of a chosen field and adding it,
// then removing it by its field name.
#include <QAction>

#include "../mapwindow/map_window_fixture.h"

namespace {

using AttributeIndexCommandsTest = MapWindowTest;

TEST_F(AttributeIndexCommandsTest, BuildAddsTheIndexOfTheChosenFieldAndRemoveDropsIt) {
  TLayer* layer = addTheme("vector/cycle_hire.shp", "Hire");
  ASSERT_TRUE(layer);
  toc().SetCurrentLayer(layer);
  window->UpdateCommandStates();
  const QString file = dir.filePath("names.idx");
  ASSERT_TRUE(window->MenuAction("mniBuildAttributeIndex")->isEnabled());
  dialogs.setAnswers({file, "name", "yes"});
  window->MenuAction("mniBuildAttributeIndex")->trigger();
  ASSERT_TRUE(QFileInfo::exists(file));
  EXPECT_EQ(layer->AttributeIndices.FileNames(), QStringList{file});
  EXPECT_TRUE(messages().contains("Would you like to add the new\rindex to the current theme?"));
  ASSERT_TRUE(window->MenuAction("mniRemoveAttributeIndex")->isEnabled());

  dialogs.setAnswers({"NAME"});
  window->MenuAction("mniRemoveAttributeIndex")->trigger();
  EXPECT_EQ(layer->AttributeIndices.Count(), 0);
  EXPECT_TRUE(QFileInfo::exists(file)) << "the file stays";
}

}  // namespace
