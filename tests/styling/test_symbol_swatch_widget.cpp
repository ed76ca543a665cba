// The symbol swatch and the text symbol panel of the styling dialogs: a click edits a copy in the
// symbol editors, kept and announced only on Ok; a greyed or empty swatch opens nothing.

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include "common/scripteddialogs.h"
#include "document/layer_types.h"
#include "styling_test_support.h"
#include "stylingwindows/symbol_editor.h"
#include "stylingwindows/symbol_swatch_widget.h"
#include "stylingwindows/text_symbol_panel.h"

namespace {

class SwatchWidgetTest : public ::testing::Test {
protected:
  // Every form shown is logged by title, and by editor kind when it is a Symbol Editor (-1
  // otherwise). Where present, the size box is set to 9 and the vertical list to entry 0. The
  // answer is the member ok, which tests flip between clicks.
  void SetUp() override {
    cv::setDialogs(&dialogs);
    // Every editor shown sets its size (or height) box and answers with ok.
    dialogs.setFormHandler([this](QDialog& form) {
      titles << form.windowTitle();
      kinds << (qobject_cast<TformSymbolEditor*>(&form) ? qobject_cast<TformSymbolEditor*>(&form)->SymbolKind() : -1);
      if (auto* size = form.findChild<QSpinBox*>("edtSize")) size->setValue(9);
      if (auto* vertical = form.findChild<QComboBox*>("cmbVertical")) vertical->setCurrentIndex(0);
      return ok;
    });
  }
  void TearDown() override { cv::setDialogs(nullptr); }

  cv::ScriptedDialogs dialogs;
  QStringList titles;
  QList<int> kinds;
  bool ok = true;
};

TEST_F(SwatchWidgetTest, AClickEditsACopyOfTheSymbolForItsKindAndKeepsItOnOk) {
  struct Case {
    int kind;
    cv::mc::Symbol symbol;
    int editorKind;
  };
  // The third row passes kKindOfSymbol with a line symbol and still expects the arc editor, so the
  // editor kind then follows the symbol's type.
  for (const Case& c : {Case{shapeArc, lineSymbol(0xff, 2), shapeArc}, Case{shapePolygon, fillSymbol(0xff), shapePolygon},
                        Case{TSymbolSwatch::kKindOfSymbol, lineSymbol(0xff, 2), shapeArc}}) {
    for (const TSwatchButton::Look look : {TSwatchButton::Look::Panel, TSwatchButton::Look::Button}) {
      TSymbolSwatch swatch("pbSymbol", c.kind, nullptr, look);
      swatch.SetSymbol(c.symbol);
      int edited = 0;
      QObject::connect(&swatch, &TSwatchButton::Edited, [&edited] { ++edited; });
      kinds.clear();
      ok = false;
      // The first click is cancelled and the second accepted, so kinds logs two entries and Edited
      // fires only once.
      swatch.click();
      EXPECT_EQ(*swatch.Symbol(), c.symbol) << "Cancel keeps the symbol";
      ok = true;
      swatch.click();
      EXPECT_EQ(kinds, (QList<int>{c.editorKind, c.editorKind}));
      EXPECT_EQ(swatch.Symbol()->size(), 9);
      EXPECT_EQ(swatch.Symbol()->symbolType(), c.symbol.symbolType());
      EXPECT_EQ(edited, 1) << "only Ok announces an edit";
    }
  }
}

// Neither a swatch with no symbol nor a disabled swatch or text panel shows any form. titles stays
// empty, Symbol() stays null for the empty one, and the greyed line keeps size 2.
TEST_F(SwatchWidgetTest, AGreyedOrEmptySwatchOpensNoEditor) {
  TSymbolSwatch empty("pnlMarker", shapePoint, nullptr, TSwatchButton::Look::Button);
  empty.click();
  EXPECT_FALSE(empty.Symbol());
  TSymbolSwatch greyed("pbSymbol", shapeArc, nullptr);
  greyed.SetSymbol(lineSymbol(0xff, 2));
  greyed.setEnabled(false);
  greyed.click();
  TTextSymbolPanel greyedFont("pnlFont", nullptr);
  greyedFont.setEnabled(false);
  greyedFont.click();
  EXPECT_TRUE(titles.isEmpty()) << titles.join(", ").toStdString();
  EXPECT_EQ(greyed.Symbol()->size(), 2);
}

TEST_F(SwatchWidgetTest, TheTextPanelEditsACopyOfItsTextSymbol) {
  const cv::mc::TextSymbol before = textSymbol("Liberation Serif", 10, 0xff0000);
  TTextSymbolPanel panel("panelFont", nullptr);
  panel.SetTextSymbol(before);
  int edited = 0;
  QObject::connect(&panel, &TSwatchButton::Edited, [&edited] { ++edited; });
  ok = false;
  panel.click();
  // After Cancel the panel's symbol still equals the one set. After Ok it has the top alignment
  // the handler chose, and the font family is kept.
  EXPECT_TRUE(panel.TextSymbol() == before);
  ok = true;
  panel.click();
  EXPECT_EQ(titles, (QStringList{"Text Symbol Editor", "Text Symbol Editor"}));
  EXPECT_EQ(panel.TextSymbol().verticalAlignment(), cv::mc::alignTop);
  EXPECT_EQ(panel.TextSymbol().font().family(), before.font().family());
  EXPECT_EQ(edited, 1);
  EXPECT_EQ(panel.text(), "ABCabc123");
}

}  // namespace
