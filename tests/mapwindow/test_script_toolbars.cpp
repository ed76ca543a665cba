// Toolbars, buttons, separators, menus and menu items built by scripts: what each command adds,
// the names and parents it refuses, the scripts the controls run, hiding, and the enabling rule.
#include <QAction>
#include <QImage>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include "mapwindow/script_controls.h"
#include "map_window_fixture.h"

namespace {

// Extends the map window fixture with helpers that write script files into the test's directory,
// read the window interpreter's variables, find a toolbar page's tab and make square bitmaps.
class ScriptToolbarsTest : public MapWindowTest {
protected:
  // The lines are joined and ended with CR LF and written as UTF-8; a failed open marks the test
  // failed but still returns the path, so the script that names it simply finds nothing.
  QString write(const QString& name, const QStringList& lines) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    return path;
  }
  // Reads through the window's own interpreter, the one the buttons and menu items run their
  // scripts in.
  QString var(const QString& name) { return window->Interpreter().VariableValue(name); }
  // Gives -1 when no child has that name, since indexOf of a null widget finds no tab, so callers
  // assert the result is at least 0.
  int tabOf(const QString& page) { return window->pgcToolbar->indexOf(window->findChild<QWidget*>(page)); }
  // Makes a solid red square of side by side pixels saved as BMP; here 16 pixels is taken as a
  // menu glyph and 20 is not.
  QString glyph(const QString& name, int side) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, "BMP"));
    return path;
  }
};

TEST_F(ScriptToolbarsTest, AScriptBuildsAToolbarPageWhoseControlsRunTheirScripts) {
  // Each run adds one "+" to the variable ran, so the count of pluses shows how many times a
  // control ran the script.
  const QString hello = write("hello.scr", {"variable default,ran,%ran%+"});
  run({"add_toolbar Edit,Editing,true",
       "add_seperator Edit,sepFirst,false",  // nothing to separate yet
       "add_button Edit,btnHello,Say$hello," + hello + ",",
       "add_seperator Edit,sepSecond,false",
       "add_button NoSuchBar,btnLost,Lost," + hello + ",",
       "add_button Edit,btnHello,Twice," + hello + ",",
       "add_menu mnuEdit,&Edit,150,Editing",
       "add_menu mnuEdit,Again,1,Again",
       "add_menuitem mnuEdit,mniHello,Hello,0,Says$hello," + hello,
       "add_menuseperator mnuEdit,mniLine,false",
       "add_menuitem NoSuchMenu,mniLost,Lost,0,Lost," + hello});
  // The page of toolbar Edit is named "ts" plus the toolbar's name, and its tab shows the caption
  // given to add_toolbar.
  const int tab = tabOf("tsEdit");
  ASSERT_GE(tab, 0);
  EXPECT_EQ(window->pgcToolbar->tabText(tab), "Editing");
  EXPECT_NE(window->pgcToolbar->currentIndex(), tab) << "the page that was active stays active";
  auto* bar = window->findChild<QToolBar*>("Edit");
  ASSERT_TRUE(bar);
  // The first separator was dropped because the bar was still empty, the lost and duplicate
  // buttons were refused, so only the button and the later separator remain.
  ASSERT_EQ(bar->actions().size(), 2) << "the button and the second separator";
  EXPECT_TRUE(bar->actions()[1]->isSeparator());
  EXPECT_EQ(window->findChildren<QToolButton*>("btnHello").size(), 1);
  EXPECT_FALSE(window->findChild<QObject*>("btnLost"));
  EXPECT_FALSE(window->findChild<QObject*>("mniLost"));
  auto* menu = window->findChild<QMenu*>("mnuEdit");
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->title(), "&Edit") << "the second add_menu with the name does nothing";
  ASSERT_EQ(menu->actions().size(), 2);
  EXPECT_TRUE(menu->actions()[1]->isSeparator());

  // Clearing ran first makes the two expectations below count from zero.
  window->Interpreter().SetVariable("ran", "");
  window->ToolButton("btnHello")->click();
  EXPECT_EQ(var("ran"), "+");
  window->MenuAction("mniHello")->trigger();
  EXPECT_EQ(var("ran"), "++") << "the menu item's script ran in the window's interpreter";

  // hide_component reaches both toolbar buttons and menu items by name, while hide_toolbar takes
  // the page's name, not the toolbar's.
  run({"hide_component btnHello,true", "hide_toolbar tsEdit,true", "hide_component mniHello,true"});
  EXPECT_FALSE(bar->actions()[0]->isVisible());
  EXPECT_FALSE(window->pgcToolbar->isTabVisible(tab));
  EXPECT_FALSE(window->MenuAction("mniHello")->isVisible());
  // Showing the page again keeps the tab at the index it had, so the stored tab is still valid.
  run({"hide_toolbar tsEdit,false"});
  EXPECT_TRUE(window->pgcToolbar->isTabVisible(tab));
  // The refused names and parents in the first run are dropped without any message.
  EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

// The Custom page starts hidden; a script addresses its toolbar as tbCustom, and the page with tab
// name tsCustom appears as soon as anything is placed on it.
TEST_F(ScriptToolbarsTest, TheCustomPageShowsOnceAScriptPutsSomethingOnIt) {
  const int custom = tabOf("tsCustom");
  ASSERT_GE(custom, 0);
  EXPECT_FALSE(window->pgcToolbar->isTabVisible(custom));
  run({"add_seperator tbCustom,sepStart,true"});  // force lets a script start a toolbar with one
  EXPECT_TRUE(window->pgcToolbar->isTabVisible(custom));
}

// The two empty fields before the path skip arguments; the 16-pixel glyph becomes the item's icon
// and the 20-pixel one is left out.
TEST_F(ScriptToolbarsTest, AMenuGlyphOfAnotherSizeThanTheMenuImagesIsIgnored) {
  run({"add_menu mnuTools2,Tools2,150,",
       "add_menuitem mnuTools2,mniSmall,Small,0,,," + glyph("small.bmp", 16),
       "add_menuitem mnuTools2,mniLarge,Large,0,,," + glyph("large.bmp", 20)});
  ASSERT_TRUE(window->MenuAction("mniSmall"));
  EXPECT_FALSE(window->MenuAction("mniSmall")->icon().isNull());
  EXPECT_TRUE(window->MenuAction("mniLarge")->icon().isNull());
}

// With no current theme, use 0 enables a button whatever identifier it names, bit 1 needs a theme,
// bit 2 passes, and 24 (bits 8 and 16) fails.
TEST_F(ScriptToolbarsTest, ButtonsAreEnabledByTheirUseBitsAndThemeIdentifier) {
  run({"add_button tbCustom,btnAlways,Always,,,0,NOT_THIS_ID", "add_button tbCustom,btnTheme,Theme,,,1",
       "add_button tbCustom,btnMapLayer,Map layer,,,2", "add_button tbCustom,btnLines,Lines with a selection,,,24"});
  // Enabling is worked out only when the command states are updated, not when the buttons are
  // added.
  window->UpdateCommandStates();
  EXPECT_TRUE(window->ToolButton("btnAlways")->isEnabled());
  EXPECT_FALSE(window->ToolButton("btnTheme")->isEnabled()) << "no current theme";
  EXPECT_TRUE(window->ToolButton("btnMapLayer")->isEnabled()) << "without a theme IsMapLayer counts as true";
  EXPECT_FALSE(window->ToolButton("btnLines")->isEnabled());
}

TEST(ScriptControlEnabling, EveryUseBitMustHoldAndThenTheThemeIdentifier) {
  TScriptControlFacts lines;
  lines.hasTheme = true;
  lines.shape = shapeArc;
  lines.selected = 2;
  lines.layerID = "ROADS";
  // A copy of lines that differs only in its point shape, so a failure can be put down to the
  // non-point bit alone.
  TScriptControlFacts points = lines;
  points.shape = shapePoint;
  const TScriptControlFacts none;
  // Each case holds a reference to lines, points or none, which stay alive for the whole loop.
  const struct {
    const char* what;
    const TScriptControlFacts& facts;
    int use;
    const char* layerID;
    bool enabled;
  } cases[] = {
      {"use 0 ignores the identifier", none, 0, "OTHER", true},
      {"non-point with a selection", lines, 24, "", true},
      {"a point theme fails bit 4", points, 24, "", false},
      {"no selection fails bit 3", none, 8, "", false},
      {"exactly one selected", lines, 512, "", false},
      {"the identifier must match", lines, 1, "ROADS", true},
      {"another identifier", lines, 1, "RIVERS", false},
      {"editing not allowed", lines, 4, "", false},
      {"nothing to undo", lines, 256, "", false},
  };
  // Example: lines has two features selected, so use 512, which wants exactly one, gives false,
  // while use 24 passes both the selection bit and the non-point bit.
  for (const auto& c : cases)
    EXPECT_EQ(ScriptControlEnabled(c.facts, c.use, QLatin1String(c.layerID)), c.enabled) << c.what;
}

}  // namespace
