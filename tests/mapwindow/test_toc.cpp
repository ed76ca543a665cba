// The table of contents: rows and check boxes, legends and row heights, moving entries by
// dragging, themes dragged from another map and files dropped from the desktop, the theme
// chooser, and the current theme across script runs.
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include "component/class_breaks_renderer.h"
#include "component/layer.h"
#include "component/dot_density_renderer.h"
#include "component/value_map_renderer.h"
#include "document/legend_painter.h"
#include "map_window_fixture.h"

namespace {

// Puts three themes on the map; each added theme goes on top, so the rows read Docks, World, Roads
// and Docks is index 0 in the layer manager too.
class TocTest : public MapWindowTest {
protected:
  // The window is shown so that clicks, drags and context menus sent to the list's viewport land
  // on laid-out rows.
  void SetUp() override {
    MapWindowTest::SetUp();
    roads = addTheme("vector/railroads.shp", "Roads");
    world = addTheme("vector/world.shp", "World");
    docks = addTheme("vector/cycle_hire.shp", "Docks");  // on top
    window->show();
  }

  // Row texts from top to bottom, which leave out themes that have no row.
  QStringList rows() const {
    QStringList texts;
    for (int i = 0; i < window->layertocView->Count(); ++i) texts << window->layertocView->ItemText(i);
    return texts;
  }
  // Theme names in the layer manager's order, index 0 first; unlike rows() this includes themes
  // with no row.
  QStringList themeOrder() {
    QStringList names;
    for (int i = 0; i < manager().LayerCount(); ++i) names << manager().GetLayer(i)->Name();
    return names;
  }

  // Drags an entry of source (row) into the list, over the target row, and drops it there.
  bool dropEntry(TLayerTOC& target, const TLayerTOC& source, int sourceRow, int targetRow) {
    // The events only borrow the data, so it is owned here until the drop is over.
    std::unique_ptr<QMimeData> data(source.EntryMimeData(sourceRow));
    const QPoint at = target.RowRect(targetRow).center();
    // A drag enter followed by a move, as during a real drag; the move's acceptance is what tells
    // whether the list would take the entry at that row.
    QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target.viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target.viewport(), &move);
    // A refused move returns without dropping, so a refused drag never changes the list.
    if (!move.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target.viewport(), &drop);
    // The result is the list's answer to the drop; dropping the current entry on its own row gives
    // false.
    return drop.isAccepted();
  }

  TLayer* roads = nullptr;
  TLayer* world = nullptr;
  TLayer* docks = nullptr;
};

// An inaccessible theme gets no row at all, while an invisible one keeps its row with the box
// unchecked, so Roads becomes row 1 and is unchecked.
TEST_F(TocTest, RowsFollowTheDrawingOrderAndLeaveOutInaccessibleThemes) {
  EXPECT_EQ(rows(), (QStringList{"Docks", "World", "Roads"}));
  EXPECT_TRUE(toc().Checked(0));
  world->Accessible = false;
  roads->IsVisible = false;
  // Changing the flags alone does not update the list; Rebuild is what reads them again.
  toc().Rebuild();
  EXPECT_EQ(rows(), (QStringList{"Docks", "Roads"}));
  EXPECT_FALSE(toc().Checked(1));
}

TEST_F(TocTest, ClickingTheCheckBoxSwitchesTheTheme) {
  // A click on row 1's box both makes World current and switches it off, in the theme, its source
  // layer and the drawn picture.
  QTest::mouseClick(toc().viewport(), Qt::LeftButton, Qt::NoModifier, toc().CheckBoxRect(1).center());
  EXPECT_EQ(toc().ItemIndex(), 1);
  EXPECT_FALSE(toc().Checked(1));
  EXPECT_FALSE(world->IsVisible);
  EXPECT_FALSE(world->SourceLayer->visible());
  EXPECT_FALSE(window->mapView->PictureCurrent()) << "the map is drawn again";

  QTest::mouseClick(toc().viewport(), Qt::LeftButton, Qt::NoModifier, toc().CheckBoxRect(1).center());
  EXPECT_TRUE(world->IsVisible);
  EXPECT_TRUE(world->SourceLayer->visible());
  // A click on the name makes the row current without switching it.
  QTest::mouseClick(toc().viewport(), Qt::LeftButton, Qt::NoModifier, toc().RowRect(2).center() + QPoint(40, 0));
  EXPECT_EQ(toc().CurrentLayer(), roads);
  EXPECT_TRUE(roads->IsVisible);
}

// Docks is switched off first so that the test can show the unchecked state travels with the entry
// to row 2, along with the current index.
TEST_F(TocTest, DraggingAnEntryMovesItsThemeAndKeepsItsCheck) {
  QTest::mouseClick(toc().viewport(), Qt::LeftButton, Qt::NoModifier, toc().CheckBoxRect(0).center());  // Docks off
  ASSERT_FALSE(toc().Checked(0));
  ASSERT_EQ(toc().ItemIndex(), 0);
  EXPECT_TRUE(dropEntry(toc(), toc(), 0, 2));
  EXPECT_EQ(rows(), (QStringList{"World", "Roads", "Docks"}));
  EXPECT_EQ(themeOrder(), (QStringList{"World", "Roads", "Docks"}));
  // The view's layer list is reordered with the manager's, so index 2 of both holds the same
  // source layer.
  EXPECT_EQ(view().layer(2).get(), docks->SourceLayer.get()) << "the view draws in the same order";
  EXPECT_EQ(toc().ItemIndex(), 2);
  EXPECT_FALSE(toc().Checked(2));
  // Dropping the current entry on its own row does nothing.
  EXPECT_FALSE(dropEntry(toc(), toc(), 2, 2));
  EXPECT_EQ(rows(), (QStringList{"World", "Roads", "Docks"}));
}

// With World hidden from the list, row indices no longer match theme positions, and a move goes to
// the theme place of the target row.
TEST_F(TocTest, MovesUseTheThemesPlacesWhenSomeHaveNoRow) {
  world->Accessible = false;
  toc().Rebuild();
  ASSERT_EQ(rows(), (QStringList{"Docks", "Roads"}));
  toc().MoveEntry(0, 1);
  // Row 1 is Roads at theme place 2, so Docks moves from place 0 to place 2, World slides to the
  // top and stays where it is among the rows.
  EXPECT_EQ(themeOrder(), (QStringList{"World", "Roads", "Docks"}));
  EXPECT_EQ(rows(), (QStringList{"Roads", "Docks"}));
  // Moving a row onto itself, to a row past the end, or from a negative row all leave the order
  // unchanged.
  toc().MoveEntry(1, 1);
  toc().MoveEntry(0, 5);
  toc().MoveEntry(-1, 0);
  EXPECT_EQ(themeOrder(), (QStringList{"World", "Roads", "Docks"}));
}

TEST_F(TocTest, ARefusedMoveChangesNothing) {
  // The handler is consulted before the move; clearing allow cancels it before either the rows or
  // the themes change.
  toc().OnChangePosition = [](TLayerTOC*, int, bool& allow, int) { allow = false; };
  toc().MoveEntry(0, 2);
  EXPECT_EQ(rows(), (QStringList{"Docks", "World", "Roads"}));
  EXPECT_EQ(themeOrder(), (QStringList{"Docks", "World", "Roads"}));
}

// A second map with the same connections stands in for another window; its list starts empty.
TEST_F(TocTest, AThemeDraggedFromAnotherMapIsAddedFromTheSameFile) {
  TfrmMap other(nullptr, &connections);
  other.FixViewSize(QSize(200, 150));
  other.show();
  TLayerTOC& target = *other.layertocView;
  // An empty list has no rows: the drop lands below the last row.
  std::unique_ptr<QMimeData> data(toc().EntryMimeData(1));
  EXPECT_TRUE(target.AcceptsEntry(data.get(), -1));
  EXPECT_TRUE(target.DropEntry(data.get(), -1));
  // The other map opens its own theme from the file, so the source map still has three.
  ASSERT_EQ(other.layermanagerMap->LayerCount(), 1);
  EXPECT_EQ(other.layermanagerMap->GetLayer(0)->Filename(), world->Filename());
  EXPECT_EQ(target.Count(), 1);
  EXPECT_EQ(manager().LayerCount(), 3) << "the source map keeps its theme";
  // Data that names no list is refused.
  QMimeData stranger;
  stranger.setData(TLayerTOC::EntryMimeType(), "12345,0");
  EXPECT_FALSE(target.AcceptsEntry(&stranger, 0));
}

// Of the two files only the shapefile becomes a theme; the returned count is 1, and the new theme
// lands on top as row 0.
TEST_F(TocTest, FilesDroppedFromTheDesktopAreAddedWhenTheyAreThemes) {
  const int added = toc().AddDroppedFiles({QUrl::fromLocalFile(testData("vector/NY8_utm18.shp")),
                                           QUrl::fromLocalFile(testData("vector/cycle_hire_xy.csv"))});
  EXPECT_EQ(added, 1);
  EXPECT_EQ(toc().Count(), 4);
  EXPECT_EQ(toc().ItemText(0), "NY8_utm18");
}

// Row 0 is current first, so the right-click on row 1 has to change the current theme before the
// menu opens.
TEST_F(TocTest, ARightClickOnAThemeMakesItCurrentAndOpensItsMenu) {
  toc().SelectRow(0);
  const QPoint at = toc().RowRect(1).center();
  QContextMenuEvent request(QContextMenuEvent::Mouse, at, toc().viewport()->mapToGlobal(at));
  QApplication::sendEvent(toc().viewport(), &request);
  EXPECT_EQ(toc().CurrentLayer(), world);
  ASSERT_NE(window->pmuTheme, nullptr);
  EXPECT_TRUE(window->pmuTheme->isVisible());
  QStringList items;
  // Separators are skipped so that only the named commands are compared, in menu order.
  for (QAction* item : window->pmuTheme->actions())
    if (!item->isSeparator()) items << item->objectName();
  EXPECT_EQ(items, (QStringList{"mniThemeExtent", "mniSelectedExtent", "mniThemeProperties", "mniViewFeatures",
                                "mniViewSelectedFeatures", "mniMoveToTop", "mniMoveToBottom", "mniRemoveTheme",
                                "mniSaveThemeAs", "mniBuildSpatialIndex"}));
  // The menu is closed before an item is triggered.
  window->pmuTheme->hide();

  // Its items act on the theme that was clicked.
  window->MenuAction("mniMoveToTop")->trigger();
  // The item moves World, the theme that was right-clicked, to the top, not Docks, which was
  // current before.
  EXPECT_EQ(rows(), (QStringList{"World", "Docks", "Roads"}));

  // Below the last row there is no theme and no menu.
  const QPoint empty(10, toc().RowRect(2).bottom() + 20);
  // A right click below every row selects no theme and opens no menu.
  QContextMenuEvent below(QContextMenuEvent::Mouse, empty, toc().viewport()->mapToGlobal(empty));
  QApplication::sendEvent(toc().viewport(), &below);
  EXPECT_FALSE(window->pmuTheme->isVisible());
}

// The chooser's answer is matched by theme name, Roads returns that theme, and a cancelled dialog
// returns null.
TEST_F(TocTest, TheThemeChooserListsTheCandidatesInOrder) {
  dialogs.setAnswers({"Roads"});
  EXPECT_EQ(TLayerTOC::ChooseLayer("Select Records Using...", &manager(), docks, true), roads);
  ASSERT_EQ(dialogs.records().size(), 1);
  EXPECT_EQ(dialogs.records()[0].caption, "Select Records Using...");
  dialogs.setAnswers({"!cancel"});
  EXPECT_EQ(TLayerTOC::ChooseLayer("Select Records Using...", &manager(), docks, true), nullptr);

  // A manager with no themes offers no candidate, so no dialog is shown and the result is null.
  TLayerManager empty;
  dialogs.clear();
  EXPECT_EQ(TLayerTOC::ChooseLayer("Select Records Using...", &empty, nullptr, false), nullptr);
  EXPECT_TRUE(dialogs.records().isEmpty()) << "no candidate: no dialog";
}

// Three break values 1, 2 and 3 give four classes below, between and above them, each labelled
// with two decimals, under a heading taken from the tag.
TEST_F(TocTest, AClassBreaksLegendShowsItsHeadingAndGeneratedLabels) {
  auto renderer = std::make_shared<cv::mc::ClassBreaksRenderer>();
  renderer->setField("lifeExp");
  renderer->setBreakCount(3);
  for (int i = 0; i < 3; ++i) renderer->setBreakValue(i, i + 1);
  renderer->setTag("Roads");
  const std::vector<TLegendRow> rows = LegendRows(renderer.get(), rendererClassBreaks, cv::mc::Symbol());
  QStringList texts;
  for (const TLegendRow& row : rows) texts << row.text;
  EXPECT_EQ(texts, (QStringList{"Roads", "< 1.00", "1.00 - 2.00", "2.00 - 3.00", "> 3.00"}));
  EXPECT_EQ(rows[0].kind, TLegendRowKind::Heading);
  EXPECT_EQ(rows[1].kind, TLegendRowKind::Symbol);

  world->SetRenderer(renderer, rendererClassBreaks);
  world->Expanded = true;
  docks->Expanded = false;
  toc().Relayout();
  // World is expanded with five legend rows of 18 pixels, so its row is ItemHeight + 10 + 90; the
  // collapsed Docks row adds only 8.
  EXPECT_EQ(toc().RowHeight(1), toc().ItemHeight + 10 + 5 * 18);
  EXPECT_EQ(toc().RowHeight(0), toc().ItemHeight + 8);

  // Labels kept in the tag text replace the generated ones.
  renderer->setTag("Life expectancy,short,middling,long,longest");
  texts.clear();
  for (const TLegendRow& row : LegendRows(renderer.get(), rendererClassBreaks, cv::mc::Symbol())) texts << row.text;
  EXPECT_EQ(texts, (QStringList{"Life expectancy", "short", "middling", "long", "longest"}));
}

// A value map with a default gives a heading row, the default row, and one row per value.
TEST(Legend, RowsOfValueMapsDotDensityAndPlainThemes) {
  cv::mc::ValueMapRenderer values;
  values.setValueCount(2);
  values.setValue(0, "A");
  values.setValue(1, "B");
  values.setUseDefault(true);
  auto texts = [](const std::vector<TLegendRow>& rows) {
    QStringList list;
    for (const TLegendRow& row : rows) list << row.text;
    return list;
  };
  EXPECT_EQ(texts(LegendRows(&values, rendererValueMap, {})), (QStringList{"", "(default)", "A", "B"}));
  // For a value map the labels come first in the tag and the heading last, so Soils is the heading
  // and Alpha and Beta replace A and B.
  values.setTag("Alpha,Beta,Soils");
  EXPECT_EQ(texts(LegendRows(&values, rendererValueMap, {})), (QStringList{"Soils", "(default)", "Alpha", "Beta"}));
  // The four rows at 18 pixels each give 72.
  EXPECT_EQ(MeasureLegend(&values, rendererValueMap, 18), 4 * 18);

  // A dot density legend shows the field's name, then the value of one dot to two decimals.
  cv::mc::DotDensityRenderer dots;
  dots.setField("POP");
  dots.setDotValue(2.5);
  const auto dotRows = LegendRows(&dots, rendererDotDensity, {});
  EXPECT_EQ(texts(dotRows), (QStringList{"POP", "2.50"}));
  EXPECT_EQ(dotRows[0].kind, TLegendRowKind::Symbol) << "with a background the field has the theme's swatch";
  EXPECT_EQ(dotRows[1].kind, TLegendRowKind::DotValue);

  // Without a renderer the legend is a single theme row, while a group theme takes no legend
  // height.
  EXPECT_EQ(LegendRows(nullptr, rendererNone, {}).size(), 1u);
  EXPECT_EQ(LegendRows(nullptr, rendererNone, {})[0].kind, TLegendRowKind::Theme);
  EXPECT_EQ(MeasureLegend(nullptr, rendererGroup, 18), 0);
}

// The swatch's centre pixel shows the fill colour, and with a transparent fill it shows the
// background colour passed in instead.
TEST(Legend, SwatchesShowTheSymbolsColour) {
  QImage picture(18, 18, QImage::Format_ARGB32);
  picture.fill(Qt::white);
  cv::mc::Symbol fill(cv::mc::symbolFill);
  fill.setColour(QColor(200, 30, 30));
  fill.setOutline(false);
  {
    QPainter painter(&picture);
    DrawSymbolSwatch(painter, picture.rect(), fill, Qt::white, true);
  }
  EXPECT_EQ(picture.pixelColor(9, 9), QColor(200, 30, 30));
  cv::mc::Symbol hollow = fill;
  hollow.setStyle(cv::mc::fillTransparent);
  picture.fill(Qt::white);
  {
    QPainter painter(&picture);
    DrawSymbolSwatch(painter, picture.rect(), hollow, QColor(0, 0, 255), true);
  }
  EXPECT_EQ(picture.pixelColor(9, 9), QColor(0, 0, 255)) << "the map's background shows through";
}

// Running a script keeps the current theme unless one of its commands chose another; a row index
// past the end or a false flag leaves no theme current.
TEST_F(TocTest, TheCurrentThemeSurvivesAScriptUnlessATocCommandChoseOne) {
  toc().SelectRow(1);
  run({"info nothing$chosen"});
  EXPECT_EQ(toc().CurrentLayer(), world);
  // The list is out of its updating state once the run ends.
  EXPECT_FALSE(toc().Updating()) << "the list repaints after the run";

  run({"toc_index 2"});
  EXPECT_EQ(toc().CurrentLayer(), roads);
  run({"toc_index 7"});
  EXPECT_EQ(toc().ItemIndex(), -1) << "an index past the end selects none";

  run({"toc_layer cycle_hire.shp,true"});
  EXPECT_EQ(toc().CurrentLayer(), docks) << "found by its file name";
  run({"toc_layer cycle_hire.shp,false"});
  EXPECT_EQ(toc().ItemIndex(), -1);

  // After toc_move 0,-1 the top theme, Docks, ends at the bottom.
  run({"toc_move 0,-1"});
  EXPECT_EQ(themeOrder(), (QStringList{"World", "Roads", "Docks"}));
}

}  // namespace
