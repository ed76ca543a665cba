#pragma once
// The "Text Symbol Editor": font ("ABCabc123" panel), colour, "Font &Height", "Font &Rotation",
// "&Fitted Text" and the horizontal and vertical alignment. The symbol is written only by
// store(), which callers run when the form was accepted (see EditTextSymbol).

#include <QDialog>
#include <QFont>

#include "component/text_symbol.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TColourPanel;

class TformTextSymbolEditor : public QDialog {
  Q_OBJECT
public:
  // The controls show Symbol at once.
  explicit TformTextSymbolEditor(const cv::mc::TextSymbol& symbol, QWidget* parent = nullptr);

  // The drawing objects edit text symbols whose height they set themselves.
  void setHeightEnabled(bool enabled);

  // Ok: font, colour, height and rotation (unreadable numbers give 0), fitted, horizontal
  // alignment (Left 3, Right 4, otherwise 5) and vertical alignment (Top 1, Bottom 2, Center 5,
  // otherwise 6) into symbol.
  void store(cv::mc::TextSymbol& symbol) const;

  // The list positions of alignment codes (-1 for codes the lists do not hold).
  static int horizontalPosition(int code);
  static int verticalPosition(int code);

private:
  void showFont(const QFont& font);

  QFont m_font;
  QPushButton* m_fontPanel;
  TColourPanel* m_colour;
  QLineEdit* m_height;
  QLineEdit* m_rotation;
  QCheckBox* m_fitted;
  QComboBox* m_horizontal;
  QComboBox* m_vertical;
};
