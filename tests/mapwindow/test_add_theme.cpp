// Add Theme in a map window: the command opens the Add Theme dialog and the chosen data sets
// join the map, a theme file through the window's interpreter.

#include <QAction>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include "../support/windows_map.h"
#include "documentwindows/add_theme_dialog.h"
#include "map_window_fixture.h"

namespace {

class AddThemeTest : public MapWindowTest {};

TEST_F(AddThemeTest, TheCommandAddsTheChosenDataSetsAndThemeFiles) {
  copyWindowsMap(dir.path());
  QFile::copy(testData("cad/nc_counties.dxf"), dir.filePath("maps/counties.dxf"));
  TformMapObjectsFiles::CurrentFolder() = dir.filePath("maps");
  window->UpdateCommandStates();
  QToolButton* button = window->ToolButton("buttonAddTheme");
  ASSERT_TRUE(button->isEnabled());
  ASSERT_TRUE(window->MenuAction("mniAddTheme")->isEnabled());

  QStringList shown;
  dialogs.setFormHandler([&](QDialog& dialog) {
    shown << dialog.windowTitle();
    auto& form = static_cast<TformMapObjectsFiles&>(dialog);
    EXPECT_TRUE(form.WaitForTree());
    auto* tree = form.findChild<QTreeWidget*>("tvFiles");
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
      const QString text = (*it)->text(0);
      const QString parent = (*it)->parent() ? (*it)->parent()->text(0) : QString();
      if (text == "docks" || (parent == "counties" && text == "annotation")) form.ToggleChoice(*it);
    }
    form.findChild<QPushButton*>("buttonOk")->click();
    return form.result() == QDialog::Accepted;
  });
  button->click();
  EXPECT_EQ(shown, QStringList({"Add Cartoveris Theme..."}));
  ASSERT_EQ(manager().LayerCount(), 2) << recordedMessages(dialogs).join("\n").toStdString();
  // Marked in tree order: the drawing's text first, then the theme file, which lies on top.
  EXPECT_EQ(manager().GetLayer(0)->Name(), "Docks, London");
  EXPECT_EQ(manager().GetLayer(1)->Name(), "Counties");
  EXPECT_EQ(manager().GetLayer(1)->Shape, shapeText);
  EXPECT_EQ(toc().Count(), 2);

  // The menu item opens the same dialog; the folder used last comes back.
  QString folder;
  dialogs.setFormHandler([&](QDialog& dialog) {
    folder = static_cast<TformMapObjectsFiles&>(dialog).Folder();
    return false;
  });
  window->MenuAction("mniAddTheme")->trigger();
  EXPECT_EQ(folder, QDir(dir.filePath("maps")).absolutePath());
  EXPECT_EQ(manager().LayerCount(), 2);
}

}  // namespace
