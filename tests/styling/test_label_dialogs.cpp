// The label renderer and label placer dialogs, driven through the dialog seam: the fields they
// offer and select, what "&Ok" writes, the text symbol edited at once, and the placer's
// background renderer added, edited and deleted on the theme.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include "component/label_placer_renderer.h"
#include "component/label_renderer.h"
#include "component/value_map_renderer.h"
#include "renderer_dialog_support.h"
#include "stylingwindows/colour_panel.h"
#include "stylingwindows/label_placer_dialog.h"
#include "stylingwindows/label_renderer_dialog.h"
#include "stylingwindows/value_map_dialog.h"

// Field names are shown upper-cased, so "kind" selects "KIND". A rotation field that is missing
// from the table selects nothing and is written back as empty.
TEST_F(RendererDialogTest, LabelRendererSelectsItsFieldsAndWritesAMissingOneEmpty) {
  TLayer* layer = points({"a"});
  ASSERT_NE(layer, nullptr);
  cv::mc::LabelRenderer renderer;
  renderer.setField("kind");
  renderer.setRotationField("ANGLE");  // not in the table
  renderer.setHeightField("COUNT");
  renderer.setLegendText("Kinds");
  renderer.setSplineText(false);
  TformLabelRenderer form;
  form.Renderer = &renderer;
  form.Layer = layer;
  form.FormShow();
  // The label field has no blank entry; the placement fields do; a shapefile has no pseudo-fields.
  EXPECT_EQ(comboTexts(form.cmbField), (QStringList{"KIND", "COUNT"}));
  EXPECT_EQ(comboTexts(form.cmbFitted), (QStringList{"", "KIND", "COUNT"}));
  EXPECT_EQ(form.cmbField->currentText(), "KIND");
  EXPECT_EQ(form.cmbHeight->currentText(), "COUNT");
  // "ANGLE" has no entry, so no entry is selected rather than the first one.
  EXPECT_EQ(form.cmbRotation->currentIndex(), -1);
  EXPECT_EQ(form.cmbFitted->currentIndex(), 0);  // an empty field selects the blank entry
  EXPECT_EQ(form.editDisplay->text(), "Kinds");
  // Flipping only applies to splined text, so the flip box stays disabled until the spline box is
  // checked.
  EXPECT_FALSE(form.checkboxFlipText->isEnabled());
  form.checkboxSplineText->setChecked(true);
  EXPECT_TRUE(form.checkboxFlipText->isEnabled());

  form.checkboxFlipText->setChecked(true);
  form.checkboxAllowDuplicates->setChecked(true);
  form.cmbYOffset->setCurrentText("COUNT");
  EXPECT_TRUE(press(form, "btnOk"));
  EXPECT_EQ(renderer.field(), "KIND");
  EXPECT_EQ(renderer.rotationField(), "");
  EXPECT_EQ(renderer.fittedField(), "");
  EXPECT_EQ(renderer.yOffsetField(), "COUNT");
  EXPECT_TRUE(renderer.splineText());
  EXPECT_TRUE(renderer.flipText());
  EXPECT_TRUE(renderer.allowDuplicates());
}

// A coverage theme adds the pseudo-fields $TEXT, $FIT, $SIZE, $OFFSETX and $OFFSETY to the label
// and placement combos. Rotation offers none of them. A field such as "$TEXT" is therefore
// selected like any table field.
TEST_F(RendererDialogTest, ACoverageOffersItsPseudoFields) {
  TLayer coverage(layerCoverage, path("cover"), "Cover");
  cv::mc::LabelRenderer renderer;
  renderer.setField("$TEXT");
  TformLabelRenderer form;
  form.Renderer = &renderer;
  form.Layer = &coverage;
  form.FormShow();
  EXPECT_TRUE(comboTexts(form.cmbField).contains("$TEXT"));
  EXPECT_EQ(form.cmbField->currentText(), "$TEXT");
  EXPECT_TRUE(comboTexts(form.cmbFitted).contains("$FIT"));
  EXPECT_TRUE(comboTexts(form.cmbHeight).contains("$SIZE"));
  EXPECT_TRUE(comboTexts(form.cmbXOffset).contains("$OFFSETX"));
  EXPECT_TRUE(comboTexts(form.cmbYOffset).contains("$OFFSETY"));
  for (const char* pseudo : {"$TEXT", "$FIT", "$SIZE", "$OFFSETX", "$OFFSETY"})
    EXPECT_FALSE(comboTexts(form.cmbRotation).contains(pseudo)) << pseudo;
}

// The first editor is dismissed with false, and the symbol still equals its copy taken before. The
// second is accepted. Both openings are logged as forms titled "Text Symbol Editor".
TEST_F(RendererDialogTest, TheFontPanelEditsTheTextSymbolAtOnceAndOnlyOnOk) {
  TLayer* layer = points({"a"});
  ASSERT_NE(layer, nullptr);
  cv::mc::LabelRenderer renderer;
  cv::mc::TextSymbol before = renderer.symbol(0);
  TformLabelRenderer form;
  form.Renderer = &renderer;
  form.Layer = layer;
  form.FormShow();
  onForm<QDialog>([](QDialog& editor) {
    EXPECT_EQ(editor.windowTitle(), "Text Symbol Editor");
    return false;
  });
  form.FontClick();
  EXPECT_TRUE(renderer.symbol(0) == before);
  onForm<QDialog>([](QDialog&) { return true; });
  form.FontClick();
  EXPECT_TRUE(messages("FORM").count("Text Symbol Editor") == 2);
}

// The height is shown with two decimals, while the width keeps its six, so the two edits are
// formatted differently. The display box shows the value field.
TEST_F(RendererDialogTest, LabelPlacerShowsOffsetsAndWritesEveryControl) {
  TLayer* layer = points({"a"});
  ASSERT_NE(layer, nullptr);
  cv::mc::LabelPlacerRenderer placer;
  placer.setField("KIND");
  placer.setValueField("COUNT");
  placer.setSymbolHeight(2.5);
  placer.setSymbolWidth(1.123456);
  placer.setPlaceOn(true);
  TformLabelPlacerRenderer form;
  form.Renderer = &placer;
  form.Layer = layer;
  form.FormShow();
  EXPECT_EQ(form.editSymbolHeight->text(), "2.50");
  EXPECT_EQ(form.editSymbolWidth->text(), "1.123456");
  EXPECT_EQ(form.editDisplay->text(), "COUNT");
  EXPECT_TRUE(form.radiobuttonPlaceOn->isChecked());
  EXPECT_EQ(form.panelBackgroundRenderer->text(), "None");

  form.editSymbolHeight->setText("tall");  // not a number: 0
  form.editSymbolWidth->setText("4");
  // Placement is exclusive: choosing below clears on and above, as the checks after Ok show.
  form.radiobuttonPlaceBelow->setChecked(true);
  form.checkboxMaskLabels->setChecked(true);
  form.panelColour->setColour(QColor(10, 20, 30));
  // An emptied display box clears the value field.
  form.editDisplay->setText("");
  EXPECT_TRUE(press(form, "btnOk"));
  EXPECT_EQ(placer.symbolHeight(), 0);
  EXPECT_EQ(placer.symbolWidth(), 4);
  EXPECT_TRUE(placer.placeBelow());
  EXPECT_FALSE(placer.placeOn());
  EXPECT_FALSE(placer.placeAbove());
  EXPECT_TRUE(placer.maskLabels());
  EXPECT_EQ(placer.maskColour(), QColor(10, 20, 30));
  EXPECT_EQ(placer.valueField(), "");
}

// Adding a background asks for a renderer kind. The one created is registered on the layer as a
// background renderer that shares the placer's pointer. Deleting it removes both.
TEST_F(RendererDialogTest, ThePlacersBackgroundIsAddedEditedAndDeletedOnTheTheme) {
  TLayer* layer = railroads();
  ASSERT_NE(layer, nullptr);
  cv::mc::LabelPlacerRenderer placer;
  TformLabelPlacerRenderer form;
  form.Renderer = &placer;
  form.Layer = layer;
  form.FormShow();

  // A line theme offers no dot density: the answer does not fit and nothing is added.
  dialogs.setAnswers({"Dot Density", "Value Map"});
  form.btnAddBackground->click();
  EXPECT_EQ(placer.backgroundRenderer(), nullptr);
  EXPECT_EQ(layer->BackgroundRendererCount(), 0);
  form.btnAddBackground->click();
  auto* values = dynamic_cast<cv::mc::ValueMapRenderer*>(placer.backgroundRenderer().get());
  ASSERT_NE(values, nullptr);
  // On a line theme the new value map draws line symbols.
  EXPECT_EQ(values->symbolType(), cv::mc::symbolLine);
  EXPECT_EQ(form.panelBackgroundRenderer->text(), "Value Map");
  ASSERT_EQ(layer->BackgroundRendererCount(), 1);
  EXPECT_EQ(layer->BackgroundRenderer(0)->Kind, rendererValueMap);
  EXPECT_EQ(layer->BackgroundRenderer(0)->Renderer, placer.backgroundRenderer());

  // Edit opens the background's own dialog; its Cancel puts the background back as it was.
  onForm<TformValueMapRenderer>([](TformValueMapRenderer& dialog) {
    dialog.editValueCount->setValue(4);
    return press(dialog, "btnCancel");
  });
  form.btnEditBackground->click();
  EXPECT_EQ(values->valueCount(), 0);
  onForm<TformValueMapRenderer>([](TformValueMapRenderer& dialog) {
    dialog.editValueCount->setValue(2);
    return press(dialog, "btnOk");
  });
  form.btnEditBackground->click();
  EXPECT_EQ(values->valueCount(), 2);

  form.btnDeleteBackground->click();
  EXPECT_EQ(placer.backgroundRenderer(), nullptr);
  EXPECT_EQ(form.panelBackgroundRenderer->text(), "None");
  EXPECT_EQ(layer->BackgroundRendererCount(), 0);
}
