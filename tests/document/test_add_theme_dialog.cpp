// The Add Theme dialog: the tree of a folder's data sets, marking entries, the result, the
// previous folders, and the themes added from it.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "documentwindows/add_theme_command.h"
#include "documentwindows/add_theme_dialog.h"
#include "test_layer_support.h"

namespace {

class AddThemeDialogTest : public LayerTest {
protected:
  void SetUp() override {
    LayerTest::SetUp();
    TformMapObjectsFiles::CurrentFolder().clear();
    copyShapefile("vector/world", "data", "world");
    QFile::copy(testData("cad/nc_counties.dxf"), path("data/roads.dxf"));
    QFile::copy(testData("raster/lc.gif"), path("data/landcover.gif"));
    QFile::copy(testData("raster/lc.gfw"), path("data/landcover.gfw"));
    QFile::copy(testData("maps/DOCKS.THM"), path("data/DOCKS.THM"));
    for (const char* sub : {"testpoly", "info"}) {
      const QString from = testData(QStringLiteral("coverage/testpoly_ws/") + sub);
      QDir().mkpath(path(QStringLiteral("data/") + sub));
      for (const QString& file : QDir(from).entryList(QDir::Files))
        QFile::copy(from + u'/' + file, path(QStringLiteral("data/%1/%2").arg(sub, file)));
    }
  }

  // The dialog over data/, its tree complete.
  void open(TformMapObjectsFiles& form) {
    ASSERT_TRUE(form.SetFolder(path("data")));
    ASSERT_TRUE(form.WaitForTree());
  }

  QTreeWidget* tree(TformMapObjectsFiles& form) { return form.findChild<QTreeWidget*>("tvFiles"); }

  // The node at "group/entry" or "entry".
  QTreeWidgetItem* node(TformMapObjectsFiles& form, const QString& where) {
    const QStringList parts = where.split(u'/');
    QTreeWidgetItem* found = nullptr;
    QTreeWidget* t = tree(form);
    for (int i = 0; i < t->topLevelItemCount() && !found; ++i)
      if (t->topLevelItem(i)->text(0) == parts[0]) found = t->topLevelItem(i);
    if (found && parts.size() == 2) {
      QTreeWidgetItem* group = found;
      found = nullptr;
      for (int i = 0; i < group->childCount(); ++i)
        if (group->child(i)->text(0) == parts[1]) found = group->child(i);
    }
    EXPECT_NE(found, nullptr) << where.toStdString();
    return found;
  }

  static QStringList texts(const QTreeWidgetItem* parent) {
    QStringList out;
    for (int i = 0; i < parent->childCount(); ++i) out << parent->child(i)->text(0);
    return out;
  }

  static int picture(const QTreeWidgetItem* item) {
    return item->data(0, TformMapObjectsFiles::PictureRole).toInt();
  }

  void shiftClick(TformMapObjectsFiles& form, QTreeWidgetItem* item) {
    QTreeWidget* t = tree(form);
    t->scrollToItem(item);
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::ShiftModifier, t->visualItemRect(item).center());
  }

  static QStringList entries(const TMOFileList& files) {
    QStringList out;
    for (const TMOFile& f : files) out << QFileInfo(f.FileName).fileName() + u':' + EntryText(f);
    return out;
  }
};

// The dialog's parts, and the tree: groups for coverages and drawings holding their classes, the
// other data sets at the top, all sorted by text, each with the picture of its kind or class.
TEST_F(AddThemeDialogTest, ShowsAFolderAsATree) {
  TformMapObjectsFiles form;
  EXPECT_EQ(form.windowTitle(), "Add Cartoveris Theme...");
  const struct {
    const char* name;
    const char* text;
    const char* hint;
  } buttons[] = {{"buttonOk", "&Ok", "Select the file(s) and close the form."},
                 {"buttonCancel", "&Cancel", "Cancel the operation."},
                 {"pnlAll", "All", "Select all of the themes in the current directory."}};
  for (const auto& b : buttons) {
    auto* button = form.findChild<QPushButton*>(b.name);
    ASSERT_NE(button, nullptr) << b.name;
    EXPECT_EQ(button->text(), b.text);
    EXPECT_EQ(button->toolTip(), b.hint);
  }
  EXPECT_TRUE(form.findChild<QPushButton*>("buttonOk")->isDefault());
  auto* sharing = form.findChild<QCheckBox*>("cbSharing");
  ASSERT_NE(sharing, nullptr);
  EXPECT_EQ(sharing->text(), "Shared Write Access");
  EXPECT_EQ(sharing->toolTip(), "Allow other applications to have write access to the dataset.");
  for (const char* name : {"cmbPrevious", "dcDirectory"}) EXPECT_NE(form.findChild<QComboBox*>(name), nullptr);
  EXPECT_NE(form.findChild<QLabel*>("panelSource"), nullptr);
  EXPECT_NE(form.findChild<QWidget*>("dlDirectory"), nullptr);

  open(form);
  QTreeWidget* t = tree(form);
  QStringList top;
  for (int i = 0; i < t->topLevelItemCount(); ++i) top << t->topLevelItem(i)->text(0);
  EXPECT_EQ(top, QStringList({"docks", "landcover", "roads", "testpoly", "world"}));
  EXPECT_EQ(texts(node(form, "roads")), QStringList({"annotation", "arc", "point", "polygon"}));
  EXPECT_EQ(texts(node(form, "testpoly")), QStringList({"arc", "polygon"}));
  const struct {
    const char* where;
    int picture;
  } pictures[] = {{"testpoly", 0},      {"world", 2},         {"landcover", 3},    {"roads/point", 5},
                  {"roads/arc", 6},     {"roads/polygon", 7}, {"roads/annotation", 8}, {"testpoly/polygon", 7},
                  {"roads", 11},        {"docks", 12}};
  for (const auto& p : pictures) EXPECT_EQ(picture(node(form, p.where)), p.picture) << p.where;
}

// Selecting a node names its kind below the tree; a group names nothing.
TEST_F(AddThemeDialogTest, TheKindPanelNamesTheSelectedKind) {
  TformMapObjectsFiles form;
  open(form);
  auto* panel = form.findChild<QLabel*>("panelSource");
  const struct {
    const char* where;
    const char* kind;
  } cases[] = {{"world", "ESRI Shapefile"},         {"roads/polygon", "DXF File"}, {"roads", ""},
               {"testpoly/arc", "ARC/INFO Coverage"}, {"landcover", "Georeferenced Image"},
               {"docks", "Cartoveris Theme"}};
  for (const auto& c : cases) {
    tree(form)->setCurrentItem(node(form, c.where));
    EXPECT_EQ(panel->text(), QLatin1String(c.kind)) << c.where;
  }
}

// Shift-clicks mark and unmark entries; the result lists the marked entries in the order they
// were marked, "All" numbers the rest after them, and unmarking leaves the others' numbers.
TEST_F(AddThemeDialogTest, MarkedEntriesComeInTheOrderTheyWereMarked) {
  TformMapObjectsFiles form;
  open(form);
  shiftClick(form, node(form, "world"));
  shiftClick(form, node(form, "docks"));
  shiftClick(form, node(form, "roads/polygon"));
  EXPECT_EQ(picture(node(form, "world")), 10);
  EXPECT_EQ(form.ChosenCount(), 3);

  // A group is never marked.
  shiftClick(form, node(form, "roads"));
  EXPECT_EQ(picture(node(form, "roads")), 11);
  EXPECT_EQ(form.ChosenCount(), 3);

  shiftClick(form, node(form, "docks"));
  EXPECT_EQ(picture(node(form, "docks")), 12) << "its own picture again";
  form.findChild<QPushButton*>("buttonOk")->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(entries(form.ChosenFiles()), QStringList({"world.shp:world", "roads.dxf:polygon"}));
}

TEST_F(AddThemeDialogTest, AllMarksEveryEntryAfterThoseMarkedAlready) {
  TformMapObjectsFiles form;
  open(form);
  form.ToggleChoice(node(form, "world"));
  form.findChild<QPushButton*>("pnlAll")->click();
  EXPECT_EQ(form.ChosenCount(), 9);
  form.accept();
  EXPECT_EQ(entries(form.ChosenFiles()),
            QStringList({"world.shp:world", "DOCKS.THM:docks", "landcover.gif:landcover", "roads.dxf:annotation",
                         "roads.dxf:arc", "roads.dxf:point", "roads.dxf:polygon", "TESTPOLY.AAT:arc",
                         "TESTPOLY.PAT:polygon"}));
}

// Without marks the selected entry is the result; a selected group gives none. A double click
// on an entry takes it at once, on a group it does not.
TEST_F(AddThemeDialogTest, WithoutMarksTheSelectedEntryIsTheResult) {
  {
    TformMapObjectsFiles form;
    open(form);
    tree(form)->setCurrentItem(node(form, "roads"));
    form.accept();
    EXPECT_TRUE(form.ChosenFiles().isEmpty());
  }
  {
    TformMapObjectsFiles form;
    open(form);
    tree(form)->setCurrentItem(node(form, "testpoly/polygon"));
    form.accept();
    EXPECT_EQ(entries(form.ChosenFiles()), QStringList({"TESTPOLY.PAT:polygon"}));
  }
  {
    TformMapObjectsFiles form;
    open(form);
    emit tree(form)->itemDoubleClicked(node(form, "roads"), 0);
    EXPECT_NE(form.result(), QDialog::Accepted);
    emit tree(form)->itemDoubleClicked(node(form, "landcover"), 0);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(entries(form.ChosenFiles()), QStringList({"landcover.gif:landcover"}));
  }
}

// With a single choice nothing is marked: the selected entry is the result.
TEST_F(AddThemeDialogTest, ASingleChoiceMarksNothing) {
  TformMapObjectsFiles form;
  form.SetMultipleChoice(false);
  form.SetTypeMask(DataSetMask::Shapefiles);
  open(form);
  ASSERT_EQ(tree(form)->topLevelItemCount(), 1) << "only the kind asked for";
  shiftClick(form, node(form, "world"));
  form.findChild<QPushButton*>("pnlAll")->click();
  EXPECT_EQ(form.ChosenCount(), 0);
  EXPECT_EQ(picture(node(form, "world")), 2);
  form.accept();
  EXPECT_EQ(entries(form.ChosenFiles()), QStringList({"world.shp:world"}));
}

// The folder list moves the tree: into a sub-folder and back up again.
TEST_F(AddThemeDialogTest, TheFolderListMovesTheTree) {
  TformMapObjectsFiles form;
  open(form);
  auto* folders = form.findChild<QListWidget*>("dlDirectory");
  auto activate = [&](const QString& text) {
    const QList<QListWidgetItem*> found = folders->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    emit folders->itemActivated(found.first());
    ASSERT_TRUE(form.WaitForTree());
  };
  activate("testpoly");
  EXPECT_EQ(form.Folder(), QDir(path("data/testpoly")).absolutePath());
  EXPECT_EQ(tree(form)->topLevelItemCount(), 0) << "a coverage's own folder holds no data set";
  activate("..");
  EXPECT_EQ(form.Folder(), QDir(path("data")).absolutePath());
  EXPECT_EQ(tree(form)->topLevelItemCount(), 5);
  EXPECT_EQ(TformMapObjectsFiles::CurrentFolder(), form.Folder()) << "the next dialog opens here";
}

// The folder of the first result joins the previous folders, once, and the next run of the
// program finds it in the settings; a previous folder that is gone is reported and dropped.
TEST_F(AddThemeDialogTest, PreviousFolders) {
  EXPECT_TRUE(TformMapObjectsFiles::PreviousFolders().isEmpty());
  for (int pass = 0; pass < 2; ++pass) {
    TformMapObjectsFiles form;
    open(form);
    tree(form)->setCurrentItem(node(form, "world"));
    form.accept();
  }
  const QStringList data{QDir(path("data")).absolutePath()};
  EXPECT_EQ(TformMapObjectsFiles::PreviousFolders(), data);
  TServerInitialize nextRun(path("machine.ini"), path("user.ini"));
  SetServerInitialize(&nextRun);
  EXPECT_EQ(TformMapObjectsFiles::PreviousFolders(), data);
  SetServerInitialize(settings.get());
  TformMapObjectsFiles::AddPreviousFolder(path("gone"));
  TformMapObjectsFiles::AddPreviousFolder(path("data"));
  EXPECT_EQ(TformMapObjectsFiles::PreviousFolders(), QStringList({path("gone")}) + data) << "not moved when there";

  TformMapObjectsFiles form;
  auto* previous = form.findChild<QComboBox*>("cmbPrevious");
  ASSERT_EQ(previous->count(), 2);
  EXPECT_EQ(previous->currentIndex(), -1);
  emit previous->activated(0);
  EXPECT_EQ(messages("ERROR"), QStringList({"Unknown directory : \"" + path("gone") + "\"."}));
  EXPECT_EQ(previous->count(), 1);
  EXPECT_EQ(TformMapObjectsFiles::PreviousFolders().size(), 1);

  emit previous->activated(0);
  EXPECT_EQ(form.Folder(), QDir(path("data")).absolutePath());
}

// Add Theme: the chosen data sets become themes in the order chosen, a drawing class with the
// shape of its class, a theme file through the map's interpreter, sharing as ticked.
TEST_F(AddThemeDialogTest, AddsTheChosenDataSetsToTheMap) {
  TformMapObjectsFiles::CurrentFolder() = path("data");
  QStringList imported;
  dialogs.setFormHandler([&](QDialog& shown) {
    auto& form = static_cast<TformMapObjectsFiles&>(shown);
    EXPECT_TRUE(form.WaitForTree());
    form.ToggleChoice(node(form, "roads/polygon"));
    form.ToggleChoice(node(form, "docks"));
    form.ToggleChoice(node(form, "testpoly/arc"));
    form.ToggleChoice(node(form, "world"));
    form.findChild<QCheckBox*>("cbSharing")->setChecked(true);
    form.findChild<QPushButton*>("buttonOk")->click();
    return form.result() == QDialog::Accepted;
  });
  const int added = AddThemesThroughDialog(manager, nullptr, [&](const QString& file) {
    imported << QFileInfo(file).fileName();
    return true;
  });
  EXPECT_EQ(added, 4);
  EXPECT_EQ(imported, QStringList({"DOCKS.THM"}));
  ASSERT_EQ(manager.LayerCount(), 3) << messages().join("\n").toStdString();
  // Each theme goes on top: the last chosen is first.
  EXPECT_EQ(names(), QStringList({"World", "Testpoly", "Roads"}));
  EXPECT_EQ(manager.GetLayer(2)->Shape, shapePolygon);
  EXPECT_EQ(manager.GetLayer(1)->Shape, shapeArc);
  EXPECT_TRUE(manager.GetLayer(0)->Sharing) << "shared write access applies to shapefiles";
  for (int i = 0; i < manager.LayerCount(); ++i)
    EXPECT_TRUE(manager.GetLayer(i)->IsVisible) << "a theme the user adds is shown: " << i;
  EXPECT_EQ(messages("FORM"), QStringList({"Add Cartoveris Theme..."}));

  // Cancel adds nothing.
  dialogs.setFormHandler([](QDialog& shown) {
    shown.reject();
    return false;
  });
  EXPECT_EQ(AddThemesThroughDialog(manager, nullptr, {}), 0);
  EXPECT_EQ(manager.LayerCount(), 3);
}

// Locating a moved data set: the dialog offers only the missing file's kind, with one choice;
// a coverage is located as its folder, and a located data set loads from there.
TEST_F(AddThemeDialogTest, LocatesAMovedDataSetOfOneKind) {
  TformMapObjectsFiles::CurrentFolder() = path("data");
  QStringList offered;
  int pick = 0;
  dialogs.setFormHandler([&](QDialog& shown) {
    auto& form = static_cast<TformMapObjectsFiles&>(shown);
    EXPECT_TRUE(form.WaitForTree());
    EXPECT_FALSE(form.MultipleChoice());
    offered.clear();
    auto* t = tree(form);
    for (QTreeWidgetItemIterator it(t); *it; ++it) offered << (*it)->text(0);
    form.ToggleChoice(*QTreeWidgetItemIterator(t));
    EXPECT_EQ(form.ChosenCount(), 0);
    QTreeWidgetItemIterator it(t);
    for (int i = 0; i < pick; ++i) ++it;
    t->setCurrentItem(*it);
    form.accept();
    return true;
  });

  QString chosen;
  ASSERT_TRUE(LocateThroughAddThemeDialog(path("old/WORLD.SHP"), false, chosen));
  EXPECT_EQ(offered, QStringList({"world"}));
  EXPECT_EQ(QFileInfo(chosen), QFileInfo(path("data/world.shp")));

  pick = 1;  // the first class of the drawing
  ASSERT_TRUE(LocateThroughAddThemeDialog(path("old/ROADS.DXF"), false, chosen));
  EXPECT_EQ(offered, QStringList({"roads", "annotation", "arc", "point", "polygon"}));
  EXPECT_EQ(QFileInfo(chosen), QFileInfo(path("data/roads.dxf")));

  ASSERT_TRUE(LocateThroughAddThemeDialog(path("old/testpoly"), true, chosen));
  EXPECT_EQ(offered, QStringList({"testpoly", "arc", "polygon"}));
  EXPECT_EQ(QFileInfo(chosen), QFileInfo(path("data/testpoly")));

  // Through the layer manager: the moved coverage loads from the folder picked.
  manager.LocateDialog = [](const QString&, const QString& filter, QString& picked) {
    return LocateThroughAddThemeDialog(picked, filter.isEmpty(), picked);
  };
  dialogs.setAnswers({"yes"});
  QString moved = path("old/TESTPOLY.PAT");
  ASSERT_TRUE(manager.LocateFile(moved, true, true));
  EXPECT_TRUE(manager.AddLayerFile(moved, true, false, false, 0, {}, {}, true, false, shapeUnknown, true))
      << messages().join("\n").toStdString();
  EXPECT_EQ(names(), QStringList({"Testpoly"}));

  // Nothing picked: not located.
  dialogs.setFormHandler([](QDialog& shown) {
    shown.accept();
    return true;
  });
  EXPECT_FALSE(LocateThroughAddThemeDialog(path("old/WORLD.SHP"), false, chosen));
}

}  // namespace
