#pragma once
// The symbols a new library renderer starts with.

#include "component/symbol.h"

namespace cv::sym {

// A symbol of the type (marker, line or fill) with the library's initial look: a black line of
// width 1, a grey fill with a black outline, a black circle marker of size 5.
cv::mc::Symbol librarySymbol(cv::mc::SymbolType type);

}  // namespace cv::sym
