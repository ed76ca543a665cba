// The class breaks, value map, dot density and group renderer dialogs, driven through the dialog
// seam: what they show, what "&Ok" writes into the renderer and its legend texts, and that a
// cancelled dialog leaves the renderer as it was.

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "component/class_breaks_renderer.h"
#include "component/colour.h"
#include "component/dot_density_renderer.h"
#include "component/group_renderer.h"
#include "component/label_placer_renderer.h"
#include "component/label_renderer.h"
#include "component/value_map_renderer.h"
#include "renderer_dialog_support.h"
#include "stylingwindows/class_breaks_dialog.h"
#include "stylingwindows/classification_dialogs.h"
#include "stylingwindows/colour_panel.h"
#include "stylingwindows/dot_density_dialog.h"
#include "stylingwindows/group_renderer_dialog.h"
#include "stylingwindows/renderer_dialogs.h"
#include "stylingwindows/symbol_editor.h"
#include "stylingwindows/value_map_dialog.h"

namespace {

// Builds a class breaks renderer on "pop" with one break per value, in order. The count is set
// first so each index exists, and the renderer then has one class more than it has breaks: {10,
// 20} gives three classes.
cv::mc::ClassBreaksRenderer breaksAt(std::initializer_list<double> values) {
  cv::mc::ClassBreaksRenderer r;
  r.setField("pop");
  r.setBreakCount(int(values.size()));
  int i = 0;
  for (double v : values) r.setBreakValue(i++, v);
  return r;
}

}  // namespace

TEST_F(RendererDialogTest, ClassBreaksGridShowsRangesBreaksAndTheLastOpenClass) {
  TLayer* layer = world();
  ASSERT_NE(layer, nullptr);
  auto renderer = breaksAt({10, 20});
  renderer.setTag("People,few,some,many");
  TformClassBreaksRenderer form;
  // FormShow fills the widgets from Renderer and Layer, so both are set before it is called.
  form.Renderer = &renderer;
  form.Layer = layer;
  form.FormShow();
  // Only numeric fields are offered.
  EXPECT_EQ(comboTexts(form.cmbField), (QStringList{"area_km2", "pop", "lifeExp", "gdpPercap"}));
  EXPECT_EQ(form.cmbField->currentText(), "pop");
  EXPECT_EQ(form.editBreakCount->value(), 2);
  // Two breaks give three rows: below the first break, between the two, and the last open class
  // above 20, whose break column reads "N/A". Numbers show with two decimals.
  EXPECT_EQ(column(form.grdBreaks, 1), (QStringList{"< 10.00", "10.00 - 20.00", "> 20.00"}));
  EXPECT_EQ(column(form.grdBreaks, 2), (QStringList{"10.00", "20.00", "N/A"}));
  // The tag holds the display heading first and then one label per class, so
  // "People,few,some,many" splits into "People" and three labels. RendererTag joins them back in
  // that order.
  EXPECT_EQ(column(form.grdBreaks, 3), (QStringList{"few", "some", "many"}));
  EXPECT_EQ(form.editDisplay->text(), "People");
  EXPECT_EQ(form.RendererTag(), "People,few,some,many");
  EXPECT_FALSE(form.grdBreaks->isHidden());
  EXPECT_TRUE(form.pnlNoBreaks->isHidden());

  // No breaks: the panel stands in for the grid.
  form.editBreakCount->setValue(0);
  // The value change alone swaps the grid for the panel; no button is pressed.
  EXPECT_TRUE(form.grdBreaks->isHidden());
  EXPECT_FALSE(form.pnlNoBreaks->isHidden());
  EXPECT_EQ(form.pnlNoBreaks->text(), "No Breaks Defined");
}

TEST_F(RendererDialogTest, ChangingTheBreakCountAddsZerosAndKeepsTheFirstBreaks) {
  auto renderer = breaksAt({10, 20});
  TformClassBreaksRenderer form;
  form.Renderer = &renderer;
  form.FormShow();
  // Growing from 2 to 4 breaks appends breaks of 0 and keeps 10 and 20. The change reaches the
  // renderer at once.
  form.editBreakCount->setValue(4);
  ASSERT_EQ(renderer.breakCount(), 4);
  EXPECT_EQ(column(form.grdBreaks, 2), (QStringList{"10.00", "20.00", "0.00", "0.00", "N/A"}));
  // Shrinking back drops the last breaks rather than the first, and the symbol count follows as
  // breaks plus one.
  form.editBreakCount->setValue(2);
  EXPECT_EQ(renderer.breakCount(), 2);
  EXPECT_EQ(renderer.breakValue(0), 10);
  EXPECT_EQ(renderer.breakValue(1), 20);
  EXPECT_EQ(renderer.symbolCount(), 3);
}

TEST_F(RendererDialogTest, ClassBreaksOkWritesTypedBreaksFieldAndLabels) {
  TLayer* layer = world();
  ASSERT_NE(layer, nullptr);
  auto renderer = breaksAt({10, 20});
  // The handler runs once the dialog is up: it edits cells and fields, then presses "btnOk", and
  // EditComponentRenderer returns true because the dialog was accepted.
  onForm<TformClassBreaksRenderer>([](TformClassBreaksRenderer& form) {
    form.grdBreaks->item(0, 2)->setText("15.5");
    form.grdBreaks->item(1, 2)->setText("lots");  // not a number: 0
    form.grdBreaks->item(2, 3)->setText("top, and more");
    form.editDisplay->setText("Heading");
    form.cmbField->setCurrentText("lifeExp");
    return press(form, "btnOk");
  });
  ASSERT_TRUE(EditComponentRenderer(nullptr, *layer, renderer, rendererClassBreaks, true));
  // "15.5" is read as a number and "lots" falls back to 0. The labels of the first two rows stay
  // empty, which gives the two empty entries in the tag.
  EXPECT_EQ(renderer.breakValue(0), 15.5);
  EXPECT_EQ(renderer.breakValue(1), 0);
  EXPECT_EQ(renderer.field(), "lifeExp");
  // A comma inside a label would shift the labels after it.
  EXPECT_EQ(renderer.tag(), "Heading,,,top; and more");
}

TEST_F(RendererDialogTest, ACancelledDialogPutsEveryChangeBack) {
  TLayer* layer = world();
  ASSERT_NE(layer, nullptr);
  auto breaks = breaksAt({10, 20});
  breaks.setTag("People,a,b,c");
  // The break count change and the ramp both alter the renderer while the form is open, so
  // equality with this copy shows that Cancel restores the renderer and does not merely skip a
  // write.
  const cv::mc::ClassBreaksRenderer before = breaks;
  onForm<TformClassBreaksRenderer>([](TformClassBreaksRenderer& form) {
    form.editBreakCount->setValue(5);  // acts on the renderer at once
    form.btnRamp->click();
    return press(form, "btnCancel");
  });
  EXPECT_FALSE(EditComponentRenderer(nullptr, *layer, breaks, rendererClassBreaks, true));
  EXPECT_TRUE(breaks.equals(before));

  cv::mc::ValueMapRenderer values;
  values.setField("continent");
  values.setValueCount(1);
  values.setValue(0, "Asia");
  const cv::mc::ValueMapRenderer valuesBefore = values;
  onForm<TformValueMapRenderer>([](TformValueMapRenderer& form) {
    form.editValueCount->setValue(3);
    form.grdValues->item(0, 1)->setText("Europe");
    // WriteGrid pushes the typed "Europe" into the renderer before Cancel, so the restore covers
    // grid edits as well as the count change.
    form.WriteGrid();
    return press(form, "btnCancel");
  });
  EXPECT_FALSE(EditComponentRenderer(nullptr, *layer, values, rendererValueMap, true));
  EXPECT_TRUE(values.equals(valuesBefore));
}

TEST_F(RendererDialogTest, ValueMapKeepsValueLabelsAndDisplayInTheTag) {
  TLayer* layer = world();
  ASSERT_NE(layer, nullptr);
  cv::mc::ValueMapRenderer renderer;
  renderer.setField("continent");
  renderer.setValueCount(2);
  renderer.setValue(0, "A");
  renderer.setValue(1, "B");
  // With two values the tag holds two labels and then the heading: ",,Soils" means both labels are
  // empty and the display text is "Soils".
  renderer.setTag(",,Soils");
  TformValueMapRenderer form;
  form.Renderer = &renderer;
  form.Layer = layer;
  form.FormShow();
  // Every field is offered.
  EXPECT_TRUE(comboTexts(form.cmbField).contains("name_long"));
  EXPECT_TRUE(comboTexts(form.cmbField).contains("pop"));
  EXPECT_EQ(form.cmbField->currentText(), "continent");
  EXPECT_EQ(column(form.grdValues, 1), (QStringList{"A", "B"}));
  EXPECT_EQ(form.editDisplay->text(), "Soils");
  // WriteGrid copies the grid's label cells into the tag and keeps the heading last.
  form.WriteGrid();
  // Empty display cells take their values.
  EXPECT_EQ(renderer.tag(), "A,B,Soils");

  // A third value comes empty; the labels stay with their values and the display text stays last.
  form.grdValues->item(1, 2)->setText("Bees");
  // The count change also takes in the label just typed into the grid, which is why "Bees" appears
  // in the tag.
  form.editValueCount->setValue(3);
  EXPECT_EQ(renderer.valueCount(), 3);
  EXPECT_EQ(renderer.value(2), "");
  EXPECT_EQ(renderer.tag(), "A,Bees,,Soils");
  // Shrinking to one value drops the labels of the removed values but keeps the heading:
  // "A,Soils".
  form.editValueCount->setValue(1);
  EXPECT_EQ(renderer.tag(), "A,Soils");

  // At zero values only the heading remains in the tag, and the panel takes the grid's place.
  form.editValueCount->setValue(0);
  EXPECT_TRUE(form.grdValues->isHidden());
  EXPECT_EQ(form.pnlNoValues->text(), "No Values Defined");
  EXPECT_EQ(renderer.tag(), "Soils");
}

TEST_F(RendererDialogTest, SearchListsEachValueOnceWhateverItsCaseAndOneEmptyEntryLast) {
  // The five values searched under KIND are two spellings of x, a repeated x, an empty value and
  // b.
  TLayer* layer = points({"x", "", "X", "b", "x"});
  ASSERT_NE(layer, nullptr);
  cv::mc::ValueMapRenderer renderer;
  renderer.setField("KIND");
  renderer.setTag("Kinds");
  TformValueMapRenderer form;
  form.Renderer = &renderer;
  form.Layer = layer;
  form.FormShow();
  form.btnSearch->click();
  // "x" and "X" collapse into one entry and the repeated "x" adds nothing. The non-empty entries
  // come in order, b before x, and the single empty entry follows them.
  EXPECT_EQ(listTexts(form.lstValues), (QStringList{"b", "x", ""}));

  // Adding the selected entries appends them as values labelled by themselves.
  form.lstValues->item(0)->setSelected(true);
  form.lstValues->item(1)->setSelected(true);
  // Add appends the two selected entries after the existing values and labels each with its own
  // text. The heading stays last in the tag, and the count box follows the new count.
  form.btnAdd->click();
  EXPECT_EQ(renderer.valueCount(), 2);
  EXPECT_EQ(renderer.value(0), "b");
  EXPECT_EQ(renderer.value(1), "x");
  EXPECT_EQ(renderer.tag(), "b,x,Kinds");
  EXPECT_EQ(form.editValueCount->value(), 2);

  // A value dropped on a row with an empty display fills both cells.
  form.DropValue(0, "");
  // Dropping "y" on row 1 replaces its value but not its display "x", which Add had already
  // filled.
  form.DropValue(1, "y");
  EXPECT_EQ(renderer.value(1), "y");
  EXPECT_EQ(form.grdValues->item(1, 2)->text(), "x");  // its display was not empty
}

TEST_F(RendererDialogTest, PaletteColoursEveryValueAndAnEmptyPaletteChangesNothing) {
  TLayer* layer = world();
  ASSERT_NE(layer, nullptr);
  cv::mc::ValueMapRenderer renderer;
  renderer.setValueCount(3);
  for (int i = 0; i < 3; ++i) renderer.setValue(i, QString::number(i));
  QFile palette(path("one.mpl"));
  ASSERT_TRUE(palette.open(QIODevice::WriteOnly));
  palette.write("255\r\n");  // one colour for three values: it repeats
  palette.close();
  QFile empty(path("empty.mpl"));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();

  TformValueMapRenderer form;
  form.Renderer = &renderer;
  form.Layer = layer;
  form.FormShow();
  // setAnswers queues the file prompt's answers in order: the first click gets the empty palette
  // and the second the one-colour file.
  dialogs.setAnswers({path("empty.mpl"), path("one.mpl")});
  const QColor before = renderer.symbol(0).colour();
  form.btnColours->click();
  // An empty palette leaves the symbols untouched.
  EXPECT_EQ(renderer.symbol(0).colour(), before);
  form.btnColours->click();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(renderer.symbol(i).colour(), cv::mc::colourFromValue(255)) << i;
  // The prompt's title is recorded under "INPUT", which shows the palette came through the file
  // prompt.
  EXPECT_TRUE(messages("INPUT").contains("Cartoveris Palette File..."));
}

TEST_F(RendererDialogTest, DotDensityShowsAndWritesItsSettings) {
  TLayer* layer = world();
  ASSERT_NE(layer, nullptr);
  cv::mc::DotDensityRenderer renderer;
  renderer.setField("pop");
  renderer.setDotValue(250000);
  renderer.setDotSize(3);
  TformDotDensityRenderer form;
  form.Renderer = &renderer;
  form.Layer = layer;
  form.FormShow();
  EXPECT_EQ(form.cmbField->currentText(), "pop");
  // The dot value shows with two decimals, and the size box is capped at 10.
  EXPECT_EQ(form.editDotBreak->text(), "250000.00");
  EXPECT_EQ(form.editDotSize->value(), 3);
  EXPECT_EQ(form.editDotSize->maximum(), 10);

  form.cmbField->setCurrentText("area_km2");
  form.editDotBreak->setText("many");
  form.editDotSize->setValue(7);
  form.checkboxDrawBackground->setChecked(true);
  form.panelDotColour->setColour(QColor(1, 2, 3));
  EXPECT_TRUE(press(form, "btnOk"));
  EXPECT_EQ(renderer.field(), "area_km2");
  // "many" is not a number, so the dot value written is 0; the other boxes are written as set.
  EXPECT_EQ(renderer.dotValue(), 0);
  EXPECT_EQ(renderer.dotSize(), 7);
  EXPECT_TRUE(renderer.drawBackground());
  EXPECT_EQ(renderer.dotColour(), QColor(1, 2, 3));
}

TEST_F(RendererDialogTest, GroupAddsListsEditsAndDeletesItsMembers) {
  TLayer* layer = world();
  ASSERT_NE(layer, nullptr);
  auto group = std::make_shared<cv::mc::GroupRenderer>();
  // The group is set as the layer's renderer first, so members added through the form show up
  // among the layer's background renderers as well as in the group.
  layer->SetRenderer(group, rendererGroup);
  TformGroupRenderer form;
  form.Renderer = group.get();
  form.Layer = layer;
  form.FormShow();
  EXPECT_EQ(form.lstRenderers->count(), 0);

  // Each Add asks for a kind and takes the next queued answer, so the two clicks add a value map
  // and then a label placer.
  dialogs.setAnswers({"Value Map", "Label Placer"});
  form.btnAdd->click();
  form.btnAdd->click();
  EXPECT_EQ(listTexts(form.lstRenderers), (QStringList{"Value Map", "Label Placer"}));
  ASSERT_EQ(layer->BackgroundRendererCount(), 2);
  EXPECT_EQ(layer->BackgroundRenderer(0)->Kind, rendererValueMap);
  ASSERT_EQ(group->count(), 2);
  // A new value map draws with the theme's kind of symbol.
  auto* values = dynamic_cast<cv::mc::ValueMapRenderer*>(group->renderer(0).get());
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(values->symbolType(), cv::mc::symbolFill);

  // Edit opens the member's own dialog; a placer from a group may not change its background.
  form.lstRenderers->setCurrentRow(1);
  bool backgroundLocked = false;
  // The handler only inspects the member's dialog and returns false, so that dialog is not
  // accepted.
  onForm<QDialog>([&backgroundLocked](QDialog& dialog) {
    backgroundLocked = dialog.windowTitle() == "Label Placer Renderer" &&
                       !dialog.findChild<QPushButton*>("btnAddBackground")->isEnabled() &&
                       dialog.findChild<QLabel*>("panelBackgroundRenderer")->text() == "None";
    return false;
  });
  form.btnEdit->click();
  EXPECT_TRUE(backgroundLocked);

  form.lstRenderers->setCurrentRow(0);
  // Delete removes the selected member from the list, from the layer's background renderers and
  // from the group together.
  form.btnDelete->click();
  EXPECT_EQ(listTexts(form.lstRenderers), QStringList{"Label Placer"});
  EXPECT_EQ(layer->BackgroundRendererCount(), 1);
  EXPECT_EQ(group->count(), 1);
}

TEST_F(RendererDialogTest, EveryClassificationAndLabelKindHasARegisteredDialog) {
  RegisterRendererDialogs();
  // Each kind must map to a dialog callable that tests true once RegisterRendererDialogs has run.
  for (TLayerRendererType kind : {rendererClassBreaks, rendererDotDensity, rendererLabel, rendererValueMap,
                                  rendererGroup, rendererLabelPlacer})
    EXPECT_TRUE(RendererDialogFor(kind)) << kind;

  // The registered dialog edits the theme's renderer and says whether it was accepted.
  TLayer* layer = world();
  ASSERT_NE(layer, nullptr);
  std::shared_ptr<cv::mc::Renderer> renderer = std::make_shared<cv::mc::DotDensityRenderer>();
  onForm<TformDotDensityRenderer>([](TformDotDensityRenderer& form) {
    form.editDotBreak->setText("12.5");
    return press(form, "btnOk");
  });
  // The callable takes a parent, the layer and the shared renderer, and edits the renderer in
  // place. It returns whether Ok was pressed, and "12.5" is read back as the dot value.
  EXPECT_TRUE(RendererDialogFor(rendererDotDensity)(nullptr, *layer, renderer));
  EXPECT_EQ(static_cast<cv::mc::DotDensityRenderer&>(*renderer).dotValue(), 12.5);
  // The form's title is logged under "FORM" when the dialog is shown.
  EXPECT_TRUE(messages("FORM").contains("Dot Density Renderer"));
}

TEST_F(RendererDialogTest, SymbolsAreEditedWithTheirOwnKindOrTheThemesAndCopiedBackOnOk) {
  TLayer* lines = railroads();
  ASSERT_NE(lines, nullptr);
  // A class's symbol opens with its own kind; Ok copies the edited size back into the class.
  auto breaks = breaksAt({10});
  // The class symbols are fills although the theme is lines, so the editor kind checked below
  // shows which of the two wins.
  breaks.setSymbolType(cv::mc::symbolFill);
  TformClassBreaksRenderer classes;
  classes.Renderer = &breaks;
  classes.Layer = lines;
  classes.FormShow();
  int kind = 0;
  onForm<TformSymbolEditor>([&kind](TformSymbolEditor& editor) {
    kind = editor.SymbolKind();
    editor.findChild<QSpinBox*>("edtSize")->setValue(7);
    return press(editor, "btnOk");
  });
  // Only class 1 is edited: its size becomes 7, while class 0 keeps its own.
  classes.EditClassSymbol(1);
  EXPECT_EQ(kind, shapePolygon);
  EXPECT_EQ(breaks.symbol(1).size(), 7);
  EXPECT_NE(breaks.symbol(0).size(), 7);

  // The value map's default symbol opens with the theme's kind; Cancel leaves it as it was.
  cv::mc::ValueMapRenderer values;
  const cv::mc::Symbol before = values.defaultSymbol();
  TformValueMapRenderer form;
  form.Renderer = &values;
  form.Layer = lines;
  form.FormShow();
  onForm<TformSymbolEditor>([&kind](TformSymbolEditor& editor) {
    kind = editor.SymbolKind();
    editor.findChild<QSpinBox*>("edtSize")->setValue(9);
    return press(editor, "btnCancel");
  });
  // The default symbol opens with the railroads theme's line kind, and Cancel discards the size
  // set to 9.
  form.EditDefaultSymbol();
  EXPECT_EQ(kind, shapeArc);
  EXPECT_TRUE(values.defaultSymbol() == before);
}
