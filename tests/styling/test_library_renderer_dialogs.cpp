// The dialogs of the library's renderers, driven through the dialog seam: what they show, what Ok
// writes, and that nothing but Ok closes them.

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <gtest/gtest.h>

#include "../document/test_layer_support.h"
#include "stylingwindows/access2000_renderer_dialog.h"
#include "stylingwindows/flu_renderer_dialog.h"
#include "stylingwindows/renderer_dialogs.h"
#include "stylingwindows/sql_renderer_dialog.h"
#include "symbology/access2000_renderer.h"
#include "symbology/flu_renderer.h"
#include "symbology/sql_class_breaks_renderer.h"
#include "symbology/sql_value_map_renderer.h"

namespace {

// Every test styles the world theme, while the docks and rails themes are there to be offered as
// other themes. The shapefiles are copied first, so the tests work on their own copies.
class LibraryRendererDialogs : public LayerTest {
protected:
  void SetUp() override {
    LayerTest::SetUp();
    RegisterRendererDialogs();
    ASSERT_TRUE(add(copyShapefile("vector/cycle_hire", "data", "docks"), "docks"));
    ASSERT_TRUE(add(copyShapefile("vector/world", "data", "world"), "world"));
    ASSERT_TRUE(add(copyShapefile("vector/railroads", "data", "rails"), "rails"));
    world = manager.FindLayer("world", false);
    ASSERT_TRUE(world);
  }
  // Runs the kind's registered dialog with handler acting on the form.
  bool run(TLayerRendererType kind, std::shared_ptr<cv::mc::Renderer> renderer,
           const std::function<bool(QDialog&)>& handler) {
    dialogs.setFormHandler(handler);
    // The registered entry is called with no parent widget, the world layer and the shared
    // renderer, and it returns whether the dialog was accepted.
    const bool accepted = RendererDialogFor(kind)(nullptr, *world, renderer);
    // The handler is cleared so that it cannot answer forms opened after this dialog.
    dialogs.setFormHandler({});
    return accepted;
  }
  // Closing through the close box and Escape leaves the form open.
  static void expectOnlyOkCloses(QDialog& form) {
    form.show();
    // After a reject the dialog must still be visible, and the close event must be refused.
    form.reject();
    EXPECT_TRUE(form.isVisible());
    QCloseEvent close;
    QCoreApplication::sendEvent(&form, &close);
    EXPECT_FALSE(close.isAccepted());
  }
  TLayer* world = nullptr;
};

TEST_F(LibraryRendererDialogs, FLUShowsOtherThemesAndWritesEveryControl) {
  auto flu = std::make_shared<cv::sym::R_FLU>();
  flu->setLayer("gone");  // a theme no longer in the map: shown, with no fields
  flu->setMatrix("1=10@2=25");
  flu->setDistance(2.5);
  const bool accepted = run(rendererFLU, flu, [&](QDialog& dialog) {
    auto& form = dynamic_cast<TformFLURenderer&>(dialog);
    EXPECT_EQ(form.windowTitle(), "FLU Renderer");
    QStringList themes;
    for (int i = 0; i < form.cmbLayer->count(); ++i) themes << form.cmbLayer->itemText(i);
    // The styled world theme is left out of the list.
    EXPECT_EQ(themes, QStringList({"rails", "docks"}));  // map order, the top theme first
    // A theme that is no longer in the map is kept as the edit text and offers no fields.
    EXPECT_EQ(form.cmbLayer->currentText(), "gone");
    EXPECT_EQ(form.cmbField->count(), 0);
    EXPECT_EQ(form.lstMatrix->count(), 2);
    // The distance is shown with three decimals.
    EXPECT_EQ(form.edtDistance->text(), "2.500");
    EXPECT_EQ(form.cmbTextField->currentText(), TformFLURenderer::kNone);
    EXPECT_EQ(form.pbSymbol->Symbol()->symbolType(), cv::mc::symbolFill);
    expectOnlyOkCloses(form);

    form.cmbLayer->setEditText("docks");
    EXPECT_GT(form.cmbField->findText("nbikes"), -1);
    form.cmbField->setEditText("nbikes");
    form.modeButtons->button(1)->setChecked(true);
    // A distance that is not a number is written back as 0.
    form.edtDistance->setText("not a number");
    form.edtMaxDistance->setText("12.5");
    form.cmbTextField->setCurrentIndex(form.cmbTextField->findText("name_long"));
    dialogs.setAnswers({"3=40", "yes"});
    form.AddClick();
    form.lstMatrix->setCurrentRow(0);
    form.DelClick();  // removes 1=10
    form.edtDisplay->setText("Near docks");
    form.OkClick();
    return form.result() == QDialog::Accepted;
  });
  EXPECT_TRUE(accepted);
  EXPECT_EQ(flu->mode(), 1);
  EXPECT_EQ(flu->layer(), "docks");
  EXPECT_EQ(flu->field(), "nbikes");
  EXPECT_EQ(flu->distance(), 0);
  EXPECT_EQ(flu->maxDistance(), 12.5);
  // The matrix is stored as its entries joined by "@" in list order. Here 1=10 is deleted and 3=40
  // is appended after 2=25.
  EXPECT_EQ(flu->matrix(), "2=25@3=40");
  EXPECT_EQ(flu->textField(), "name_long");
  EXPECT_EQ(flu->display(), "Near docks");
}

// Ok is refused while no theme key field is chosen. Shrinking the count keeps the leading rows,
// and growing it adds empty rows. A row removed and added again therefore loses its field, and
// gets a new text symbol of height 0.
TEST_F(LibraryRendererDialogs, AdvancedLabelNeedsAThemeFieldAndResizesItsGrid) {
  auto access = std::make_shared<cv::sym::R_Access2000>();
  access->setCount(3);
  for (int i = 0; i < 3; ++i) {
    access->setFields(i, QString("F%1").arg(i));
    access->setDisplays(i, QString("D%1").arg(i));
  }
  access->setDatabase("/Data/Parcels/Register.MDB");
  const bool accepted = run(rendererAccess2000, access, [&](QDialog& dialog) {
    auto& form = dynamic_cast<TformAccess2000Renderer&>(dialog);
    EXPECT_EQ(form.windowTitle(), "Advanced Label Renderer");
    // The panel shows the database path in lower case, while the renderer keeps the path as set,
    // as checked after Ok.
    EXPECT_TRUE(form.pnlDB->text().startsWith("/data/")) << form.pnlDB->text().toStdString();
    EXPECT_TRUE(form.rbServer->isChecked());
    EXPECT_TRUE(form.chkIncludeKeyInSQL->isChecked());
    EXPECT_EQ(form.grdLabels->rowCount(), 3);
    form.OkClick();  // no theme field yet: stays open
    EXPECT_NE(form.result(), QDialog::Accepted);
    expectOnlyOkCloses(form);

    form.edtCount->setValue(1);  // keeps the first row
    EXPECT_EQ(form.grdLabels->rowCount(), 1);
    form.edtCount->setValue(3);  // two new empty rows with new text symbols
    EXPECT_EQ(form.grdLabels->item(2, 0)->text(), "");
    form.grdLabels->item(0, 1)->setText("Owner");
    form.cmbThemeKey->setCurrentIndex(form.cmbThemeKey->findText("iso_a2"));
    form.edtDatabaseKey->setText("CODE");
    // Choosing the client button writes open mode 1. The server button, checked at first, stands
    // for 0.
    form.rbClient->setChecked(true);
    form.OkClick();
    return form.result() == QDialog::Accepted;
  });
  EXPECT_TRUE(accepted);
  EXPECT_EQ(access->database(), "/Data/Parcels/Register.MDB");  // kept as it was
  EXPECT_EQ(access->themeKey(), "iso_a2");
  EXPECT_EQ(access->databaseKey(), "CODE");
  EXPECT_EQ(access->openMode(), 1);
  ASSERT_EQ(access->count(), 3);
  EXPECT_EQ(access->fields(0), "F0");
  EXPECT_EQ(access->displays(0), "Owner");
  EXPECT_EQ(access->fields(1), "");
  EXPECT_EQ(access->symbols(2).height(), 0);
}

// The password box echoes as a password and, left untouched, keeps the renderer's password. A
// symbol width that is not a number is written as 0. Each of the two grid rows gets a fill symbol.
TEST_F(LibraryRendererDialogs, SQLDialogsWriteBoxesAndRows) {
  auto breaks = std::make_shared<cv::sym::R_SQLClassBreaks>();
  breaks->setPassword("hidden");
  const bool accepted = run(rendererSQLClassBreaks, breaks, [&](QDialog& dialog) {
    auto& form = dynamic_cast<TformSQLRenderer&>(dialog);
    EXPECT_EQ(form.windowTitle(), "SQL Class Breaks Renderer");
    EXPECT_EQ(form.edtPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.edtDelimiter->text(), "'");
    EXPECT_EQ(form.grdValues->rowCount(), 2);  // at least two rows
    expectOnlyOkCloses(form);
    form.edtCount->setValue(2);
    form.grdValues->item(0, 1)->setText("0");
    form.grdValues->item(0, 2)->setText("10");
    // The class-breaks grid holds the minimum, maximum and display in columns 1 to 3. The value
    // map's three columns put the value in column 1.
    form.grdValues->item(1, 3)->setText("Large");
    form.edtAlias->setText("land.sqlite");
    form.cmbThemeKeyField->setCurrentIndex(form.cmbThemeKeyField->findText("pop"));
    form.cmbTableKeyFieldType->setCurrentIndex(1);
    form.edtSymbolWidth->setText("wide");
    form.edtOffsetY->setText("4.5");
    form.OkClick();
    return form.result() == QDialog::Accepted;
  });
  EXPECT_TRUE(accepted);
  EXPECT_EQ(breaks->alias(), "land.sqlite");
  EXPECT_EQ(breaks->password(), "hidden");
  EXPECT_EQ(breaks->themeKeyField(), "pop");
  EXPECT_EQ(breaks->tableKeyFieldType(), 1);
  EXPECT_EQ(breaks->symbolWidth(), 0);
  EXPECT_EQ(breaks->offsetY(), 4.5);
  ASSERT_EQ(breaks->count(), 2);
  EXPECT_EQ(breaks->minValues(0), "0");
  EXPECT_EQ(breaks->maxValues(0), "10");
  EXPECT_EQ(breaks->displays(1), "Large");
  ASSERT_TRUE(breaks->symbols(1));
  EXPECT_EQ(breaks->symbols(1)->symbolType(), cv::mc::symbolFill);

  auto values = std::make_shared<cv::sym::R_SQLValueMap>();
  EXPECT_TRUE(run(rendererSQLValueMap, values, [&](QDialog& dialog) {
    auto& form = dynamic_cast<TformSQLRenderer&>(dialog);
    EXPECT_EQ(form.windowTitle(), "SQL Value Map Renderer");
    EXPECT_EQ(form.grdValues->columnCount(), 3);
    form.edtCount->setValue(1);
    form.grdValues->item(0, 1)->setText("farm");
    form.OkClick();
    return form.result() == QDialog::Accepted;
  }));
  EXPECT_EQ(values->values(0), "farm");
}

}  // namespace
