// Add Theme in a map window: the command opens the Add Theme dialog and the chosen data sets
// join the map, a theme file through the window's interpreter.

#include <QAction>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include "../support/windows_map.h"
#include "component/map_layer.h"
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

// Import into Theme: the chosen shapefile's features join the current theme; a data set of other
// features cannot be combined and says so.
TEST_F(AddThemeTest, ImportIntoThemeAppendsTheChosenShapefilesFeatures) {
  QDir().mkpath(dir.filePath("data"));
  for (const char* ext : {"shp", "shx", "dbf", "prj", "cpg"}) {
    QFile::copy(testData(QString("vector/cycle_hire.") + ext), dir.filePath(QString("data/docks.") + ext));
    QFile::copy(testData(QString("vector/cycle_hire.") + ext), dir.filePath(QString("data/more.") + ext));
    QFile::copy(testData(QString("vector/world.") + ext), dir.filePath(QString("data/countries.") + ext));
  }
  ASSERT_TRUE(manager().AddLayerFile(dir.filePath("data/docks.shp"), false, false, false, 0, QString(), "Docks",
                                     false, false, shapeArc, true));
  toc().SelectRow(0);
  window->UpdateCommandStates();
  ASSERT_TRUE(window->MenuAction("mniImportShapefile")->isEnabled());
  const qint64 before = manager().GetLayer(0)->MapLayer()->featureCount();
  ASSERT_GT(before, 0);
  TformMapObjectsFiles::CurrentFolder() = dir.filePath("data");
  auto choose = [&](const QString& name) {
    dialogs.setFormHandler([&, name](QDialog& dialog) {
      auto& form = static_cast<TformMapObjectsFiles&>(dialog);
      EXPECT_TRUE(form.WaitForTree());
      auto* tree = form.findChild<QTreeWidget*>("tvFiles");
      for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == name) form.ToggleChoice(*it);
      form.findChild<QPushButton*>("buttonOk")->click();
      return form.result() == QDialog::Accepted;
    });
  };
  choose("more");
  window->MenuAction("mniImportShapefile")->trigger();
  EXPECT_EQ(manager().GetLayer(0)->MapLayer()->featureCount(), 2 * before);
  EXPECT_TRUE(recordedMessages(dialogs).filter("ERROR").isEmpty()) << recordedMessages(dialogs).join("\n").toStdString();

  choose("countries");
  window->MenuAction("mniImportShapefile")->trigger();
  EXPECT_EQ(manager().GetLayer(0)->MapLayer()->featureCount(), 2 * before) << "nothing of the polygons is added";
  EXPECT_EQ(recordedMessages(dialogs).filter("Unable to combine the two themes!").size(), 1);
}

}  // namespace
