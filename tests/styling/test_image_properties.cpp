// The Image Theme Properties dialog: what it shows of an image theme and what Ok writes back.

#include <QCheckBox>
#include <QColorDialog>
#include <QLineEdit>
#include <QPushButton>

#include "../document/test_layer_support.h"
#include "component/colour.h"
#include "stylingwindows/colour_panel.h"
#include "stylingwindows/image_properties_dialog.h"

namespace {

class ImagePropertiesTest : public LayerTest {
protected:
  TLayer* image() {
    EXPECT_TRUE(add(testData("raster/L7_ETMs.tif"), "Landsat"));
    TLayer* layer = manager.FindLayer("Landsat", false);
    layer->MaxScale = 2000000;
    layer->MinScale = 12500.6;
    layer->Expanded = true;
    layer->PrintInLegend = false;
    layer->SetTransparent(true);
    layer->SetTransparentColour(255);
    return layer;
  }
};

// Ok copies the edited boxes back onto the layer. The layer's colour 255 shows as red (255, 0, 0)
// in the panel. The blue picked in the colour dialog is written back as 16711680, so the stored
// integer carries red in its low byte and blue in its high byte.
TEST_F(ImagePropertiesTest, ShowsTheThemeAndOkWritesItBack) {
  TLayer* landsat = image();
  dialogs.setFormHandler([&](QDialog& form) {
    // The colour panel's click opens a QColorDialog through the same seam, so this handler sees
    // that dialog as well as the properties form.
    if (auto* colours = dynamic_cast<QColorDialog*>(&form)) {
      EXPECT_EQ(colours->currentColor(), QColor(255, 0, 0)) << "starts at the panel's colour";
      colours->setCurrentColor(QColor(0, 0, 255));
      return true;
    }
    auto& f = dynamic_cast<TformImageProperties&>(form);
    EXPECT_EQ(f.windowTitle(), "Image Theme Properties");
    EXPECT_EQ(f.edtFilename->text(), testData("raster/L7_ETMs.tif"));
    EXPECT_TRUE(f.edtFilename->isReadOnly());
    EXPECT_EQ(f.editName->text(), "Landsat");
    EXPECT_TRUE(f.checkboxDrawScale->isChecked());
    EXPECT_EQ(f.editMaxScale->text(), "2000000");
    // A MinScale of 12500.6 is shown rounded to a whole number.
    EXPECT_EQ(f.editMinScale->text(), "12501");
    EXPECT_TRUE(f.cbExpanded->isChecked());
    EXPECT_FALSE(f.cbPrint->isChecked());
    EXPECT_TRUE(f.chkTransparent->isChecked());
    EXPECT_EQ(f.pnlTransparentColour->colour(), QColor(255, 0, 0));

    f.editName->setText("Scene");
    f.checkboxDrawScale->setChecked(false);
    // A min scale that is not a number is written back as 0.
    f.editMinScale->setText("none");
    f.cbExpanded->setChecked(false);
    f.cbPrint->setChecked(true);
    f.pnlTransparentColour->click();
    f.findChild<QPushButton*>("btnOk")->click();
    return f.result() == QDialog::Accepted;
  });
  TformImageProperties form(*landsat, &manager);
  EXPECT_TRUE(form.Execute());
  EXPECT_EQ(landsat->Name(), "Scene");
  EXPECT_EQ(landsat->MaxScale, 2000000) << "the draw-scale box is not consulted";
  EXPECT_EQ(landsat->MinScale, 0);
  EXPECT_FALSE(landsat->Expanded);
  EXPECT_TRUE(landsat->PrintInLegend);
  EXPECT_TRUE(landsat->Transparent());
  EXPECT_EQ(landsat->TransparentColour(), 16711680);
}

// Name, transparency and colour are changed before Cancel. The layer afterwards still has its
// name, its transparency and its colour 255, so nothing is written until Ok.
TEST_F(ImagePropertiesTest, CancelWritesNothing) {
  TLayer* landsat = image();
  dialogs.setFormHandler([](QDialog& form) {
    auto& f = dynamic_cast<TformImageProperties&>(form);
    f.editName->setText("Scene");
    f.chkTransparent->setChecked(false);
    f.pnlTransparentColour->setColour(Qt::green);
    f.findChild<QPushButton*>("btnCancel")->click();
    return f.result() == QDialog::Accepted;
  });
  TformImageProperties form(*landsat, &manager);
  EXPECT_FALSE(form.Execute());
  EXPECT_EQ(landsat->Name(), "Landsat");
  EXPECT_TRUE(landsat->Transparent());
  EXPECT_EQ(landsat->TransparentColour(), 255);
}

}  // namespace
