// The "Scale and Page Size", "Grid Properties" and "Map Book Properties" dialogs, driven through
// their own controls offscreen.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include "print_test_support.h"
#include "printing/grid_properties_dialog.h"
#include "printing/map_book_dialog.h"
#include "printing/page_size_dialog.h"

namespace {

// The three preview lines shown whenever the print cannot be laid out on the chosen page; they are
// compared word for word, spacing included, so they must match the dialog's text exactly.
const QStringList kWillNotFit = {"The selected  print will not  fit on the  page",
                                 "size above, at this scale. Please increase",
                                 "the page size or increase the scale value."};

// Builds print requests and reads combo box contents for the page dialog tests; the print manager
// and paper codes come from PrintTest.
class PageDialogTest : public PrintTest {
protected:
  // A request of 800 x 1200 map units on A4 portrait with a 50 mm buffer.
  std::unique_ptr<GPrint> request(double scale) {
    // The request is owned by the caller, and the dialog under test is built on it by reference,
    // so it must outlive the form.
    auto print = std::make_unique<GPrint>(manager);
    print->Area = cv::mc::Rect::fromPoints(0, 0, 800, 1200);
    print->PaperSize = paperA4;
    // 0.05 m of paper is added on each side of the area; at 1:5000 that is 250 map units and at
    // 1:20000 it is 1000.
    print->Buffer = 0.05;
    print->Scale = scale;
    return print;
  }
  // Lists every item text of a combo box in order, so a whole list can be compared at once.
  static QStringList items(const QComboBox* combo) {
    QStringList list;
    for (int i = 0; i < combo->count(); ++i) list << combo->itemText(i);
    return list;
  }
};

TEST_F(PageDialogTest, APrintTooLargeForThePageFitsAsAMapBook) {
  auto print = request(5000);
  TfrmSelectPage form(*print);
  // 1300 x 1700 map units need 260 x 340 mm; A4 prints 180 x 267.
  EXPECT_EQ(form.PreviewLines(), kWillNotFit);
  // While the print does not fit, Ok stays disabled.
  EXPECT_FALSE(form.OkEnabled());
  form.chkMapBook->setChecked(true);
  // With the map book on, 260 / 180 rounds up to 2 columns and 340 / 267 rounds up to 2 rows, so 2
  // x 2 = 4 pages.
  EXPECT_EQ(form.PreviewLines(), QStringList({"The selected print will be 2 pages across",
                                              "and 2 pages down giving a total output",
                                              "of 4 pages at the selected page size."}));
  EXPECT_TRUE(form.OkEnabled());
  // Feature size takes the map book away again.
  form.comboPageSize->setCurrentIndex(form.comboPageSize->findText("feature size"));
  // Choosing feature size unchecks and disables the map book, and Ok comes back because a feature
  // size page always holds the area.
  EXPECT_FALSE(form.chkMapBook->isChecked());
  EXPECT_FALSE(form.chkMapBook->isEnabled());
  EXPECT_TRUE(form.OkEnabled());
  EXPECT_EQ(form.PreviewLines(), QStringList());
}

TEST_F(PageDialogTest, AFittingPrintShowsTheShareOfThePageItUses) {
  auto print = request(20000);
  TfrmSelectPage form(*print);
  // 2800 x 3200 map units on a page of 3600 x 5340: 78 % of its width.
  EXPECT_EQ(form.PreviewLines(), QStringList({"The selected print will use approximately",
                                              "78 % of  the  selected  page  size  for  the", "print feature."}));
  EXPECT_TRUE(form.OkEnabled());
  // The width, height and border edits show A4 in millimetres, and they are read-only for a
  // standard size.
  EXPECT_EQ(form.editWidth->text(), "210");
  EXPECT_EQ(form.editHeight->text(), "297");
  EXPECT_EQ(form.editBorder->text(), "15");
  EXPECT_TRUE(form.editWidth->isReadOnly());
  // A scale that is not a number makes no layout.
  form.comboScale->setEditText("1:abc");
  EXPECT_EQ(form.PreviewLines(), kWillNotFit);
  EXPECT_FALSE(form.OkEnabled());
  // A scale of zero disables Ok as well.
  form.comboScale->setEditText("0");
  EXPECT_FALSE(form.OkEnabled());
}

TEST_F(PageDialogTest, APointRequestOffersNeitherFeatureSizeNorAMapBook) {
  GPrint print(manager);
  print.Area = cv::mc::Rect{2000, 2000, 2000, 2000};
  print.PaperSize = paperA3;
  print.Scale = 1000;
  TfrmSelectPage form(print);
  // A request with no extent offers only the fixed sizes and the user defined one, without feature
  // size.
  EXPECT_EQ(items(form.comboPageSize), QStringList({"a4", "a3", "a2", "a1", "a0", "user defined size"}));
  EXPECT_EQ(form.ChosenPaperCode(), paperA3);
  EXPECT_FALSE(form.chkMapBook->isEnabled());
  EXPECT_FALSE(form.chkStrips->isEnabled());
  EXPECT_FALSE(form.editOverlap->isEnabled());
  EXPECT_TRUE(form.OkEnabled());
  EXPECT_EQ(form.PreviewLines(), QStringList());
  // Choosing the last item maps to the user defined paper code, not to a position in the list.
  form.comboPageSize->setCurrentIndex(form.comboPageSize->findText("user defined size"));
  EXPECT_EQ(form.ChosenPaperCode(), paperUserDefined);
}

TEST_F(PageDialogTest, OkCopiesThePageBackFromTheTableOrTheEdits) {
  auto print = request(5000);
  print->PaperSize = 9;  // no such code: nothing is chosen, which reads as the first item
  // The third argument replaces the scale list, and the request's own scale of 5000 stays the edit
  // text even though the list lacks it.
  TfrmSelectPage form(*print, {}, {"500", "750"});
  EXPECT_EQ(form.comboPageSize->currentIndex(), -1);
  EXPECT_EQ(form.ChosenPaperCode(), paperA4);
  EXPECT_EQ(items(form.comboScale), QStringList({"500", "750"}));
  EXPECT_EQ(form.comboScale->currentText(), "5000");

  // Changes are made through the controls, and CopyBack writes them into the request; nothing in
  // the request changes before that.
  form.comboPageSize->setCurrentIndex(form.comboPageSize->findText("a3"));
  form.comboOrientation->setCurrentIndex(1);
  form.editDescription->setText("harbour and docks");
  form.editBuffer->setValue(20);
  form.comboSpheroid->setCurrentIndex(2);
  form.comboZone->setCurrentIndex(8);
  form.chkGrid->setChecked(false);
  form.CopyBack();
  EXPECT_EQ(print->PaperSize, paperA3);
  EXPECT_EQ(print->Orientation, 1);
  // Landscape swaps the A3 sides, giving 420 x 297 mm. The millimetre values of the edits are
  // stored in metres, so a buffer of 20 becomes 0.02.
  EXPECT_DOUBLE_EQ(print->PaperWidth, 0.42);
  EXPECT_DOUBLE_EQ(print->PaperHeight, 0.297);
  EXPECT_DOUBLE_EQ(print->Margin, 0.02);
  // Spaces in the description become underscores in the title.
  EXPECT_EQ(print->Title, "harbour_and_docks");
  EXPECT_DOUBLE_EQ(print->Buffer, 0.02);
  EXPECT_EQ(print->Spheroid, 2);
  EXPECT_EQ(print->Zone, 8);
  EXPECT_FALSE(print->Grid);

  form.comboPageSize->setCurrentIndex(form.comboPageSize->findText("user defined size"));
  // Only the user defined size makes the size edits writable.
  EXPECT_FALSE(form.editWidth->isReadOnly());
  form.editWidth->setText("500");
  form.editHeight->setText("400");
  form.editBorder->setText("10");
  // Recompute runs after the edits so the layout takes in 500 x 400 mm with a 10 mm border, which
  // CopyBack then stores as 0.5, 0.4 and 0.01.
  form.Recompute();
  form.CopyBack();
  EXPECT_EQ(print->PaperSize, paperUserDefined);
  EXPECT_DOUBLE_EQ(print->PaperWidth, 0.5);
  EXPECT_DOUBLE_EQ(print->PaperHeight, 0.4);
  EXPECT_DOUBLE_EQ(print->Margin, 0.01);

  // Feature size leaves the paper as it was.
  form.comboPageSize->setCurrentIndex(form.comboPageSize->findText("feature size"));
  form.CopyBack();
  EXPECT_EQ(print->PaperSize, paperFeature);
  EXPECT_DOUBLE_EQ(print->PaperWidth, 0.5);
}

TEST_F(PageDialogTest, CancellingLeavesTheRequestAsItWas) {
  auto print = request(20000);
  // The scripted answers stand in for the user, so ShowPageDialog runs without a display.
  dialogs.setAnswers({"cancel"});
  EXPECT_FALSE(ShowPageDialog(*print));
  EXPECT_EQ(print->Scale, 20000);
  EXPECT_EQ(print->PaperWidth, 0);
  // A scripted Ok takes the dialog's values, but only when the dialog could be closed with Ok.
  dialogs.setAnswers({"ok"});
  // At 1:20000 the print fits, Ok is enabled, and the A4 width 0.21 is copied in.
  EXPECT_TRUE(ShowPageDialog(*print));
  EXPECT_DOUBLE_EQ(print->PaperWidth, 0.21);
  print->Scale = 5000;
  dialogs.setAnswers({"ok"});
  // At 1:5000 the same request does not fit on A4, as in the first test, so even a scripted Ok
  // cannot close the dialog.
  EXPECT_FALSE(ShowPageDialog(*print)) << "Ok is disabled while the print does not fit";
}

TEST_F(PageDialogTest, StripsPrintOneRowOnPaperAsHighAsTheStrip) {
  settings->setZipMaps(true);
  // The page dialog is scripted to choose a map book, with true asking for strips.
  chooseMapBookInPageDialog(true);
  std::unique_ptr<GPrint> request = a4Request(cv::mc::Rect::fromPoints(500, 500, 3500, 3500), path("strip.zip"));
  GPrint& print = *request;
  ASSERT_EQ(print.Generate(true), GPrint::Succeeded) << print.ErrorText().toStdString();
  // 3500 map units at 1:5000 are 700 mm: four columns of 180 mm, one row 700 mm high.
  EXPECT_EQ(print.PaperSize, paperUserDefined);
  // The single row is 700 mm high plus a 15 mm margin at the top and at the bottom: 0.73 m.
  EXPECT_NEAR(print.PaperHeight, 0.7 + 2 * 0.015, 1e-9);
  EXPECT_FALSE(print.SingleRow);
  // 700 / 180 rounds up to 4, giving one print file for each column: c1-r1 to c4-r1.
  EXPECT_EQ(print.PrintFiles().size(), 4);
  const TOpenedPrintFile last = openZip(path("strip(c4-r1).zip"));
  ASSERT_TRUE(last.valid);
  const QStringList pdt = last.text("print.pdt").split("\r\n");
  // The third line of print.pdt is the paper code, here the user defined one, and the seventh line
  // is the printable width and height in metres.
  EXPECT_EQ(pdt.value(2), "6");
  EXPECT_EQ(pdt.value(6), "0.1800,0.7000");
  // The choices made for this print are kept as the defaults for the next one.
  EXPECT_EQ(LastPrintDefaults().PaperSize, paperUserDefined);
  EXPECT_EQ(LastPrintDefaults().Scale, 5000);
}

TEST_F(PageDialogTest, GridPropertiesComeBackOnOkOnly) {
  TPrintGridSettings grid;
  grid.GridType = 2;
  grid.GridTextType = 1;
  TfrmSelectGrid form(grid);
  // The form opens on the values passed in: grid type 2 and text type 1 select these items, and
  // the cross size starts at 20 with a minimum of 1.
  EXPECT_EQ(form.comboGridType->currentText(), "Crosses");
  EXPECT_EQ(form.comboGridText->currentText(), "Both Axis");
  EXPECT_EQ(form.editCrossSize->value(), 20);
  EXPECT_EQ(form.editCrossSize->minimum(), 1);
  EXPECT_EQ(form.labelGridFont->text(), "ABC,abc,123");
  form.comboGridType->setCurrentIndex(3);
  form.comboGridText->setCurrentIndex(2);
  form.editCrossSize->setValue(12);
  form.SetGridColour(255);
  QFont font("Liberation Sans");
  font.setPointSize(10);
  font.setBold(true);
  form.SetGridFont(font, 65280);
  // Settings reads the controls straight from the form, whether or not the dialog was accepted.
  const TPrintGridSettings chosen = form.Settings();
  EXPECT_EQ(chosen.GridType, 3);
  EXPECT_EQ(chosen.GridTextType, 2);
  EXPECT_EQ(chosen.GridCrossSize, 12);
  EXPECT_EQ(chosen.GridColour, 255);
  EXPECT_EQ(chosen.GridFontName, "Liberation Sans");
  EXPECT_EQ(chosen.GridFontSize, 10);
  EXPECT_TRUE(chosen.GridFontBold);
  EXPECT_EQ(chosen.GridFontColour, 65280);

  dialogs.setAnswers({"cancel"});
  // Cancel leaves the passed settings untouched.
  EXPECT_FALSE(ShowGridDialog(grid));
  EXPECT_EQ(grid.GridType, 2);
  // The form handler changes the grid type inside the running dialog and accepts it, so the change
  // reaches the caller's settings.
  dialogs.setFormHandler([](QDialog& dialog) {
    static_cast<TfrmSelectGrid&>(dialog).comboGridType->setCurrentIndex(1);
    return true;
  });
  EXPECT_TRUE(ShowGridDialog(grid));
  EXPECT_EQ(grid.GridType, 1);
}

TEST_F(PageDialogTest, MapBookPropertiesOfferAppendOnlyForAnIndexThatExists) {
  TMapBookSettings book;
  book.IndexAppend = true;
  // IndexAppend is true on entry, but the append box depends on the chosen index file.
  TfrmSelectMapBook form(book);
  // The save dialog answers with a file that does not exist yet.
  dialogs.setAnswers({path("new_index.shp")});
  form.ChooseIndexShapefile();
  EXPECT_EQ(form.Settings().IndexShapefile, path("new_index.shp"));
  EXPECT_FALSE(form.chkAppend->isChecked());
  EXPECT_FALSE(form.chkAppend->isEnabled());
  const QString existing = makeShapefile("old_index", wkbPolygon, {});
  // Setting an existing shapefile enables append again.
  form.SetIndexShapefile(existing);
  EXPECT_TRUE(form.chkAppend->isEnabled());
  form.chkAppend->setChecked(true);
  dialogs.setAnswers({existing});
  // The control shapefile chooser fills ClipShapefile.
  form.ChooseControlShapefile();
  form.SetColour(form.panelCellColour, 123456);
  const TMapBookSettings chosen = form.Settings();
  EXPECT_TRUE(chosen.IndexAppend);
  EXPECT_EQ(chosen.ClipShapefile, existing);
  EXPECT_EQ(chosen.CellColour, 123456);
  // The title and highlight colours keep their default values because they were never changed.
  EXPECT_EQ(chosen.TitleColour, 13364988);
  EXPECT_EQ(chosen.HighlightColour, 16770764);
  // Each file chooser records its caption, in the order the dialogs were shown.
  const QStringList titles = {dialogs.records().value(0).caption, dialogs.records().value(1).caption};
  EXPECT_EQ(titles, QStringList({"Index Shapefile...", "Control Shapefile..."}));
}

}  // namespace
