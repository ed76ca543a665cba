// The symbol editors driven through the dialog seam: the Symbol Editor, the Text Symbol Editor,
// the Font Symbol chooser and the copy operations they rely on.

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <functional>

#include <gtest/gtest.h>

#include "common/scripteddialogs.h"
#include "component/colour.h"
#include "component/custom_symbol.h"
#include "component/symbol.h"
#include "component/text_symbol.h"
#include "styling_test_support.h"
#include "stylingwindows/font_symbol_chooser.h"
#include "stylingwindows/symbol_editor.h"
#include "stylingwindows/symbol_editors.h"
#include "stylingwindows/text_symbol_editor.h"
#include "symbology/custom_symbols.h"

using cv::mc::Symbol;
using cv::mc::TextSymbol;

namespace {

// Looks a child widget up by object name and type. A miss is recorded as a failure that names the
// widget, and the null is still returned to the caller.
template <class T>
T* child(QWidget& form, const char* name) {
  T* widget = form.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

// Runs every form through a handler; the handler gets the form and says whether it was accepted.
class EditorTest : public ::testing::Test {
protected:
  // Every form the code under test shows goes to this ScriptedDialogs while the test runs.
  // TearDown unhooks it before the member is destroyed, so no later test reaches a dead object.
  void SetUp() override { cv::setDialogs(&dialogs); }
  void TearDown() override { cv::setDialogs(nullptr); }

  // A later call replaces the earlier handler. A handler must deal with every dialog a step opens,
  // nested colour or font dialogs included, which is why the tests below check the dialog's type
  // first.
  void onForm(std::function<bool(QDialog&)> handler) { dialogs.setFormHandler(std::move(handler)); }

  cv::ScriptedDialogs dialogs;
};

// Takes the symbol by value and returns the changed copy, so the caller's symbol is untouched
// until it assigns the result. An unknown library name fails the expectation and sets a null
// custom symbol.
Symbol withCustom(Symbol symbol, const char* systemName, int index) {
  auto custom = cv::sym::CreateLibrarySymbol(QString::fromLatin1(systemName));
  EXPECT_TRUE(custom) << systemName;
  if (custom) custom->setIndex(index);
  symbol.setCustomSymbol(custom);
  return symbol;
}


// ---------------------------------------------------------------- copying

TEST(CopySymbolTest, CopiesWhatTheSymbolTypeUsesAndGivesTheTargetItsOwnCustomSymbol) {
  // Every field of the marker is set away from its default, so equality after the copy shows each
  // field was taken.
  Symbol marker(cv::mc::symbolMarker);
  marker.setSize(9);
  marker.setStyle(cv::mc::markerFont);
  marker.setColour(QColor(10, 20, 30));
  marker.setOutline(false);
  marker.setOutlineColour(QColor(200, 0, 0));
  marker.setRotation(45);
  marker.setFont(QFont("Liberation Serif", 9));
  marker.setCharacterIndex(70);
  marker = withCustom(marker, "MS_Star", 3);

  // The target starts as a fill, so the copy must replace its type as well.
  Symbol target(cv::mc::symbolFill);
  CopySymbol(marker, target);
  EXPECT_EQ(target, marker);
  ASSERT_TRUE(target.customSymbol());
  // The pointers differ, and the index check below shows the target has its own custom symbol
  // object: setting 9 on the target leaves the marker's index at 3.
  EXPECT_NE(target.customSymbol(), marker.customSymbol());
  target.customSymbol()->setIndex(9);
  EXPECT_EQ(marker.customSymbol()->index(), 3);

  // A line carries no outline, font or rotation: the target keeps its own.
  Symbol line(cv::mc::symbolLine);
  line.setSize(3);
  line.setStyle(cv::mc::lineDot);
  line.setOutline(false);
  line.setOutlineColour(QColor(1, 2, 3));
  Symbol lineTarget(cv::mc::symbolMarker);
  lineTarget.setOutlineColour(QColor(9, 9, 9));
  lineTarget.setRotation(30);
  CopySymbol(line, lineTarget);
  EXPECT_EQ(lineTarget.symbolType(), cv::mc::symbolLine);
  EXPECT_EQ(lineTarget.size(), 3);
  EXPECT_EQ(lineTarget.style(), cv::mc::lineDot);
  EXPECT_TRUE(lineTarget.outline());
  EXPECT_EQ(lineTarget.outlineColour(), QColor(9, 9, 9));
  EXPECT_EQ(lineTarget.rotation(), 30);
  EXPECT_FALSE(lineTarget.customSymbol());

  // A fill carries its outline, not a font.
  Symbol fill = fillSymbol(cv::mc::colours::green, cv::mc::colours::red, cv::mc::fillCross);
  fill.setOutline(false);
  Symbol fillTarget(cv::mc::symbolMarker);
  fillTarget.setCharacterIndex(66);
  // Outline and outline colour come from the fill, while the character index 66 set on the marker
  // target survives the copy.
  CopySymbol(fill, fillTarget);
  EXPECT_FALSE(fillTarget.outline());
  EXPECT_EQ(fillTarget.outlineColour(), cv::mc::colourFromValue(cv::mc::colours::red));
  EXPECT_EQ(fillTarget.characterIndex(), 66);
}

// ---------------------------------------------------------------- Symbol Editor

TEST_F(EditorTest, SymbolEditorShowsTheControlsOfEachKind) {
  // One row per symbol kind: which controls the editor enables or shows, the caption of the size
  // label, and the style entry selected for that symbol.
  struct Case {
    const char* what;
    Symbol symbol;
    int kind;
    bool rotation, outline, selectSymbol, index;
    const char* sizeLabel;
    const char* entry;
  };
  Symbol fontMarkerSymbol = fontMarker(66);
  Symbol rotated(cv::mc::symbolMarker);
  rotated.setRotation(44.6);
  // The two library fills differ. The first library fill renames the size label to Style and hides
  // the index box, while the hatch keeps Size and shows its index box.
  const Case cases[] = {
      {"marker", rotated, shapePoint, true, false, false, false, "&Size", "Circle"},
      {"font marker", fontMarkerSymbol, shapeMultiPoint, true, false, true, false, "&Size", "Symbol"},
      {"line", lineSymbol(0, 12), shapeArc, false, false, false, false, "&Size", "Dash"},
      {"fill", fillSymbol(0, 0, cv::mc::fillGray), shapePolygon, false, true, false, false, "&Size", "Gray"},
      {"first library fill", withCustom(fillSymbol(0), "FS_WindowsFill", 0), shapePolygon, false, true, false, false,
       "&Style", "Windows Fill"},
      {"hatch", withCustom(fillSymbol(0), "FS_Hatch", 12), shapePolygon, false, true, false, true, "&Size", "Hatch"},
      {"library marker", withCustom(Symbol(cv::mc::symbolMarker), "MS_Tick", 1), shapePoint, true, false, false, false,
       "&Size", "Tick Mark"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The editor writes into the symbol it is given, so each row works on a copy and cases stays
    // as declared.
    Symbol symbol = c.symbol;
    TformSymbolEditor form(symbol, c.kind);
    EXPECT_EQ(form.windowTitle(), "Symbol Editor");
    EXPECT_EQ(child<QSpinBox>(form, "edtRotation")->isEnabled(), c.rotation);
    EXPECT_EQ(child<QCheckBox>(form, "chkOutline")->isEnabled(), c.outline);
    EXPECT_EQ(child<QWidget>(form, "pnlOutlineColour")->isEnabled(), c.outline);
    // Visibility is read with isHidden rather than isVisible. The form is never shown, so
    // isVisible would be false for every child.
    EXPECT_EQ(!child<QPushButton>(form, "btnSelectSymbol")->isHidden(), c.selectSymbol);
    EXPECT_EQ(!child<QSpinBox>(form, "edtIndex")->isHidden(), c.index);
    EXPECT_EQ(child<QLabel>(form, "lblSize")->text(), c.sizeLabel);
    EXPECT_EQ(child<QComboBox>(form, "cmbStyle")->currentText(), c.entry);
  }
  // The rotation shows rounded; the hatch's index box its index.
  Symbol symbol = rotated;
  // 44.6 shows as 45 in the integer rotation box.
  TformSymbolEditor markerForm(symbol, shapePoint);
  EXPECT_EQ(child<QSpinBox>(markerForm, "edtRotation")->value(), 45);
  // cases[5] is the hatch row, built with index 12.
  Symbol hatch = cases[5].symbol;
  TformSymbolEditor hatchForm(hatch, shapePolygon);
  EXPECT_EQ(child<QSpinBox>(hatchForm, "edtIndex")->value(), 12);
}

TEST_F(EditorTest, SymbolEditorListsBuiltInStylesThenTheLibrarysNames) {
  Symbol symbol = fillSymbol(0);
  TformSymbolEditor form(symbol, shapePolygon);
  auto* list = child<QComboBox>(form, "cmbStyle");
  QStringList entries;
  for (int i = 0; i < list->count(); ++i) entries << list->itemText(i);
  // The eleven built-in fill styles take entries 0 to 10, so the library's fill names start at 11.
  // Entry 11 is the Windows fill and entry 18 the hatch.
  const QStringList builtIn{"Solid",          "Transparent", "Horizontal", "Vertical", "Upward Diagonal", "Downward Diagonal",
                            "Cross",          "Diagonal Cross", "Light Gray", "Gray",   "Dark Gray"};
  EXPECT_EQ(entries, builtIn + cv::sym::FillNames());
  EXPECT_EQ(entries[11], cv::sym::kWindowsFillName);
  EXPECT_EQ(entries[18], "Hatch");
}

// Each control change reaches the caller's symbol straight away, without Ok; the test reads the
// symbol right after each step.
TEST_F(EditorTest, ChoosingEntriesChangesTheSymbolAtOnce) {
  Symbol symbol = fillSymbol(cv::mc::colours::green);
  TformSymbolEditor form(symbol, shapePolygon);
  auto* list = child<QComboBox>(form, "cmbStyle");
  auto* index = child<QSpinBox>(form, "edtIndex");
  auto* sizeLabel = child<QLabel>(form, "lblSize");

  list->setCurrentIndex(11);  // the pattern fill: its size is a pattern number
  ASSERT_TRUE(symbol.customSymbol());
  EXPECT_EQ(symbol.customSymbol()->systemName(), "FS_WindowsFill");
  EXPECT_EQ(sizeLabel->text(), "&Style");
  EXPECT_TRUE(index->isHidden());

  // Entry 18 is the hatch, which uses an index: the index box appears, and its value goes straight
  // into the custom symbol.
  list->setCurrentIndex(18);
  EXPECT_EQ(symbol.customSymbol()->systemName(), "FS_Hatch");
  EXPECT_EQ(sizeLabel->text(), "&Size");
  EXPECT_FALSE(index->isHidden());
  index->setValue(7);
  EXPECT_EQ(symbol.customSymbol()->index(), 7);

  list->setCurrentIndex(6);  // a built-in style drops the custom symbol
  // Entry 6 of the built-in list is Cross, so the style becomes fillCross.
  EXPECT_EQ(symbol.style(), cv::mc::fillCross);
  EXPECT_FALSE(symbol.customSymbol());
  EXPECT_TRUE(index->isHidden());

  child<QSpinBox>(form, "edtSize")->setValue(4);
  EXPECT_EQ(symbol.size(), 4);
  child<QCheckBox>(form, "chkOutline")->setChecked(false);
  EXPECT_FALSE(symbol.outline());
}

TEST_F(EditorTest, SelectSymbolShowsOnlyForTheFontCharacterEntry) {
  Symbol symbol(cv::mc::symbolMarker);
  TformSymbolEditor form(symbol, shapePoint);
  auto* list = child<QComboBox>(form, "cmbStyle");
  auto* select = child<QPushButton>(form, "btnSelectSymbol");
  EXPECT_TRUE(select->isHidden());
  // For a marker, entry 4 is the font character style. Entry 6, a library marker, and entry 2, a
  // built-in shape, both hide the button again.
  list->setCurrentIndex(4);
  EXPECT_FALSE(select->isHidden());
  EXPECT_EQ(symbol.style(), cv::mc::markerFont);
  list->setCurrentIndex(6);  // a library marker
  EXPECT_TRUE(select->isHidden());
  list->setCurrentIndex(2);
  EXPECT_TRUE(select->isHidden());
}

TEST_F(EditorTest, SelectSymbolTakesTheChosenFontCharacterAndSize) {
  Symbol symbol = fontMarker(66);
  TformSymbolEditor form(symbol, shapePoint);
  // The chooser's point size is taken from the size box, so setting 20 here is what the chooser
  // reports below.
  child<QSpinBox>(form, "edtSize")->setValue(20);
  int chooserCode = 0, chooserPointSize = 0;
  // Only the chooser is answered; any other form is declined. The chooser records what it opened
  // with: code 66 from the symbol and point size 20.
  onForm([&](QDialog& shown) {
    auto* chooser = qobject_cast<TfrmFontSymbol*>(&shown);
    if (!chooser) return false;
    chooserCode = chooser->chosenCode();
    chooserPointSize = chooser->chosenFont().pointSize();
    // Cell (0, 7) is cell number 7 of the grid, which holds code 33 + 7 = 40.
    child<QTableWidget>(shown, "grdCharacters")->setCurrentCell(0, 7);  // code 40
    return true;
  });
  child<QPushButton>(form, "btnSelectSymbol")->click();
  EXPECT_EQ(chooserCode, 66);
  EXPECT_EQ(chooserPointSize, 20);  // the size box's value
  EXPECT_EQ(symbol.characterIndex(), 40);
  EXPECT_EQ(symbol.size(), 20);
  EXPECT_EQ(symbol.font().family(), "Liberation Sans");
}

// On Ok the symbol comes back with index 20, red and size 3. On Cancel it keeps index 5 and the
// original colour and size.
TEST_F(EditorTest, EditSymbolCopiesBackOnlyOnOk) {
  Symbol original = withCustom(fillSymbol(cv::mc::colours::green), "FS_Hatch", 5);
  for (const bool accept : {false, true}) {
    SCOPED_TRACE(accept);
    Symbol symbol;
    // Each round starts from a fresh copy. The final check shows the copies never shared
    // original's custom symbol, whose index stays 5.
    CopySymbol(original, symbol);
    onForm([&](QDialog& shown) {
      // Clicking pnlColour opens a colour dialog through the same seam, so the handler accepts it
      // with red and then returns to the editor's steps.
      if (auto* colour = qobject_cast<QColorDialog*>(&shown)) {
        colour->setCurrentColor(QColor(255, 0, 0));
        return true;
      }
      child<QSpinBox>(shown, "edtIndex")->setValue(20);
      child<QPushButton>(shown, "pnlColour")->click();
      child<QSpinBox>(shown, "edtSize")->setValue(3);
      return accept;
    });
    EXPECT_EQ(EditSymbol(nullptr, symbol, shapePolygon), accept);
    EXPECT_EQ(symbol.customSymbol()->index(), accept ? 20 : 5);
    EXPECT_EQ(symbol.colour(), accept ? QColor(255, 0, 0) : original.colour());
    EXPECT_EQ(symbol.size(), accept ? 3 : original.size());
  }
  EXPECT_EQ(original.customSymbol()->index(), 5);
}

// ---------------------------------------------------------------- Text Symbol Editor

TEST_F(EditorTest, TextSymbolEditorShowsTheSymbolAndWritesItOnOk) {
  TextSymbol symbol = textSymbol("Liberation Serif", 11, cv::mc::colours::blue, 2.5);
  symbol.setVerticalAlignment(3);  // no entry of the list
  TformTextSymbolEditor form(symbol);
  EXPECT_EQ(form.windowTitle(), "Text Symbol Editor");
  EXPECT_EQ(child<QLineEdit>(form, "edtHeight")->text(), "2.5");
  EXPECT_EQ(child<QLineEdit>(form, "edtRotation")->text(), "12.5");
  EXPECT_EQ(child<QComboBox>(form, "cmbHorizontal")->currentText(), "Left");
  // An alignment with no list entry leaves the vertical combo box with nothing selected, index -1.
  EXPECT_EQ(child<QComboBox>(form, "cmbVertical")->currentIndex(), -1);
  EXPECT_EQ(child<QPushButton>(form, "pnlFont")->text(), "ABCabc123");

  // Text that is not a number is stored as height 0.
  child<QLineEdit>(form, "edtHeight")->setText("tall");
  child<QLineEdit>(form, "edtRotation")->setText("90.25");
  child<QCheckBox>(form, "chkFitted")->setChecked(true);
  // Entry 1 of the horizontal list is stored as alignRight.
  child<QComboBox>(form, "cmbHorizontal")->setCurrentIndex(1);
  TextSymbol stored = symbol;
  // store writes the controls into a symbol without running the dialog, so each mapping can be
  // checked directly.
  form.store(stored);
  EXPECT_EQ(stored.height(), 0);
  EXPECT_EQ(stored.rotation(), 90.25);
  EXPECT_TRUE(stored.fitted());
  EXPECT_EQ(stored.horizontalAlignment(), cv::mc::alignRight);
  EXPECT_EQ(stored.verticalAlignment(), cv::mc::alignBaseline);  // nothing chosen: baseline
  EXPECT_EQ(stored.font().family(), "Liberation Serif");
}

TEST_F(EditorTest, EditTextSymbolChangesNothingOnCancel) {
  const TextSymbol original = textSymbol("Liberation Sans", 10, cv::mc::colours::red);
  for (const bool accept : {false, true}) {
    TextSymbol symbol = original;
    bool heightEnabled = true;
    // The handler accepts the font dialog that pnlFont opens, setting a 14 point monospace font,
    // and picks entry 0 of the vertical list.
    onForm([&](QDialog& shown) {
      if (auto* font = qobject_cast<QFontDialog*>(&shown)) {
        font->setCurrentFont(QFont("Liberation Mono", 14));
        return true;
      }
      heightEnabled = child<QLineEdit>(shown, "edtHeight")->isEnabled();
      child<QPushButton>(shown, "pnlFont")->click();
      child<QComboBox>(shown, "cmbVertical")->setCurrentIndex(0);
      return accept;
    });
    // With false as the last argument, the height box comes up disabled in both rounds. Ok keeps
    // the new family and top alignment; Cancel gives back a symbol equal to the original.
    EXPECT_EQ(EditTextSymbol(nullptr, symbol, false), accept);
    EXPECT_FALSE(heightEnabled);
    if (accept) {
      EXPECT_EQ(symbol.font().family(), "Liberation Mono");
      EXPECT_EQ(symbol.verticalAlignment(), cv::mc::alignTop);
    } else {
      EXPECT_EQ(symbol, original);
    }
  }
}

// ---------------------------------------------------------------- Font Symbol

TEST_F(EditorTest, FontSymbolGridHoldsTheCodesRowByRow) {
  struct Case {
    int code, cell;
  };
  // Codes 33 to 125 fill cells 0 to 92, and codes 161 to 255 fill cells 93 to 187. Codes 32, 126,
  // 160 and 256 lie outside and give -1. Code 200, for example, sits in cell 93 + (200 − 161) =
  // 132.
  for (const Case c : {Case{33, 0}, Case{125, 92}, Case{161, 93}, Case{255, 187}, Case{32, -1}, Case{126, -1},
                       Case{160, -1}, Case{256, -1}}) {
    EXPECT_EQ(TfrmFontSymbol::cellOfCode(c.code), c.cell) << c.code;
    if (c.cell >= 0) {
      EXPECT_EQ(TfrmFontSymbol::codeOfCell(c.cell), c.code);
    }
  }
  EXPECT_EQ(TfrmFontSymbol::codeOfCell(188), -1);  // the last two cells stay empty
  EXPECT_EQ(TfrmFontSymbol::codeOfCell(189), -1);

  TfrmFontSymbol form(QFont("Liberation Serif", 12), 32);
  auto* grid = child<QTableWidget>(form, "grdCharacters");
  // 10 columns by 19 rows make 190 cells, two more than the 188 codes listed.
  EXPECT_EQ(grid->columnCount(), 10);
  EXPECT_EQ(grid->rowCount(), 19);
  EXPECT_EQ(grid->item(0, 0)->text(), "!");
  EXPECT_EQ(form.chosenCode(), 33);  // code 32 is not listed: the first cell
  EXPECT_EQ(child<QLineEdit>(form, "edtCharIndex")->text(), "33");
  EXPECT_EQ(child<QLineEdit>(form, "edtFontName")->text(), "Liberation Serif");

  TfrmFontSymbol chosen(QFont("Liberation Serif", 12), 200);
  EXPECT_EQ(chosen.chosenCode(), 200);
  grid = child<QTableWidget>(chosen, "grdCharacters");
  // Code 200 is cell 132, so the grid opens on row 132 / 10 = 13.
  EXPECT_EQ(grid->currentRow(), (93 + 39) / 10);
  grid->setCurrentCell(2, 3);
  // Cell (2, 3) is 2 × 10 + 3 = 23, still in the first block, so its code is 33 + 23 = 56.
  EXPECT_EQ(child<QLineEdit>(chosen, "edtCharIndex")->text(), QString::number(33 + 23));
}

TEST_F(EditorTest, ChooseFontCharacterReturnsTheFontAndCodeOnOk) {
  // The handler first presses btnFont and answers that font dialog with a 16 point monospace font.
  // It then picks cell (0, 1), which holds code 34.
  onForm([](QDialog& shown) {
    if (auto* font = qobject_cast<QFontDialog*>(&shown)) {
      font->setCurrentFont(QFont("Liberation Mono", 16));
      return true;
    }
    child<QPushButton>(shown, "btnFont")->click();
    auto* grid = child<QTableWidget>(shown, "grdCharacters");
    grid->setCurrentCell(0, 1);
    // Emitting the double-click signal stands in for the mouse. The form's own result is then
    // returned, so the handler reports what the form decided.
    emit grid->cellDoubleClicked(0, 1);  // a double click is Ok
    return shown.result() == QDialog::Accepted;
  });
  QFont font("Liberation Serif", 12);
  int code = 65;
  EXPECT_TRUE(ChooseFontCharacter(nullptr, font, code));
  EXPECT_EQ(code, 34);
  EXPECT_EQ(font.family(), "Liberation Mono");

  // With no handler, the scripted answer cancel declines the chooser, and the code stays at 34
  // from the first call.
  dialogs.setFormHandler({});
  dialogs.setAnswers({"cancel"});
  EXPECT_FALSE(ChooseFontCharacter(nullptr, font, code));
  EXPECT_EQ(code, 34);
}

}  // namespace
