/*
 * Each entry runs its dialog modally through cv::runForm and writes into its reference arguments
 * only when that returns true; otherwise they are left as passed.
 */
#include "stylingwindows/symbol_editors.h"

#include <QColorDialog>
#include <QFontDialog>

#include "common/dialogs.h"
#include "component/symbol.h"
#include "component/text_symbol.h"
#include "stylingwindows/font_symbol_chooser.h"
#include "stylingwindows/symbol_editor.h"
#include "stylingwindows/text_symbol_editor.h"
#include "widgets/run_form.h"

bool EditSymbol(QWidget* parent, cv::mc::Symbol& symbol, int symbolKind) {
  cv::mc::Symbol copy;
  CopySymbol(symbol, copy);
  TformSymbolEditor form(copy, symbolKind, parent);
  if (!cv::runForm(form)) return false;
  CopySymbol(copy, symbol);
  return true;
}

// The form is given symbol itself. On Ok a copy of that symbol receives form.store, so any field
// that store does not set keeps its current value, and that copy is written back.
bool EditTextSymbol(QWidget* parent, cv::mc::TextSymbol& symbol, bool heightEnabled) {
  TformTextSymbolEditor form(symbol, parent);
  form.setHeightEnabled(heightEnabled);
  if (!cv::runForm(form)) return false;
  cv::mc::TextSymbol edited;
  CopyTextSymbol(symbol, edited);
  form.store(edited);
  CopyTextSymbol(edited, symbol);
  return true;
}

bool ChooseFontCharacter(QWidget* parent, QFont& font, int& characterCode) {
  TfrmFontSymbol form(font, characterCode, parent);
  if (!cv::runForm(form)) return false;
  // Font and code are taken from the chooser only after Ok.
  font = form.chosenFont();
  characterCode = form.chosenCode();
  return true;
}

bool ChooseColour(QWidget* parent, QColor& colour) {
  QColorDialog dialog(colour, parent);
  dialog.setObjectName(QStringLiteral("dlgColour"));
  if (!cv::runForm(dialog)) return false;
  colour = dialog.currentColor();
  return true;
}

bool ChooseFont(QWidget* parent, QFont& font) {
  QFontDialog dialog(font, parent);
  dialog.setObjectName(QStringLiteral("dlgFont"));
  if (!cv::runForm(dialog)) return false;
  font = dialog.currentFont();
  return true;
}
