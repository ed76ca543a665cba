#pragma once
// The library's custom symbols: markers, lines and fills drawn by code of their own. Each is
// created by its class name "MSSymbol." + system name through the mapping component's custom
// symbol registry, answers its display name, system name and index, and draws with QPainter at
// any device resolution. The name lists below are the library's interface: their order is the
// order the symbol editor lists the symbols in, and a symbol's index is its position in its list.

#include <QString>
#include <QStringList>
#include <memory>

namespace cv::mc {
class CustomSymbol;
}

namespace cv::sym {

// Display names of the custom markers, lines and fills, in the library's order.
QStringList MarkerNames();
QStringList LineNames();
QStringList FillNames();
// The system names of the same symbols at the same positions ("MS_Cross", "LS_Arrows", ...).
QStringList MarkerSystemNames();
QStringList LineSystemNames();
QStringList FillSystemNames();

// The highest index a custom symbol draws. A symbol whose index is negative or above it is drawn
// with its plain built-in style instead. The hatch fill draws its lines at index × 6 degrees.
constexpr int kMaxSymbolIndex = 30;

// The display name of the fill whose size is a pattern number instead of an outline width.
inline constexpr const char* kWindowsFillName = "Windows Fill";

// Makes every custom symbol creatable through the component's registry. Safe to call more than
// once and from any thread.
void RegisterLibrarySymbols();

// A new custom symbol by class name ("MSSymbol.LS_Arrows") or system name, compared without
// regard to case; registers the library first. Null when the library has no such symbol.
std::shared_ptr<cv::mc::CustomSymbol> CreateLibrarySymbol(const QString& className);

}  // namespace cv::sym
