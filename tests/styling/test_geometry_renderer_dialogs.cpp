// The dialogs of the geometry-processing renderers, driven through the dialog seam: what they show
// from the renderer, what "Ok" writes back, the buffer's line group, the dissolve's "<none>", and
// that nothing but "Ok" closes them.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <functional>

#include "../document/test_layer_support.h"
#include "styling/renderer_catalogue.h"
#include "stylingwindows/renderer_dialogs.h"
#include "stylingwindows/symbol_style_list.h"
#include "symbology/boundary_renderer.h"
#include "symbology/buffer_renderer.h"
#include "symbology/dangles_renderer.h"
#include "symbology/dissolve_renderer.h"
#include "symbology/intersection_renderer.h"

namespace {

class GeometryRendererDialogsTest : public LayerTest {
protected:
  void SetUp() override {
    LayerTest::SetUp();
    RegisterRendererDialogs();
    ASSERT_TRUE(add(testData("vector/world.shp"), "World"));
    ASSERT_TRUE(add(testData("vector/railroads.shp"), "Rail"));
    world = manager.FindLayer("World", false);
    rail = manager.FindLayer("Rail", false);
    ASSERT_TRUE(world && rail);
  }

  // Opens the kind's dialog on renderer for layer; act fills it in (and presses what it likes)
  // before "Ok" is pressed, unless it returns false. True when the dialog was accepted.
  bool edit(TLayerRendererType kind, TLayer& layer, std::shared_ptr<cv::mc::Renderer> renderer,
            const std::function<bool(QDialog&)>& act) {
    const TRendererDialog dialog = RendererDialogFor(kind);
    EXPECT_TRUE(dialog) << kind;
    if (!dialog) return false;
    dialogs.setFormHandler([&](QDialog& form) {
      shown = form.windowTitle();
      if (act(form)) form.findChild<QPushButton*>("btnOk")->click();
      return form.result() == QDialog::Accepted;
    });
    const bool accepted = dialog(nullptr, layer, renderer);
    dialogs.setFormHandler({});
    return accepted;
  }

  template <class Widget>
  static Widget* child(QDialog& form, const char* name) {
    auto* widget = form.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  static QString text(QDialog& form, const char* name) { return child<QLineEdit>(form, name)->text(); }
  static void setText(QDialog& form, const char* name, const QString& value) {
    child<QLineEdit>(form, name)->setText(value);
  }

  TLayer* world = nullptr;
  TLayer* rail = nullptr;
  QString shown;
};

TEST_F(GeometryRendererDialogsTest, BufferShowsAndWritesEveryBox) {
  auto buffer = std::make_shared<cv::sym::R_Buffer>();
  buffer->setRendererType(2);
  buffer->setDistance(1234.5678901);
  buffer->setField("pop");
  buffer->setDisplay("Zones");
  buffer->setMarkerOffset(0.25);
  ASSERT_TRUE(edit(rendererBuffer, *rail, buffer, [&](QDialog& form) {
    EXPECT_TRUE(child<QRadioButton>(form, "radioField")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(form, "radioDistance")->isChecked());
    EXPECT_EQ(text(form, "editDistance"), "1234.56789");  // "0.######"
    EXPECT_EQ(text(form, "editOffset"), "0.25");
    EXPECT_EQ(text(form, "editDisplay"), "Zones");
    // Numeric fields of the theme, and the renderer's own field as it stands.
    auto* field = child<QComboBox>(form, "comboField");
    EXPECT_EQ(field->currentText(), "pop");
    EXPECT_EQ(field->findText("cat"), 0);
    EXPECT_EQ(field->findText("EXSDESC"), -1);  // a text field
    EXPECT_TRUE(child<QGroupBox>(form, "groupLines")->isEnabled());  // a line theme

    child<QRadioButton>(form, "radioDistance")->setChecked(true);
    setText(form, "editDistance", "250");
    setText(form, "editOffset", "ten");  // not a number: 0
    field->setCurrentText("cat");
    child<QCheckBox>(form, "checkShortenLines")->setChecked(true);
    child<QCheckBox>(form, "checkUseMarker")->setChecked(true);
    child<QCheckBox>(form, "checkBackground")->setChecked(true);
    setText(form, "editDisplay", "Rail zones");
    return true;
  }));
  EXPECT_EQ(shown, "Buffer Renderer");
  EXPECT_EQ(buffer->rendererType(), 1);
  EXPECT_EQ(buffer->distance(), 250);
  EXPECT_EQ(buffer->markerOffset(), 0);
  EXPECT_EQ(buffer->field(), "cat");
  EXPECT_TRUE(buffer->shortenLines());
  EXPECT_TRUE(buffer->useMarker());
  EXPECT_TRUE(buffer->background());
  EXPECT_EQ(buffer->display(), "Rail zones");
  ASSERT_TRUE(buffer->symbol());
  EXPECT_EQ(buffer->symbol()->symbolType(), cv::mc::symbolFill);
}

// On a polygon theme the line group is disabled, and its values go through unchanged.
TEST_F(GeometryRendererDialogsTest, BufferOnAreasKeepsTheLineGroupDisabledAndItsValues) {
  auto buffer = std::make_shared<cv::sym::R_Buffer>();
  buffer->setShortenLines(true);
  buffer->setMarkerOffset(3);
  ASSERT_TRUE(edit(rendererBuffer, *world, buffer, [&](QDialog& form) {
    EXPECT_FALSE(child<QGroupBox>(form, "groupLines")->isEnabled());
    return true;
  }));
  EXPECT_TRUE(buffer->shortenLines());
  EXPECT_EQ(buffer->markerOffset(), 3);
}

TEST_F(GeometryRendererDialogsTest, DissolveStoresNoneAsAnEmptyLabelFieldAndShowsItAgain) {
  auto dissolve = std::make_shared<cv::sym::R_Dissolve>();
  dissolve->setDissolveField("continent");
  dissolve->setLabelField("name_long");
  dissolve->setDissolveFieldType(1);
  ASSERT_TRUE(edit(rendererDissolve, *world, dissolve, [&](QDialog& form) {
    auto* label = child<QComboBox>(form, "comboLabelField");
    EXPECT_EQ(label->itemText(0), "<none>");
    EXPECT_EQ(label->currentText(), "name_long");
    EXPECT_EQ(child<QComboBox>(form, "comboDissolveField")->findText("pop"), -1);  // a double field
    EXPECT_FALSE(child<QCheckBox>(form, "checkStringField")->isChecked());
    child<QCheckBox>(form, "checkStringField")->setChecked(true);
    child<QCheckBox>(form, "checkLabelParts")->setChecked(true);
    label->setCurrentIndex(0);
    return true;
  }));
  EXPECT_EQ(shown, "Dissolve Renderer");
  EXPECT_EQ(dissolve->labelField(), "");
  EXPECT_EQ(dissolve->dissolveFieldType(), 0);
  EXPECT_TRUE(dissolve->labelOnParts());
  EXPECT_EQ(dissolve->dissolveField(), "continent");
  ASSERT_TRUE(dissolve->symbol());
  EXPECT_EQ(dissolve->symbol()->symbolType(), cv::mc::symbolFill);  // of the polygon theme

  ASSERT_TRUE(edit(rendererDissolve, *world, dissolve, [&](QDialog& form) {
    EXPECT_EQ(child<QComboBox>(form, "comboLabelField")->currentText(), "<none>");
    return true;
  }));
  EXPECT_EQ(dissolve->labelField(), "");

  // On a line theme the symbol becomes a line symbol.
  auto lines = std::make_shared<cv::sym::R_Dissolve>();
  ASSERT_TRUE(edit(rendererDissolve, *rail, lines, [](QDialog&) { return true; }));
  EXPECT_EQ(lines->symbol()->symbolType(), cv::mc::symbolLine);
}

// The swatches and the font panel open the symbol editors on a copy of their symbol, of the kind
// the renderer draws: Ok in the editor keeps the edit, Cancel leaves the symbol as it was, and the
// dialog's "Ok" writes them to the renderer.
TEST_F(GeometryRendererDialogsTest, SwatchesAndFontPanelEditTheirSymbols) {
  auto buffer = std::make_shared<cv::sym::R_Buffer>();
  const std::optional<cv::mc::Symbol> marker = buffer->marker();
  ASSERT_TRUE(marker);
  std::vector<int> edited;
  ASSERT_TRUE(edit(rendererBuffer, *rail, buffer, [&](QDialog& form) {
    if (form.objectName() == "formSymbolEditor") {
      edited.push_back(child<TSymbolStyleList>(form, "cmbStyle")->symbolType());
      child<QSpinBox>(form, "edtSize")->setValue(marker->size() == 17 ? 18 : 17);
      return edited.size() == 1;  // the buffer symbol's edit is kept, the marker's cancelled
    }
    child<QPushButton>(form, "pnlSymbol")->click();
    child<QPushButton>(form, "pnlMarker")->click();
    return true;
  }));
  EXPECT_EQ(edited, (std::vector<int>{cv::mc::symbolFill, cv::mc::symbolMarker}));
  ASSERT_TRUE(buffer->symbol());
  EXPECT_EQ(buffer->symbol()->size(), marker->size() == 17 ? 18 : 17);
  EXPECT_EQ(buffer->marker(), marker);

  auto dissolve = std::make_shared<cv::sym::R_Dissolve>();
  edited.clear();
  ASSERT_TRUE(edit(rendererDissolve, *rail, dissolve, [&](QDialog& form) {
    if (form.objectName() == "formSymbolEditor") {
      edited.push_back(child<TSymbolStyleList>(form, "cmbStyle")->symbolType());
      return false;
    }
    if (form.objectName() == "formTextSymbolEditor") {
      child<QComboBox>(form, "cmbVertical")->setCurrentIndex(0);
      return true;
    }
    child<QPushButton>(form, "pnlSymbol")->click();
    child<QPushButton>(form, "pnlFont")->click();
    return true;
  }));
  EXPECT_EQ(edited, (std::vector<int>{cv::mc::symbolLine}));  // of the line theme
  EXPECT_EQ(dissolve->textSymbol().verticalAlignment(), cv::mc::alignTop);
}

// The three dialogs of numbers and a switch: what they show and what "Ok" writes, in a table.
TEST_F(GeometryRendererDialogsTest, BoundaryDanglesAndIntersectionWriteTheirNumbers) {
  auto boundary = std::make_shared<cv::sym::R_Boundary>();
  boundary->setTolerance(0.000000000125);
  ASSERT_TRUE(edit(rendererBoundary, *world, boundary, [&](QDialog& form) {
    EXPECT_EQ(text(form, "editTolerance"), "0.0000000001");  // "0.##########"
    setText(form, "editTolerance", "0.5");
    setText(form, "editCleanTolerance", "x");
    child<QCheckBox>(form, "checkCleanShapes")->setChecked(true);
    return true;
  }));
  EXPECT_EQ(shown, "Boundary Renderer");
  EXPECT_EQ(boundary->tolerance(), 0.5);
  EXPECT_EQ(boundary->cleanTolerance(), 0);
  EXPECT_TRUE(boundary->cleanShapes());
  EXPECT_EQ(boundary->symbol()->symbolType(), cv::mc::symbolLine);

  auto dangles = std::make_shared<cv::sym::R_Dangles>();
  ASSERT_TRUE(edit(rendererDangles, *rail, dangles, [&](QDialog& form) {
    setText(form, "editTolerance", "12.5");
    setText(form, "editSize", "300");
    return true;
  }));
  EXPECT_EQ(shown, "Dangles Renderer");
  EXPECT_EQ(dangles->tolerance(), 12.5);
  EXPECT_EQ(dangles->size(), 300);

  auto intersection = std::make_shared<cv::sym::R_Intersection>();
  ASSERT_TRUE(edit(rendererIntersection, *rail, intersection, [&](QDialog& form) {
    setText(form, "editSize", "40");
    child<QCheckBox>(form, "checkTouching")->setChecked(true);
    return true;
  }));
  EXPECT_EQ(shown, "Intersection Renderer");
  EXPECT_EQ(intersection->size(), 40);
  EXPECT_TRUE(intersection->touching());
  EXPECT_EQ(intersection->symbol()->symbolType(), cv::mc::symbolFill);
}

// The close box and Escape leave the dialog open; only "Ok" closes it, with every edit in force.
TEST_F(GeometryRendererDialogsTest, OnlyOkClosesTheDialog) {
  auto dangles = std::make_shared<cv::sym::R_Dangles>();
  ASSERT_TRUE(edit(rendererDangles, *rail, dangles, [&](QDialog& form) {
    form.show();
    setText(form, "editSize", "7");
    EXPECT_FALSE(form.close());
    form.reject();
    EXPECT_TRUE(form.isVisible());
    form.findChild<QPushButton*>("btnOk")->click();
    EXPECT_FALSE(form.isVisible());
    return false;
  }));
  EXPECT_EQ(dangles->size(), 7);
}

}  // namespace
