/*
 * Builds a symbol of the given type: grey fill or otherwise black colour, black outline, and size
 * 1 except for markers.
 */
#include "symbology/library_symbols.h"

namespace cv::sym {

cv::mc::Symbol librarySymbol(cv::mc::SymbolType type) {
  cv::mc::Symbol symbol(type);
  symbol.setColour(type == cv::mc::symbolFill ? QColor(192, 192, 192) : QColor(0, 0, 0));
  symbol.setOutlineColour(QColor(0, 0, 0));
  if (type != cv::mc::symbolMarker) symbol.setSize(1);
  return symbol;
}

}  // namespace cv::sym
