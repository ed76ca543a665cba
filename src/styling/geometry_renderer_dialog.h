#pragma once
// What the dialogs of the geometry-processing renderers (buffer, boundary, dissolve, dangles,
// intersection) share. Each edits its renderer, already the theme's, in place: a single "Ok"
// writes every box to its property, and the dialog cannot be closed any other way, so every
// edit stays in force. Symbol swatches and the font panel open the symbol editors on a copy and
// write it back on OK.

#include <QDialog>
#include <QPushButton>
#include <initializer_list>
#include <optional>

#include "component/symbol.h"
#include "component/text_symbol.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class TLayer;

namespace cv::sym {
class ShapeRenderer;
}

// A button showing a symbol; clicking it edits a copy of the symbol, which it keeps on OK.
class TShapeSymbolButton : public QPushButton {
public:
  // kind: the theme shape the symbol draws (TLayerShape: shapePoint or shapeMultiPoint, shapeArc,
  // shapePolygon), for its picture and the symbol editor.
  TShapeSymbolButton(const QString& name, int kind, QWidget* parent);
  std::optional<cv::mc::Symbol> Symbol() const { return symbol_; }
  void SetSymbol(const std::optional<cv::mc::Symbol>& symbol);

private:
  std::optional<cv::mc::Symbol> symbol_;
  int kind_;
};

// The "ABCabc123" panel of a text symbol: its font in its colour; clicking it edits a copy.
class TTextSymbolButton : public QPushButton {
public:
  TTextSymbolButton(const QString& name, QWidget* parent);
  cv::mc::TextSymbol TextSymbol() const { return symbol_; }
  void SetTextSymbol(const cv::mc::TextSymbol& symbol);

private:
  cv::mc::TextSymbol symbol_;
};

class TformGeometryRenderer : public QDialog {
public:
  // Numbers of the dialogs are shown with this pattern (the buffer dialog's with its own).
  static constexpr const char* kNumberPattern = "0.##########";

protected:
  TformGeometryRenderer(QWidget* parent, const QString& caption, const QString& name,
                        cv::sym::ShapeRenderer& renderer);

  // Fills the boxes from the renderer (under the hourglass) and writes them back on "Ok".
  virtual void Fill() = 0;
  virtual void Apply() = 0;
  // Call at the end of the derived constructor: adds "Display", "Draw Background" and "Ok" and
  // fills every box.
  void Finish();

  // A row of the form: a caption and a widget (and a unit after it); returns the widget.
  template <class Widget>
  Widget* AddRow(const QString& caption, Widget* widget, const QString& unit = {}) {
    AddRowWidget(caption, widget, unit);
    return widget;
  }
  // A group box of that title holding the swatch after the caption "Symbol"; returns the swatch.
  TShapeSymbolButton* SymbolGroup(const QString& title, TShapeSymbolButton* swatch);
  QLineEdit* NumberEdit(const QString& name);
  // The theme's fields of the system's field type codes (1 integer, 2 double, 3 date, 4 string,
  // 5 boolean).
  static QStringList FieldNames(TLayer& layer, std::initializer_list<int> typeCodes);
  QCheckBox* CheckBox(const QString& name, const QString& caption);
  // An editable list of field names, showing text even when it is not one of them.
  QComboBox* FieldBox(const QString& name);
  static void FillFieldBox(QComboBox* box, const QStringList& fields, const QString& text);
  static QString FormatNumber(double value, const char* pattern = kNumberPattern);
  // Text that is not a number is 0.
  static double ReadNumber(const QLineEdit* edit);
  // The renderer's symbol with the symbol type given (a new library symbol when it has none).
  static cv::mc::Symbol SymbolOfType(const std::optional<cv::mc::Symbol>& symbol, cv::mc::SymbolType type);

  QGridLayout* Grid() const { return grid_; }

private:
  void AddRowWidget(const QString& caption, QWidget* widget, const QString& unit);
  void Accept();
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

  cv::sym::ShapeRenderer& renderer_;
  QGridLayout* grid_;
  QLineEdit* editDisplay_ = nullptr;
  QCheckBox* checkBackground_ = nullptr;
  bool accepted_ = false;
};

// Registers the five dialogs with the renderer dialog registry.
void RegisterGeometryRendererDialogs();
