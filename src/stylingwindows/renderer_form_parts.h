#pragma once
// Pieces the renderer editing dialogs share: symbol pictures for grid cells, field lists of a
// theme, the comma-separated legend texts kept in renderer tags, and putting back a renderer's
// settings when its dialog is cancelled.

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "component/symbol.h"
#include "component/text_symbol.h"
#include "document/layer_types.h"
#include "stylingwindows/form_parts.h"

class QComboBox;
class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class TLayer;

namespace cv::mc {
class Renderer;
}

// Field type sets of GetFieldNames: bit (1 << code) per system field type code.
constexpr int kNumericFields = (1 << 1) | (1 << 2);          // integer, double
constexpr int kLabelFields = (1 << 1) | (1 << 2) | (1 << 3) | (1 << 4) | (1 << 5);  // codes 1 to 5
constexpr int kAllFields = 0;

// A picture of a symbol for a grid cell.
QPixmap SymbolPixmap(const cv::mc::Symbol& symbol, const QSize& size);

// Makes the form's "&Ok" (btnOk, the default button) and "&Cancel" (btnCancel) buttons and returns
// a row with them at its right: Ok calls okClicked, which writes the form into its renderer and
// accepts it; Cancel rejects the form.
QHBoxLayout* MakeOkCancel(QDialog& form, QPushButton*& ok, QPushButton*& cancel, const std::function<void()>& okClicked);

// The theme's fields of typeSet (GetFieldNames), after a blank entry when withBlank.
void FillFieldList(QComboBox* list, TLayer& layer, int typeSet, bool withBlank);
// Selects the entry equal to text (without regard to case); no entry is selected when none is.
void SelectListText(QComboBox* list, const QString& text);

// A label as it can stand in a tag text: its commas (which separate the labels) and "@" (which
// stands for a comma in map files) become semicolons, so that no label shifts the ones after it.
QString TagLabel(const QString& text);

// The geometry kind of the symbol editor (TLayerShape codes 1 point, 2 line, 3 polygon) of a
// theme's shape, and of a symbol's own type.
int SymbolKindOfShape(TLayerShape shape);
// The symbol type a theme's symbols take: markers for points and multipoints, lines for lines,
// fills for polygons and every other shape.
cv::mc::SymbolType SymbolTypeForShape(TLayerShape shape);
int SymbolKindOfSymbol(const cv::mc::Symbol& symbol);

// A new component renderer of kind (a TLayerRendererType) for layer: class breaks and value maps
// take the symbol type of the theme's symbol. Null for kinds that are not made here.
std::shared_ptr<cv::mc::Renderer> NewRendererForTheme(int kind, const TLayer& layer);

// A copy of a class breaks, dot density, label or value map renderer, and putting such a copy's
// settings, classes, symbols and tag back into the renderer it was taken from (the renderer object
// itself stays, so that the theme and groups holding it see the old settings again).
std::shared_ptr<cv::mc::Renderer> SettingsCopy(const cv::mc::Renderer& renderer);
void RestoreSettings(cv::mc::Renderer& renderer, const cv::mc::Renderer& copy);
