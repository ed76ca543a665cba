#include "symbology/intersection_renderer.h"

#include "symbology/library_symbols.h"

namespace cv::sym {

const RendererSchema& R_Intersection::Schema() {
  static const RendererSchema schema{
      QStringLiteral("MSSymbol.R_Intersection"),
      {
          {QStringLiteral("Display"), PropertyType::String},
          {QStringLiteral("Background"), PropertyType::Boolean},
          {QStringLiteral("Symbol"), PropertyType::Symbol, QVariant::fromValue(librarySymbol(cv::mc::symbolFill))},
          {QStringLiteral("Size"), PropertyType::Double},
          {QStringLiteral("Touching"), PropertyType::Boolean},
      },
      {},
  };
  return schema;
}

R_Intersection::R_Intersection() : LibraryRendererOf(Schema()) {}

}  // namespace cv::sym
