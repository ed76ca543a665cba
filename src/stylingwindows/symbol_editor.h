#pragma once
// The "Symbol Editor" for point, line and fill symbols. It edits the symbol it is given directly
// (callers give it a copy, see EditSymbol in symbol_editors.h): the style list (built-in styles,
// then the library's custom symbols), size, rotation (markers), colour, outline and outline
// colour (fills), the custom symbol's index and, for font-character markers, "Select Symbol".

#include <QDialog>
#include <QFont>

#include "component/symbol.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TColourPanel;
class TSymbolStyleList;

class TformSymbolEditor : public QDialog {
  Q_OBJECT
public:
  // symbolKind: the geometry the symbol draws, in TLayerShape codes (1 point, 2 line, 3 polygon,
  // 8 multipoint). The controls show the symbol at once.
  TformSymbolEditor(cv::mc::Symbol& symbol, int symbolKind, QWidget* parent = nullptr);

  int SymbolKind() const { return m_symbolKind; }
  // The font of font-character markers.
  QFont symbolFont() const { return m_font; }

private:
  void buildControls();
  void showSymbol();
  void chooseEntry(int position);
  // For fills: "&Style" over the size box for the first library fill, the index box only for the
  // hatch (position 18).
  void showFillRules(int position);
  void selectSymbol();
  bool isMarkerKind() const;

  cv::mc::Symbol& m_symbol;
  int m_symbolKind;
  QFont m_font;
  bool m_showing = false;

  TSymbolStyleList* m_styles = nullptr;
  QLabel* m_sizeLabel = nullptr;
  QSpinBox* m_size = nullptr;
  QLabel* m_rotationLabel = nullptr;
  QSpinBox* m_rotation = nullptr;
  TColourPanel* m_colour = nullptr;
  QCheckBox* m_outline = nullptr;
  QLabel* m_outlineColourLabel = nullptr;
  TColourPanel* m_outlineColour = nullptr;
  QLabel* m_indexLabel = nullptr;
  QSpinBox* m_index = nullptr;
  QPushButton* m_selectSymbol = nullptr;
  QWidget* m_preview = nullptr;
};
