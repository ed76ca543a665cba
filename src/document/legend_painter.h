#pragma once
// The legend of a theme drawn from its renderer: the rows the table of contents shows under an
// expanded theme and that printed legends repeat. Each row is a swatch of the row height followed
// by a text; the rows of a renderer depend on its kind (a TLayerRendererType value).

#include <QColor>
#include <QRect>
#include <QString>
#include <memory>
#include <vector>

#include "component/symbol.h"
#include "document/layer_types.h"

class QPainter;
class TLayer;

namespace cv::mc {
class Renderer;
}

enum class TLegendRowKind {
  Symbol,    // a swatch drawn with a symbol, then the text
  Theme,     // a swatch with the theme's default symbol and no text
  Text,      // the "TEXT" icon and the text in a colour
  Heading,   // the text alone
  DotValue,  // the "DOTDENSITY" icon and the text
};

struct TLegendRow {
  TLegendRowKind kind = TLegendRowKind::Heading;
  cv::mc::Symbol symbol;
  QString text;
  QColor colour;  // invalid: the window-text colour
};

// What a legend needs of its theme.
struct TLegendTheme {
  cv::mc::Symbol symbol;                 // the theme's default symbol
  TLayerShape shape = shapeUnknown;      // no shape kind: rows show their text alone
  QString name;
  QColor background = QColor(255, 255, 255);  // the map's background, under fill swatches
};

// The rows of a renderer's legend, top to bottom.
std::vector<TLegendRow> LegendRows(const cv::mc::Renderer* renderer, int kind, const cv::mc::Symbol& themeSymbol);

// The rows of a feature theme's legend, as the table of contents and printed legends show it: a
// group renderer's members one below the other, each with its own kind; a label placer's rows
// followed, when the theme records background renderers, by those of the placer's background
// renderer (of the first record's kind); any other renderer's own rows.
std::vector<TLegendRow> ThemeLegendRows(const TLayer& layer);

// Height in pixels of a renderer's legend with rows of rowHeight pixels.
int MeasureLegend(const cv::mc::Renderer* renderer, int kind, int rowHeight);

// Draws the legend rows into rect: the first row one row height below rect's top plus offset,
// 20 pixels right of its left edge; offset advances by the height drawn, so that several legends
// stack. forPrint leaves out the screen's shadow edges of fill swatches.
void DrawLegend(QPainter& painter, const QRect& rect, const cv::mc::Renderer* renderer, int kind,
                const TLegendTheme& theme, int rowHeight, int& offset, bool forPrint = false);
void DrawLegendRows(QPainter& painter, const QRect& rect, const std::vector<TLegendRow>& rows, const TLegendTheme& theme,
                    int rowHeight, int& offset, bool forPrint = false);

// One swatch: a symbol drawn into a square, with the legend's size caps.
void DrawSymbolSwatch(QPainter& painter, const QRect& swatch, const cv::mc::Symbol& symbol, const QColor& background,
                      bool forPrint);

// The small pictures of the table of contents, painted on demand: "TOC_EDITABLE",
// "TOC_EDITABLE_TOPOLOGY", "TOC_SNAPPING", "TOC_PROJECTED", "TOC_UNKNOWN", "TEXT", "IMAGE",
// "DOTDENSITY". An unknown name gives a null pixmap.
class QPixmap;
QPixmap TocPicture(const QString& name);
