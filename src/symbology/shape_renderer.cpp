/*
 * Builds the three properties that shape renderers list first in their schemas, with the symbol
 * starting as a fresh library symbol of the given type.
 */
#include "symbology/shape_renderer.h"

#include "symbology/library_symbols.h"

namespace cv::sym {

std::vector<PropertyInfo> ShapeRenderer::sharedProperties(cv::mc::SymbolType symbolType) {
  return {
      {QStringLiteral("Display"), PropertyType::String},
      {QStringLiteral("Background"), PropertyType::Boolean},
      {QStringLiteral("Symbol"), PropertyType::Symbol, QVariant::fromValue(librarySymbol(symbolType))},
  };
}

}  // namespace cv::sym
