#pragma once
// The "Font Symbol" chooser: the characters of a font in a grid of 10 columns and 19 rows of
// 42 by 42 pixel cells, codes 33 to 125 and then 161 to 255 row by row (the last two cells stay
// empty). "..." changes the font; a click shows the cell's code under "Char Index"; a double
// click is Ok.

#include <QDialog>
#include <QFont>

class QLineEdit;
class QTableWidget;

class TfrmFontSymbol : public QDialog {
  Q_OBJECT
public:
  static constexpr int kColumns = 10;
  static constexpr int kRows = 19;
  static constexpr int kCellSize = 42;

  // Shows font and selects the cell of code, or the first cell when no cell has that code.
  TfrmFontSymbol(const QFont& font, int code, QWidget* parent = nullptr);

  // The grid's font and the code of the selected cell.
  QFont chosenFont() const { return m_font; }
  int chosenCode() const;

  // The code shown in a cell, -1 for the two empty cells; the cell of a code, -1 when none.
  static int codeOfCell(int cell);
  static int cellOfCode(int code);

private:
  void showFont(const QFont& font);
  void selectCell(int cell);
  void changeFont();

  QFont m_font;
  QLineEdit* m_fontName;
  QLineEdit* m_charIndex;
  QTableWidget* m_grid;
};
