#pragma once
// What the dialogs of the geometry-processing renderers (buffer, boundary, dissolve, dangles,
// intersection) share. Each edits its renderer, already the theme's, in place: a single "Ok"
// writes every box to its property, and the dialog cannot be closed any other way, so every
// edit stays in force. Their symbol swatches and font panel are push buttons.

#include <QDialog>
#include <QPushButton>
#include <initializer_list>
#include <optional>

#include "component/symbol.h"
#include "component/text_symbol.h"
#include "stylingwindows/symbol_swatch_widget.h"
#include "stylingwindows/text_symbol_panel.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class TLayer;

namespace cv::sym {
class ShapeRenderer;
}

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
  TSymbolSwatch* SymbolGroup(const QString& title, TSymbolSwatch* swatch);
  // A swatch button of the symbol for the theme shape kind, and the button of a text symbol.
  TSymbolSwatch* SymbolButton(const QString& name, int kind);
  TTextSymbolPanel* TextSymbolButton(const QString& name);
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
